// The delimited exports and the import wizard as the user drives them: the save dialog, the
// options dialog and the runner sheet, byte by byte in the file; the wizard's lists, its
// confirmation and summary, row by row on the server.
#include "app/ui/module1.h"
#include "content/ui/contentpage.h"
#include "content/ui/gridediting.h"
#include "customquery/ui/querypage.h"
#include "importexport/ui/delimitedexport.h"
#include "importexport/ui/importwizard.h"
#include "importexport/ui/runnersheet.h"
#include "mainwindow/ui/tablebrowser.h"
#include "support/answers.h"
#include "support/connectedwindow.h"
#include "support/gridwindow.h"
#include "support/sandbox.h"
#include "support/shown.h"
#include "controls/ui/listboxcanvas.h"
#include "cellviewer/ui/tableviewereditor1.h"
#include "controls/ui/singlepopupmodal.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>

using namespace varo;
using varo::test::ScratchDatabase;

namespace {

// The marker text keeps a file that was never created apart from one that is empty.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

// Answers the options dialog with its two boxes set so.
void answerOptions(bool escape, bool names) {
    // To be called before the command that opens the dialog, because a modal dialog holds the
    // caller until it is closed. The function given returns false while another window or none is
    // active, and true once it has answered. It runs after answerOptions() has returned, so the
    // two values are captured by copy.
    test::whenShown([=] {
        auto* d = qobject_cast<queryexport*>(QApplication::activeModalWidget());
        if (!d) return false;
        d->CheckBox1()->setChecked(escape);
        d->CheckBox2()->setChecked(names);
        d->PushButton1_Action();
        return true;
    });
}

// Presses the first button of the next approval dialog and keeps its text.
void answerApproval(QString* text) {
    // The text is written through the pointer only when the dialog appears, so the caller's string
    // has to live until then.
    test::whenShown([=] {
        auto* d = qobject_cast<GeneralApprovalModal*>(QApplication::activeModalWidget());
        if (!d) return false;
        *text = d->StaticText1()->text();
        d->PushButton1_Action();
        return true;
    });
}

// Takes the table the next chooser offers first.
void answerChooser() {
    // Nothing is selected before the button is pressed. The import tests that use this therefore
    // put only the wanted table into PopupMenu1 first.
    test::whenShown([] {
        auto* d = qobject_cast<SinglePopupModal*>(QApplication::activeModalWidget());
        if (!d) return false;
        d->PushButton1_Action();
        return true;
    });
}

} // namespace

// The class has no members: windows, databases and folders are local to each test, so none depends
// on what another left. Modal dialogs are answered by helpers or timers set up before the call
// that opens them.
class DelimitedTest : public QObject {
    Q_OBJECT
private slots:
    void theThreeExportsWriteTheirFiles();
    void theOptionsDialogAndTheCommandsPreconditions();
    void theWizardImportsTheMappedFieldsAndListsTheBadRecord();
    void theWizardsSeparatorMarkersAndErrorList();
    void returnPressesImportAndEscapeNothing();
    void theProgramsOwnCsvReadsBackAsTheSameValues();
};

void DelimitedTest::theThreeExportsWriteTheirFiles() {
    ScratchDatabase scratch;
    scratch.exec("CREATE TABLE t (id INT PRIMARY KEY, txt VARCHAR(40), n INT NULL)");
    // The rows cover what the formats treat differently: a comma, quotes and NULL in the first, a
    // TAB and CR LF in the second, and non-ASCII bytes with a 0, which must not look like NULL, in
    // the third.
    scratch.exec("INSERT INTO t VALUES (1, 'a,b \"q\"', NULL), (2, 'tab\there\r\nnext', 5), (3, '\xC3\xA9t\xC3\xA9', 0)");
    test::Window w = test::connectedWindow(scratch.name());
    attachGridEditing(*w);
    attachContentPage(*w);
    QueryPage::make(*w);
    attachDelimitedExport(*w);
    w->show();
    {
        // An empty combo box makes the first item added its current one and signals the change;
        // the blocker keeps the page from reacting to that as if the user had chosen a table.
        const QSignalBlocker quiet(ContentPage::in(*w).PopupMenu1());
        ContentPage::in(*w).PopupMenu1()->addItems({"t"});
    }
    QTemporaryDir dir;
    QString proposed;
    // Takes the place of the save dialog: it notes the name the program proposes and answers with
    // that name in the temporary folder.
    ImportExportModule::in(*w).files.save = [&](QWidget*, const QString&, const QString& name) {
        proposed = name;
        return dir.filePath(name);
    };

    // The whole table, through the table chooser's answer.
    answerOptions(false, true);
    exporttable(*w, "t", "csv");
    QCOMPARE(proposed, QStringLiteral("t.csv"));
    // Without escaping, the comma and the CR LF pair each become one blank, so "a,b" is written as
    // "a b". The TAB and the inner quotes stay as they are, and NULL becomes an empty quoted
    // field.
    QCOMPARE(fileBytes(dir.filePath("t.csv")),
             QByteArray("\"id\",\"txt\",\"n\"\n\"1\",\"a b \"q\"\",\"\"\n\"2\",\"tab\there next\",\"5\"\n\"3\",\"\xC3\xA9t\xC3\xA9\",\"0\"\n"));

    // The content grid's rows, as loaded.
    test::choose(*w, "t");
    ContentPage::in(*w).PushButton3_Action();
    QVERIFY(test::waitLoaded(*w));
    // This export takes its rows from the grid, so all three have to be loaded before it starts.
    QTRY_COMPARE_WITH_TIMEOUT(ContentPage::in(*w).Contentlistbox()->listcount(), 3, 30000);
    answerOptions(true, false);
    exporttablecontentresult(*w, "excel");
    QCOMPARE(proposed, QStringLiteral("t.xls"));
    // With escaping, TAB, CR and LF become two-character sequences and quotes get a backslash. The
    // comma stays because TAB separates the fields here. The first record ends in a TAB, as its
    // last field is NULL.
    QCOMPARE(fileBytes(dir.filePath("t.xls")),
             QByteArray("1\ta,b \\\"q\\\"\t\n2\ttab\\there\\r\\nnext\t5\n3\t\xC3\xA9t\xC3\xA9\t0\n"));

    // After a sort and a column move the file follows the grid's order on screen.
    listboxcanvasClass* grid = ContentPage::in(*w).Contentlistbox();
    // Sorting downwards by id gives the rows 3, 2, 1, and moving column 2 to the front gives n,
    // id, txt. The file has to show both.
    grid->sortRecordsetDesc(0, true);
    QVERIFY(grid->reorderthecellarray(2, 0));
    answerOptions(false, true);
    exporttablecontentresult(*w, "csv");
    QCOMPARE(proposed, QStringLiteral("t.csv"));
    QCOMPARE(fileBytes(dir.filePath("t.csv")),
             QByteArray("\"n\",\"id\",\"txt\"\n\"0\",\"3\",\"\xC3\xA9t\xC3\xA9\"\n\"5\",\"2\",\"tab\there next\"\n"
                        "\"\",\"1\",\"a b \"q\"\"\n"));

    // A cancel asked on the sheet before the first row keeps only the field-name record.
    answerOptions(true, true);
    // The field names are written before the cancel is looked at, and the file is not removed
    // afterwards. The columns still stand in the order of the move above.
    test::whenShown([] {
        ImportExportSheet* sheet = ImportExportSheet::existing();
        if (!sheet) return false;
        sheet->progress().requestCancel();
        return true;
    });
    exporttablecontentresult(*w, "tab");
    QCOMPARE(fileBytes(dir.filePath("t.tab")), QByteArray("n\tid\ttxt\n"));

    // The custom query's result list as a query fills it, a totals row included.
    ResultListbox* list = QueryPage::in(*w).ListBox2();
    // The first column's title contains quotes, so the heading's escaping is tested as well; the
    // doubled apostrophe is SQL for a single one in the value.
    const Outcome result = w->mysqldb->run(QByteArrayView("SELECT txt AS `say \"x\"`, n, 'o''k 50%' AS c FROM t ORDER BY id"));
    QVERIFY(result.ok && result.records);
    list->setColumnCount(3);
    list->setHeading({"say \"x\"", "n", "c"});
    // NULL has no text of its own and is turned into an empty string here, which is how it then
    // appears in the file.
    list->setRows(result.records->shareRows(), [](QByteArrayView v, bool isNull, int) {
        return isNull ? QString() : QString::fromUtf8(v);
    });
    list->AddRow({"Total", "*", "*"});
    answerOptions(true, true);
    exportspecialqueryresult(*w, "tab");
    QCOMPARE(proposed, QStringLiteral("specialquery.tab"));
    // Escaping also puts a backslash before the apostrophe and the percent sign, and it applies to
    // the heading. The totals row is written like the others.
    QCOMPARE(fileBytes(dir.filePath("specialquery.tab")),
             QByteArray("say \\\"x\\\"\tn\tc\n"
                        "a,b \\\"q\\\"\t\to\\'k 50\\%\n"
                        "tab\\there\\r\\nnext\t5\to\\'k 50\\%\n"
                        "\xC3\xA9t\xC3\xA9\t0\to\\'k 50\\%\n"
                        "Total\t*\t*\n"));
    answerOptions(false, false);
    exportspecialqueryresult(*w, "csv");
    QCOMPARE(fileBytes(dir.filePath("specialquery.csv")),
             QByteArray("\"a b \"q\"\",\"\",\"o'k 50%\"\n"
                        "\"tab\there next\",\"5\",\"o'k 50%\"\n"
                        "\"\xC3\xA9t\xC3\xA9\",\"0\",\"o'k 50%\"\n"
                        "\"Total\",\"*\",\"*\"\n"));
    // The query's result was exported although its page was never brought to the front, and the
    // export did not switch to it.
    QCOMPARE(w->currentPage(), 0);

    // A file that cannot be written says so and leaves nothing.
    ImportExportModule::in(*w).files.save = [&](QWidget*, const QString&, const QString&) {
        return QStringLiteral("/nonexistent-folder/t.csv");
    };
    QString message;
    // Collects the message in place of a message box, so that nothing waits for a user.
    const test::PresenterScope presenting({[&](const QString& m, QWidget*) { message = m; }, [] {}});
    answerOptions(true, true);
    exporttable(*w, "t", "csv");
    QVERIFY2(message.contains("could not be created"), qPrintable(message));
}

// Okay leaves a new options record, also after a dump's; Cancel keeps the one there; Return
// presses Okay. An empty grid says so; an empty query result does nothing at all.
void DelimitedTest::theOptionsDialogAndTheCommandsPreconditions() {
    QStringList messages;
    const test::PresenterScope presenting({[&](const QString& m, QWidget*) { messages << m; }, [] {}});
    TableBrowser w;
    attachContentPage(w);
    QueryPage::make(w);
    ImportExportHandOff& handoff = ImportExportModule::in(w).handoff;
    // Stands for the record an SQL dump left behind. Its settings and its table name must not turn
    // up in the record the options dialog makes.
    auto dump = std::make_shared<ExportClass>();
    dump->adddrop = dump->includecontents = true;
    dump->tablenames << "a";
    handoff.currentexport = dump;

    // Set before the dialog is created, since the hand-off record checked below is the one that
    // belongs to this window.
    Module1::pwindow = &w;
    queryexport* dialog = queryexport::instance();
    QVERIFY(dialog->CheckBox1()->isChecked() && dialog->CheckBox2()->isChecked());
    dialog->CheckBox1()->setChecked(false);
    // exec() does not return until the dialog closes, so the press is queued first and is
    // delivered by the dialog's own event loop.
    QTimer::singleShot(0, [dialog] { dialog->PushButton2_Action(); });
    dialog->exec();
    QVERIFY(!Module1::modalresponse);
    // Compares the pointers: after Cancel the very same record is there, not an equal copy.
    QCOMPARE(handoff.currentexport, dump);

    dialog = queryexport::instance();
    // The box unticked before Cancel is ticked again: a new dialog starts from its defaults and
    // not from the last one.
    QVERIFY(dialog->CheckBox1()->isChecked());
    dialog->CheckBox2()->setChecked(false);
    QTimer::singleShot(0, [dialog] { QTest::keyClick(dialog, Qt::Key_Return); });
    dialog->exec();
    QVERIFY(Module1::modalresponse);
    // Okay has to put a new object in place; changing the old one would alter the dump's record
    // for whoever still holds it.
    QVERIFY(handoff.currentexport && handoff.currentexport != dump);
    QVERIFY(handoff.currentexport->escapespecials);
    QVERIFY(!handoff.currentexport->includefieldnames);
    QVERIFY(!handoff.currentexport->adddrop && !handoff.currentexport->includecontents);
    QCOMPARE(handoff.currentexport->tablenames, QStringList{QString()});

    bool asked = false;
    // An empty path is the answer of a cancelled save dialog. The flag shows that neither command
    // gets far enough to ask for a file.
    ImportExportModule::in(w).files.save = [&](QWidget*, const QString&, const QString&) {
        asked = true;
        return QString();
    };
    exporttablecontentresult(w, "csv");
    QCOMPARE(messages, QStringList{"There are no rows to export."});
    // Brings another page to the front, so that a command which switched pages would be noticed by
    // the check after it.
    w.showPage(2);
    exportspecialqueryresult(w, "csv");
    QCOMPARE(w.currentPage(), 2);
    QVERIFY(!asked);
    QCOMPARE(messages.size(), 1);
}

void DelimitedTest::theWizardImportsTheMappedFieldsAndListsTheBadRecord() {
    QStringList messages;
    const test::PresenterScope presenting({[&](const QString& m, QWidget*) { messages << m; }, [] {}});
    ScratchDatabase scratch;
    scratch.exec("CREATE TABLE People (id INT PRIMARY KEY, name VARCHAR(30), city VARCHAR(30))");
    test::Window w = test::connectedWindow(scratch.name());
    attachImportWizard(*w);
    {
        const QSignalBlocker quiet(ContentPage::in(*w).PopupMenu1());
        ContentPage::in(*w).PopupMenu1()->addItems({"People"});
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("people.dat");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Holds a quoted comma, a blank line, doubled quotes, a second record with id 1, which the
        // primary key refuses, and a last record without a line end.
        f.write("id,name,city\r\n1,\"Smith, Jo\",Oslo\r\n\r\n2,\"say \"\"hi\"\"\",Rome\r\n1,dup,x\r\n3,last,Bern");
    }
    ImportExportModule::in(*w).files.open = [&](QWidget*, const QString&) { return path; };
    // A transaction the user left open on the custom-query page stays open and the user's own.
    scratch.exec("CREATE TABLE Mine (v INT) ENGINE=InnoDB");
    // InnoDB was chosen for Mine because the ROLLBACK at the end needs a transactional engine to
    // take the row back.
    QVERIFY(w->mysqldb->run(QByteArrayView("START TRANSACTION")).ok);
    QVERIFY(w->mysqldb->run(QByteArrayView("INSERT INTO Mine VALUES (1)")).ok);
    answerChooser();
    importcsv(*w);
    ImportWizard* wizard = ImportWizard::existing();
    QVERIFY(wizard);
    QCOMPARE(wizard->windowTitle(), QStringLiteral("Import People"));
    // An unknown extension reads the file as comma-separated.
    QCOMPARE(wizard->PopupMenu1->currentText(), QStringLiteral("comma"));
    ImportMappingLists lists = wizard->lists();
    // Both lists end in an empty filler row, so three fields show as four entries.
    QCOMPARE(lists.fileFields, (QStringList{"id", "name", "city", ""}));
    QCOMPARE(lists.columns, (QStringList{"id", "name", "city", ""}));
    wizard->PushButton4_Action();
    // PushButton4 pairs the rows from the top; the filler row gets no marker, so there are three
    // and not four.
    QCOMPARE(wizard->lists().markers, (QStringList{"->", "->", "->"}));
    // Unticked, the box tells the wizard that the first record holds the names and is not to be
    // imported.
    wizard->CheckBox1->setChecked(false);

    QString confirmation, summary;
    answerApproval(&confirmation);
    // Confirmation and summary are dialogs of the same type, and each answer takes the first one
    // it sees. The second is therefore set up 300 ms later, when the confirmation should be gone.
    QTimer::singleShot(300, [&] { answerApproval(&summary); });
    wizard->PushButton3_Action();
    QVERIFY2(confirmation.startsWith("I am reading this file as having 3 fields per record."), qPrintable(confirmation));
    QCOMPARE(summary, QStringLiteral("There were 1 errors during import."));
    QTRY_VERIFY_WITH_TIMEOUT(!ImportWizard::existing(), 30000);
    // The import has neither committed nor ended the user's transaction. The ROLLBACK then removes
    // the row from Mine, while the imported rows of People, read after it, are still there.
    QVERIFY(w->mysqldb->inTransaction());
    QVERIFY(w->mysqldb->run(QByteArrayView("ROLLBACK")).ok);
    const Outcome mine = w->mysqldb->run(QByteArrayView("SELECT COUNT(*) FROM Mine"));
    QVERIFY(mine.ok && mine.records);
    QCOMPARE(mine.records->rows().cell(0, 0).toByteArray(), QByteArray("0"));
    const Outcome o = w->mysqldb->run(QByteArrayView("SELECT CONCAT_WS('|', id, name, city) FROM People ORDER BY id"));
    QVERIFY(o.ok && o.records);
    QStringList rows;
    for (qsizetype r = 0; r < o.records->RecordCount(); ++r) rows << QString::fromUtf8(o.records->rows().cell(r, 0).toByteArray());
    QCOMPARE(rows, (QStringList{"1|Smith, Jo|Oslo", "2|say \"hi\"|Rome", "3|last|Bern"}));
}

// The separator follows the file's extension (an unknown one: comma until the user chooses), a
// press on a marker cycles it and a drag paints it, "No map" aborts, and the error list opens in
// the cell value window over the main window.
void DelimitedTest::theWizardsSeparatorMarkersAndErrorList() {
    QStringList messages;
    const test::PresenterScope presenting({[&](const QString& m, QWidget*) { messages << m; }, [] {}});
    ScratchDatabase scratch;
    scratch.exec("CREATE TABLE t (a INT PRIMARY KEY, b VARCHAR(3), c TEXT)");
    test::Window w = test::connectedWindow(scratch.name());
    attachImportWizard(*w);
    QTemporaryDir dir;
    // The local QFile is closed when the helper returns, so the bytes are in the file before the
    // wizard opens it.
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return dir.filePath(name);
    };
    ImportWizard* wizard = ImportWizard::instance();
    // The wizard is set up by hand here and not by importcsv(), so it has to be told its window
    // and its table before a file is opened.
    wizard->parentwindow = w.get();
    wizard->importtable = "t";
    // Before a file is opened the separator is three characters, quote, comma and quote, and not a
    // single comma.
    QCOMPARE(wizard->fieldseparator, QStringLiteral("\",\""));
    struct Case {
        const char* file;
        const char* shown;
        const char* separator;
    } cases[] = {{"x.CSV", "comma", ","}, {"x.txt", "tab", "\t"}, {"x.mer", "comma", ","}, {"x.tsv", "tab", "\t"}};
    for (const Case& c : cases) {
        const QString path = write(c.file, "a;b,c\tz\n");
        wizard->openFile = [&](QWidget*, const QString&) { return path; };
        wizard->PushButton1_Action();
        QCOMPARE(wizard->PopupMenu1->currentText(), QString::fromLatin1(c.shown));
        QCOMPARE(wizard->fieldseparator, QString::fromLatin1(c.separator));
    }
    // The user's semicolon stays for a file of another name, and the lists are cut at it.
    wizard->PopupMenu1->setCurrentIndex(2);
    const QString semi = write("x.dat", "1;abcd;x\n2;ok;y\n\n3;\"q;rs\";z");
    wizard->openFile = [&](QWidget*, const QString&) { return semi; };
    wizard->PushButton1_Action();
    wizard->importfile = semi;
    QCOMPARE(wizard->fieldseparator, QStringLiteral(";"));
    // "Change file" builds the columns twice, the second time counting the file list's filler row.
    QCOMPARE(wizard->lists().fileFields, (QStringList{"1", "abcd", "x", "", ""}));
    QCOMPARE(wizard->lists().columns, (QStringList{"a", "b", "c", "", ""}));

    // A taller window lengthens the three lists alike; a wider one moves nothing.
    const int listHeight = wizard->ListBox3->height();
    const QPoint importAt = wizard->PushButton3->pos();
    // 100 pixels more in height go to all three lists and push the import button down by 100. The
    // 60 in width must leave the button's horizontal position alone.
    wizard->resize(ImportWizard::kWidth + 60, ImportWizard::kHeight + 100);
    QCOMPARE(wizard->ListBox1->height(), listHeight + 100);
    QCOMPARE(wizard->ListBox2->height(), listHeight + 100);
    QCOMPARE(wizard->ListBox3->height(), listHeight + 100);
    QCOMPARE(wizard->ListBox1->y(), wizard->ListBox3->y());
    QCOMPARE(wizard->PushButton3->pos(), importAt + QPoint(0, 100));
    QCOMPARE(wizard->PushButton4->pos(), QPoint(372, 325));
    wizard->resize(ImportWizard::kWidth, ImportWizard::kHeight);

    // Presses and drags on the markers.
    wizard->ListBox2_MouseDown(0);
    QCOMPARE(wizard->ListBox2->item(0)->text(), QStringLiteral("->"));
    wizard->ListBox2_MouseDown(0);
    QCOMPARE(wizard->ListBox2->item(0)->text(), QStringLiteral("*"));
    wizard->PushButton5_Action();
    // After PushButton5 has cleared the markers, the first press on row 1 gives "*", whereas the
    // first press on row 0 above gave "->".
    wizard->ListBox2_MouseDown(1);
    QCOMPARE(wizard->ListBox2->item(1)->text(), QStringLiteral("*"));
    wizard->ListBox2_MouseDown(1);
    wizard->ListBox2_MouseDown(0);
    QCOMPARE(wizard->changemapto, QStringLiteral("*"));
    wizard->PushButton5_Action();
    QCOMPARE(wizard->lists().markers, (QStringList{"\u2022", "\u2022", "\u2022", "\u2022"}));

    // No row marked: the import stops before asking anything.
    wizard->performimport();
    // value() gives an empty string when there is no message, so the comparison fails cleanly and
    // does not read past the end of the list.
    QCOMPARE(messages.value(0), QStringLiteral("No map was created.  Import is aborted."));

    // Painting: a press on "*" and a drag over the next rows marks them all.
    for (int i = 0; i < wizard->ListBox2->count(); ++i) wizard->ListBox2->item(i)->setText("*");
    // The press turns "*" into "->", and that marker is what the drag then paints. The pointer
    // goes to row 2 and back to row 1, marking both; row 3 is not touched and keeps its "*".
    wizard->ListBox2_MouseDown(0);
    const QRect row2 = wizard->ListBox2->visualItemRect(wizard->ListBox2->item(2));
    wizard->ListBox2_MouseDrag(row2.center().y());
    const QRect row1 = wizard->ListBox2->visualItemRect(wizard->ListBox2->item(1));
    wizard->ListBox2_MouseDrag(row1.center().y());
    QCOMPARE(wizard->lists().markers, (QStringList{"->", "->", "->", "*"}));

    // Two records too long for b: the summary offers the list, which opens over the main window.
    QString confirmation, summary;
    answerApproval(&confirmation);
    QTimer::singleShot(300, [&] { answerApproval(&summary); });
    const QString confirmed = QStringLiteral("I am reading this file as having 3 fields per record.");
    (void)w->mysqldb->run(QByteArrayView("SET SESSION sql_mode = 'STRICT_ALL_TABLES'"));
    wizard->PushButton3_Action();
    QVERIFY2(confirmation.startsWith(confirmed), qPrintable(confirmation));
    // Column b takes three characters, while "abcd" and "q;rs" have four. The strict mode set
    // above makes the server refuse such values; without it they would be cut to fit and count as
    // no error. The semicolon inside the quotes does not split the field.
    QCOMPARE(summary, QStringLiteral("There were 2 errors during import."));
    tableviewereditor1* viewer = tableviewereditor1::existing();
    QVERIFY(viewer);
    // The list holds one line for each failed record, numbered by the record's place in the file.
    const QStringList lines = viewer->EditField1->text().split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith("Record # 1 Error: "), qPrintable(lines[0]));
    // The blank line is no record.
    QVERIFY2(lines[1].startsWith("Record # 3 Error: "), qPrintable(lines[1]));
    QTRY_VERIFY_WITH_TIMEOUT(!ImportWizard::existing(), 30000);
    viewer->close();
    const Outcome o = w->mysqldb->run(QByteArrayView("SELECT CONCAT_WS('|', a, b, c) FROM t ORDER BY a"));
    QVERIFY(o.ok && o.records);
    // The refused records do not take the good one with them: record 2 is stored.
    QCOMPARE(o.records->RecordCount(), 1);
    QCOMPARE(o.records->rows().cell(0, 0).toByteArray(), QByteArray("2|ok|y"));
}

void DelimitedTest::returnPressesImportAndEscapeNothing() {
    QStringList messages;
    const test::PresenterScope presenting({[&](const QString& m, QWidget*) { messages << m; }, [] {}});
    // No connection is needed, since the import stops at the empty map before it would use a
    // server.
    TableBrowser w;
    QTemporaryDir dir;
    QFile f(dir.filePath("a.csv"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("a,b\n");
    f.close();
    ImportWizard* wizard = ImportWizard::instance();
    wizard->parentwindow = &w;
    wizard->importfile = f.fileName();
    wizard->CheckBox1->setFocus();
    // The key goes to a box inside the wizard, where the focus would be for a user, and not to the
    // window itself.
    QTest::keyClick(wizard->CheckBox1, Qt::Key_Escape);
    QVERIFY(ImportWizard::existing() && wizard->isVisible());
    QVERIFY(messages.isEmpty());
    QTest::keyClick(wizard->CheckBox1, Qt::Key_Return);
    // One message and no more: Escape did nothing, and Return went the way of the import button,
    // which closes the wizard even after an aborted import.
    QCOMPARE(messages, QStringList{"No map was created.  Import is aborted."});
    QTRY_VERIFY_WITH_TIMEOUT(!ImportWizard::existing(), 30000);
}


// A table exported with the options the dialog opens with and imported through the wizard into a
// copy of it holds the same bytes: quotes, apostrophes, backslashes, separators, line ends, TAB.
void DelimitedTest::theProgramsOwnCsvReadsBackAsTheSameValues() {
    QStringList messages;
    const test::PresenterScope presenting({[&](const QString& m, QWidget*) { messages << m; }, [] {}});
    // Every approval of the test: the confirmation goes on, an error summary is refused.
    QStringList approvals;
    QTimer approving;
    approving.setInterval(20);
    // Unlike answerApproval(), which answers one dialog, this keeps watching through both imports
    // of the test and notes each text it answers. Other windows, or none, are passed over until
    // the next tick.
    QObject::connect(&approving, &QTimer::timeout, [&] {
        auto* d = qobject_cast<GeneralApprovalModal*>(QApplication::activeModalWidget());
        if (!d) return;
        approvals << d->StaticText1()->text();
        // Any text but the confirmation is an error summary; refusing it keeps the error list from
        // opening.
        if (approvals.last().startsWith("I am reading")) d->PushButton1_Action();
        else d->PushButton2_Action();
    });
    approving.start();
    ScratchDatabase scratch;
    scratch.exec("CREATE TABLE src (id INT PRIMARY KEY, v VARCHAR(80), w VARCHAR(80))");
    // Some values imitate the format itself: quote, comma, quote looks like a field boundary, a
    // backslash at the end could swallow the closing quote, and a written-out backslash and n must
    // not turn into a line end.
    const QList<QByteArray> hostile = {
        "Said \"it's easier\"", "\"", "\"\"", "'", "\\", "x\\", "\\\"", "\\\\\"", "a,b", "\",\"", "line\nend", "cr\r\nlf\r",
        "tab\there", "50%", "\\n is no line end", "", ",", " lead and trail ", "\xC3\xA9t\xC3\xA9 \"\xE2\x82\xAC\"",
    };
    ServerPtr db = scratch.connect();
    // Column v takes the values forwards and w backwards, so row 1 holds the first and the last of
    // them. Each value thus stands once in the middle of a record and once at its end.
    for (qsizetype i = 0; i < hostile.size(); ++i)
        QVERIFY(db->run(QByteArrayView("INSERT INTO src VALUES (" + QByteArray::number(i + 1) + ", " + db->quoteString(QByteArrayView(hostile[i])) +
                                       ", " + db->quoteString(QByteArrayView(hostile[hostile.size() - 1 - i])) + ")"))
                    .ok);
    // LIKE copies the table's definition but none of its rows, so what dst holds later came
    // through the import.
    scratch.exec("CREATE TABLE dst LIKE src");
    test::Window w = test::connectedWindow(scratch.name());
    attachDelimitedExport(*w);
    attachImportWizard(*w);
    QTemporaryDir dir;
    const QString path = dir.filePath("src.csv");
    ImportExportModule::in(*w).files.save = [&](QWidget*, const QString&, const QString&) { return path; };
    ImportExportModule::in(*w).files.open = [&](QWidget*, const QString&) { return path; };

    // The options as the dialog opens with them.
    test::whenShown([] {
        auto* d = qobject_cast<queryexport*>(QApplication::activeModalWidget());
        if (!d) return false;
        d->PushButton1_Action();
        return true;
    });
    exporttable(*w, "src", "csv");
    // The names come first, and then the quote and the apostrophe each carry a backslash, the form
    // the wizard has to undo.
    QVERIFY(fileBytes(path).startsWith("\"id\",\"v\",\"w\"\n\"1\",\"Said \\\"it\\'s easier\\\"\","));

    {
        const QSignalBlocker quiet(ContentPage::in(*w).PopupMenu1());
        ContentPage::in(*w).PopupMenu1()->addItems({"dst"});
    }
    answerChooser();
    importcsv(*w);
    ImportWizard* wizard = ImportWizard::existing();
    QVERIFY(wizard);
    // Only the first three entries count here; the rest is filler.
    QCOMPARE(wizard->lists().fileFields.mid(0, 3), (QStringList{"id", "v", "w"}));
    wizard->PushButton4_Action();
    wizard->CheckBox1->setChecked(false);  // the first record holds the names
    wizard->PushButton3_Action();
    QTRY_VERIFY_WITH_TIMEOUT(!ImportWizard::existing(), 30000);
    // One dialog in all means the confirmation came and no error summary followed it.
    QCOMPARE(approvals.size(), 1);
    QCOMPARE(messages.value(messages.size() - 1), QStringLiteral("Successfully added %1 records.").arg(hostile.size()));
    // HEX compares the stored bytes, so a lost CR or a changed encoding cannot hide in the text. A
    // failed query gives an empty list.
    const auto hex = [&](const char* table) {
        const Outcome o = db->run(QByteArrayView("SELECT CONCAT_WS('|', id, HEX(v), HEX(w)) FROM " + QByteArray(table) + " ORDER BY id"));
        QStringList rows;
        if (o.ok && o.records)
            for (qsizetype r = 0; r < o.records->RecordCount(); ++r) rows << QString::fromUtf8(o.records->rows().cell(r, 0).toByteArray());
        return rows;
    };
    QCOMPARE(hex("dst"), hex("src"));
    // Guards the comparison above, which two empty lists would also pass.
    QCOMPARE(hex("src").size(), hostile.size());

    // Files of other tools read as they did: doubled quotes in a comma file, a tab file.
    const QString other = dir.filePath("other.csv");
    {
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // This style doubles its quotes where the program writes a backslash, and a line break
        // inside quotes belongs to the value. The ids start at 101, above those copied from src,
        // so the query below can pick these rows out.
        f.write("id,v,w\r\n101,\"say \"\"hi\"\"\",\"a, b\"\r\n102,plain,\"two\r\nlines\"\r\n");
    }
    // The block above has closed the new file by now, so the wizard finds all of it.
    ImportExportModule::in(*w).files.open = [&](QWidget*, const QString&) { return other; };
    answerChooser();
    importcsv(*w);
    wizard = ImportWizard::existing();
    QVERIFY(wizard);
    wizard->PushButton4_Action();
    wizard->CheckBox1->setChecked(false);
    wizard->PushButton3_Action();
    QTRY_VERIFY_WITH_TIMEOUT(!ImportWizard::existing(), 30000);
    const Outcome o = db->run(QByteArrayView("SELECT CONCAT_WS('|', id, v, w) FROM dst WHERE id > 100 ORDER BY id"));
    QVERIFY(o.ok && o.records && o.records->RecordCount() == 2);
    QCOMPARE(o.records->rows().cell(0, 0).toByteArray(), QByteArray("101|say \"hi\"|a, b"));
    // The CR LF inside the quoted field arrives complete, while the same pair at the end of the
    // record is not part of the value.
    QCOMPARE(o.records->rows().cell(1, 0).toByteArray(), QByteArray("102|plain|two\r\nlines"));
}

QTEST_MAIN(DelimitedTest)
#include "qtest_delimited.moc"
