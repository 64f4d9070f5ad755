// The shared menu bar: its items, the sharing of one state between windows, the routing of a
// command to the front window or the application, enabling, and the keyboard shortcuts.
#include "app/ui/tablebrowsermenu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QtTest>

using namespace varo;

namespace {

// One row per menu, item and separator, in the order they stand; parent "" is the bar itself.
struct ItemRow {
    // Object name of the menu that holds the entry. everyItem looks it up with bar->menu() and
    // expects the action among that menu's actions. A top-level row such as FileMenu skips that
    // check, and menusAndItemsStandInOrder covers its place instead.
    const char* parent;
    // The action's object name, which is also the lookup key and the tag of the test row.
    // Separators need distinct names too, because the order test compares them like any other
    // entry.
    const char* name;
    const char* caption; // "-" for a separator
    // An empty sequence is an assertion as well: everyItem compares it with the action's own, so a
    // row with {} fails if the item gains a shortcut.
    QKeySequence shortcut;
};

// The expected layout, built on the first call and then shared by reference. The row order
// matters: menusAndItemsStandInOrder appends each name to its parent's list as it goes, so two
// swapped siblings here make that test fail. A submenu has one row under its parent, and its own
// name is then the parent of its entries, as with FileExport, ExportTable and TableCSV. Qt::CTRL
// stands for Cmd, Qt::ALT for Option and Qt::META for Control.
const QList<ItemRow>& itemTable() {
    static const QList<ItemRow> rows = {
        {"", "FileMenu", "&File", {}},
        {"FileMenu", "FileNew", "New Window", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"FileMenu", "FileSaveConnectiontoFavorites", "Save Connection to Favorites...", {}},
        {"FileMenu", "UntitledMenu1", "-", {}},
        {"FileMenu", "FilePreferences", "Preferences...", {}},
        {"FileMenu", "FileCheckfornewerversion", "Check for newer version...", {}},
        {"FileMenu", "UntitledItem1", "-", {}},
        {"FileMenu", "FileImport", "Import", {}},
        {"FileImport", "ImportVaroMysqlDump", "VaroMysql Dump...", {}},
        {"FileImport", "ImportmysqldumpFile", "mysqldump File...", {}},
        {"FileImport", "ImportCSV", "CSV / TAB...", {}},
        {"FileMenu", "FileExport", "Export", {}},
        {"FileExport", "ExportVaroMysqlDump", "VaroMysql Dump...", {}},
        {"FileExport", "ExportmysqldumpFile", "mysqldump File...", {}},
        {"FileExport", "ExportTableContentResult", "Content Record Set Result", {}},
        {"ExportTableContentResult", "TableContentResultCSV", "Comma delimited...", {}},
        {"ExportTableContentResult", "TableContentResultTAB", "Tab delimited...", {}},
        {"ExportTableContentResult", "TableContentResultExcel", "Excel...", {}},
        {"FileExport", "ExportCustomQueryResult", "Custom Query Result", {}},
        {"ExportCustomQueryResult", "CustomQueryResultCSV", "Comma delimited...", {}},
        {"ExportCustomQueryResult", "CustomQueryResultTAB", "Tab delimited...", {}},
        {"ExportCustomQueryResult", "CustomQueryResultExcel", "Excel...", {}},
        {"FileExport", "ExportTable", "Table Contents", {}},
        {"ExportTable", "TableCSV", "Comma delimited...", {}},
        {"ExportTable", "TableTAB", "Tab delimited...", {}},
        {"ExportTable", "TableExcel", "Excel...", {}},
        {"FileMenu", "UntitledSeparator1", "-", {}},
        {"FileMenu", "FileSaveContentQuerytoclipboard", "Save Content Query to clipboard",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {"FileMenu", "FilePlaceContentQueryIntoSpecialQuery", "Place Content Query Into Special Query",
         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)},
        {"FileMenu", "FileSavecontentQuerytofavorites", "Save Content Query to favorites...",
         QKeySequence(Qt::CTRL | Qt::META | Qt::Key_C)},
        {"FileMenu", "FileContentQueryHistory", "Content Query History...", {}},
        {"FileMenu", "UntitledSeparator2", "-", {}},
        {"FileMenu", "FileRemoveGremlinsFromData", "Remove Gremlins From Data...", {}},
        {"FileRemoveGremlinsFromData", "RemoveGremlinsFromDataEntireDatabase", "Entire Database", {}},
        {"FileRemoveGremlinsFromData", "RemoveGremlinsFromDataTAble", "Table...", {}},
        {"FileMenu", "UntitledItem2", "-", {}},
        {"FileMenu", "FileDontDing", "Don't Ding", {}},
        {"FileMenu", "FileDisplayConnectionLog", "Display Connection Log", {}},
        {"FileMenu", "UntitledSeparator", "-", {}},
        {"FileMenu", "FileActivereconnect", "Active reconnect", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"FileMenu", "FileQuit", "Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)},

        {"", "EditMenu", "&Edit", {}},
        {"EditMenu", "EditCut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"EditMenu", "EditCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"EditMenu", "EditPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"EditMenu", "EditClear", "Clear", {}},
        {"EditMenu", "EditSelectAll", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"EditMenu", "UntitledSeparator0", "-", {}},
        {"EditMenu", "EditRevertCurrentCell", "Revert Current Cell", {}},
        {"EditMenu", "EditRevertCurrentRow", "Revert Current Row", {}},

        {"", "Tab", "Tab", {}},
        {"Tab", "TabContent", "Content", QKeySequence(Qt::CTRL | Qt::Key_1)},
        {"Tab", "TabQuery", "Query", QKeySequence(Qt::CTRL | Qt::Key_2)},
        {"Tab", "TabStructure", "Structure", QKeySequence(Qt::CTRL | Qt::Key_3)},
        {"Tab", "TabUsers", "Users", QKeySequence(Qt::CTRL | Qt::Key_4)},

        {"", "DatabasesMenu", "Databases", {}},
        {"DatabasesMenu", "DatabasesAddDatabase", "Add Database...", {}},
        {"DatabasesMenu", "DatabasesDeleteSelectedDatabase", "Delete Selected Database", {}},
        {"DatabasesMenu", "DatabasesRefreshDatabases", "Refresh Databases", {}},

        {"", "FeedbackMenu", "Feedback", {}},
        {"FeedbackMenu", "FeedbackFileBugReport", "File Bug Report...", {}},
        {"FeedbackMenu", "FeedbackFileFeatureRequest", "File Feature Request...", {}},

        {"", "HelpMenu", "Help", {}},
        {"HelpMenu", "HelpOpenHelp", "VaroMySQL Help", {}},
        {"HelpMenu", "HelpMySQLDocumentation", "MySQL Documentation", {}},
        {"HelpMenu", "HelpAboutVaroMySQL", "About VaroMySQL...", {}},
    };
    return rows;
}

// The 36 items a main window serves (35 and the text fields' Paste).
const QStringList kMainWindowItems = {
    "EditCopy", "EditSelectAll", "ExportVaroMysqlDump", "TableContentResultCSV",
    "TableContentResultTAB", "CustomQueryResultCSV", "CustomQueryResultTAB",
    "TableContentResultExcel", "CustomQueryResultExcel", "ImportVaroMysqlDump", "ImportCSV",
    "TableCSV", "TableTAB", "TableExcel", "HelpOpenHelp", "EditCut", "EditClear", "TabContent",
    "TabQuery", "TabStructure", "TabUsers", "FileActivereconnect", "HelpAboutVaroMySQL",
    "EditRevertCurrentRow", "EditRevertCurrentCell", "FileSavecontentQuerytofavorites",
    "FileSaveConnectiontoFavorites", "DatabasesAddDatabase", "DatabasesDeleteSelectedDatabase",
    "DatabasesRefreshDatabases", "FileSaveContentQuerytoclipboard",
    "FilePlaceContentQueryIntoSpecialQuery", "FileContentQueryHistory",
    "RemoveGremlinsFromDataEntireDatabase", "RemoveGremlinsFromDataTAble", "EditPaste"};

// The application's nine.
const QStringList kAppItems = {"FilePreferences", "FeedbackFileBugReport",
                               "FeedbackFileFeatureRequest", "FileCheckfornewerversion",
                               "FileDontDing", "HelpMySQLDocumentation", "FileNew",
                               "FileDisplayConnectionLog", "HelpAboutVaroMySQL"};

// A window that serves the given items and records what reached it.
class HostWindow : public QMainWindow, public MenuHandlerHost {
public:
    // Registers a recorder for each name before the bar is built. An empty list gives a window
    // that shows the bar but takes no command.
    explicit HostWindow(const QStringList& names) {
        // The name is captured by value, since the recorder runs long after the loop's reference
        // has gone. The captured this ties the recorder to the life of the window.
        for (const QString& name : names) menuHandlers().add(name, [this, name] { ran << name; });
        auto* focusTarget = new QWidget(this);
        // A plain QWidget takes no keyboard focus by default. The shortcut tests focus this one
        // and send their keys to it.
        focusTarget->setFocusPolicy(Qt::StrongFocus);
        setCentralWidget(focusTarget);
        bar = TableBrowserMenu::instance()->buildMenuBar(this);
        resize(400, 300);
    }
    // Called during an update of the menu states, after the application's own callback. A test
    // plugs in its rules through enabling, and the check is needed because calling an empty
    // std::function throws.
    void enableMenuItems() override {
        ++enablings;
        if (enabling) enabling();
    }
    // Counts the close requests before the base class handles them, so the quit tests can tell a
    // window that was asked to close from one that was merely hidden.
    void closeEvent(QCloseEvent* e) override {
        ++closes;
        QMainWindow::closeEvent(e);
    }
    // Names of the commands this window ran, in order. init() does not touch it; a test that
    // reuses a window for a second round clears it itself.
    QStringList ran;
    std::function<void()> enabling;
    int enablings = 0;
    int closes = 0;
    QMenuBar* bar = nullptr;
};

// A window that shows the bar and serves nothing (like the query favourites editor).
class PlainWindow : public QMainWindow {
public:
    // Not being a MenuHandlerHost, this window has nothing to offer for a command, so a command
    // given while it is in front can be taken by the application alone.
    PlainWindow() {
        TableBrowserMenu::instance()->buildMenuBar(this);
        resize(300, 200);
    }
};

// Brings a window to the front and reports whether it really got there, false if the wait runs
// out. Callers wrap it in QVERIFY, because the routing they test depends on the active window.
bool activate(QWidget* w) {
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w)) return false;
    // Handles events still queued from the change of window before the caller goes on. The last
    // line then checks again, as one of them could have moved the activation elsewhere.
    QCoreApplication::processEvents();
    return QApplication::activeWindow() == w;
}

// Searches one particular bar level by level: actions are taken from the front and a submenu's
// actions go to the back, so FileExport is seen before ExportTable, and that before TableCSV.
// Unlike item(), it compares names with regard to case. It returns null when nothing matches.
QAction* findIn(QMenuBar* bar, const QString& name) {
    QList<QAction*> pending = bar->actions();
    while (!pending.isEmpty()) {
        QAction* a = pending.takeFirst();
        if (a->objectName() == name) return a;
        if (a->menu()) pending += a->menu()->actions();
    }
    return nullptr;
}

} // namespace

// The tests share the one TableBrowserMenu, so enabled states, ticks and handlers outlive a test,
// while the windows are locals that go when it returns. Qt Test runs the slots in the order they
// are declared, which is what keeps the real quit at the end.
class MenuBarTest : public QObject {
    Q_OBJECT
    TableBrowserMenu* bar = nullptr;
    // Names of the application commands that ran, kept apart from each window's ran so a test can
    // tell who received a command.
    QStringList appRan;

private slots:
    void initTestCase() {
        bar = TableBrowserMenu::instance();
        QVERIFY(bar);
        QCOMPARE(TableBrowserMenu::instance(), bar);
    }

    // Runs before every test function and every data row. Adding a handler under a name already in
    // use has to replace the old one: otherwise, after several rounds, one FileNew would be
    // recorded many times. It also drops handlers that refer to locals of an earlier test.
    void init() {
        appRan.clear();
        // A fresh set of application handlers for each test.
        for (const QString& name : kAppItems)
            bar->addAppHandler(name, [this, name] { appRan << name; });
        // Removes a callback left by an earlier test, whose captured locals no longer exist and
        // whose rules would alter the states expected here.
        bar->setAppEnableMenuItems({});
        // Ticks persist in the shared menu. tickIsSetOnlyByItsOwner needs both to start as false,
        // and enablingEventsRunAfterAutomaticEnabling leaves the log's tick set.
        bar->setTicked("FileDontDing", false);
        bar->setTicked("FileDisplayConnectionLog", false);
    }

    void everyItem_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        for (const ItemRow& r : itemTable())
            QTest::newRow(r.name) << QString(r.parent) << QString(r.name) << QString(r.caption)
                                  << r.shortcut;
    }

    void everyItem() {
        QFETCH(QString, parent);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        QAction* a = bar->item(name);
        QVERIFY2(a, qPrintable(name));
        QCOMPARE(a->objectName(), name);
        if (caption == "-") {
            QVERIFY(a->isSeparator());
        } else {
            QVERIFY(!a->isSeparator());
            QCOMPARE(a->text(), caption);
        }
        QCOMPARE(a->shortcut(), shortcut);
        // Holds for menus and separators as well as commands: a single name is exempt from
        // automatic enabling, and checkForNewerVersionStaysDisabled shows the effect.
        QCOMPARE(bar->autoEnables(name), name != "FileCheckfornewerversion");
        if (!parent.isEmpty()) QVERIFY(bar->menu(parent)->actions().contains(a));
        // Found by name without regard to case.
        QCOMPARE(bar->item(name.toUpper()), a);
    }

    // Turns the table into one list of names per parent, so FileImport maps to its three import
    // entries, and compares each with the real menu. Comparing whole lists catches an extra,
    // missing or misplaced entry, which the lookup by name in everyItem would not.
    void menusAndItemsStandInOrder() {
        QMap<QString, QStringList> expected;
        QStringList topLevel;
        for (const ItemRow& r : itemTable()) {
            if (QString(r.parent).isEmpty()) topLevel << r.name;
            else expected[r.parent] << r.name;
        }
        // No handlers are needed, as this test reads only the layout of the bar.
        HostWindow w({});
        QStringList shownMenus;
        for (QAction* a : w.bar->actions()) shownMenus << a->objectName();
        QCOMPARE(shownMenus, topLevel);
        QStringList titles;
        for (QMenu* m : bar->menus()) titles << m->title();
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "Tab", "Databases", "Feedback", "Help"}));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QStringList names;
            for (QAction* a : bar->menu(it.key())->actions()) names << a->objectName();
            QCOMPARE(names, it.value());
        }
        // Nothing more than the table: every built item is one of its rows.
        QCOMPARE(bar->itemNames().size(), itemTable().size());
        // No item is ticked when the bar is built, and Tab has no relationships item.
        QVERIFY(!bar->item("TabRelationships"));
    }

    // Qt treats a key shared by two enabled actions as ambiguous and triggers neither, so one
    // duplicate would silence both commands.
    void noTwoItemsShareAShortcut() {
        QSet<QString> seen;
        for (const QString& name : bar->itemNames()) {
            const QKeySequence k = bar->item(name)->shortcut();
            // Entries without a shortcut are skipped, since their equal empty strings would count
            // as duplicates.
            if (k.isEmpty()) continue;
            QVERIFY2(!seen.contains(k.toString()), qPrintable(k.toString()));
            seen.insert(k.toString());
        }
    }

    // Cmd becomes Qt::CTRL, which leaves Qt::META for Control; Cmd+Control+C therefore gives CTRL,
    // META and C. An unknown modifier must yield an empty sequence and not a bare C, which would
    // catch the letter while someone types.
    void shortcutsConvertFromMacModifiers_data() {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QKeySequence>("expected");
        QTest::newRow("cmd") << "Cmd+N" << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("cmd shift") << "Cmd+Shift+C" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
        QTest::newRow("cmd option") << "Cmd+Option+C" << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C);
        QTest::newRow("cmd control") << "Cmd+Control+C" << QKeySequence(Qt::CTRL | Qt::META | Qt::Key_C);
        QTest::newRow("digit") << "Cmd+4" << QKeySequence(Qt::CTRL | Qt::Key_4);
        QTest::newRow("empty") << "" << QKeySequence();
        QTest::newRow("unknown modifier") << "Hyper+C" << QKeySequence();
    }

    void shortcutsConvertFromMacModifiers() {
        QFETCH(QString, mac);
        QFETCH(QKeySequence, expected);
        QCOMPARE(menuShortcut(mac), expected);
    }

    void windowsShareOneState() {
        HostWindow a(kMainWindowItems);
        PlainWindow b;
        QMenuBar* barB = b.menuBar();
        // The bars are separate widgets but hold the very same QAction objects. That is why a tick
        // or an enabled state set once shows in both windows with no copying.
        QVERIFY(a.bar != barB);
        QAction* dingA = findIn(a.bar, "FileDontDing");
        QAction* dingB = findIn(barB, "FileDontDing");
        QVERIFY(dingA);
        QCOMPARE(dingA, dingB);
        QCOMPARE(dingA, bar->item("FileDontDing"));
        bar->setTicked("FileDontDing", true);
        QVERIFY(dingB->isChecked());
        bar->item("EditRevertCurrentRow")->setEnabled(false);
        QVERIFY(!findIn(barB, "EditRevertCurrentRow")->isEnabled());
    }

    // Choosing a ticked item leaves the tick to its owner, which reads the tick as it was.
    void tickIsSetOnlyByItsOwner() {
        QList<bool> seenBefore;
        // Replaces the recorder from init() with a handler that owns its tick. A checkable QAction
        // flips its tick by itself when triggered, so the menu has to hide that flip: the first
        // trigger must read false and set true, the second must read true and set false. If the
        // flip showed through, the first read would be true and the handler would set the tick
        // back to false.
        bar->addAppHandler("FileDontDing", [&] {
            const bool was = bar->isTicked("FileDontDing");
            seenBefore << was;
            bar->setTicked("FileDontDing", !was);
        });
        bar->addAppHandler("FileDisplayConnectionLog", [] {});
        HostWindow w(kMainWindowItems);
        QVERIFY(activate(&w));

        bar->item("FileDontDing")->trigger();
        QVERIFY(bar->isTicked("FileDontDing"));
        bar->item("FileDontDing")->trigger();
        QVERIFY(!bar->isTicked("FileDontDing"));
        QCOMPARE(seenBefore, (QList<bool>{false, true}));

        // A handler that does not set the tick leaves it as it was.
        bar->item("FileDisplayConnectionLog")->trigger();
        QVERIFY(!bar->isTicked("FileDisplayConnectionLog"));
    }

    void commandGoesToFrontWindowThenApplication() {
        HostWindow main1(kMainWindowItems);
        HostWindow main2(kMainWindowItems);
        PlainWindow other;

        // main2 is in front, so it takes TabQuery and About although main1 serves them too. About
        // is in both handler lists, and its absence from appRan shows that the window comes first
        // and the command runs once.
        QVERIFY(activate(&main2));
        bar->item("TabQuery")->trigger();
        bar->item("HelpAboutVaroMySQL")->trigger(); // the main window takes About itself
        bar->item("FileNew")->trigger();            // not the window's: the application's
        QCOMPARE(main2.ran, (QStringList{"TabQuery", "HelpAboutVaroMySQL"}));
        QVERIFY(main1.ran.isEmpty());
        QCOMPARE(appRan, (QStringList{"FileNew"}));

        main2.ran.clear();
        appRan.clear();
        QVERIFY(activate(&main1));
        bar->item("TabQuery")->trigger();
        QCOMPARE(main1.ran, (QStringList{"TabQuery"}));
        QVERIFY(main2.ran.isEmpty());

        main1.ran.clear();
        // main1 is still open and serves TabQuery, but it is no longer in front. The command must
        // be dropped, not passed to another window.
        QVERIFY(activate(&other));
        bar->item("TabQuery")->trigger();           // nobody serves it here
        bar->item("HelpAboutVaroMySQL")->trigger(); // the application's About
        QVERIFY(main1.ran.isEmpty());
        QVERIFY(main2.ran.isEmpty());
        QCOMPARE(appRan, (QStringList{"HelpAboutVaroMySQL"}));
    }

    void withNoWindowOnlyApplicationItemsWork() {
        QApplication::setActiveWindow(nullptr);
        QCoreApplication::processEvents();
        QVERIFY(!TableBrowserMenu::frontWindow());
        // About is left out of this loop because the application serves it too, so it would be
        // recorded even without a window.
        for (const QString& name : kMainWindowItems)
            if (!kAppItems.contains(name)) bar->item(name)->trigger();
        bar->item("EditPaste")->trigger();
        QVERIFY(appRan.isEmpty());
        for (const char* name : {"FileNew", "FilePreferences", "FeedbackFileBugReport",
                                 "FeedbackFileFeatureRequest", "HelpMySQLDocumentation",
                                 "HelpAboutVaroMySQL"})
            bar->item(name)->trigger();
        QCOMPARE(appRan, (QStringList{"FileNew", "FilePreferences", "FeedbackFileBugReport",
                                      "FeedbackFileFeatureRequest", "HelpMySQLDocumentation",
                                      "HelpAboutVaroMySQL"}));
        // With no front window, items that need one go grey. FileQuit is in neither handler list
        // and still stays enabled, because the menu object carries it out itself.
        bar->updateMenus();
        QVERIFY(!bar->item("TabContent")->isEnabled());
        QVERIFY(!bar->item("EditCopy")->isEnabled());
        QVERIFY(bar->item("FileQuit")->isEnabled());
    }

    void unservedItemsShowDisabled() {
        HostWindow main(kMainWindowItems);
        // Serves three of the edit commands, to show that enabling is decided item by item and not
        // by the kind of window.
        HostWindow valueWindow({"EditCut", "EditCopy", "EditPaste"});
        QVERIFY(activate(&main));
        bar->updateMenus();
        for (const char* name : {"ImportmysqldumpFile", "ExportmysqldumpFile"})
            QVERIFY2(!bar->item(name)->isEnabled(), name);
        // A main window pastes into its focused text field.
        QVERIFY(bar->item("EditPaste")->isEnabled());
        // Each item with a handler in the front window or the application must be enabled. About
        // occurs twice in the joined list and is simply checked twice.
        for (const QString& name : kMainWindowItems + kAppItems) {
            if (name == "FileCheckfornewerversion") continue;
            QVERIFY2(bar->item(name)->isEnabled(), qPrintable(name));
        }
        // Submenus and Quit have no registered handler, yet they must not be greyed by the rule
        // for unserved items: a disabled FileExport would put everything below it out of reach.
        for (const char* name : {"FileImport", "FileExport", "ExportTable", "FileQuit"})
            QVERIFY2(bar->item(name)->isEnabled(), name);

        bar->item("ImportmysqldumpFile")->trigger();
        QVERIFY(main.ran.isEmpty());
        QVERIFY(appRan.isEmpty());

        // The cell value window pastes; there the content-page items are nobody's.
        QVERIFY(activate(&valueWindow));
        bar->updateMenus();
        QVERIFY(bar->item("EditPaste")->isEnabled());
        QVERIFY(!bar->item("TabContent")->isEnabled());
        // Clear stands beside Cut, Copy and Paste in the same menu but is not among this window's
        // three, so it is disabled.
        QVERIFY(!bar->item("EditClear")->isEnabled());
    }

    // init() registers an application handler for this item, so having a handler is not enough
    // here. The item is exempt from automatic enabling, and an update must turn it off.
    void checkForNewerVersionStaysDisabled() {
        HostWindow main(kMainWindowItems);
        QVERIFY(activate(&main));
        bar->updateMenus();
        QVERIFY(!bar->item("FileCheckfornewerversion")->isEnabled());
        // Even after someone enabled it between updates, the next update disables it again.
        bar->item("FileCheckfornewerversion")->setEnabled(true);
        bar->updateMenus();
        QVERIFY(!bar->item("FileCheckfornewerversion")->isEnabled());
        // choose() runs a command by name, and it must respect the disabled state just as a click
        // does.
        bar->choose("FileCheckfornewerversion");
        QVERIFY(appRan.isEmpty());
    }

    // Checks the three stages of an update: automatic enabling, the application's callback, then
    // the front window's. Each can override the one before, so the window has the last word.
    void enablingEventsRunAfterAutomaticEnabling() {
        HostWindow main(kMainWindowItems);
        QStringList order;
        bar->setAppEnableMenuItems([&] {
            order << "app";
            // Passes even after an earlier update ended with the item disabled, because the
            // automatic stage has just enabled it again. A failing QVERIFY in a lambda leaves just
            // the lambda; the failure is recorded and the update goes on.
            QVERIFY(bar->item("EditRevertCurrentCell")->isEnabled()); // automatic comes first
            bar->setEnabled("EditRevertCurrentCell", false);
            bar->setTicked("FileDisplayConnectionLog", true);
        });
        bool editing = false;
        main.enabling = [&] {
            order << "window";
            bar->setEnabled("EditRevertCurrentCell", editing);
        };
        QVERIFY(activate(&main));
        // Bringing the window to the front causes updates of its own, which have already added
        // entries. Without this the exact comparison below would fail.
        order.clear();
        bar->updateMenus();
        QCOMPARE(order, (QStringList{"app", "window"}));
        QVERIFY(!bar->item("EditRevertCurrentCell")->isEnabled());
        QVERIFY(bar->isTicked("FileDisplayConnectionLog"));

        // A command the front window disabled is not run, by menu or by shortcut.
        bar->item("EditRevertCurrentCell")->trigger();
        QVERIFY(main.ran.isEmpty());
        editing = true;
        // The last update left the item disabled, so for the command to run choose() has to
        // refresh the states first. In that refresh the application sets false and the window then
        // sets true, which also proves that the window's stage comes later.
        bar->choose("EditRevertCurrentCell");
        QCOMPARE(main.ran, (QStringList{"EditRevertCurrentCell"}));

        // Opening a menu updates the states.
        editing = false;
        order.clear();
        // Sends the signal a menu gives just before it opens, without putting up a popup. The
        // exact list also shows that one opening causes one update.
        emit bar->menu("EditMenu")->aboutToShow();
        QCOMPARE(order, (QStringList{"app", "window"}));
        QVERIFY(!bar->item("EditRevertCurrentCell")->isEnabled());
    }

    // Nothing here calls updateMenus(): the change of active window must bring the update. It may
    // arrive through the event loop a little later, so the states are polled and not read once.
    void changingTheFrontWindowUpdatesTheStates() {
        HostWindow main(kMainWindowItems);
        PlainWindow other;
        QVERIFY(activate(&main));
        QTRY_VERIFY_WITH_TIMEOUT(bar->item("TabContent")->isEnabled(), 30000);
        QVERIFY(activate(&other));
        QTRY_VERIFY_WITH_TIMEOUT(!bar->item("TabContent")->isEnabled(), 30000);
        QVERIFY(activate(&main));
        QTRY_VERIFY_WITH_TIMEOUT(bar->item("TabContent")->isEnabled(), 30000);
    }

    // The item column names the expected receiver: a plain name for the window, the prefix app:
    // for the application, and an empty string when nothing may run.
    void shortcutReachesOnlyItsItem_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("item");
        QTest::newRow("Cmd+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << "EditCopy";
        QTest::newRow("Cmd+Shift+C") << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                     << "FileSaveContentQuerytoclipboard";
        QTest::newRow("Cmd+Option+C") << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::AltModifier)
                                      << "FilePlaceContentQueryIntoSpecialQuery";
        QTest::newRow("Cmd+Control+C") << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::MetaModifier)
                                       << "FileSavecontentQuerytofavorites";
        QTest::newRow("Cmd+1") << int(Qt::Key_1) << int(Qt::ControlModifier) << "TabContent";
        QTest::newRow("Cmd+2") << int(Qt::Key_2) << int(Qt::ControlModifier) << "TabQuery";
        QTest::newRow("Cmd+3") << int(Qt::Key_3) << int(Qt::ControlModifier) << "TabStructure";
        QTest::newRow("Cmd+4") << int(Qt::Key_4) << int(Qt::ControlModifier) << "TabUsers";
        // The tabs use 1 to 4, so this key belongs to no item and must leave both records empty.
        QTest::newRow("Cmd+5") << int(Qt::Key_5) << int(Qt::ControlModifier) << "";
        QTest::newRow("Cmd+R") << int(Qt::Key_R) << int(Qt::ControlModifier) << "FileActivereconnect";
        QTest::newRow("Cmd+X") << int(Qt::Key_X) << int(Qt::ControlModifier) << "EditCut";
        QTest::newRow("Cmd+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << "EditSelectAll";
        QTest::newRow("Cmd+N") << int(Qt::Key_N) << int(Qt::ControlModifier) << "app:FileNew";
        QTest::newRow("Cmd+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << "EditPaste";
    }

    void shortcutReachesOnlyItsItem() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, item);
        HostWindow main(kMainWindowItems);
        QVERIFY(activate(&main));
        main.centralWidget()->setFocus();
        // Qt ignores the shortcut of a disabled action, so the states must match this window
        // before the key is sent.
        bar->updateMenus();
        QTest::keyClick(main.centralWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (item.startsWith("app:")) {
            QVERIFY(main.ran.isEmpty());
            // mid(4) cuts off the four characters of app:, so app:FileNew is compared as FileNew.
            QCOMPARE(appRan, QStringList{item.mid(4)});
        } else {
            // The whole record is compared, so Cmd+Shift+C fails if it runs EditCopy as well as
            // its own item.
            QCOMPARE(main.ran, item.isEmpty() ? QStringList{} : QStringList{item});
            QVERIFY(appRan.isEmpty());
        }
    }

    // A shortcut follows the same states as the menu: once the window enables an item, its key
    // works without a menu being opened first, and stops when the window disables it.
    void shortcutFollowsTheWindowsEnabling() {
        HostWindow main(kMainWindowItems);
        bool queryShown = false;
        // The item is served by the window, so the automatic stage enables it at each update; this
        // rule then decides by the flag, which is captured by reference.
        main.enabling = [&] { bar->setEnabled("FileSaveContentQuerytoclipboard", queryShown); };
        QVERIFY(activate(&main));
        main.centralWidget()->setFocus();
        // Waits for the update that follows activation, since the test never asks for one.
        // Pressing the key earlier could meet a state left by another test.
        QTRY_VERIFY_WITH_TIMEOUT(!bar->item("FileSaveContentQuerytoclipboard")->isEnabled(), 30000);
        QTest::keyClick(main.centralWidget(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(main.ran.isEmpty());

        // Changing the flag alone alters nothing in the menu; an update has to call the window's
        // rule again.
        queryShown = true;
        QTest::mouseClick(main.centralWidget(), Qt::LeftButton); // any input brings an update
        QTRY_VERIFY_WITH_TIMEOUT(bar->item("FileSaveContentQuerytoclipboard")->isEnabled(), 30000);
        QTest::keyClick(main.centralWidget(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(main.ran, QStringList{"FileSaveContentQuerytoclipboard"});
    }

    // With a hook set, Quit calls it once and leaves the windows alone, so closes stays at 0.
    void quitHookReplacesQuit() {
        int quits = 0;
        bar->setQuitHook([&] { ++quits; });
        HostWindow main(kMainWindowItems);
        QVERIFY(activate(&main));
        bar->item("FileQuit")->trigger();
        QCOMPARE(quits, 1);
        QCOMPARE(main.closes, 0);
        // The hook refers to the local counter and would also keep the next test from really
        // quitting, so it is removed before the function returns.
        bar->setQuitHook({});
    }

    // Last: it asks the application to quit.
    void quitClosesEveryWindowThroughItsCloseHandling() {
        HostWindow main1(kMainWindowItems);
        HostWindow main2(kMainWindowItems);
        PlainWindow other;
        // Shown but never brought to the front, as is main2 below, so the test covers windows that
        // are open in the background.
        other.show();
        QVERIFY(activate(&main1));
        main2.show();
        bar->item("FileQuit")->trigger();
        // Exactly one close request per window: 0 would mean that its close handling was bypassed,
        // 2 that it was asked twice.
        QCOMPARE(main1.closes, 1);
        QCOMPARE(main2.closes, 1);
        // The windows are locals and outlive their closing, so they can still be asked whether
        // they are visible. PlainWindow keeps no count, which leaves visibility as its one check.
        QVERIFY(!main1.isVisible());
        QVERIFY(!main2.isVisible());
        QVERIFY(!other.isVisible());
    }
};

// Creates the QApplication and runs the slots. The moc file is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MenuBarTest)
#include "qtest_menubar.moc"
