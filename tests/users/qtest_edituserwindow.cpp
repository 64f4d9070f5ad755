// The add/edit user window on the sandbox: its opening with the privileges the connected account
// may grant, the picker of databases, tables and columns, and Grant at server, database, table and
// column scope, each checked by SHOW GRANTS and by logging in with the new password; hostile names,
// USAGE for no privilege, an account that exists already, a refused grant, and an account that
// cannot read the `mysql` database. Every account is the test's own and is dropped afterwards.
#include "app/ui/module1.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/interfacelook.h"
#include "support/answers.h"
#include "support/connectedwindow.h"
#include "support/loopback.h"
#include "support/sandboxcheck.h"
#include "support/windowtest.h"
#include "users/accountgrants.h"
#include "users/accounts.h"
#include "users/privileges.h"
#include "users/showgrants.h"
#include "users/ui/edituserwindow.h"
#include "users/ui/userspage.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUuid>

using namespace varo;
using varo::test::Window;

namespace {

QString suffix() { return QUuid::createUuid().toString(QUuid::Id128).left(5); }

// Gives w its users page with the accounts, its account's name and the databases, as the set-up
// after connecting does.
void setUpUsers(TableBrowser& w, const QStringList& databases) {
    attachUsersPage(w);
    for (auto& hook : w.accountHooks) hook();
    for (auto& hook : w.databasesListedHooks) hook(databases);
}

AddeditUser* openWindow(TableBrowser& w) {
    Module1::pwindow = &w;
    Module1::dialoguetext = QStringLiteral("Add");
    AddeditUser* e = AddeditUser::instance();
    e->parentwindow = &w;
    e->ListBox9->windowinactive = w.inactiveflag();
    e->show();
    return e;
}

// A press and release near the left edge, where a radio button has its box.
void click(QWidget* w) {
    const QPoint at(qMin(8, w->width() / 2), w->height() / 2);
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// Clicks the check box of every active row whose tick differs from wanted.
void tick(AddeditUser& e, const QStringList& wanted) {
    popuplistbox* list = e.ListBox9;
    for (int row = 0; row < list->ListCount(); ++row) {
        if (!list->CellTag(row, 0).isEmpty()) continue;
        const bool on = list->Cell(row, 0) == QLatin1String("1");
        if (on == wanted.contains(list->Cell(row, 1))) continue;
        list->scrollTo(list->model()->index(row, 0));
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(cell.x() + cell.width() / 2, cell.y() + 9));
    }
}

// Selects the row of ListBox1 that reads text and presses "Move Selected".
void choose(AddeditUser& e, const QString& text) {
    Listbox* list = e.ListBox1;
    int found = -1;
    for (int row = 0; row < list->ListCount(); ++row)
        if (list->Cell(row, 0) == text) found = row;
    QVERIFY2(found >= 0, qPrintable(text));
    list->setListIndex(found);
    click(e.Canvas4);
}

QStringList rowsOf(const Listbox* list) {
    QStringList out;
    for (int row = 0; row < list->ListCount(); ++row) out << list->Cell(row, 0);
    return out;
}

ServerPtr loginAs(const QString& user, const QString& password, const QString& database = {}) {
    const test::SandboxSettings s = test::SandboxSettings::fromEnvironment();
    ServerPtr db = MySQLCommunityServer::create();
    db->Host = s.host;
    db->Port = s.port;
    db->UserName = user;
    db->Password = password;
    db->DatabaseName = database;
    db->Connect();
    return db;
}

} // namespace

class EditUserWindowTest : public QObject, public test::SandboxWindowTest {
    Q_OBJECT

    Window w;
    QString weird;   // a second database with a backquote in its name
    QStringList accounts;

    // An account of this test, dropped at the end.
    QString account(const QString& stem) {
        const QString user = stem + suffix();
        accounts << user;
        return user;
    }
    QByteArray literal(const QString& user) { return accountLiteral(*other, user, QStringLiteral("%")); }
    QList<GrantLine> grantsOf(const QString& user) {
        QList<GrantLine> lines;
        const Outcome o = other->run(QByteArrayView("SHOW GRANTS FOR " + literal(user)));
        if (o.ok && o.records)
            for (o.records->MoveFirst(); !o.records->isEOF(); o.records->MoveNext())
                lines << parseGrantLine(o.records->IdxField(1).StringValue());
        return lines;
    }
    GrantLine grantOn(const QString& user, const QString& database, const QString& table) {
        for (const GrantLine& line : grantsOf(user))
            if (line.kind == GrantLine::Kind::Privileges && line.table == table &&
                (line.isDatabaseWide() ? databaseOfGrantPattern(line.database) : line.database) == database)
                return line;
        return {};
    }
    static QStringList words(const GrantLine& line) {
        QStringList out;
        // The server lists columns in an order of its own.
        for (const GrantedPrivilege& p : line.privileges) {
            QStringList columns = p.columns;
            columns.sort();
            out << (columns.isEmpty() ? p.word : p.word + "(" + columns.join(",") + ")");
        }
        out.sort();
        return out;
    }
    // A window connected as user, set up as after its connect.
    Window windowOf(const QString& user, const QString& password) {
        Window limited(new TableBrowser);
        ContentPage::make(*limited);
        const test::SandboxSettings s = test::SandboxSettings::fromEnvironment();
        limited->mysqldb = loginAs(user, password, scratch->name());
        if (!limited->mysqldb->isConnected()) qFatal("cannot log in as the test's account");
        limited->dbhost = s.host;
        limited->dbport = s.port;
        limited->dbusername = user;
        limited->dbpassword = password;
        limited->dbname = scratch->name();
        limited->mysqlcurrentuser = user + "@" + s.host;
        limited->versionasreal = 10.1;
        setUpUsers(*limited, {scratch->name()});
        return limited;
    }
    bool exists(const QString& user) {
        return test::storedValue(*other, "SELECT COUNT(*) FROM mysql.user WHERE User = " + QString::fromUtf8(other->quoteString(user)) +
                                             " AND Host = '%'") == "1";
    }

private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        startSandbox();
        scratch->exec("CREATE TABLE `ta'b\\le` (`c'1` INT, `c``2` INT, `c3` INT)");
        scratch->exec("CREATE TABLE plain (a INT)");
        weird = scratch->name() + "we`ird";
        scratch->exec("CREATE DATABASE " + QString::fromUtf8(quoteIdentifier(weird)));
        w = test::connectedWindow(scratch->name());
        setUpUsers(*w, {scratch->name(), weird});
    }
    void cleanupTestCase() {
        if (AddeditUser* e = AddeditUser::existing()) e->close();
        for (const QString& user : accounts) (void)other->run(QByteArrayView("DROP USER IF EXISTS " + literal(user)));  // tidying
        if (!weird.isEmpty()) scratch->exec("DROP DATABASE IF EXISTS " + QString::fromUtf8(quoteIdentifier(weird)));
    }
    void cleanup() {
        if (AddeditUser* e = AddeditUser::existing()) e->PushButton2_Action();
        QCoreApplication::processEvents();
        shown.clear();
    }

    // A fresh window: server scope, the picker hidden, everything the connected account may grant
    // ticked (the sandbox's account holds all with the grant option), section rows bold and inert.
    void opensFreshAndCancelSendsNothing() {
        AddeditUser* e = openWindow(*w);
        QCOMPARE(e->windowTitle(), QStringLiteral("Add/Edit MySQL User"));
        QVERIFY(e->windowopen);
        QVERIFY(e->RadioButton1->isChecked());
        QVERIFY(!e->GroupBox3->isVisible());
        QVERIFY(!e->Canvas5->isVisible());
        QCOMPARE(e->EditField2->echoMode(), QLineEdit::Password);
        QStringList all;
        for (const PrivilegeRow& row : privilegeRows(PrivilegeListOrder::GrantWindow))
            if (!row.isSection()) all << row.label;
        QCOMPARE(e->EditField3->toPlainText(), all.join(", "));
        for (int row : {0, 7, 12}) {
            QVERIFY(e->ListBox9->CellBold(row, 1));
            QCOMPARE(e->ListBox9->CellTag(row, 0), QStringLiteral("inactive"));
        }
        QCOMPARE(e->ListBox9->greenbarcolor, QColor::fromRgb(kGreenBarFill));
        // The text follows the rows' order, not the clicks'.
        tick(*e, {"Super"});
        tick(*e, {"Select", "Super"});
        QCOMPARE(e->EditField3->toPlainText(), QStringLiteral("Select, Super"));
        tick(*e, {});
        QCOMPARE(e->EditField3->toPlainText(), QString());
        // Sixteen characters and no more.
        QTest::keyClicks(e->EditField1, QStringLiteral("abcdefghijklmnopq"));
        QCOMPARE(e->EditField1->text(), QStringLiteral("abcdefghijklmnop"));
        QCOMPARE(shown.beeps, 1);
        const QString user = account("ub_cancel");
        e->EditField1->setText(user);
        click(e->PushButton2);
        QVERIFY(!AddeditUser::existing());
        QVERIFY(!exists(user));
        // The next opening is a fresh window.
        AddeditUser* again = openWindow(*w);
        QVERIFY(again->EditField1->text().isEmpty());
        QCOMPARE(again->EditField3->toPlainText(), all.join(", "));
    }

    // Through the add command's own opener, modal: server scope with the rows whose labels are not
    // the server's words, and the grant option. SHOW GRANTS shows what was chosen and the new
    // password logs in; the password is in no message.
    void grantsAtServerScope() {
        const QString user = account("ub_srv");
        const QString password = QStringLiteral("s3c'r\\et");
        bool seen = false;
        QTimer::singleShot(0, [&] {
            AddeditUser* e = AddeditUser::existing();
            QVERIFY(e && e->isVisible() && QApplication::activeModalWidget() == e);
            seen = true;
            e->EditField1->setText(user);
            e->EditField2->setText(password);
            tick(*e, {"Select", "Grant", "Create Temp Tables", "Lock Tables", "Replicate Client", "Replicate Slave", "Show Database"});
            click(e->PushButton1);
        });
        AddeditUser::showFor(*w);
        QVERIFY(seen);
        QCOMPARE(shown.messages, QStringList{"Privileges successfully granted"});
        QVERIFY(!AddeditUser::existing());
        const GrantLine line = grantOn(user, "*", "*");
        QVERIFY(line.withGrantOption);
        QStringList got = words(line);
        got.replaceInStrings("BINLOG MONITOR", "REPLICATION CLIENT");
        got.sort();
        QCOMPARE(got, (QStringList{"CREATE TEMPORARY TABLES", "LOCK TABLES", "REPLICATION CLIENT", "REPLICATION SLAVE", "SELECT",
                                   "SHOW DATABASES"}));
        QVERIFY(loginAs(user, password)->isConnected());
        QVERIFY(!loginAs(user, password + "x")->isConnected());
        // The users page lists the new account.
        QVERIFY(rowsOf(UsersPage::of(*w)->ListBox6()).contains(user + "@%"));
    }

    // After Grant and the success message the window closes and the main window that opened it is
    // active again, with the keyboard.
    void theMainWindowIsActiveAgainAfterGrant() {
        Window main = test::connectedWindow(scratch->name());
        setUpUsers(*main, {scratch->name()});
        test::showActive(*main);
        const QString user = account("ub_focus");
        QTimer::singleShot(0, [&] {
            AddeditUser* e = AddeditUser::existing();
            QVERIFY(e);
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(e), 30000);
            e->EditField1->setText(user);
            tick(*e, {"Select"});
            click(e->PushButton1);
        });
        AddeditUser::showFor(*main);
        QCOMPARE(shown.messages, QStringList{"Privileges successfully granted"});
        QVERIFY(!AddeditUser::existing());
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(main.get()), 30000);
    }

    // Database scope on a database with a backquote in its name, for an account with a quote and
    // a backslash in its name; a second database is refused with a beep.
    void grantsAtDatabaseScope() {
        AddeditUser* e = openWindow(*w);
        click(e->RadioButton2);
        QVERIFY(e->GroupBox3->isVisible());
        QCOMPARE(rowsOf(e->ListBox1), (QStringList{scratch->name(), weird}));
        QCOMPARE(e->EditField3->toPlainText(), QString());
        choose(*e, weird);
        QCOMPARE(rowsOf(e->ListBox2), QStringList{weird});
        QCOMPARE(e->selecteddb, weird);
        // Rows 1 to 11 are offered on one database.
        QCOMPARE(e->EditField3->toPlainText(), QStringLiteral("Select, Insert, Update, Alter, Delete, Index, Create, Drop, References, Grant"));
        choose(*e, scratch->name());
        QCOMPARE(shown.beeps, 1);
        QCOMPARE(rowsOf(e->ListBox2), QStringList{weird});
        const QString user = account("o'b\\r");
        e->EditField1->setText(user);
        e->EditField2->setText("pw");
        tick(*e, {"Select", "Insert"});
        click(e->PushButton1);
        QCOMPARE(shown.messages, QStringList{"Privileges successfully granted"});
        const GrantLine line = grantOn(user, weird, "*");
        QCOMPARE(words(line), (QStringList{"INSERT", "SELECT"}));
        QVERIFY(!line.withGrantOption);
        QCOMPARE(line.grantee.user, user);
        QVERIFY(loginAs(user, "pw", weird)->isConnected());
    }

    // Table scope: the tables of the chosen database, two chosen (the same one twice beeps), one
    // GRANT each.
    void grantsAtTableScope() {
        AddeditUser* e = openWindow(*w);
        click(e->RadioButton3);
        choose(*e, scratch->name());
        QCOMPARE(e->StaticText5->text(), QStringLiteral("Tables"));
        QCOMPARE(e->StaticText6->text(), scratch->name() + " -> ...");
        QVERIFY(e->Canvas5->isVisible());
        QCOMPARE(rowsOf(e->ListBox1), (QStringList{"plain", "ta'b\\le"}));
        choose(*e, "ta'b\\le");
        choose(*e, "plain");
        choose(*e, "plain");
        QCOMPARE(shown.beeps, 1);
        QCOMPARE(rowsOf(e->ListBox2), (QStringList{"ta'b\\le", "plain"}));
        const QString user = account("ub_tbl");
        e->EditField1->setText(user);
        tick(*e, {"Select", "Delete", "Grant"});
        click(e->PushButton1);
        QCOMPARE(shown.messages, QStringList{"Privileges successfully granted"});
        for (const QString& table : {QStringLiteral("ta'b\\le"), QStringLiteral("plain")}) {
            const GrantLine line = grantOn(user, scratch->name(), table);
            QCOMPARE(words(line), (QStringList{"DELETE", "SELECT"}));
            QVERIFY(line.withGrantOption);
        }
        QVERIFY(grantOn(user, scratch->name(), "*").kind != GrantLine::Kind::Privileges);
    }

    // Column scope: database, then table, then its columns; only Select, Insert and Update are
    // offered, each held to the chosen columns.
    void grantsAtColumnScope() {
        AddeditUser* e = openWindow(*w);
        click(e->RadioButton4);
        for (int row = 4; row < e->ListBox9->ListCount(); ++row) QCOMPARE(e->ListBox9->CellTag(row, 0), QStringLiteral("inactive"));
        choose(*e, scratch->name());
        choose(*e, "ta'b\\le");
        QCOMPARE(e->StaticText5->text(), QStringLiteral("Columns"));
        QCOMPARE(e->StaticText6->text(), scratch->name() + " -> ta'b\\le -> ...");
        QCOMPARE(rowsOf(e->ListBox1), (QStringList{"c'1", "c`2", "c3"}));
        choose(*e, "c'1");
        choose(*e, "c`2");
        const QString user = account("ub_col");
        e->EditField1->setText(user);
        tick(*e, {"Select", "Update"});
        QCOMPARE(e->EditField3->toPlainText(), QStringLiteral("Select, Update"));
        click(e->PushButton1);
        QCOMPARE(shown.messages, QStringList{"Privileges successfully granted"});
        QCOMPARE(words(grantOn(user, scratch->name(), "ta'b\\le")), (QStringList{"SELECT(c'1,c`2)", "UPDATE(c'1,c`2)"}));
    }

    // Back up from the columns lists the tables again, from the tables the databases; the chosen
    // items stay.
    void backsUp() {
        AddeditUser* e = openWindow(*w);
        click(e->RadioButton4);
        choose(*e, scratch->name());
        choose(*e, "plain");
        choose(*e, "a");
        click(e->Canvas5);
        QCOMPARE(e->StaticText5->text(), QStringLiteral("Tables"));
        QCOMPARE(e->StaticText6->text(), scratch->name() + " -> ...");
        QCOMPARE(e->selectedtable, QString());
        QCOMPARE(e->selecteddb, scratch->name());
        click(e->Canvas5);
        QCOMPARE(e->StaticText5->text(), QStringLiteral("Databases"));
        QCOMPARE(e->selecteddb, QString());
        QVERIFY(!e->Canvas5->isVisible());
        QCOMPARE(rowsOf(e->ListBox2), QStringList{"a"});
        // No message for "Move Selected" without a selection at a database step.
        e->ListBox1->setListIndex(-1);
        click(e->Canvas4);
        QVERIFY(shown.messages.isEmpty());
    }

    // No privilege ticked grants USAGE: the account is made and holds nothing.
    void noPrivilegeGrantsUsage() {
        AddeditUser* e = openWindow(*w);
        const QString user = account("ub_usage");
        e->EditField1->setText(user);
        e->EditField2->setText("pw");
        tick(*e, {});
        click(e->PushButton1);
        QCOMPARE(shown.messages, QStringList{"Privileges successfully granted"});
        QCOMPARE(words(grantOn(user, "*", "*")), QStringList{"USAGE"});
        QVERIFY(loginAs(user, "pw")->isConnected());
    }

    // An account that exists is changed only when the user says so: Cancel leaves its password and
    // its rights; Okay adds the privileges and gives it the typed password.
    void existingAccountIsAsked() {
        const QString user = account("ub_old");
        QVERIFY(other->run(QByteArrayView("CREATE USER " + literal(user) + " IDENTIFIED BY 'old'")).ok);
        QVERIFY(other->run(QByteArrayView("GRANT SELECT ON *.* TO " + literal(user))).ok);
        AddeditUser* e = openWindow(*w);
        e->EditField1->setText(user);
        e->EditField2->setText("new");
        tick(*e, {"Insert"});
        test::Question asked;
        test::answerNextQuestion(false, &asked);
        click(e->PushButton1);
        QVERIFY(asked.asked);
        QVERIFY(asked.text.contains(user + "@%"));
        QVERIFY(AddeditUser::existing() == e);
        QVERIFY(shown.messages.isEmpty());
        QCOMPARE(words(grantOn(user, "*", "*")), QStringList{"SELECT"});
        QVERIFY(loginAs(user, "old")->isConnected());

        test::answerNextQuestion(true, &asked);
        click(e->PushButton1);
        QCOMPARE(shown.messages, QStringList{"Privileges successfully granted"});
        QCOMPARE(words(grantOn(user, "*", "*")), (QStringList{"INSERT", "SELECT"}));
        QVERIFY(loginAs(user, "new")->isConnected());
        QVERIFY(!loginAs(user, "old")->isConnected());
    }

    // A grant the server refuses shows the server's text, leaves no account behind and keeps the
    // window as it was.
    void refusedGrantChangesNothing() {
        scratch->exec("CREATE TABLE gone (a INT)");
        AddeditUser* e = openWindow(*w);
        click(e->RadioButton3);
        choose(*e, scratch->name());
        choose(*e, "gone");
        scratch->exec("DROP TABLE gone");
        const QString user = account("ub_ref");
        const QString password = QStringLiteral("hidden'pw");
        e->EditField1->setText(user);
        e->EditField2->setText(password);
        tick(*e, {"Select"});
        click(e->PushButton1);
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(shown.messages.first().contains("gone"), qPrintable(shown.all()));
        QVERIFY(!shown.all().contains(password));
        QVERIFY(!exists(user));
        QVERIFY(AddeditUser::existing() == e);
        QCOMPARE(e->EditField1->text(), user);
        QCOMPARE(rowsOf(e->ListBox2), QStringList{"gone"});
    }

    // At table scope each table is tried: a refused one is reported, the others are granted, the
    // account is named with what it holds, and the window stays open without the success message.
    void tableScopeTriesEveryTable() {
        scratch->exec("CREATE TABLE gone2 (a INT)");
        AddeditUser* e = openWindow(*w);
        click(e->RadioButton3);
        choose(*e, scratch->name());
        choose(*e, "gone2");
        choose(*e, "plain");
        scratch->exec("DROP TABLE gone2");
        const QString user = account("ub_part");
        e->EditField1->setText(user);
        tick(*e, {"Insert"});
        click(e->PushButton1);
        QCOMPARE(shown.messages.size(), 2);
        QVERIFY2(shown.messages.first().contains("gone2"), qPrintable(shown.all()));
        // The account is named with what it now holds.
        QVERIFY2(shown.messages.last().startsWith("The account " + user + "@% was made without a password. It holds INSERT on ") &&
                     shown.messages.last().contains("`gone2`, where the grant failed."),
                 qPrintable(shown.all()));
        QCOMPARE(words(grantOn(user, scratch->name(), "plain")), QStringList{"INSERT"});
        QVERIFY(AddeditUser::existing() == e);
    }

    // The window's own account given a new password through Grant: the window's later
    // connections log in with it, so the users page reads the accounts again without "Access
    // denied", and a click on an account still shows its privileges.
    void ownPasswordThroughGrantKeepsTheWindowWorking() {
        const QString self = account("ub_self");
        QVERIFY(other->run(QByteArrayView("CREATE USER " + literal(self) + " IDENTIFIED BY 'old'")).ok);
        QVERIFY(other->run(QByteArrayView("GRANT ALL PRIVILEGES ON *.* TO " + literal(self) + " WITH GRANT OPTION")).ok);
        Window own = windowOf(self, "old");
        UsersPage& page = *UsersPage::of(*own);
        QVERIFY(page.canaccessusertable());
        QCOMPARE(own->mysqlcurrentuser, self + "@%");
        AddeditUser* e = openWindow(*own);
        const QString password = QStringLiteral("n'w\\own");
        e->EditField1->setText(self);
        e->EditField2->setText(password);
        tick(*e, {"Select"});
        test::answerNextQuestion(true);
        click(e->PushButton1);
        QCOMPARE(shown.messages, QStringList{"Privileges successfully granted"});
        QVERIFY(loginAs(self, password)->isConnected());
        QCOMPARE(own->dbpassword, password);
        QVERIFY(rowsOf(page.ListBox6()).contains(self + "@%"));
        const int row = int(rowsOf(page.ListBox6()).indexOf(self + "@%"));
        page.ListBox6_CellClick(row, 0);
        QCOMPARE(shown.messages, QStringList{"Privileges successfully granted"});
        QVERIFY(page.userhasglobalprivileges());
    }

    // An account that may read the grant tables and grant on a database, but may not create
    // accounts, still grants to an account that exists, once the user says so.
    void grantorWithoutCreateUserGrantsAnExistingAccount() {
        const QString grantor = account("ub_gr");
        const QString target = account("ub_tg");
        QVERIFY(other->run(QByteArrayView("CREATE USER " + literal(grantor) + " IDENTIFIED BY 'pw'")).ok);
        QVERIFY(other->run(QByteArrayView("GRANT SELECT ON `mysql`.* TO " + literal(grantor))).ok);
        QVERIFY(other->run(QByteArrayView("GRANT SELECT, INSERT ON " + quoteIdentifier(databaseGrantPattern(scratch->name())) +
                                          ".* TO " + literal(grantor) + " WITH GRANT OPTION"))
                    .ok);
        QVERIFY(other->run(QByteArrayView("CREATE USER " + literal(target) + " IDENTIFIED BY 'old'")).ok);
        Window limited = windowOf(grantor, "pw");
        QVERIFY(UsersPage::of(*limited)->canaccessusertable());
        AddeditUser* e = openWindow(*limited);
        click(e->RadioButton2);
        choose(*e, scratch->name());
        tick(*e, {"Select"});
        e->EditField1->setText(target);
        test::Question asked;
        test::answerNextQuestion(true, &asked);
        click(e->PushButton1);
        QVERIFY2(asked.asked, qPrintable(shown.all()));
        QCOMPARE(words(grantOn(target, scratch->name(), "*")), QStringList{"SELECT"});
        QVERIFY(loginAs(target, "old")->isConnected());
        e->PushButton2_Action();
    }

    // The server goes away while the window is open: Grant shows the connection's text and keeps
    // what was typed; the picker still moves; nothing was made.
    void serverGoneKeepsTheWindowUsable() {
        Window gone = test::connectedWindow(scratch->name());
        setUpUsers(*gone, {scratch->name()});
        AddeditUser* e = openWindow(*gone);
        const QString id = test::storedValue(*gone->mysqldb, "SELECT CONNECTION_ID()");
        gone->dbport = 1;
        gone->mysqldb->Port = 1;
        QVERIFY(other->run(QByteArrayView("KILL CONNECTION " + id.toUtf8())).ok);
        const QString user = account("ub_gone");
        e->EditField1->setText(user);
        e->EditField2->setText("pw'gone");
        click(e->PushButton1);
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY(!shown.all().contains("pw'gone"));
        QVERIFY(AddeditUser::existing() == e);
        QCOMPARE(e->EditField1->text(), user);
        QCOMPARE(e->EditField2->text(), QStringLiteral("pw'gone"));
        click(e->RadioButton3);
        choose(*e, scratch->name());
        click(e->RadioButton1);
        QVERIFY(!exists(user));
        e->PushButton2_Action();
    }

    // The server dies right after CREATE USER: the grant fails, the account cannot be taken back
    // either, and the message says by name that it was made and is still there.
    void serverGoneAfterCreateUserNamesTheAccountLeftBehind() {
        const test::SandboxSettings s = test::SandboxSettings::fromEnvironment();
        test::FreezingProxy proxy(s.host, s.port);
        Window gone(new TableBrowser);
        ContentPage::make(*gone);
        gone->mysqldb = test::connectThrough(proxy, scratch->name());
        gone->dbhost = QStringLiteral("127.0.0.1");
        gone->dbport = proxy.port();
        gone->dbusername = s.user;
        gone->dbpassword = s.password;
        gone->dbname = scratch->name();
        gone->mysqlcurrentuser = s.user + "@" + s.host;
        gone->netconnected = gone->windowopen = true;
        setUpUsers(*gone, {scratch->name()});
        AddeditUser* e = openWindow(*gone);
        const QString user = account("ub_half");
        e->EditField1->setText(user);
        e->EditField2->setText("pw'half");
        tick(*e, {"Select"});
        proxy.killWhenClientSends("GRANT ");
        click(e->PushButton1);
        QVERIFY(proxy.killed());
        QVERIFY(exists(user));
        QVERIFY2(shown.messages.size() == 2, qPrintable(shown.all()));
        QVERIFY2(shown.messages.last().startsWith("The account " + user + "@% was made, but it could not be removed again "
                                                  "after the privileges failed ("),
                 qPrintable(shown.all()));
        QVERIFY(!shown.all().contains("pw'half"));
        QVERIFY(AddeditUser::existing() == e);
        e->PushButton2_Action();
    }

    // An account that cannot read the grant tables learns what it may grant from SHOW GRANTS: at
    // server scope its global privileges with the grant option, on a database its privileges there.
    // (A global grant option lets an account open `mysql`, but not read `user`.) Without a global
    // grant option nothing is offered at server scope.
    // A user name may hold an "@": the host is what follows the last one.
    void limitedAccountReadsItsGrants_data() {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<bool>("global");
        QTest::addColumn<QString>("atServer");
        QTest::newRow("global grant option") << "ub_lim" << true << QStringLiteral("Grant, Process, Reload");
        QTest::newRow("database only")
            << "ub_lim" << false << QStringLiteral("You do not have the necessary privileges to GRANT global privileges.");
        QTest::newRow("a name holding @") << "ub@lim" << true << QStringLiteral("Grant, Process, Reload");
    }
    void limitedAccountReadsItsGrants() {
        QFETCH(QString, stem);
        QFETCH(bool, global);
        QFETCH(QString, atServer);
        const QString user = account(stem);
        QVERIFY(other->run(QByteArrayView("CREATE USER " + literal(user) + " IDENTIFIED BY 'pw'")).ok);
        if (global) QVERIFY(other->run(QByteArrayView("GRANT PROCESS, RELOAD ON *.* TO " + literal(user) + " WITH GRANT OPTION")).ok);
        // On the database alone, as this window grants it ("_" escaped).
        QVERIFY(other->run(QByteArrayView("GRANT SELECT, INSERT ON " + quoteIdentifier(databaseGrantPattern(scratch->name())) + ".* TO " + literal(user) +
                                          " WITH GRANT OPTION"))
                    .ok);
        Window limited = windowOf(user, "pw");
        QVERIFY(!limited->mysqldb->run(QByteArrayView("SELECT * FROM mysql.user")).ok);
        QCOMPARE(limited->mysqlcurrentuser, user + "@%");
        AddeditUser* e = openWindow(*limited);
        QCOMPARE(e->EditField3->toPlainText(), atServer);
        QCOMPARE(e->ListBox9->CellTag(1, 0), global ? QStringLiteral("inactive") : QString());
        click(e->RadioButton2);
        choose(*e, scratch->name());
        QCOMPARE(e->EditField3->toPlainText(), QStringLiteral("Select, Insert, Grant"));
        e->PushButton2_Action();
    }
};

QTEST_MAIN(EditUserWindowTest)
#include "qtest_edituserwindow.moc"
