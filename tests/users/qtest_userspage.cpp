// The users page on the sandbox, with accounts and names a hostile user would choose: the account
// list (no roles), an account's databases, tables and privileges from the grant tables and, for an
// account that cannot read `mysql`, from SHOW GRANTS; the password change checked by logging in,
// the removal of one account, refusals that show the server's text, and no password left behind.
#include "app/prefsmodule.h"
#include "app/ui/module1.h"
#include "content/ui/contentpage.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "support/answers.h"
#include "support/connectedwindow.h"
#include "support/sandboxcheck.h"
#include "support/windowtest.h"
#include "users/accountgrants.h"
#include "users/accounts.h"
#include "users/ui/edituserwindow.h"
#include "users/ui/userspage.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QUuid>

using namespace varo;
using varo::test::Window;

namespace {

UsersPage& pageOf(const TableBrowser& w) { return *UsersPage::of(w); }

int rowOf(const Listbox* list, const QString& text) {
    for (int i = 0; i < list->ListCount(); ++i)
        if (list->Cell(i, 0) == text) return i;
    return -1;
}

// The rows of the privilege list whose check cell is "1".
QList<int> checkedRows(const popuplistbox* list) {
    QList<int> rows;
    for (int i = 0; i < list->ListCount(); ++i)
        if (list->Cell(i, 0) == QLatin1String("1")) rows << i;
    return rows;
}

QStringList boldRows(const Listbox* list) {
    QStringList rows;
    for (int i = 0; i < list->ListCount(); ++i)
        if (list->CellBold(i, 0)) rows << list->Cell(i, 0);
    return rows;
}

ServerPtr logIn(const QString& user, const QString& password, const QString& database = {}) {
    return test::loginSandbox(user, password, database);
}

} // namespace

class UsersPageTest : public QObject, public test::SandboxWindowTest {
    Q_OBJECT

    QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
    QString hostile = "o'b\\r" + tag;           // the account `o'b\r...`@`%`
    QString global = "usersA g@" + tag;         // an "@" in the user name
    QString limited = "usersA_l" + tag;         // may not read `mysql`
    QString role = "usersA_r" + tag;
    QString weird = "we`i_rd" + tag;            // "_" is a wildcard in a database grant
    QStringList accounts;                       // account literals to drop

    QString lit(const QString& user, const QString& host = "%") const {
        return QString::fromUtf8(accountLiteral(*other, user, host));
    }
    QString weirdq() const { return QString::fromUtf8(quoteIdentifier(weird)); }
    // The database in a grant on all of it, as the add/edit user window writes it.
    QString weirdPattern() const { return QString::fromUtf8(quoteIdentifier(databaseGrantPattern(weird))); }
    QString scratchq() const { return QString::fromUtf8(quoteIdentifier(scratch->name())); }
    void makeAccount(const QString& user, const QString& host, const QString& password) {
        scratch->exec("CREATE USER " + lit(user, host) + " IDENTIFIED BY " + QString::fromUtf8(other->quoteString(password)));
        accounts << lit(user, host);
    }

    // A window connected as user, set up as after its connect.
    Window openWindow(const QString& user = {}, const QString& password = {}) {
        Window w = test::connectedWindow(scratch->name());
        if (!user.isEmpty()) {
            ServerPtr db = logIn(user, password, scratch->name());
            if (!db) qFatal("cannot log in as the test's account");
            w->mysqldb = db;
            w->dbusername = user;
            w->dbpassword = password;
            w->mysqlcurrentuser = user + "@" + w->dbhost;
        }
        attachUsersPage(*w);
        w->resize(TableBrowser::kWidth, TableBrowser::kHeight);
        w->showPage(3);
        test::showActive(*w);
        test::setUpWindow(*w);
        return w;
    }
    void clickAccount(TableBrowser& w, const QString& text) {
        const int row = rowOf(pageOf(w).ListBox6(), text);
        QVERIFY2(row >= 0, qPrintable(text));
        pageOf(w).ListBox6_CellClick(row, 0);
    }
    void clickDatabase(TableBrowser& w, const QString& name) {
        const int row = rowOf(pageOf(w).ListBox7(), name);
        QVERIFY2(row >= 0, qPrintable(name));
        pageOf(w).ListBox7_CellClick(row, 0);
    }
    int accountsOf(const QString& user, const QString& host) const {
        return stored("SELECT COUNT(*) FROM mysql.user WHERE User = " + QString::fromUtf8(other->quoteString(user)) +
                      " AND Host = " + QString::fromUtf8(other->quoteString(host)))
            .toInt();
    }

private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        startSandbox();
        scratch->exec("CREATE TABLE t (c INT, d INT)");
        scratch->exec("CREATE DATABASE " + weirdq());
        scratch->exec("CREATE TABLE " + weirdq() + ".`t``1` (c INT)");
        scratch->exec("CREATE DATABASE " + QString::fromUtf8(quoteIdentifier(scratch->name() + "_empty")));
        makeAccount(hostile, "%", "p1");
        scratch->exec("GRANT SELECT, INSERT ON " + weirdPattern() + ".* TO " + lit(hostile));
        makeAccount(global, "%", "g1");
        scratch->exec("GRANT CREATE TEMPORARY TABLES, REPLICATION CLIENT, DELETE HISTORY ON *.* TO " + lit(global));
        makeAccount(limited, "%", "l1");
        scratch->exec("GRANT SELECT, INSERT ON " + weirdPattern() + ".* TO " + lit(limited) + " WITH GRANT OPTION");
        scratch->exec("GRANT SELECT (c), UPDATE (d) ON " + scratchq() + ".t TO " + lit(limited));
        scratch->exec("CREATE ROLE " + QString::fromUtf8(quoteIdentifier(role)));
        scratch->exec("GRANT " + QString::fromUtf8(quoteIdentifier(role)) + " TO " + lit(limited));
    }
    void cleanupTestCase() {
        if (!other) return;
        for (const QString& a : accounts) (void)other->run("DROP USER IF EXISTS " + a);  // tidying; gone already is fine
        (void)other->run("DROP ROLE IF EXISTS " + QString::fromUtf8(quoteIdentifier(role)));  // tidying
        (void)other->run("DROP DATABASE IF EXISTS " + weirdq());  // tidying
        (void)other->run("DROP DATABASE IF EXISTS " + QString::fromUtf8(quoteIdentifier(scratch->name() + "_empty")));  // tidying
    }
    void init() {
        shown.clear();
        Module1::modalresponse = false;
    }

    void accountsListedWithoutRoles() {
        // MariaDB keeps PUBLIC as a role once something is granted to it; only this test's database.
        scratch->exec("GRANT SELECT ON " + scratchq() + ".* TO PUBLIC");
        Window w = openWindow();
        scratch->exec("REVOKE SELECT ON " + scratchq() + ".* FROM PUBLIC");
        UsersPage& p = pageOf(*w);
        const Listbox* list = p.ListBox6();
        QCOMPARE(list->Cell(0, 0), QStringLiteral("USERS"));
        QCOMPARE(list->Cell(1, 0), QString());
        const int row = rowOf(list, hostile + "@%");
        QVERIFY(row >= 2);
        QCOMPARE(p.accountUser(row), hostile);
        QCOMPARE(p.accountHost(row), QStringLiteral("%"));
        // A user name holding "@" keeps its name and host apart.
        const int g = rowOf(list, global + "@%");
        QVERIFY(g >= 2);
        QCOMPARE(p.accountUser(g), global);
        QCOMPARE(rowOf(list, role + "@"), -1);
        QCOMPARE(rowOf(list, role), -1);
        QCOMPARE(rowOf(list, "PUBLIC@"), -1);
        // Every account of the connected user's name is bold, and no other.
        const QString me = test::SandboxSettings::fromEnvironment().user;
        for (int i = 2; i < list->ListCount(); ++i) QCOMPARE(list->CellBold(i, 0), p.accountUser(i) == me);
        QVERIFY(p.canaccessusertable());
        QVERIFY(p.StaticText12()->isHidden());
        QVERIFY(p.Canvas60()->isEnabled() && p.Canvas61()->isEnabled() && p.Canvas62()->isEnabled() && p.Canvas63()->isEnabled());
        QCOMPARE(w->mysqlcurrentuser, stored("SELECT CURRENT_USER()"));
        // Before any account is chosen every privilege row shows an empty box; section rows none.
        for (int i = 0; i < p.ListBox9()->ListCount(); ++i) {
            QCOMPARE(p.ListBox9()->Cell(i, 0), QString());
            const bool section = i == 0 || i == 7 || i == 12;
            QCOMPARE(p.ListBox9()->CellTag(i, 0), section ? QStringLiteral("inactive") : QString());
            QCOMPARE(p.ListBox9()->CellBold(i, 1), section);
        }
        // The privileges look inactive with this window.
        QVERIFY(p.ListBox9()->windowinactive && !p.ListBox9()->windowinactive());
        w->iaminactive = true;
        QVERIFY(p.ListBox9()->windowinactive());
        w->iaminactive = false;
        QVERIFY(w->grab().save(QDir::temp().filePath("usersA-userspage.png")));
    }

    // An inactive window greys its unselected accounts; the selected one stays white on its
    // gradient. The databases are grey while the list is disabled, white when selected.
    void paintingFollowsTheWindowAndTheLists() {
        Window w = openWindow();
        UsersPage& p = pageOf(*w);
        const int row = rowOf(p.ListBox6(), hostile + "@%");
        clickAccount(*w, hostile + "@%");
        QImage canvas(50, 20, QImage::Format_ARGB32);
        QPainter g(&canvas);
        auto pen = [&g](const std::function<bool(QPainter&, int, int, int, int)>& paint, int r) {
            const bool drawn = paint(g, r, 0, 0, 0);
            return std::make_pair(g.pen().color(), drawn);
        };
        w->iaminactive = true;
        QCOMPARE(pen(p.ListBox6()->CellTextPaint, row), std::make_pair(QColor(Qt::white), false));
        QCOMPARE(pen(p.ListBox6()->CellTextPaint, row == 2 ? 3 : 2), std::make_pair(QColor(132, 132, 132), false));
        QCOMPARE(pen(p.ListBox6()->CellTextPaint, 0).second, true);  // the heading band draws itself
        w->iaminactive = false;
        QCOMPARE(pen(p.ListBox6()->CellTextPaint, row == 2 ? 3 : 2).first, QColor(Qt::black));
        QVERIFY(p.ListBox6()->CellBackgroundPaint(g, row, 0));
        QVERIFY(!p.ListBox6()->CellBackgroundPaint(g, row == 2 ? 3 : 2, 0));
        QCOMPARE(pen(p.ListBox7()->CellTextPaint, 0).first, QColor(Qt::black));
        clickAccount(*w, global + "@%");
        QCOMPARE(pen(p.ListBox7()->CellTextPaint, 0).first, QColor(182, 182, 182));
        p.ListBox7()->setListIndex(0);
        QCOMPARE(pen(p.ListBox7()->CellTextPaint, 0).first, QColor(Qt::white));
        QVERIFY(p.ListBox7()->CellBackgroundPaint(g, 1, 0));
        QVERIFY(!p.ListBox8()->CellBackgroundPaint(g, 0, 0));
    }

    void databasesTablesAndPrivilegesOfAnAccount() {
        Window w = openWindow();
        UsersPage& p = pageOf(*w);
        clickAccount(*w, hostile + "@%");
        QCOMPARE(p.StaticText21()->text(), QStringLiteral("Click on a database to view the user's privileges..."));
        QVERIFY(p.StaticText21()->isVisible());
        QVERIFY(p.ListBox7()->isEnabled() && p.GroupBox1()->isEnabled() && p.ListBox8()->isVisible());
        QCOMPARE(boldRows(p.ListBox7()), QStringList{weird});
        QCOMPARE(checkedRows(p.ListBox9()), QList<int>{});
        clickDatabase(*w, weird);
        QCOMPARE(p.ListBox8()->ListCount(), 1);
        QCOMPARE(p.ListBox8()->Cell(0, 0), QStringLiteral("t`1"));
        QCOMPARE(checkedRows(p.ListBox9()), (QList<int>{1, 2}));
        for (int i = 12; i < 24; ++i) QCOMPARE(p.ListBox9()->CellTag(i, 0), QStringLiteral("inactive"));
        QVERIFY(w->grab().save(QDir::temp().filePath("usersA-userspage-db.png")));
        // A database without tables lists none, not the last database's.
        clickDatabase(*w, scratch->name() + "_empty");
        QCOMPARE(p.ListBox8()->ListCount(), 0);
        clickDatabase(*w, weird);

        // An account with privileges on the whole server: all databases, greyed, its server rows.
        clickAccount(*w, global + "@%");
        QCOMPARE(p.StaticText21()->text(), QStringLiteral("This user has the indicated privileges on all databases"));
        QVERIFY(!p.ListBox7()->isEnabled());
        QVERIFY(p.ListBox8()->isHidden());
        QCOMPARE(checkedRows(p.ListBox9()), (QList<int>{14, 19}));
        for (int i = 13; i < 24; ++i) QCOMPARE(p.ListBox9()->CellTag(i, 0), QString());
        QCOMPARE(p.ListBox7()->ListCount(), int(w->dblist.size()) - 1);
        QCOMPARE(boldRows(p.ListBox7()), QStringList{});

        // Back to an account without server privileges: the database list takes clicks again.
        clickAccount(*w, hostile + "@%");
        QVERIFY(p.ListBox7()->isEnabled() && p.ListBox8()->isVisible());
        QCOMPARE(checkedRows(p.ListBox9()), QList<int>{});
        QCOMPARE(boldRows(p.ListBox7()), QStringList{weird});
        // The heading rows are no account.
        p.ListBox6_CellClick(0, 0);
        QCOMPARE(boldRows(p.ListBox7()), QStringList{weird});
        QCOMPARE(shown.messages, QStringList{});
    }

    // The account cannot open `mysql`: the page shows what SHOW GRANTS says, from its tokens.
    void accountWithoutTheGrantTables() {
        Window w = openWindow(limited, "l1");
        UsersPage& p = pageOf(*w);
        QVERIFY(!p.canaccessusertable());
        QVERIFY(p.StaticText12()->isVisible());
        QVERIFY(!p.Canvas60()->isEnabled() && !p.Canvas61()->isEnabled() && !p.Canvas62()->isEnabled() &&
                !p.Canvas63()->isEnabled());
        QVERIFY(p.ListBox6()->isEnabled());
        QCOMPARE(p.ListBox6()->ListCount(), 3);
        QCOMPARE(p.ListBox6()->Cell(2, 0), limited + "@%");
        QCOMPARE(p.accountUser(2), limited);
        clickAccount(*w, limited + "@%");
        QStringList marked = boldRows(p.ListBox7());
        marked.sort();
        QStringList expected{scratch->name(), weird};
        expected.sort();
        QCOMPARE(marked, expected);
        // SELECT, INSERT and the grant option on the database.
        clickDatabase(*w, weird);
        QCOMPARE(checkedRows(p.ListBox9()), (QList<int>{1, 2, 10}));
        // Privileges on some columns are none on the database.
        clickDatabase(*w, scratch->name());
        QCOMPARE(checkedRows(p.ListBox9()), QList<int>{});
        QCOMPARE(shown.messages, QStringList{});
    }

    void passwordChangeLogsIn() {
        Window w = openWindow();
        UsersPage& p = pageOf(*w);
        clickAccount(*w, hostile + "@%");
        const QString password = QStringLiteral("n'w\\p \"x;--");
        {
            test::InputAnswers answers(std::nullopt);  // Cancel changes nothing
            p.Canvas61()->push();
            QCOMPARE(answers.prompts, QStringList{"Specify a new password for " + hostile + "@%"});
        }
        QVERIFY(logIn(hostile, "p1"));
        {
            test::InputAnswers answers(password);
            p.Canvas61()->push();
            QCOMPARE(answers.prompts.size(), 1);
        }
        QCOMPARE(shown.messages, QStringList{});
        QVERIFY(logIn(hostile, password));
        QVERIFY(!logIn(hostile, "p1"));
        // The password stays nowhere but on the server.
        QVERIFY(!Module1::dialoguetext.contains(password));
        QVERIFY(!Prefsmodule.last20queries.join("\n").contains(password));
        Prefsmodule.savepreferences(PrefsHost());
        QDirIterator files(home->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile f(files.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains("n'w\\p"), qPrintable(f.fileName()));
        }
        QVERIFY(!w->windowTitle().contains(password));
        scratch->exec("SET PASSWORD FOR " + lit(hostile) + " = PASSWORD('p1')");

        // A user who may not choose: no account selected, or a heading row.
        p.ListBox6_CellClick(1, 0);
        p.Canvas61()->push();
        QCOMPARE(shown.messages, QStringList{"Please select a user first..."});
    }

    // The window's own account takes a new password: the page's second connections log in with
    // it, so accounts still show their privileges and Remove still works.
    void ownPasswordChangeKeepsThePageWorking() {
        const QString self = "usersA_s" + tag;
        const QString doomed = "usersA_d" + tag;
        makeAccount(self, "%", "s1");
        scratch->exec("GRANT ALL PRIVILEGES ON *.* TO " + lit(self) + " WITH GRANT OPTION");
        makeAccount(doomed, "%", "d1");
        Window w = openWindow(self, "s1");
        UsersPage& p = pageOf(*w);
        QCOMPARE(w->mysqlcurrentuser, self + "@%");
        clickAccount(*w, self + "@%");
        const QString password = QStringLiteral("n'w\\s \"2");
        {
            test::InputAnswers answers(password);
            p.Canvas61()->push();
        }
        QCOMPARE(shown.messages, QStringList{});
        QVERIFY(logIn(self, password));
        QCOMPARE(w->dbpassword, password);

        clickAccount(*w, hostile + "@%");
        clickDatabase(*w, weird);
        QCOMPARE(checkedRows(p.ListBox9()), (QList<int>{1, 2}));
        clickAccount(*w, doomed + "@%");
        test::answerNextQuestion(true);
        p.Canvas62()->push();
        QCOMPARE(shown.messages, QStringList{});
        QCOMPARE(accountsOf(doomed, "%"), 0);

        // Changed again behind the window's back: the next click says why nothing shows.
        scratch->exec("SET PASSWORD FOR " + lit(self) + " = PASSWORD('elsewhere')");
        clickAccount(*w, hostile + "@%");
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(shown.messages.first().contains("Access denied"), qPrintable(shown.all()));
        QVERIFY(!shown.all().contains("elsewhere") && !shown.all().contains(password));
        // The page's refresh cannot read the accounts now: it says why, and keeps the list.
        shown.clear();
        const int accounts = p.ListBox6()->ListCount();
        p.Canvas60()->push();
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(shown.messages.first().contains("Access denied"), qPrintable(shown.all()));
        QCOMPARE(p.ListBox6()->ListCount(), accounts);
    }

    // The account went away behind the page's back: the server's refusal, without the password,
    // and the server's list again.
    void refusalsShowTheServersText() {
        const QString gone = "o'b\\r" + tag + "gone";
        makeAccount(gone, "%", "x1");
        scratch->exec("GRANT SELECT ON " + weirdPattern() + ".* TO " + lit(gone));
        Window w = openWindow();
        UsersPage& p = pageOf(*w);
        clickAccount(*w, gone + "@%");
        clickDatabase(*w, weird);
        QCOMPARE(checkedRows(p.ListBox9()), QList<int>{1});
        scratch->exec("DROP USER " + lit(gone));
        {
            test::InputAnswers answers(QStringLiteral("s3cr'et"));
            p.Canvas61()->push();
        }
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(!shown.messages.at(0).contains("s3cr"));
        QVERIFY2(shown.messages.at(0).contains("user table", Qt::CaseInsensitive) ||
                     shown.messages.at(0).contains("matching", Qt::CaseInsensitive),
                 qPrintable(shown.all()));
        QCOMPARE(rowOf(p.ListBox6(), gone + "@%"), -1);
        // Nothing of the account that went is left on the page.
        QCOMPARE(p.selectedAccount(), -1);
        QCOMPARE(checkedRows(p.ListBox9()), QList<int>{});
        QCOMPARE(boldRows(p.ListBox7()), QStringList{});
        QCOMPARE(p.ListBox8()->ListCount(), 0);
        QVERIFY(p.StaticText21()->isHidden());

        // An account that is still there is shown as the server has it now.
        clickAccount(*w, hostile + "@%");
        clickDatabase(*w, weird);
        QCOMPARE(checkedRows(p.ListBox9()), (QList<int>{1, 2}));
        scratch->exec("GRANT UPDATE ON " + weirdPattern() + ".* TO " + lit(hostile));
        p.Canvas60()->push();
        scratch->exec("REVOKE UPDATE ON " + weirdPattern() + ".* FROM " + lit(hostile));
        QCOMPARE(p.accountUser(p.selectedAccount()), hostile);
        QCOMPARE(checkedRows(p.ListBox9()), (QList<int>{1, 2, 3}));
        QCOMPARE(boldRows(p.ListBox7()), QStringList{weird});

        shown.clear();
        makeAccount(gone, "%", "x1");
        p.showusers();
        clickAccount(*w, gone + "@%");
        scratch->exec("DROP USER " + lit(gone));
        test::answerNextQuestion(true);
        p.Canvas62()->push();
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(shown.messages.at(0).contains("DROP USER", Qt::CaseInsensitive), qPrintable(shown.all()));
        QCOMPARE(rowOf(p.ListBox6(), gone + "@%"), -1);
    }

    // Rights on one table of `mysql` open a connection there but do not make the users table
    // readable: the page goes by SHOW GRANTS.
    void accountThatOpensMysqlButCannotReadUsers() {
        const QString partial = "usersA_p" + tag;
        makeAccount(partial, "%", "p2");
        scratch->exec("GRANT SELECT ON `mysql`.`db` TO " + lit(partial));
        scratch->exec("GRANT SELECT ON " + weirdq() + ".* TO " + lit(partial));
        scratch->exec("GRANT INSERT ON " + scratchq() + ".* TO " + lit(partial));
        Window w = openWindow(partial, "p2");
        UsersPage& p = pageOf(*w);
        QVERIFY(!p.canaccessusertable());
        QVERIFY(p.StaticText12()->isVisible());
        QCOMPARE(p.ListBox6()->ListCount(), 3);
        QCOMPARE(p.ListBox6()->Cell(2, 0), partial + "@%");
        clickAccount(*w, partial + "@%");
        QStringList marked = boldRows(p.ListBox7());
        marked.sort();
        QStringList expected{scratch->name(), weird, "mysql"};  // a table of mysql marks it
        expected.sort();
        QCOMPARE(marked, expected);
        clickDatabase(*w, weird);
        QCOMPARE(checkedRows(p.ListBox9()), QList<int>{1});
        clickDatabase(*w, scratch->name());
        QCOMPARE(checkedRows(p.ListBox9()), QList<int>{2});
    }

    void addCommandAndItsRefusals() {
        Window w = openWindow();
        UsersPage& p = pageOf(*w);
        bool opened = false;
        test::whenShown([&opened] {
            AddeditUser* editor = AddeditUser::existing();
            if (!editor || !editor->isVisible()) return false;
            opened = QApplication::activeModalWidget() == editor;
            editor->close();
            return true;
        });
        p.Canvas63()->push();
        QVERIFY(opened);
        QCOMPARE(shown.messages, QStringList{});

        // A database named "database" in any case counts as none for the password.
        clickAccount(*w, hostile + "@%");
        const QString database = w->mysqldb->DatabaseName;
        w->mysqldb->DatabaseName = "DataBase";
        p.Canvas61()->push();
        w->mysqldb->DatabaseName = database;
        QCOMPARE(shown.messages, QStringList{"Please connect to a database first.  If none exists, please create one..."});

        // Without a connection no command asks anything or opens anything.
        shown.clear();
        w->mysqldb.reset();
        p.Canvas63()->push();
        p.Canvas61()->push();
        p.Canvas62()->push();
        const QString noConnection = "Please connect to any of your databases first, before performing this function.";
        QCOMPARE(shown.messages, QStringList({noConnection, noConnection, noConnection}));
        QVERIFY(!AddeditUser::existing() || !AddeditUser::existing()->isVisible());
    }

    // The server goes away under an open page: each command says so, the lists stay as they were,
    // and clicks on accounts and databases still work.
    void serverGoneKeepsThePageUsable() {
        Window w = openWindow();
        UsersPage& p = pageOf(*w);
        clickAccount(*w, hostile + "@%");
        const int accountsBefore = p.ListBox6()->ListCount();
        const QString id = test::storedValue(*w->mysqldb, "SELECT CONNECTION_ID()");
        // Nothing answers there any more, for the window's connection or a second one.
        w->dbport = 1;
        w->mysqldb->Port = 1;
        QVERIFY(other->run("KILL CONNECTION " + id).ok);
        p.Canvas60()->push();
        QCOMPARE(shown.messages.size(), 1);
        QCOMPARE(p.ListBox6()->ListCount(), accountsBefore);
        shown.clear();
        // Each click tells, once, why it shows nothing.
        clickAccount(*w, global + "@%");
        clickAccount(*w, hostile + "@%");
        clickDatabase(*w, weird);
        QCOMPARE(p.ListBox6()->ListCount(), accountsBefore);
        QCOMPARE(shown.messages.size(), 3);
        for (const QString& m : shown.messages) QVERIFY2(m.contains("connect", Qt::CaseInsensitive), qPrintable(m));
        shown.clear();
        p.Canvas61()->push();
        p.Canvas62()->push();
        p.Canvas63()->push();
        const QString noConnection = "Please connect to any of your databases first, before performing this function.";
        QCOMPARE(shown.messages, QStringList({noConnection, noConnection, noConnection}));
        QVERIFY(!AddeditUser::existing() || !AddeditUser::existing()->isVisible());
        QVERIFY(logIn(hostile, "p1"));
    }

    void removeOneAccount() {
        const QString doomed = "o'b\\r" + tag + "rm";
        makeAccount(doomed, "%", "d1");
        makeAccount(doomed, "127.0.0.1", "d2");
        scratch->exec("GRANT SELECT ON " + weirdq() + ".* TO " + lit(doomed));
        Window w = openWindow();
        UsersPage& p = pageOf(*w);
        clickAccount(*w, doomed + "@%");
        test::Question asked;
        test::answerNextQuestion(false, &asked);
        p.Canvas62()->push();
        QCOMPARE(asked.text, QStringLiteral("Are you sure you want to remove this user?"));
        QCOMPARE(accountsOf(doomed, "%"), 1);

        test::answerNextQuestion(true);
        p.Canvas62()->push();
        QCOMPARE(shown.messages, QStringList{});
        QCOMPARE(accountsOf(doomed, "%"), 0);
        QCOMPARE(accountsOf(doomed, "127.0.0.1"), 1);
        QCOMPARE(stored("SELECT COUNT(*) FROM mysql.db WHERE User = " + QString::fromUtf8(other->quoteString(doomed))),
                 QStringLiteral("0"));
        QVERIFY(!logIn(doomed, "d1"));
        QVERIFY(logIn(doomed, "d2"));
        QCOMPARE(rowOf(p.ListBox6(), doomed + "@%"), -1);
        QVERIFY(rowOf(p.ListBox6(), doomed + "@127.0.0.1") >= 2);
        QCOMPARE(p.ListBox6()->ListIndex(), -1);

        // Flushing re-reads the list.
        scratch->exec("DROP USER " + lit(doomed, "127.0.0.1"));
        p.Canvas60()->push();
        QCOMPARE(rowOf(p.ListBox6(), doomed + "@127.0.0.1"), -1);
        QCOMPARE(shown.messages, QStringList{});
    }
};

QTEST_MAIN(UsersPageTest)
#include "qtest_userspage.moc"
