// The custom-query page's tool strip on a window connected to the sandbox: each tool puts its
// statement into the editor and pushes Run, the database test, the kill tool's row, the flush
// and maintenance menus, and the bulk maintenance commands with their messages.
#include "controls/ui/footerbarcanvas.h"
#include "content/ui/contentpage.h"
#include "controls/ui/framecontrols.h"
#include "customquery/ui/querypage.h"
#include "mainwindow/ui/tablebrowser.h"
#include "customquery/ui/queryrunner.h"
#include "servertools/ui/databasecommands.h"
#include "servertools/ui/servertoolbuttons.h"
#include "support/answers.h"
#include "support/connectedwindow.h"
#include "support/sandbox.h"
#include "support/sandboxcheck.h"
#include "support/shown.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace varo;
using varo::test::ScratchDatabase;

class ServerToolsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempHome> home;
    test::Shown shown;
    test::MenuAnswers menuAnswers;
    QList<QStringList>& menus = menuAnswers.menus;          // the items of each menu shown
    QList<std::optional<int>>& answers = menuAnswers.picks;  // the answer to each menu, in turn

    test::Window window(const QString& database) {
        test::Window w = test::connectedWindow(database);
        attachServerTools(*w);
        return w;
    }

private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        home = std::make_unique<test::TempHome>();
        shown.install();
    }
    void init() {
        shown.clear();
        menus.clear();
        answers.clear();
    }

    void toolsHandTheirStatementToTheEditor() {
        ScratchDatabase db;
        test::Window w = window(db.name());
        QSignalSpy runs(QueryPage::in(*w).RunQuerybutton(), &FooterBarCanvas::Action);
        struct Tool {
            Canvas* button;
            QString statement;
        };
        const Tool tools[] = {{QueryPage::in(*w).Canvas21(), "SHOW PROCESSLIST"}, {QueryPage::in(*w).Canvas22(), "SHOW VARIABLES"}, {QueryPage::in(*w).Canvas38(), "SHOW PRIVILEGES"}};
        for (const Tool& t : tools) {
            QueryPage::in(*w).EditField2()->setPlainText("typed");
            QVERIFY(t.button->MouseDown(1, 1));
            t.button->MouseUp(500, 500);  // released anywhere
            QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), t.statement);
        }
        QCOMPARE(runs.size(), 3);
        // Flush: the item's own text; dismissed, nothing.
        answers << 3 << std::nullopt;
        QueryPage::in(*w).Canvas71()->MouseUp(0, 0);
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("Flush Query Cache"));
        QueryPage::in(*w).EditField2()->setPlainText("typed");
        QueryPage::in(*w).Canvas71()->MouseUp(0, 0);
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("typed"));
        QCOMPARE(runs.size(), 4);
        QVERIFY(shown.messages.isEmpty());

        // Kill: nothing selected, a row that names no thread, then the first selected of two.
        QueryPage::in(*w).ListBox2()->DeleteAllRows();
        QueryPage::in(*w).Canvas20()->MouseUp(0, 0);
        QCOMPARE(shown.messages, QStringList{"Hey, pick a thread first"});
        QueryPage::in(*w).ListBox2()->setColumnCount(2);
        QueryPage::in(*w).ListBox2()->AddRow({"Id", "x"});
        QueryPage::in(*w).ListBox2()->AddRow({"17", "a"});
        QueryPage::in(*w).ListBox2()->AddRow({"23", "b"});
        QueryPage::in(*w).ListBox2()->setSelectionMode(QAbstractItemView::MultiSelection);
        QueryPage::in(*w).ListBox2()->selectRow(0);
        QueryPage::in(*w).Canvas20()->MouseUp(0, 0);
        QCOMPARE(shown.messages.size(), 2);
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("typed"));
        QueryPage::in(*w).ListBox2()->clearSelection();
        QueryPage::in(*w).ListBox2()->selectRow(2);
        QueryPage::in(*w).ListBox2()->selectRow(1);
        QueryPage::in(*w).Canvas20()->MouseUp(0, 0);
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("KILL 17"));
        QCOMPARE(runs.size(), 5);
    }

    // With the query page attached, the tools' statements really run: the thread list fills the
    // result list, a kill of a real session ends it and shows the threads again.
    void toolsRunThroughTheQueryPage() {
        ScratchDatabase db;
        test::Window w = window(db.name());
        attachQueryRunner(*w);
        w->show();
        w->showPage(1);
        auto idle = [&] { return QTest::qWaitFor([&] { return !QueryRunner::of(*w)->isBusy(); }, 30000); };
        ServerPtr victim = db.connect();
        const QString victimId = victim->SQLSelect("SELECT CONNECTION_ID()").records->IdxField(1).StringValue();
        QueryPage::in(*w).Canvas21()->MouseUp(0, 0);
        QVERIFY(idle());
        int victimRow = -1;
        for (int r = 0; r < QueryPage::in(*w).ListBox2()->ListCount(); ++r)
            if (QueryPage::in(*w).ListBox2()->Cell(r, 0) == victimId) victimRow = r;
        QVERIFY2(victimRow >= 0, "the other session is in the thread list");
        QueryPage::in(*w).ListBox2()->selectRow(victimRow);
        QueryPage::in(*w).Canvas20()->MouseUp(0, 0);
        QVERIFY(idle());
        // The list of threads again, without the killed one.
        QTRY_COMPARE_WITH_TIMEOUT(QueryPage::in(*w).EditField2()->toPlainText(), QString("SHOW PROCESSLIST"), 30000);
        QVERIFY(idle());
        for (int r = 0; r < QueryPage::in(*w).ListBox2()->ListCount(); ++r) QVERIFY(QueryPage::in(*w).ListBox2()->Cell(r, 0) != victimId);
        QVERIFY(!victim->SQLSelect("SELECT 1").ok);
        QVERIFY2(shown.messages.isEmpty(), qPrintable(shown.all()));
    }

    void noDatabaseChosen() {
        test::Window w = window(QString());
        QSignalSpy runs(QueryPage::in(*w).RunQuerybutton(), &FooterBarCanvas::Action);
        QueryPage::in(*w).EditField2()->setPlainText("typed");
        for (Canvas* c : {QueryPage::in(*w).Canvas21(), QueryPage::in(*w).Canvas22(), QueryPage::in(*w).Canvas71(), QueryPage::in(*w).Canvas23()}) c->MouseUp(0, 0);
        QCOMPARE(shown.messages, QStringList(4, "Please connect to a database first..."));
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("typed"));
        QVERIFY(menus.isEmpty());
        QueryPage::in(*w).Canvas38()->MouseUp(0, 0);  // needs no database
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("SHOW PRIVILEGES"));
        QCOMPARE(runs.size(), 1);
    }

    void maintenanceCommands() {
        ScratchDatabase db;
        db.exec("CREATE TABLE `a-b` (id INT PRIMARY KEY)");
        db.exec("CREATE TABLE `c``d` (id INT PRIMARY KEY)");
        test::Window w = window(db.name());
        {
            const QSignalBlocker quiet(ContentPage::in(*w).PopupMenu1());
            ContentPage::in(*w).PopupMenu1()->clear();
            ContentPage::in(*w).PopupMenu1()->addItems({"Table Name", "a-b", "c`d"});
        }
        QSignalSpy runs(QueryPage::in(*w).RunQuerybutton(), &FooterBarCanvas::Action);
        // One table: the tables as the chooser lists them; the statement to the editor.
        answers << 2 << 1;
        QueryPage::in(*w).Canvas23()->MouseUp(0, 0);
        QCOMPARE(menus.at(0).size(), 7);
        QCOMPARE(menus.at(1), QStringList({"a-b", "c`d"}));
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("Analyze table `c``d`"));
        QCOMPARE(runs.size(), 1);
        // Every table: no table menu, the editor untouched, the message at the end.
        QueryPage::in(*w).EditField2()->setPlainText("typed");
        menus.clear();
        answers << 0;
        QueryPage::in(*w).Canvas23()->MouseUp(0, 0);
        QCOMPARE(menus.size(), 1);
        QVERIFY2(shown.messages == QStringList{"All tables were successfully optimized."}, qPrintable(shown.all()));
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("typed"));
        QVERIFY(QueryPage::in(*w).ChasingArrows2()->isHidden());
        // Two views cannot be converted: both named, joined by a comma.
        db.exec("CREATE VIEW v1 AS SELECT 1 AS one");
        db.exec("CREATE VIEW v2 AS SELECT 2 AS two");
        shown.clear();
        answers << 6;
        QueryPage::in(*w).Canvas23()->MouseUp(0, 0);
        const QString notBase = QStringLiteral("'%1.%2' is not of type 'BASE TABLE'").arg(db.name());
        QCOMPARE(shown.messages, QStringList{"There were errors converting the charset of: v1 (" + notBase.arg("v1") +
                                             "),v2 (" + notBase.arg("v2") + ")"});
        QCOMPARE(runs.size(), 1);
    }

    // REPAIR succeeds as a statement on every engine; the rows it answers tell whether the table
    // was repaired, and a table that was not is named with the server's words.
    void bulkRepairReadsTheServersAnswer() {
        ScratchDatabase db;
        db.exec("CREATE TABLE isam (id INT PRIMARY KEY) ENGINE=MyISAM");
        test::Window w = window(db.name());
        answers << 4;
        QueryPage::in(*w).Canvas23()->MouseUp(0, 0);
        QCOMPARE(shown.messages, QStringList{"All tables were successfully repaired."});

        db.exec("CREATE TABLE `in no` (id INT PRIMARY KEY) ENGINE=InnoDB");
        db.exec("CREATE TABLE mem (id INT PRIMARY KEY) ENGINE=MEMORY");
        shown.clear();
        answers << 4;
        QueryPage::in(*w).Canvas23()->MouseUp(0, 0);
        QCOMPARE(shown.messages,
                 QStringList{"There were errors repairing: in no (The storage engine for the table doesn't support repair),"
                             "mem (The storage engine for the table doesn't support repair)"});
        // Optimize recreates an InnoDB table, which is its work done; MEMORY cannot be optimized.
        shown.clear();
        answers << 0;
        QueryPage::in(*w).Canvas23()->MouseUp(0, 0);
        QCOMPARE(shown.messages,
                 QStringList{"There were errors optimizing: mem (The storage engine for the table doesn't support optimize)"});
        QVERIFY(QueryPage::in(*w).ChasingArrows2()->isHidden());
    }
};

QTEST_MAIN(ServerToolsTest)
#include "qtest_servertools.moc"
