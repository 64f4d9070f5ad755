// "Add Database..." and "Delete Selected Database" in a main window connected to the sandbox: the
// server gets exactly the typed name, the window and its lists follow a success and stay as they
// were after a refusal or a cancel, and a server that cannot be reached asks and shows nothing.
// The windows connect with accounts of the test's own, so the sessions they open can be counted.
#include "app/module1core.h"
#include "app/prefsmodule.h"
#include "controls/ui/toolbar1.h"
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/inputapprovalmodal.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"
#include "servertools/databasecommands.h"
#include "servertools/ui/databasecommands.h"
#include "structure/ui/structurepage.h"
#include "support/connectedwindow.h"
#include "support/sandbox.h"
#include "support/shown.h"
#include "support/waits.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

#include <functional>
#include <memory>

using namespace varo;
using varo::test::SandboxSettings;
using varo::test::ScratchDatabase;
using varo::test::Window;

namespace {

// These texts are compared whole with what the window shows, so a change of wording in the
// commands has to be made here too.
const QString kCreatePrivileges =
    QStringLiteral("You do not have the necessary privileges to create a database on this server.");
const QString kDeletePrivileges =
    QStringLiteral("You do not have the necessary privileges to delete a database on this server.");

QString quoted(const QString& name) { return QString::fromUtf8(quoteIdentifier(name)); }

// What the one dialog of a command showed, and how many sessions its account had open meanwhile.
struct Seen {
    // Counts up for as long as the same Seen is used. A test that runs two commands with one Seen
    // therefore expects 2 after the second, or still 1 if the second showed no dialog.
    int dialogs = 0;
    QString kind;  // "input" or "approval"
    QString text;
    QString fieldText;
    QRect geometry;
    // Worked out while the dialog is open, from the window's geometry and the dialog's width at
    // that moment.
    QPoint expectedPlace;
    // Stays -1 when the watcher was given no counter, which can't be confused with a real count of
    // 0.
    int sessions = -1;
};

// Watches for the command's dialog while it lives: notes what it shows, then answers it. A command
// that shows no dialog leaves `seen.dialogs` at 0.
class DialogWatcher {
public:
    // typed: the name to type into the input dialog; ok: Okay or Cancel.
    DialogWatcher(Seen& seen, TableBrowser& window, bool ok, QString typed = {},
                  std::function<int()> countSessions = {}) {
        // The command blocks in its modal dialog, so the answer has to come from a timer that
        // fires inside the dialog's own event loop. `seen` and `window` are captured by reference
        // and must outlive the watcher; the other values are copied.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [&seen, &window, ok, typed, countSessions] {
            auto* dialog = qobject_cast<OneQuestionDialog*>(QApplication::activeModalWidget());
            // Until a dialog of the expected base class is up and visible, a tick does nothing and
            // the next one looks again.
            if (!dialog || !dialog->isVisible()) return;
            ++seen.dialogs;
            seen.geometry = dialog->geometry();
            seen.expectedPlace = Module1::dialogposition(window.geometry(), dialog->width());
            // Counted before the dialog is answered, because the answer lets the command go on and
            // open or close connections.
            if (countSessions) seen.sessions = countSessions();
            if (auto* input = qobject_cast<InputApprovalModal*>(dialog)) {
                seen.kind = QStringLiteral("input");
                seen.text = input->StaticText1()->text();
                seen.fieldText = input->EditField1()->text();
                // The name is typed in even when the answer is Cancel, so a cancelled command has
                // a usable name at hand that it must ignore.
                input->EditField1()->setText(typed);
                if (ok) input->PushButton3_Action();
                else input->PushButton4_Action();
            } else if (auto* question = qobject_cast<GeneralApprovalModal*>(dialog)) {
                seen.kind = QStringLiteral("approval");
                seen.text = question->StaticText1()->text();
                if (ok) question->PushButton1_Action();
                else question->PushButton2_Action();
            }
        });
        // Polls every 20 ms from construction on, so the watcher has to exist before the command
        // is called.
        timer_.start(20);
    }

private:
    // Ends with the watcher. The tests put each watcher in a block of its own so that polling
    // stops before the checks and before the next watcher starts.
    QTimer timer_;
};

// What a failed or cancelled command must leave as it was.
struct WindowState {
    // Kept besides the database name, so that replacing the window's connection with another one
    // to the same database counts as a change.
    ServerPtr connection;
    QString database;
    QString title;
    QStringList dblist;
    QStringList tables;  // every cell of the structure page's table list
    QStringList menu;

    static WindowState of(TableBrowser& w) {
        WindowState s;
        s.connection = w.mysqldb;
        // A window without a connection gives an empty name here instead of dereferencing null.
        s.database = w.mysqldb ? w.mysqldb->DatabaseName : QString();
        s.title = w.windowTitle();
        s.dblist = w.dblist;
        const Listbox* tables = StructurePage::of(w)->ListBox3();
        // Cells are flattened row by row into one list, so a changed, added, removed or reordered
        // row makes two snapshots differ.
        for (int r = 0; r < tables->ListCount(); ++r)
            for (int c = 0; c < tables->columnCount(); ++c) s.tables << tables->Cell(r, c);
        s.menu = menuNames(w);
        return s;
    }
    static QStringList menuNames(TableBrowser& w) {
        QStringList names;
        if (QMenu* menu = w.ToolItem2->menu())
            for (QAction* a : menu->actions()) names << a->data().toString();
        // Takes the name from the action's data, not from its visible text, which may be dressed
        // up for display.
        return names;
    }
    // Compares all six fields, so a new field has to be added here as well or its changes go
    // unnoticed.
    bool operator==(const WindowState& o) const {
        return connection == o.connection && database == o.database && title == o.title && dblist == o.dblist &&
               tables == o.tables && menu == o.menu;
    }
};

// Asks the server which database the session is in, whereas `DatabaseName` is just what the
// connection object says. The tests check both, since the two could drift apart. Fields are
// counted from 1.
QString sessionDatabase(TableBrowser& w) {
    const Outcome o = w.mysqldb->run(QStringLiteral("SELECT DATABASE()"));
    if (!o.records || o.records->RecordCount() != 1) return QStringLiteral("<no answer>");
    return o.records->IdxField(1).StringValue();
}

} // namespace

// Most tests follow one pattern: open a window with `windowAs`, take a WindowState, run a command
// under a DialogWatcher, then compare the window, the recorded messages and the server. The server
// is looked at through `admin`, a separate connection, so the checks don't depend on the window's
// own session.
class DatabaseCommandsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempHome> home;
    // Also creates and drops the accounts and databases; null if the sandbox could not be reached.
    ServerPtr admin;
    // Eight hex digits that keep this run's account names apart from those of another run on the
    // same server.
    QString tag;
    QString fullUser, limitedUser;
    const QString password = QStringLiteral("st-pw-1");
    test::Shown shown;
    // Filled by `unique` and emptied by `cleanup` after each test.
    QStringList toDrop;  // databases a test made outside a ScratchDatabase

    // Yields the stem, a space and eight hex digits, so each name also exercises quoting. It is
    // noted for dropping before anything creates it, which means a test that fails halfway still
    // leaves nothing behind.
    QString unique(const QString& stem) {
        const QString name = stem + u' ' + QUuid::createUuid().toString(QUuid::Id128).left(8);
        toDrop << name;
        return name;
    }
    // For set-up statements the tests can't do without: a failure aborts the whole program, so
    // cleanup does not run after it.
    void run(const QString& sql) {
        const Outcome o = admin->run(sql);
        if (!o.ok) qFatal("%s: %s", qPrintable(sql), qPrintable(o.errorText));
    }
    // BINARY makes the comparison exact in case, so "Varo" and "varo" count as different names. A
    // failed query gives -1, which keeps it from passing as "no such database" where a test
    // expects 0.
    int databasesNamed(const QString& name) {
        const Outcome o = admin->run("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE BINARY SCHEMA_NAME = " +
                                     QString::fromUtf8(admin->quoteString(name)));
        return o.ok && o.records && o.records->RecordCount() == 1 ? int(o.records->IdxField(1).IntegerValue()) : -1;
    }
    // Counts the account's connections in the server's process list, with -1 for a failed query.
    // The number means something because nobody but the test's windows logs in with these
    // accounts.
    int sessionsOf(const QString& user) {
        const Outcome o = admin->run("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = " +
                                     QString::fromUtf8(admin->quoteString(user)));
        return o.ok && o.records && o.records->RecordCount() == 1 ? int(o.records->IdxField(1).IntegerValue()) : -1;
    }
    // A main window of `user` on `database`, set up as after a connect, with the commands attached.
    Window windowAs(const QString& user, const QString& database) {
        // The window first comes connected by the shared helper, then gets a connection under the
        // given account in its place. The login is set before `secondconnection`, which the
        // commands' later connections depend on too. An empty `database` gives a window with none
        // selected.
        Window w = test::connectedWindow(database);
        w->dbusername = user;
        w->dbpassword = password;
        ServerPtr own = w->secondconnection(database);
        if (!own->isConnected()) qFatal("cannot connect as %s: %s", qPrintable(user), qPrintable(own->ErrorMessage()));
        w->mysqldb = own;
        w->mysqlcurrentuser = user + "@" + w->dbhost;
        // Attached before `Event_Open` and the set-up, so the commands and the structure page are
        // in place when the window fills its lists.
        attachServerTools(*w);
        attachStructurePage(*w);
        w->Event_Open();
        test::setUpWindow(*w);
        w->show();
        // Just a warning: on a display that never reports exposure the test goes on, and the
        // dialogs can still be answered.
        if (!QTest::qWaitForWindowExposed(w.get())) qWarning("window not exposed");
        return w;
    }
    // The returned function runs later, inside the dialog, so it keeps its own copy of the user
    // name. It uses `admin`, not the window's connection, and therefore does not add to the count.
    std::function<int()> counter(const QString& user) {
        return [this, user] { return sessionsOf(user); };
    }

private slots:
    void initTestCase() {
        // An exception must not escape into the Qt test loop, so missing settings or a failed
        // connection are turned into a test failure with their message.
        try {
            SandboxSettings::fromEnvironment();
            admin = test::connectSandbox();
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        home = std::make_unique<test::TempHome>();
        shown.install();
        Prefsmodule.dontding = true;
        tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
        fullUser = "varo_st_full_" + tag;
        limitedUser = "varo_st_lim_" + tag;
        for (const QString& user : {fullUser, limitedUser})
            run("CREATE USER " + QString::fromUtf8(admin->quoteString(user)) + "@'%' IDENTIFIED BY " +
                QString::fromUtf8(admin->quoteString(password)));
        // Only the full account gets rights here. The limited one starts with none, and its test
        // grants it SELECT on a single database.
        run("GRANT ALL PRIVILEGES ON *.* TO " + QString::fromUtf8(admin->quoteString(fullUser)) + "@'%'");
    }
    void cleanupTestCase() {
        // Qt calls this even when `initTestCase` failed, in which case there may be no connection
        // and nothing to drop.
        if (!admin) return;
        // Tidying only, unchecked: the accounts' names are this run's own.
        for (const QString& user : {fullUser, limitedUser})
            if (!user.isEmpty()) (void)admin->run("DROP USER IF EXISTS " + QString::fromUtf8(admin->quoteString(user)) + "@'%'");
    }
    // Runs before each test. Both the recorded messages and `modalresponse` outlive a single test,
    // so leftovers would otherwise spoil the next one's checks.
    void init() {
        shown.clear();
        Module1::modalresponse = false;
    }
    void cleanup() {
        // Tidying only, unchecked: the names are this run's own.
        for (const QString& name : std::as_const(toDrop)) (void)admin->run("DROP DATABASE IF EXISTS " + quoted(name));
        // Emptied after the loop so the next test starts with a list of its own. IF EXISTS in the
        // loop covers names that were never created, as after a cancel.
        toDrop.clear();
    }

    void commandsAreTheWindowsOwn() {
        ScratchDatabase db;
        Window w = windowAs(fullUser, db.name());
        QVERIFY(w->hasMenuHandler("DatabasesAddDatabase"));
        QVERIFY(w->hasMenuHandler("DatabasesDeleteSelectedDatabase"));
        // A window that was not given the server tools must lack the handler, which shows that
        // commands are registered per window and not for the whole program.
        TableBrowser bare;
        QVERIFY(!bare.hasMenuHandler("DatabasesAddDatabase"));
    }

    void addCreatesExactlyTheTypedNameAndSwitchesToIt() {
        ScratchDatabase db;
        Window w = windowAs(fullUser, db.name());
        // Backticks, spaces and capitals together: wrong quoting would break the statement or
        // alter the name, and folding to lower case would show in the exact count below.
        const QString name = unique(QStringLiteral("Varo `x` Test"));
        // The server may list a closed session a little longer, so the count is polled for up to
        // 30 seconds until one session is left. Without this the count of 2 during the dialog
        // could be off.
        QTRY_COMPARE_WITH_TIMEOUT(sessionsOf(fullUser), 1, 30000);

        Seen seen;
        {
            DialogWatcher watcher(seen, *w, true, name, counter(fullUser));
            // The return value says the command was handled, not that it succeeded; it is also
            // true when no server can be reached.
            QVERIFY(_DatabasesAddDatabase_Action(*w));
        }
        QCOMPARE(seen.dialogs, 1);
        QCOMPARE(seen.kind, QStringLiteral("input"));
        QCOMPARE(seen.text, QStringLiteral("What would you like to name the new database?"));
        QCOMPARE(seen.fieldText, QString());
        // Only the corner is compared, because the expected place is itself derived from the
        // dialog's width.
        QCOMPARE(seen.geometry.topLeft(), seen.expectedPlace);
        // The second connection is open while the user types; the window's own is the other one.
        QCOMPARE(seen.sessions, 2);

        QCOMPARE(databasesNamed(name), 1);
        // Shows that the name was not folded to lower case. A server set to store names in lower
        // case would fail the check before this one.
        QCOMPARE(databasesNamed(name.toLower()), 0);
        // Checked in turn: the connection object, the server's session, the title, the list of
        // databases and the menu, since each could be left behind by an incomplete switch.
        QCOMPARE(w->mysqldb->DatabaseName, name);
        QCOMPARE(sessionDatabase(*w), name);
        QVERIFY(w->windowTitle().endsWith(" db: " + name));
        QVERIFY(w->dblist.contains(name));
        QVERIFY(WindowState::menuNames(*w).contains(name));
        QCOMPARE(shown.messages, QStringList());
        QCOMPARE(shown.beeps, 0);
        // The dialog's answer is shared state, so it must be back at false or a later question
        // could read this one's Okay.
        QCOMPARE(Module1::modalresponse, false);
        // The command's connection goes when the command ends.
        QTRY_COMPARE_WITH_TIMEOUT(sessionsOf(fullUser), 1, 30000);

        // Adding a name that exists succeeds and switches to it as well.
        w->connecttodatabase(db.name());
        // Confirms the window really went back to the first database; otherwise the last check
        // would pass without a second switch.
        QCOMPARE(sessionDatabase(*w), db.name());
        {
            // The same Seen is used again, so `dialogs` goes from 1 to 2. No counter is passed
            // here, and `sessions` keeps its earlier value.
            DialogWatcher watcher(seen, *w, true, name);
            _DatabasesAddDatabase_Action(*w);
        }
        QCOMPARE(seen.dialogs, 2);
        QCOMPARE(shown.messages, QStringList());
        QCOMPARE(databasesNamed(name), 1);
        QCOMPARE(sessionDatabase(*w), name);
    }

    void addCancelledSendsNothing() {
        ScratchDatabase db;
        Window w = windowAs(fullUser, db.name());
        const QString name = unique(QStringLiteral("varo cancelled"));
        const WindowState before = WindowState::of(*w);
        Seen seen;
        {
            // Through the Databases menu's command, as a user would.
            DialogWatcher watcher(seen, *w, false, name);
            w->runMenuHandler("DatabasesAddDatabase");
        }
        QCOMPARE(seen.dialogs, 1);
        QCOMPARE(seen.kind, QStringLiteral("input"));
        QCOMPARE(databasesNamed(name), 0);
        QVERIFY(WindowState::of(*w) == before);
        QCOMPARE(sessionDatabase(*w), db.name());
        QCOMPARE(shown.messages, QStringList());
    }

    void addOfAnEmptyNameShowsTheServersMessage() {
        ScratchDatabase db;
        Window w = windowAs(fullUser, db.name());
        const WindowState before = WindowState::of(*w);
        // The expected text comes from the server itself, by sending the same statement as admin,
        // so the test doesn't depend on one server's wording. It must not be empty, or the
        // comparison below would prove little.
        const QString refusal = admin->run(QByteArrayView(createDatabaseStatement(QString()))).errorText;
        QVERIFY(!refusal.isEmpty());
        Seen seen;
        {
            DialogWatcher watcher(seen, *w, true, QString());
            _DatabasesAddDatabase_Action(*w);
        }
        QCOMPARE(seen.dialogs, 1);
        QCOMPARE(shown.messages, QStringList{refusal});
        QCOMPARE(shown.beeps, 0);
        QVERIFY(WindowState::of(*w) == before);
    }

    void unreachableServerAsksAndShowsNothing() {
        ScratchDatabase db;
        Window w = windowAs(fullUser, db.name());
        // Changed after the window has connected: its own session goes on working, and just the
        // new connection the command tries to open is refused.
        w->dbpassword = QStringLiteral("not the password");
        const WindowState before = WindowState::of(*w);
        Seen seen;
        {
            // The watcher is ready to answer Okay, so a dialog shown by mistake would be counted
            // instead of blocking the test for good.
            DialogWatcher watcher(seen, *w, true, unique(QStringLiteral("varo never")));
            QVERIFY(_DatabasesAddDatabase_Action(*w));
            test::handlePendingEvents();  // whatever the command left for later is done
        }
        QCOMPARE(seen.dialogs, 0);
        QCOMPARE(shown.messages, QStringList());
        QCOMPARE(shown.beeps, 0);
        QVERIFY(WindowState::of(*w) == before);

        // Deleting asks first, then finds no server and ends without a word; the database stays.
        {
            // `dialogs` is still 0 from the first command, so 1 afterwards belongs to the delete.
            // The order differs between the two: adding connects before it asks, deleting asks
            // before it connects.
            DialogWatcher watcher(seen, *w, true);
            QVERIFY(_DatabasesDeleteSelectedDatabase_Action(*w));
        }
        QCOMPARE(seen.dialogs, 1);
        QCOMPARE(shown.messages, QStringList());
        QCOMPARE(databasesNamed(db.name()), 1);
        QVERIFY(WindowState::of(*w) == before);
    }

    void deleteAfterConfirmationDropsTheCurrentDatabase() {
        const QString name = unique(QStringLiteral("Varo `del` Mixed"));
        run("CREATE DATABASE " + quoted(name));
        // Gives the structure page a row to lose, so that an empty table list after the drop means
        // something.
        run("CREATE TABLE " + quoted(name) + ".`t 1` (id INT)");
        Window w = windowAs(fullUser, name);
        // These checks fix the starting point; without them, the later "gone" checks would also
        // pass in a window that never listed the database.
        QVERIFY(StructurePage::of(*w)->ListBox3()->ListCount() > 0);
        QVERIFY(w->dblist.contains(name));
        QTRY_COMPARE_WITH_TIMEOUT(sessionsOf(fullUser), 1, 30000);

        Seen seen;
        {
            DialogWatcher watcher(seen, *w, true, {}, counter(fullUser));
            QVERIFY(_DatabasesDeleteSelectedDatabase_Action(*w));
        }
        QCOMPARE(seen.dialogs, 1);
        QCOMPARE(seen.kind, QStringLiteral("approval"));
        QCOMPARE(seen.text, "Are you sure you want to delete database '" + name + "'");
        // The session count of 1 that follows is the counterpart of the 2 seen while adding: here
        // the window's own connection is the only one until the answer.
        QCOMPARE(seen.geometry.topLeft(), seen.expectedPlace);
        // No second connection before the user has confirmed.
        QCOMPARE(seen.sessions, 1);

        QCOMPARE(databasesNamed(name), 0);
        QCOMPARE(StructurePage::of(*w)->ListBox3()->ListCount(), 0);
        QVERIFY(!w->dblist.contains(name));
        QVERIFY(!WindowState::menuNames(*w).contains(name));
        // Other databases must still be listed, which tells a refreshed list from one that was
        // merely emptied.
        QVERIFY(w->dblist.size() > 1);
        // The window's connection keeps naming it until the user picks another.
        QCOMPARE(w->mysqldb->DatabaseName, name);
        QCOMPARE(shown.messages, QStringList());
        QCOMPARE(shown.beeps, 0);
        QCOMPARE(Module1::modalresponse, false);
        QTRY_COMPARE_WITH_TIMEOUT(sessionsOf(fullUser), 1, 30000);
    }

    void deleteCancelledKeepsEverything() {
        ScratchDatabase db;
        db.exec("CREATE TABLE kept (id INT)");
        Window w = windowAs(fullUser, db.name());
        const WindowState before = WindowState::of(*w);
        // Guards the comparison below: two empty table lists would be equal even if the page had
        // been cleared.
        QVERIFY(!before.tables.isEmpty());
        Seen seen;
        {
            DialogWatcher watcher(seen, *w, false);
            w->runMenuHandler("DatabasesDeleteSelectedDatabase");
        }
        QCOMPARE(seen.dialogs, 1);
        QCOMPARE(seen.text, "Are you sure you want to delete database '" + db.name() + "'");
        QCOMPARE(databasesNamed(db.name()), 1);
        QVERIFY(WindowState::of(*w) == before);
        QCOMPARE(shown.messages, QStringList());
    }

    void withoutADatabaseTheServersRefusalShows() {
        Window w = windowAs(fullUser, QString());
        const WindowState before = WindowState::of(*w);
        // Dropping an empty name is refused by the server, so this is harmless and yields the very
        // message the window should pass on.
        const QString refusal = admin->run(QByteArrayView(dropDatabaseStatement(QString()))).errorText;
        QVERIFY(!refusal.isEmpty());
        Seen seen;
        {
            DialogWatcher watcher(seen, *w, true);
            _DatabasesDeleteSelectedDatabase_Action(*w);
        }
        // Also proves that the question appeared, since `text` would be empty without a dialog.
        // The quotes in it enclose the empty name of the current database.
        QCOMPARE(seen.text, QStringLiteral("Are you sure you want to delete database ''"));
        QCOMPARE(shown.messages, QStringList{refusal});
        QCOMPARE(shown.beeps, 0);
        QVERIFY(WindowState::of(*w) == before);
    }

    void withoutPrivilegesThePrivilegeMessageShowsAndNothingChanges() {
        ScratchDatabase db;
        db.exec("CREATE TABLE visible (id INT)");
        // Granted before the window opens, because the account needs a right on the database to
        // connect to it and see its table. SELECT allows neither creating nor dropping a database.
        run("GRANT SELECT ON " + quoted(db.name()) + ".* TO " + QString::fromUtf8(admin->quoteString(limitedUser)) + "@'%'");
        Window w = windowAs(limitedUser, db.name());
        const WindowState before = WindowState::of(*w);
        // The limited account must see the database and its table first, or "unchanged" would only
        // compare empty lists.
        QVERIFY(before.dblist.contains(db.name()));
        QVERIFY(!before.tables.isEmpty());

        const QString name = unique(QStringLiteral("varo denied"));
        Seen seen;
        {
            DialogWatcher watcher(seen, *w, true, name);
            _DatabasesAddDatabase_Action(*w);
        }
        QCOMPARE(seen.dialogs, 1);
        // Here a fixed text takes the place of the server's own message, unlike the refusal of an
        // empty name, which is shown as the server words it.
        QCOMPARE(shown.messages, QStringList{kCreatePrivileges});
        QCOMPARE(databasesNamed(name), 0);
        QVERIFY(WindowState::of(*w) == before);

        // Messages add up within a test, so the first one is removed to let the next check expect
        // exactly one. `seen` is not reset, hence 2 dialogs after the delete.
        shown.messages.clear();
        {
            DialogWatcher watcher(seen, *w, true);
            _DatabasesDeleteSelectedDatabase_Action(*w);
        }
        QCOMPARE(seen.dialogs, 2);
        QCOMPARE(shown.messages, QStringList{kDeletePrivileges});
        QCOMPARE(databasesNamed(db.name()), 1);
        QVERIFY(WindowState::of(*w) == before);
        QCOMPARE(shown.beeps, 0);
    }

    // The window gets its commands but no connection. Both commands must still report themselves
    // handled, and even the delete must not ask, unlike in a connected window without a database.
    void aWindowNeverConnectedDoesNothing() {
        TableBrowser w;
        attachServerTools(w);
        Seen seen;
        {
            DialogWatcher watcher(seen, w, true, unique(QStringLiteral("varo nowhere")));
            QVERIFY(_DatabasesAddDatabase_Action(w));
            QVERIFY(_DatabasesDeleteSelectedDatabase_Action(w));
            // Runs inside the watcher's block, so a dialog opened by work the commands had put off
            // could still be noticed.
            test::handlePendingEvents();
        }
        QCOMPARE(seen.dialogs, 0);
        QCOMPARE(shown.messages, QStringList());
    }
};

// Supplies `main` with a QApplication, which the windows need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DatabaseCommandsTest)
#include "qtest_databasecommands.moc"
