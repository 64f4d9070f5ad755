// A main window set up on a sandbox connection: version, title, table and database lists, the
// database button, switching databases, and what a failed switch leaves.
#include "app/prefsmodule.h"
#include "content/ui/contentpage.h"
#include "connection/serverinfo.h"
#include "connection/shellclass.h"
#include "customquery/ui/querypage.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"
#include "relationships/ui/relationshipspage.h"
#include "support/connectedwindow.h"
#include "support/loopback.h"
#include "structure/ui/structurepage.h"
#include "support/sandbox.h"
#include "support/shown.h"
#include "users/ui/userspage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/toolbar1.h"
#include <QMenu>
#include <QScreen>
#include <QWheelEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace varo;
using varo::test::SandboxSettings;
using varo::test::ScratchDatabase;

namespace {

using varo::test::Window;
using varo::test::connectedWindow;


QString currentDatabase(TableBrowser& w) {
    Outcome o = w.mysqldb->run(QStringLiteral("SELECT DATABASE()"));
    if (!o.records || o.records->RecordCount() != 1) return QStringLiteral("<no answer>");
    return o.records->IdxField(1).StringValue();
}

QStringList comboItems(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

QStringList listItems(const Listbox* list) {
    QStringList items;
    for (int i = 0; i < list->ListCount(); ++i) items << list->Cell(i, 0);
    return items;
}

// The structure page's table list.
const Listbox* tableList(const TableBrowser& w) { return StructurePage::of(w)->ListBox3(); }

QString cell(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

QStringList menuNames(TableBrowser& w) {
    QStringList names;
    if (QMenu* menu = w.ToolItem2->menu())
        for (QAction* a : menu->actions()) names << a->data().toString();
    return names;
}

QAction* menuItem(TableBrowser& w, const QString& name) {
    if (QMenu* menu = w.ToolItem2->menu())
        for (QAction* a : menu->actions())
            if (a->data().toString() == name) return a;
    return nullptr;
}

void makeTables(const ScratchDatabase& db, const QStringList& names) {
    for (const QString& t : names) db.exec("CREATE TABLE " + QString::fromUtf8(quoteIdentifier(t)) + " (id INT)");
}

// Leaves content on the content page, as a user looking at a table would have it.
void fillContentPage(TableBrowser& w) {
    ContentPage::in(w).Contentlistbox()->change()->columncount = 3;
    ContentPage::in(w).Contentlistbox()->redimcell(4, 2);
    ContentPage::in(w).Contentlistbox()->change()->lastwhere = QStringLiteral("WHERE id > 2");
    ContentPage::in(w).Contentlistbox()->change()->limitingfields = true;
    ContentPage::in(w).Contentlistbox()->change()->focusrow = 2;
    ContentPage::in(w).Canvas521()->setPressed(true);
    ContentPage::in(w).PopupMenu2().first()->addItems({"id", "name"});
    ContentPage::in(w).PopupMenu2().first()->setCurrentIndex(1);
    ContentPage::in(w).PopupMenu3().first()->setCurrentIndex(3);
    ContentPage::in(w).EditField1().first()->setText(QStringLiteral("42"));
}

// Databases made for one test under names that sort after every other database on the server,
// so that the last of them is the last in the server's list; dropped at the end.
class ManyDatabases {
public:
    explicit ManyDatabases(int count) {
        const QString prefix = QStringLiteral("zzvaro%1_").arg(QCoreApplication::applicationPid());
        for (int i = 0; i < count; ++i) {
            names << prefix + QStringLiteral("%1").arg(i, 4, 10, QChar(u'0'));
            must("CREATE DATABASE " + QString::fromUtf8(quoteIdentifier(names.last())));
        }
    }
    ~ManyDatabases() {
        for (const QString& name : names) (void)admin->run("DROP DATABASE IF EXISTS " + QString::fromUtf8(quoteIdentifier(name)));
    }
    QStringList names;

private:
    void must(const QString& sql) {
        const Outcome o = admin->run(sql);
        if (!o.ok) qFatal("%s: %s", qPrintable(sql), qPrintable(o.errorText));
    }
    ServerPtr admin = test::connectSandbox();
};

// The menu's item is shown whole within the menu, and on the screen, where a click reaches it.
bool showsWhole(QMenu* menu, QAction* item) {
    const QRect at = menu->actionGeometry(item);
    return menu->rect().contains(at) && menu->screen()->geometry().contains(menu->mapToGlobal(at.center()));
}

} // namespace

class SetupTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempHome> home;
    test::Shown shown;

private slots:
    void initTestCase() {
        home = std::make_unique<test::TempHome>();
        shown.install();
        // Fails here, with the reason, when the sandbox is not running.
        try {
            SandboxSettings::fromEnvironment();
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
    }

    void init() {
        shown.clear();
        Prefsmodule.limitqueryresult = false;
        Prefsmodule.loadrecsimmediately = false;
        Prefsmodule.querylimit = 1000;
        Prefsmodule.last20queries = QStringList{QString()};
        Prefsmodule.customqueryfavs = QStringList{QString()};
    }

    void setUpFillsTheWindowFromItsConnection() {
        ScratchDatabase db;
        makeTables(db, {"a", "b", "c"});
        Window w = connectedWindow(db.name());
        attachRelationships(*w);
        attachUsersPage(*w);
        attachStructurePage(*w);
        w->showPage(2);
        test::setUpWindow(*w);

        QCOMPARE(w->versionasreal, versionNumber(w->mysqldb->serverVersion().section(u'-', 0, 0)));
        QVERIFY(w->versionasreal > 10);
        // The account as the server names it, and it in the title.
        QCOMPARE(w->mysqlcurrentuser.section(u'@', 0, 0), SandboxSettings::fromEnvironment().user);
        QCOMPARE(w->windowTitle(), w->mysqlcurrentuser + "  Host: " + w->dbhost + " db: " + db.name());
        QCOMPARE(w->ToolItem5->text(), QString());

        QCOMPARE(comboItems(ContentPage::in(*w).PopupMenu1()), (QStringList{"Table Name", "a", "b", "c"}));
        QCOMPARE(ContentPage::in(*w).PopupMenu1()->currentIndex(), 0);
        const RelationshipsPage* relationships = RelationshipsPage::of(*w);
        QCOMPARE(comboItems(relationships->PopupMenu8()), (QStringList{"View All", "a", "b", "c"}));
        QCOMPARE(relationships->PopupMenu8()->currentIndex(), -1);
        QCOMPARE(tableList(*w)->rowCount(), 5);
        QCOMPARE(cell(tableList(*w), 0, 0), QStringLiteral("TABLES (3)"));
        QCOMPARE(cell(tableList(*w), 1, 0), QString());
        QCOMPARE((QStringList{cell(tableList(*w), 2, 1), cell(tableList(*w), 3, 1), cell(tableList(*w), 4, 1)}),
                 (QStringList{"a", "b", "c"}));
        QVERIFY(tableList(*w)->selectedItems().isEmpty());

        // The database list: the button's menu, the users page's list and dblist agree.
        QCOMPARE(w->dblist.first(), QString());
        QVERIFY(w->dblist.contains(db.name()));
        QCOMPARE(menuNames(*w), w->dblist.mid(1));
        const UsersPage* users = UsersPage::of(*w);
        QCOMPARE(listItems(users->ListBox7()), w->dblist.mid(1));
        QCOMPARE(w->ToolItem2->toolTip(), db.name());
        QVERIFY(w->menuHandlers().contains("DatabasesRefreshDatabases"));

        // The users page reads the users table over a second connection to the window's own
        // server (the sandbox is not on the default port).
        QVERIFY(users->canaccessusertable());
        const Listbox* accounts = users->ListBox6();
        QCOMPARE(accounts->Cell(0, 0), QStringLiteral("USERS"));
        QCOMPARE(accounts->Cell(1, 0), QString());
        const QString own = SandboxSettings::fromEnvironment().user;
        bool sawOwnBold = false;
        for (int i = 2; i < accounts->ListCount(); ++i)
            if (accounts->Cell(i, 0).startsWith(own + "@")) sawOwnBold = accounts->CellBold(i, 0);
        QVERIFY(sawOwnBold);

        QVERIFY(!relationships->StaticText25()->isHidden());
        QVERIFY(ContentPage::in(*w).StaticText24()->isHidden());
        QCOMPARE(ContentPage::in(*w).PushButton5()->text(), QStringLiteral("Last 1000"));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->editrow(), -1);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->editcolumn(), -1);
        QCOMPARE(StructurePage::of(*w)->ListBox4()->editrow, -1);
        QCOMPARE(StructurePage::of(*w)->ListBox4()->editcol, -1);
        QCOMPARE(w->lasttabnumber, 2);
        QVERIFY(w->Timer2->isActive());
        QVERIFY(!w->Timer2->isSingleShot());
        QCOMPARE(w->Timer2->interval(), 30000);
        QVERIFY(w->windowopen);
        QVERIFY(!ContentPage::in(*w).ProgressWheel1()->isHidden());  // the caller hides it
        QVERIFY(shown.messages.isEmpty());
    }

    void withRelationshipsTableTheNoticeGoes() {
        ScratchDatabase db;
        db.exec("CREATE TABLE relationships (serial INT PRIMARY KEY, table1 VARCHAR(64), field1 VARCHAR(64), "
                "isprimekey1 INT, table2 VARCHAR(64), field2 VARCHAR(64), isprimekey2 INT, description TEXT, "
                "netdown INT)");
        db.exec("INSERT INTO relationships VALUES (1, 'orders', 'customer', 0, 'customers', 'id', 1, '', 0)");
        Window w = connectedWindow(db.name());
        attachRelationships(*w);
        RelationshipsPage* relationships = RelationshipsPage::of(*w);
        test::setUpWindow(*w);
        QVERIFY(relationships->StaticText25()->isHidden());
        // The filter has nothing chosen after the set-up; "View All" lists the one relationship.
        relationships->PopupMenu8()->setCurrentIndex(0);
        relationships->getrelationships();
        QCOMPARE(relationships->ListBox1()->ListCount(), 1);
        QCOMPARE(relationships->ListBox1()->Cell(0, 0), QStringLiteral("orders"));
        QCOMPARE(relationships->ListBox1()->Cell(0, 7), QStringLiteral("1"));
    }

    void withoutDatabaseTheTitleEndsInABlank() {
        Window w = connectedWindow(QString());
        const QString before = w->ToolItem2->toolTip();
        test::setUpWindow(*w);
        QVERIFY(w->windowTitle().endsWith(" db: "));
        // Nothing to list tables of: the lists keep their layout state.
        QCOMPARE(comboItems(ContentPage::in(*w).PopupMenu1()), QStringList{"Table Name"});
        QCOMPARE(w->ToolItem2->toolTip(), before);
        QVERIFY(w->dblist.size() > 1);
    }

    void tunnelTitleAndIndicator() {
        ScratchDatabase db;
        // The connect action over a tunnel leaves 127.0.0.1 and the tunnel's local port in the
        // window; the sandbox stands in for the far end of the tunnel.
        Window w = connectedWindow(db.name());
        w->SSHShell = std::make_unique<ShellClass>();
        w->SSH_Host = QStringLiteral("ssh.example");
        w->dbShellhost = QStringLiteral("ssh.example");
        w->SSH_Localport = w->dbport;
        attachUsersPage(*w);
        test::setUpWindow(*w);
        QCOMPARE(w->windowTitle(), w->mysqlcurrentuser + "  Host: ssh.example db: " + db.name());
        QCOMPARE(w->ToolItem5->text(), QStringLiteral("SSH Connected"));
        QVERIFY(UsersPage::of(*w)->canaccessusertable());
        QVERIFY(w->dblist.contains(db.name()));

        ScratchDatabase other;
        w->connecttodatabase(other.name());
        QCOMPARE(currentDatabase(*w), other.name());
        QCOMPARE(w->windowTitle(), "User: " + w->mysqlcurrentuser + "  Host: ssh.example db: " + other.name());
        QCOMPARE(w->ToolItem5->text(), QStringLiteral("SSH Connected"));
        QCOMPARE(w->mysqldb->Host, w->dbhost);
        QCOMPARE(w->mysqldb->Port, w->dbport);
    }

    void autoLoadNote_data() {
        QTest::addColumn<bool>("limit");
        QTest::addColumn<bool>("loadNow");
        QTest::addColumn<int>("querylimit");
        QTest::addColumn<bool>("noteShown");
        QTest::addColumn<QString>("button");
        QTest::newRow("both") << true << true << 250 << true << "Last 250";
        QTest::newRow("limit only") << true << false << 500 << false << "Last 1000";
        QTest::newRow("load only") << false << true << 500 << false << "Last 1000";
    }
    void autoLoadNote() {
        QFETCH(bool, limit);
        QFETCH(bool, loadNow);
        QFETCH(int, querylimit);
        QFETCH(bool, noteShown);
        QFETCH(QString, button);
        Prefsmodule.limitqueryresult = limit;
        Prefsmodule.loadrecsimmediately = loadNow;
        Prefsmodule.querylimit = querylimit;
        ScratchDatabase db;
        Window w = connectedWindow(db.name());
        test::setUpWindow(*w);
        QCOMPARE(!ContentPage::in(*w).StaticText24()->isHidden(), noteShown);
        if (noteShown) QCOMPARE(ContentPage::in(*w).StaticText24()->text(), QStringLiteral("Auto-loading (up to %1 records)").arg(querylimit));
        QCOMPARE(ContentPage::in(*w).PushButton5()->text(), button);
    }

    void tableListsRebuildWhole() {
        ScratchDatabase db;
        makeTables(db, {"t1", "t2"});
        Window w = connectedWindow(db.name());
        attachStructurePage(*w);
        attachRelationships(*w);
        const QComboBox* filter = RelationshipsPage::of(*w)->PopupMenu8();
        test::setUpWindow(*w);
        fillContentPage(*w);
        w->propagatetablenames();
        w->propagatetablenames();
        QCOMPARE(comboItems(ContentPage::in(*w).PopupMenu1()), (QStringList{"Table Name", "t1", "t2"}));
        QCOMPARE(comboItems(filter), (QStringList{"View All", "t1", "t2"}));
        QCOMPARE(tableList(*w)->rowCount(), 4);
        QCOMPARE(cell(tableList(*w), 0, 0), QStringLiteral("TABLES (2)"));
        // Choosing "Table Name" again drops what the content page showed.
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 0);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->data().lastwhere, QString());
        QVERIFY(!ContentPage::in(*w).Canvas521()->isPressed());
        QCOMPARE(ContentPage::in(*w).PopupMenu2().first()->currentIndex(), -1);

        // All tables gone: the chooser and the filter are empty, the structure list keeps its heading.
        db.exec("DROP TABLE t1, t2");
        w->propagatetablenames();
        QCOMPARE(ContentPage::in(*w).PopupMenu1()->count(), 0);
        QCOMPARE(filter->count(), 0);
        QCOMPARE(tableList(*w)->rowCount(), 2);
        QCOMPARE(cell(tableList(*w), 0, 0), QStringLiteral("TABLES"));

        // A request that fails leaves every list and the content page as they were.
        makeTables(db, {"t3"});
        w->propagatetablenames();
        fillContentPage(*w);
        w->mysqldb->Close();
        w->propagatetablenames();
        QCOMPARE(comboItems(ContentPage::in(*w).PopupMenu1()), (QStringList{"Table Name", "t3"}));
        QCOMPARE(tableList(*w)->rowCount(), 3);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 5);
    }

    void databaseListReloads() {
        ScratchDatabase db;
        Window w = connectedWindow(db.name());
        attachUsersPage(*w);
        const Listbox* databases = UsersPage::of(*w)->ListBox7();
        test::setUpWindow(*w);
        // Other test programs may add and drop databases meanwhile, so the checks are about
        // these names and about the three places agreeing, not about counts.
        QString addedName;
        {
            ScratchDatabase added;
            addedName = added.name();
            QVERIFY(!w->dblist.contains(addedName));
            // Menu command, as the menu bar would run it.
            QVERIFY(w->menuHandlers().run("DatabasesRefreshDatabases"));
            QVERIFY(w->dblist.contains(addedName));
            QCOMPARE(menuNames(*w), w->dblist.mid(1));
            QCOMPARE(listItems(databases), w->dblist.mid(1));
        }
        w->loaddatabases();
        QVERIFY(!w->dblist.contains(addedName));
        QCOMPARE(w->dblist.count(db.name()), 1);  // nothing accumulates
        QCOMPARE(w->dblist.first(), QString());
        QCOMPARE(menuNames(*w), w->dblist.mid(1));
        QCOMPARE(listItems(databases), w->dblist.mid(1));

        // A listed name that differs only in case counts as the current one; the button shows
        // it as the connection holds it.
        w->mysqldb->DatabaseName = db.name().toUpper();
        w->loaddatabases();
        QCOMPARE(w->ToolItem2->toolTip(), db.name().toUpper());

        // The connection's database is not listed: the button stays.
        w->mysqldb->DatabaseName = QStringLiteral("varo_not_listed");
        w->loaddatabases();
        QCOMPARE(w->ToolItem2->toolTip(), db.name().toUpper());

        // A password the server no longer takes: nothing changes and nothing is said.
        const QStringList kept = w->dblist;
        w->dbpassword += "-changed";
        {
            ScratchDatabase unseen;
            w->loaddatabases();
        }
        QCOMPARE(w->dblist, kept);
        QVERIFY(shown.messages.isEmpty());
    }

    void switchingDatabases() {
        ScratchDatabase first, second;
        makeTables(first, {"a"});
        makeTables(second, {"x", "y"});
        Window w = connectedWindow(first.name());
        attachStructurePage(*w);
        test::setUpWindow(*w);
        fillContentPage(*w);
        ServerPtr old = w->mysqldb;

        // The user picks the other database in the button's menu.
        QAction* pick = menuItem(*w, second.name());
        QVERIFY(pick);
        pick->trigger();
        // The tables are read while the window goes on.
        QTRY_VERIFY_WITH_TIMEOUT(!w->tableNamesPending(), 30000);

        QVERIFY(w->mysqldb != old);
        QCOMPARE(currentDatabase(*w), second.name());
        QCOMPARE(w->mysqldb->DatabaseName, second.name());
        QCOMPARE(w->dbname, first.name());
        QCOMPARE(w->windowTitle(), "User: " + w->mysqlcurrentuser + "  Host: " + w->dbhost + " db: " + second.name());
        QCOMPARE(comboItems(ContentPage::in(*w).PopupMenu1()), (QStringList{"Table Name", "x", "y"}));
        QCOMPARE(cell(tableList(*w), 0, 0), QStringLiteral("TABLES (2)"));
        QCOMPARE(w->ToolItem2->toolTip(), second.name());
        // The content page is reset; the grid keeps its columns.
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 0);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->data().columncount, 3);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->data().lastwhere, QString());
        QVERIFY(!ContentPage::in(*w).Contentlistbox()->data().limitingfields);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->data().focusrow, -1);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->editrow(), -1);
        QVERIFY(!ContentPage::in(*w).Canvas521()->isPressed());
        QCOMPARE(ContentPage::in(*w).PopupMenu2().first()->currentIndex(), -1);
        QCOMPARE(ContentPage::in(*w).PopupMenu3().first()->currentIndex(), 0);
        QCOMPARE(ContentPage::in(*w).EditField1().first()->text(), QString());
        QCOMPARE(ContentPage::in(*w).parameterub(), 0);
        // What a switch keeps.
        QVERIFY(w->dblist.contains(first.name()));
        QVERIFY(w->Timer2->isActive());

        // Choosing the database the window is on, in any case, does nothing at all.
        fillContentPage(*w);
        ServerPtr now = w->mysqldb;
        QAction same;
        same.setData(second.name().toUpper());
        w->Toolbar11_DropDownMenuAction(w->ToolItem2, &same);
        QVERIFY(w->mysqldb == now);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 5);

        // An empty name: no new connection, the content page reset.
        w->connecttodatabase(QString());
        QVERIFY(w->mysqldb == now);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 0);
        QCOMPARE(w->ToolItem2->toolTip(), second.name());
    }

    // Far more databases than the screen has room for rows: each of them can still be reached and
    // chosen in the database button's menu, by keyboard and by mouse.
    void everyDatabaseCanBeChosenInTheMenu() {
        ManyDatabases many(300);
        ScratchDatabase db;
        Window w = connectedWindow(db.name());
        test::setUpWindow(*w);
        QMenu* menu = w->ToolItem2->menu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().last()->data().toString(), many.names.last());
        const auto popUp = [&] {
            menu->popup(w->ToolItem2->mapToGlobal(QPoint(0, w->ToolItem2->height())));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
        };
        popUp();

        // End and Home go to the last and the first name, and show it.
        QTest::keyClick(menu, Qt::Key_End);
        QCOMPARE(menu->activeAction(), menu->actions().last());
        QVERIFY(showsWhole(menu, menu->activeAction()));
        QTest::keyClick(menu, Qt::Key_Home);
        QCOMPARE(menu->activeAction(), menu->actions().first());
        QVERIFY(showsWhole(menu, menu->activeAction()));
        // Typing a name goes to it, whatever the letters' case; Return chooses it.
        const QString middle = many.names.at(150);
        QTest::keyClicks(menu, middle.toUpper());
        QVERIFY(menu->activeAction());
        QCOMPARE(menu->activeAction()->data().toString(), middle);
        QVERIFY(showsWhole(menu, menu->activeAction()));
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 30000);
        QCOMPARE(currentDatabase(*w), middle);

        // The wheel scrolls down to the last name, and a click on it switches there.
        popUp();
        QAction* last = menu->actions().last();
        for (int turn = 0; turn < 2000 && !showsWhole(menu, last); ++turn) {
            const QPointF at(menu->width() / 2.0, menu->height() / 2.0);
            QWheelEvent wheel(at, menu->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(menu, &wheel);
        }
        QVERIFY(showsWhole(menu, last));
        const QPoint on = menu->actionGeometry(last).center();
        QTest::mouseMove(menu, on);
        QTest::mouseClick(menu, Qt::LeftButton, {}, on);
        QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 30000);
        QCOMPARE(currentDatabase(*w), many.names.last());
        QCOMPARE(w->ToolItem2->toolTip(), many.names.last());
    }

    // The set-up after connecting reads the tables off the main thread: they are still on their
    // way while the rest of the set-up runs, and fill every list once they come.
    void theSetUpReadsTheTablesOffTheMainThread() {
        ScratchDatabase db;
        const QStringList tables{"a", "b", "c"};
        makeTables(db, tables);
        Window w = connectedWindow(db.name());
        attachStructurePage(*w);
        attachRelationships(*w);
        std::optional<bool> pendingDuringSetUp;
        w->setUpHooks.push_back([&] { pendingDuringSetUp = w->tableNamesPending(); });
        w->opentheconnection();
        QCOMPARE(pendingDuringSetUp, std::optional<bool>(true));
        QTRY_VERIFY_WITH_TIMEOUT(!w->tableNamesPending(), 30000);
        QCOMPARE(comboItems(ContentPage::in(*w).PopupMenu1()), QStringList{"Table Name"} + tables);
        QCOMPARE(comboItems(RelationshipsPage::of(*w)->PopupMenu8()), QStringList{"View All"} + tables);
        QCOMPARE(cell(tableList(*w), 0, 0), QStringLiteral("TABLES (3)"));
    }

    // A switch reads the new database's tables while the window goes on answering: with the
    // server holding the answer back, events are still handled and the lists wait empty; once it
    // answers, all three lists hold every table, in the server's order.
    void aSwitchListsTheTablesWhileTheWindowAnswers() {
        ScratchDatabase first, second;
        makeTables(first, {"old"});
        QStringList tables;
        for (int i = 0; i < 60; ++i) tables << QStringLiteral("t%1").arg(i, 3, 10, QChar(u'0'));
        makeTables(second, tables);
        const SandboxSettings s = SandboxSettings::fromEnvironment();
        test::FreezingProxy proxy(s.host, s.port);
        // Should the window wait on the main thread, the server answers again after a while.
        test::ThawLater safety(proxy, 15000);

        Window w = connectedWindow(first.name());
        attachStructurePage(*w);
        attachRelationships(*w);
        test::setUpWindow(*w);
        QCOMPARE(comboItems(ContentPage::in(*w).PopupMenu1()), (QStringList{"Table Name", "old"}));
        // The switch connects through the proxy, which holds back every connection made after the
        // window has its new one (its title changes then): the server does not answer the read.
        w->dbhost = QStringLiteral("127.0.0.1");
        w->dbport = proxy.port();
        struct FreezeOnTitle : QObject {
            test::FreezingProxy* proxy;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::WindowTitleChange) proxy->holdNewConnections();
                return false;
            }
        } freezer;
        freezer.proxy = &proxy;
        w->installEventFilter(&freezer);
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);

        QAction* pick = menuItem(*w, second.name());
        QVERIFY(pick);
        pick->trigger();
        w->removeEventFilter(&freezer);
        QCOMPARE(w->mysqldb->DatabaseName, second.name());
        const int ticksAtSwitch = ticks;
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= ticksAtSwitch + 5, 30000);
        // Nothing of either database is offered while the names are on their way.
        QCOMPARE(ContentPage::in(*w).PopupMenu1()->count(), 0);
        QCOMPARE(RelationshipsPage::of(*w)->PopupMenu8()->count(), 0);
        QCOMPARE(cell(tableList(*w), 0, 0), QStringLiteral("TABLES"));
        QVERIFY(w->tableNamesPending());

        proxy.thaw();
        QTRY_VERIFY_WITH_TIMEOUT(!w->tableNamesPending(), 30000);
        QCOMPARE(comboItems(ContentPage::in(*w).PopupMenu1()), QStringList{"Table Name"} + tables);
        QCOMPARE(ContentPage::in(*w).PopupMenu1()->currentIndex(), 0);
        QCOMPARE(comboItems(RelationshipsPage::of(*w)->PopupMenu8()), QStringList{"View All"} + tables);
        QCOMPARE(RelationshipsPage::of(*w)->PopupMenu8()->currentIndex(), -1);
        QCOMPARE(tableList(*w)->rowCount(), int(tables.size()) + 2);
        QCOMPARE(cell(tableList(*w), 0, 0), QStringLiteral("TABLES (60)"));
        QStringList listed;
        for (int row = 2; row < tableList(*w)->rowCount(); ++row) listed << cell(tableList(*w), row, 1);
        QCOMPARE(listed, tables);
        QVERIFY(tableList(*w)->selectedItems().isEmpty());
        QCOMPARE(currentDatabase(*w), second.name());
        QVERIFY(shown.messages.isEmpty());
    }

    void failedSwitchKeepsTheWindowAsItWas() {
        ScratchDatabase db;
        makeTables(db, {"a"});
        Window w = connectedWindow(db.name());
        test::setUpWindow(*w);
        fillContentPage(*w);
        const ServerPtr old = w->mysqldb;
        const QString title = w->windowTitle();

        w->connecttodatabase(QStringLiteral("varo_no_such_database"));
        QCOMPARE(shown.beeps, 1);
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(shown.messages.first().contains("Unknown database"), qPrintable(shown.messages.first()));
        QVERIFY(w->mysqldb == old);
        QCOMPARE(currentDatabase(*w), db.name());
        QCOMPARE(w->windowTitle(), title);
        QCOMPARE(comboItems(ContentPage::in(*w).PopupMenu1()), (QStringList{"Table Name", "a"}));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 5);
        QCOMPARE(ContentPage::in(*w).EditField1().first()->text(), QStringLiteral("42"));
        QCOMPARE(w->ToolItem2->toolTip(), db.name());

        // Any other database switches normally afterwards.
        ScratchDatabase other;
        w->connecttodatabase(other.name());
        QCOMPARE(currentDatabase(*w), other.name());
    }

    void switchBeforeSetUpIsIgnored() {
        ScratchDatabase db, other;
        Window w = connectedWindow(db.name());
        w->windowopen = false;
        const ServerPtr old = w->mysqldb;
        w->connecttodatabase(other.name());
        QVERIFY(w->mysqldb == old);
    }

    void queryPopupsTakeTheStoredLists() {
        Prefsmodule.last20queries = QStringList{QString(), "SELECT 1", "SELECT 2"};
        Prefsmodule.customqueryfavs = QStringList{QString(), "counts|SELECT COUNT(*) FROM t", "plain"};
        Window w(new TableBrowser);
        QueryPage::make(*w);
        QueryPage::in(*w).loadlast20();
        QueryPage::in(*w).loadqueryfavorites();
        QCOMPARE(comboItems(QueryPage::in(*w).PopupMenu5()), (QStringList{"Select query from history...", "SELECT 1", "SELECT 2"}));
        QCOMPARE(comboItems(QueryPage::in(*w).PopupMenu4()).mid(4), (QStringList{"counts", "plain"}));
        QCOMPARE(QueryPage::in(*w).PopupMenu4()->itemText(0), QStringLiteral("Select query from favorites..."));
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qtest_setup.moc"
