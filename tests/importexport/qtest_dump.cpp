// The dump's menu commands in a main window on the sandbox: no sheet without a database; the
// option sheet listing the window's tables ticked, its height, its tick-all and untick-all and
// the record its Okay builds; the save dialog cancelled; the whole road from the menu to a file,
// with the summary; the import road with its refreshed table lists and the list of failed
// statements in the cell value window; the import refused without a connection.
#include "app/prefsmodule.h"
#include "app/ui/module1.h"
#include "cellviewer/ui/tableviewereditor1.h"
#include "controls/ui/popuplistbox.h"
#include "importexport/ui/dumpcommands.h"
#include "importexport/ui/dumpoptionssheet.h"
#include "importexport/ui/runnersheet.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "support/answers.h"
#include "support/connectedwindow.h"
#include "support/sandbox.h"
#include "support/sandboxcheck.h"
#include "support/windowtest.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace varo;
using varo::test::Window;

namespace {

// Runs body on the option sheet once the command under test shows it.
void onOptionSheet(std::function<void(ExportVaroDump&)> body) {
    // The body is copied into the callback, since this function returns before the command has
    // opened its sheet. Returning false means the sheet is not ready yet; returning true ends the
    // wait, so body runs once.
    varo::test::whenShown([body] {
        ExportVaroDump* s = ExportVaroDump::existing();
        if (!s || !s->isVisible()) return false;
        body(*s);
        return true;
    });
}

// attachDump comes before propagatetablenames, so that the dump is in place when the table names
// are handed out and its option sheet has rows to list. Tables a test wants listed must exist
// before this call.
Window dumpwindow(const QString& database) {
    Window w = varo::test::connectedWindow(database);
    attachDump(*w);
    w->propagatetablenames();
    return w;
}

QByteArray readall(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

} // namespace

// The tests share one scratch database, so a test that creates tables there drops them at its end:
// the option sheet test compares the complete list of tables and would fail on a leftover.
class DumpCommandsTest : public QObject, varo::test::SandboxWindowTest {
    Q_OBJECT
private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        startSandbox();
    }
    // Qt Test runs init before each test function, so shown.all() and shown.beeps hold what the
    // running test caused and nothing from the one before.
    void init() { shown.clear(); }
    void noDatabaseOpensNothing();
    void optionSheetListsTheTablesAndBuildsTheRecord();
    void optionSheetHeightFollowsItsRows();
    void cancelledSaveDialogSaysSo();
    void menuToFileWithSummary();
    void importRefreshesTheListsAndListsFailedStatements();
    void importNeedsAConnection();
    void importOfACancelledDumpSaysTheFileIsIncomplete();
    void importKeepsItsSessionWhenTheWindowsConnectionIsReopened();
    void dumpAndImportFollowTheDatabaseTheSessionIsOn();
};

void DumpCommandsTest::noDatabaseOpensNothing() {
    Window w = dumpwindow(QString());
    // The empty name is the condition under test, so it is set outright and does not depend on
    // what connecting without a database left there.
    w->mysqldb->DatabaseName.clear();
    // A sheet would hold the command in its modal loop; the command returns at once.
    _ExportVaroMysqlDump_Action(*w);
    QVERIFY(!ExportVaroDump::existing());
}

void DumpCommandsTest::optionSheetListsTheTablesAndBuildsTheRecord() {
    // The tables are created before dumpwindow because the window's table list is taken there.
    for (const char* t : {"t1", "t2", "t3", "t4", "t5"}) scratch->exec(QStringLiteral("CREATE TABLE %1 (id INT)").arg(QLatin1String(t)));
    Window w = dumpwindow(scratch->name());
    ImportExportModule& m = ImportExportModule::in(*w);
    // Cancel leaves an earlier record where it is.
    auto earlier = std::make_shared<ExportClass>();
    m.handoff.currentexport = earlier;
    // The sheet's answer is arranged before the command starts, because the command does not
    // return until the sheet is closed. The same order holds wherever a test drives a modal sheet.
    onOptionSheet([](ExportVaroDump& s) { s.PushButton2_Action(); });
    _ExportVaroMysqlDump_Action(*w);
    // Two shared pointers are equal when they point at the same object, so a new record with the
    // same contents would fail here as well.
    QCOMPARE(m.handoff.currentexport, earlier);

    // The defaults; untick all, then tick the second and the fifth; the save dialog is cancelled.
    QStringList rows, ticks;
    int height = 0;
    // An empty path is how the save dialog reports that it was cancelled.
    m.files.save = [](QWidget*, const QString&, const QString&) { return QString(); };
    onOptionSheet([&](ExportVaroDump& s) {
        height = s.height();
        // Column 1 holds the table name and column 0 the tick as the text "1". Both are collected
        // here and compared after the command, when the sheet is gone.
        for (int r = 0; r < s.ListBox1->ListCount(); ++r) {
            rows << s.ListBox1->Cell(r, 1);
            ticks << s.ListBox1->Cell(r, 0);
        }
        QVERIFY(s.CheckBox1->isChecked() && s.CheckBox2->isChecked() && !s.CheckBox3->isChecked() &&
                !s.CheckBox4->isChecked() && !s.CheckBox4->isEnabled() && !s.CheckBox5->isChecked());
        // With all five rows ticked, this click clears them. Without it the two ticks below would
        // change nothing and the record would name all five tables.
        s.Canvas24->MouseUp(1, 1);
        // Rows count from 0, so row 1 is t2 and row 4 is t5.
        s.ListBox1->setCell(1, 0, QStringLiteral("1"));
        s.ListBox1->setCell(4, 0, QStringLiteral("1"));
        s.PushButton1_Action();
    });
    _ExportVaroMysqlDump_Action(*w);
    QCOMPARE(rows, QStringList({"t1", "t2", "t3", "t4", "t5"}));
    QCOMPARE(ticks, QStringList({"1", "1", "1", "1", "1"}));
    QCOMPARE(height, ExportVaroDump::kHeight);
    // The record is in the handoff although the save was cancelled: Okay stores it before the
    // command asks for a file.
    const ExportClass& r = *m.handoff.currentexport;
    // The list begins with an empty entry and the chosen tables follow from index 1. A choice of
    // no tables is therefore a list of one empty string, as checked further down, and not an empty
    // list.
    QCOMPARE(r.tablenames, QStringList({"", "t2", "t5"}));
    QVERIFY(r.adddrop && r.addcreatetable && !r.includecontents && !r.runexternally && !r.showsummary);
    QCOMPARE(shown.all(), QStringLiteral("Could not create a dump file."));

    // Untick all and Okay: nothing is exported and nothing shown.
    shown.clear();
    // The flag shows that the command ends before the save dialog when no table is ticked. That is
    // a different end from a cancelled dialog, which shows a message.
    bool asked = false;
    m.files.save = [&](QWidget*, const QString&, const QString&) {
        asked = true;
        return QString();
    };
    onOptionSheet([](ExportVaroDump& s) {
        s.Canvas24->MouseUp(1, 1);
        s.PushButton1_Action();
    });
    _ExportVaroMysqlDump_Action(*w);
    QVERIFY(!asked);
    QCOMPARE(m.handoff.currentexport->tablenames, QStringList({""}));
    QCOMPARE(shown.all(), QString());
    for (const char* t : {"t1", "t2", "t3", "t4", "t5"}) scratch->exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(t)));
}

void DumpCommandsTest::optionSheetHeightFollowsItsRows() {
    Window w = dumpwindow(scratch->name());
    QStringList twenty;
    for (int i = 1; i <= 20; ++i) twenty << QStringLiteral("table%1").arg(i);
    // The names go straight to the hooks that receive the window's table list, so twenty rows
    // appear in the sheet without twenty tables in the database.
    for (const auto& hook : w->tablesListedHooks) hook(twenty);
    // Twenty rows need 20 * 16 + 65 = 385. A window 600 high leaves room for that, so the sheet is
    // 385 high; in one that comes down to 300 the window's height is the limit.
    for (const int parentheight : {600, 300}) {
        w->resize(w->width(), parentheight);
        // The sheet is opened here without the menu command, so the window it belongs to is set by
        // hand, before instance() creates the sheet.
        Module1::pwindow = w.get();
        ExportVaroDump* s = ExportVaroDump::instance();
        QCOMPARE(s->ListBox1->ListCount(), 20);
        // The window may not become as low as asked: the sheet follows the height it has.
        QCOMPARE(s->height(), std::min(20 * 16 + 65, w->height()));
        s->PushButton2_Action();
        // The sheet may outlive its Cancel for a moment. The wait makes sure that the second round
        // gets a new sheet, measured against the new window height, and not the old one.
        QTRY_VERIFY_WITH_TIMEOUT(!ExportVaroDump::existing(), 30000);
    }
}

void DumpCommandsTest::cancelledSaveDialogSaysSo() {
    // One table is needed: with nothing ticked the command would end before the save dialog.
    scratch->exec(QStringLiteral("CREATE TABLE one (id INT)"));
    Window w = dumpwindow(scratch->name());
    ImportExportModule& m = ImportExportModule::in(*w);
    QString defaultname;
    m.files.save = [&](QWidget*, const QString& type, const QString& name) {
        defaultname = type + QLatin1Char(' ') + name;
        return QString();
    };
    onOptionSheet([](ExportVaroDump& s) { s.PushButton1_Action(); });
    _ExportVaroMysqlDump_Action(*w);
    QCOMPARE(shown.all(), QStringLiteral("Could not create a dump file."));
    // The middle of the name is the current time, so just its start and end are compared here. The
    // exact form is checked below with fixed times.
    QVERIFY(defaultname.startsWith(QStringLiteral("Varofile ") + scratch->name()));
    QVERIFY(defaultname.endsWith(QStringLiteral(".vdf")));
    // The name is the database, then year, month, day, hour and minute with leading zeros: 14 July
    // 2008 at 9:05 gives 200807140905. There are no seconds, so two dumps within a minute are
    // offered the same name.
    QCOMPARE(dumpfilename(QStringLiteral("shop"), QDateTime(QDate(2008, 7, 14), QTime(9, 5))), QStringLiteral("shop200807140905.vdf"));
    QCOMPARE(dumpfilename(QStringLiteral("shop"), QDateTime(QDate(2009, 1, 2), QTime(23, 59))), QStringLiteral("shop200901022359.vdf"));
    scratch->exec(QStringLiteral("DROP TABLE one"));
}

void DumpCommandsTest::menuToFileWithSummary() {
    scratch->exec(QStringLiteral("CREATE TABLE m (id INT PRIMARY KEY, v TEXT)"));
    // seq_1_to_1500 is a virtual table of MariaDB's Sequence engine that yields the numbers 1 to
    // 1500, so the ids are known and have no gaps.
    scratch->exec(QStringLiteral("INSERT INTO m SELECT seq, REPEAT('x', 100) FROM seq_1_to_1500"));
    Window w = dumpwindow(scratch->name());
    QTemporaryDir dir;
    // A negative quantity, as a settings file holds it, gives statements of that many rows.
    const QString prefs = dir.filePath(QStringLiteral("VaroMySQL.prefs"));
    {
        // The inner block closes the file at its end, so the text is on disk before
        // loadpreferences108 reads it.
        QFile f(prefs);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Version: 1.3.6\nWinpos: 1|1\nEncoding: \nDefault Tab: 0\nQuery limit: 1000\nUse small popup arrows: No\n"
                "Load Records Immediately: No\nLimit Query Result: Yes\nQueries to Save: 20\nSituate window: No\n"
                "Default Connection: \nDing: No\nDefault Content Button: \nDefault Comparator: \nDump Insert Qty: -50\n");
    }
    Preferences read;
    read.loadpreferences108(prefs, PrefsHost());
    // 1500 rows at 100 a statement make 15 statements, the last starting at id 1401. The -50 read
    // from the settings counts as 50 rows a statement: 30 statements, the last starting at 1451.
    const struct {
        qint32 q;
        qsizetype statements;
        QByteArray lastrows;  // the last statement's first and last row
    } cases[] = {{100, 15, "('1401','"}, {read.dumpinsertqty, 30, "('1451','"}};
    for (const auto& c : cases) {
        const QString file = dir.filePath(QStringLiteral("m.vdf"));
        ImportExportModule::in(*w).files.save = [&](QWidget*, const QString&, const QString&) { return file; };
        // The quantity is a global setting that the dump uses, so it is set before the menu
        // command runs.
        Prefsmodule.dumpinsertqty = c.q;
        onOptionSheet([](ExportVaroDump& s) {
            s.CheckBox3->setChecked(true);
            s.CheckBox5->setChecked(true);
            s.PushButton1->click();
        });
        QString title;
        // The runner sheet's title reads "..." until the job has set it, so the callback waits for
        // another text. The title has to be caught now, as the sheet is gone when the menu command
        // returns.
        varo::test::whenShown([&] {
            ImportExportSheet* s = ImportExportSheet::existing();
            if (!s || s->findChild<QLabel*>(QStringLiteral("StaticText2"))->text() == QLatin1String("...")) return false;
            title = s->StaticText2->text();
            return true;
        });
        // The summary of the round before would otherwise still be in the text compared below.
        shown.clear();
        w->menuHandlers().run(QStringLiteral("ExportVaroMysqlDump"));
        QCOMPARE(title, QStringLiteral("Export VaroMySQL Dump"));
        // The summary writes the count in the system's number format, with a group separator where
        // the locale has one, so the expected text is built the same way.
        QCOMPARE(shown.all(), QStringLiteral("Total Tables: 1\nTotal Records: ") + QLocale::system().toString(1500));
        const QByteArray text = readall(file);
        QCOMPARE(text.count("INSERT INTO `m` (`id`,`v`) VALUES "), c.statements);
        const QByteArray last = text.sliced(text.lastIndexOf("INSERT INTO `m`"));
        QVERIFY2(last.startsWith("INSERT INTO `m` (`id`,`v`) VALUES " + c.lastrows), last.left(60).constData());
        // Rows of one statement are joined by "),(", so 100 rows have 99 of them and 50 rows have
        // 49. The values are digits and x, so the joint cannot occur inside one.
        QCOMPARE(last.count("),("), 1500 / c.statements - 1);
        QVERIFY(text.contains("DROP TABLE IF EXISTS `m`;\nCREATE TABLE `m` ("));
        QVERIFY(!ImportExportModule::in(*w).runningadump);
    }
    // Loading keeps the sign; the dump is what turns -50 into 50 rows a statement.
    QCOMPARE(read.dumpinsertqty, -50);
    // The setting outlives this test, so the -50 of the last round is taken out again.
    Prefsmodule.dumpinsertqty = 0;
    scratch->exec(QStringLiteral("DROP TABLE m"));
}

void DumpCommandsTest::importRefreshesTheListsAndListsFailedStatements() {
    Window w = dumpwindow(scratch->name());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shop.vdf"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Without the comment lines the statements are numbered from 1: DROP, CREATE, then the INSERT
    // that gives the key 1 twice and fails as command 3, and a last INSERT that must still run.
    f.write("# zunkvashlund VaroMySQLDump\n# Character Set: utf8mb4\nDROP TABLE IF EXISTS `fresh`;\n"
            "CREATE TABLE `fresh` (id INT PRIMARY KEY);\nINSERT INTO `fresh` VALUES ('1'),('1');\n"
            "INSERT INTO `fresh` VALUES ('2');\n");
    f.close();
    // Any other file type gets an empty path, as from a cancelled dialog, so the import goes ahead
    // only if it asks for a Varofile.
    ImportExportModule::in(*w).files.open = [&](QWidget*, const QString& type) { return type == QLatin1String("Varofile") ? file : QString(); };
    QStringList listed;
    // This hook is added after dumpwindow has sent out its list, so finding fresh in it means that
    // the import listed the tables again.
    w->tablesListedHooks.push_back([&](const QStringList& t) { listed = t; });
    varo::test::Question asked;
    QString title;
    varo::test::whenShown([&] {
        ImportExportSheet* s = ImportExportSheet::existing();
        if (!s || s->StaticText2->text() == QLatin1String("...")) return false;
        title = s->StaticText2->text();
        return true;
    });
    // The answer yes to the question about errors is what opens the viewer with the failed
    // statements.
    varo::test::answerNextQuestion(true, &asked);
    w->menuHandlers().run(QStringLiteral("ImportVaroMysqlDump"));
    QCOMPARE(title, QStringLiteral("Import VaroMySQL Dump: shop.vdf"));
    QVERIFY(listed.contains(QStringLiteral("fresh")));
    QCOMPARE(asked.text, QStringLiteral("There were errors during import."));
    tableviewereditor1* viewer = tableviewereditor1::existing();
    QVERIFY(viewer);
    const QString errors = viewer->EditField1->text();
    QVERIFY2(errors.startsWith(QStringLiteral("Command # 3: 'INSERT INTO `fresh` VALUES ('1'),('1')...'  Detail: Duplicate entry")),
             qPrintable(errors));
    // A single failure gives a single line, so a line break here would mean a second failed
    // statement.
    QVERIFY(!errors.contains(QLatin1Char('\n')));
    // The failed INSERT left neither of its rows, and the import went on to the next statement, so
    // 2 is the one id stored.
    QCOMPARE(stored(QStringLiteral("SELECT GROUP_CONCAT(id) FROM fresh")), QStringLiteral("2"));
    viewer->PushButton2->click();
    QTRY_VERIFY_WITH_TIMEOUT(!tableviewereditor1::existing(), 30000);
    scratch->exec(QStringLiteral("DROP TABLE fresh"));
}

void DumpCommandsTest::importNeedsAConnection() {
    Window w = dumpwindow(scratch->name());
    w->mysqldb->Close();
    // Closing alone would let a new attempt to connect succeed. This is not a valid host name, so
    // that attempt fails too.
    w->mysqldb->Host = QStringLiteral("bad=host");
    bool asked = false;
    ImportExportModule::in(*w).files.open = [&](QWidget*, const QString&) {
        asked = true;
        return QString();
    };
    _ImportVaroMysqlDump_Action(*w);
    QVERIFY(!asked);
    QCOMPARE(shown.beeps, 1);
    QCOMPARE(shown.all(), QStringLiteral("You must be connected to a database to import a file."));
}

void DumpCommandsTest::importOfACancelledDumpSaysTheFileIsIncomplete() {
    Window w = dumpwindow(scratch->name());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cut.vdf"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The last comment line is the mark that a cancelled dump leaves. The two statements before it
    // are complete and are expected to be run.
    f.write("# zunkvashlund VaroMySQLDump\n# Character Set: utf8mb4\nCREATE TABLE `first` (id INT PRIMARY KEY);\n"
            "INSERT INTO `first` VALUES ('1');\n# The dump was cancelled here: `second` and the tables after it are not in "
            "this file.\n");
    f.close();
    importvarodumpnew(*w, file);
    QCOMPARE(shown.all(), QStringLiteral("The file is incomplete: the dump that wrote it was cancelled, so the tables after the "
                                         "last one in it are not in the file. What the file holds was imported."));
    QCOMPARE(stored(QStringLiteral("SELECT GROUP_CONCAT(id) FROM `first`")), QStringLiteral("1"));
    scratch->exec(QStringLiteral("DROP TABLE `first`"));
}

void DumpCommandsTest::importKeepsItsSessionWhenTheWindowsConnectionIsReopened() {
    // The window's connection monitor re-opens the window's connection (Connect) while the
    // import runs. The rest of the import keeps the session it was set up with: a 0 given to an
    // AUTO_INCREMENT column stays 0, which a fresh session with the server's defaults makes 1.
    Window w = dumpwindow(scratch->name());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("m.vdf"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The SLEEP holds the import for 1500 ms. The timer below fires 400 ms after the sheet shows
    // its title, which puts the reconnection before the INSERT that depends on the session's
    // settings.
    f.write("# zunkvashlund VaroMySQLDump\n# Character Set: utf8mb4\n"
            "CREATE TABLE `z0` (id INT AUTO_INCREMENT PRIMARY KEY);\nDO SLEEP(1.5);\nINSERT INTO `z0` VALUES ('0');\n");
    f.close();
    bool reopened = false;
    varo::test::whenShown([&] {
        ImportExportSheet* s = ImportExportSheet::existing();
        if (!s || s->StaticText2->text() == QLatin1String("...")) return false;
        // The job has started: it is in its SLEEP when the monitor's tick comes.
        QTimer::singleShot(400, [&] { reopened = w->mysqldb->Connect(); });
        return true;
    });
    importvarodumpnew(*w, file);
    // Without this check the test could pass although the connection was never opened again.
    QVERIFY(reopened);
    QCOMPARE(stored(QStringLiteral("SELECT GROUP_CONCAT(id) FROM z0")), QStringLiteral("0"));
    scratch->exec(QStringLiteral("DROP TABLE z0"));
}

void DumpCommandsTest::dumpAndImportFollowTheDatabaseTheSessionIsOn() {
    // A USE typed in a query moved the window's session, and its lists, to another database
    // with a table of the same name: the dump reads that one, and the import goes there.
    varo::test::ScratchDatabase moved;
    scratch->exec(QStringLiteral("CREATE TABLE u (v VARCHAR(10))"));
    scratch->exec(QStringLiteral("INSERT INTO u VALUES ('first')"));
    moved.exec(QStringLiteral("CREATE TABLE u (v VARCHAR(10))"));
    moved.exec(QStringLiteral("INSERT INTO u VALUES ('moved')"));
    Window w = dumpwindow(scratch->name());
    // The USE runs on the window's own connection, so its session leaves the database that the
    // window was opened with.
    QVERIFY(w->mysqldb->run(QStringLiteral("USE ") + QString::fromUtf8(quoteIdentifier(moved.name()))).ok);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("u.vdf"));
    ImportExportModule& module = ImportExportModule::in(*w);
    module.files.save = [&](QWidget*, const QString&, const QString&) { return file; };
    // The record is built by hand in place of the option sheet and asks for contents alone. The
    // file then has no DROP or CREATE, and importing it adds a row to the existing table.
    module.handoff.currentexport = std::make_shared<ExportClass>();
    module.handoff.currentexport->tablenames << QStringLiteral("u");
    module.handoff.currentexport->includecontents = true;
    exportvarodumpnew(*w);
    const QByteArray text = readall(file);
    QVERIFY2(text.contains("('moved')") && !text.contains("first"), text.constData());
    QVERIFY(text.contains("# Database: " + moved.name().toUtf8() + "\n"));
    importvarodumpnew(*w, file);
    // The table held one row and the import added the dumped one, which makes 2. The table of the
    // same name in the first database keeps its single row.
    QCOMPARE(moved.connect()->run(QByteArrayView("SELECT COUNT(*) FROM u")).records->rows().cell(0, 0).toByteArray(), QByteArray("2"));
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM u")), QStringLiteral("1"));
    scratch->exec(QStringLiteral("DROP TABLE u"));
}

QTEST_MAIN(DumpCommandsTest)
#include "qtest_dump.moc"
