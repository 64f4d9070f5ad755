/*
 * Builds one set of shared menus and decides, for the window now in front, which commands are
 * enabled and who runs them. Construction registers each action in entries_ under a case-folded
 * name, and lookups go through that index. Focus changes, key or mouse releases and opening a top
 * menu lead to updateMenus(), which sets automatic states first and then lets the application and
 * the front window adjust them. A chosen action passes through onTriggered() to choose(), which
 * refreshes the states again before it dispatches. The application object must exist before the
 * first instance() call.
 */
#include "app/ui/tablebrowsermenu.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QWindow>

namespace varo {

namespace {

// Both the handler tables and byName_ store folded names, so a lookup that skipped this step would
// miss: "FileNew" is kept as "filenew". The original spelling survives only in the action's object
// name.
QString key(const QString& name) { return name.toCaseFolded(); }

// Must match, apart from case, the name given to the item in Untitled1(); isHandled() and choose()
// recognise Quit by it.
const QString kQuit = QStringLiteral("FileQuit");

TableBrowserMenu* theMenu = nullptr;

// Runs at the end of updateMenus() even when an enabling event throws, so the next update runs.
struct ResetOnExit {
    bool& flag;
    ~ResetOnExit() { flag = false; }
};

} // namespace

QKeySequence menuShortcut(const QString& macText) {
    // Empty parts are dropped, so the default shortcut text "" of addItem() gives no parts and
    // ends as an empty sequence.
    const QStringList parts = macText.split(QLatin1Char('+'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return {};
    Qt::KeyboardModifiers mods;
    // The last part is the key and those before it are modifiers. "Cmd+Option+C" collects Control
    // and Alt here and leaves "C" for the key lookup; one unknown modifier voids the whole
    // shortcut rather than binding a shorter one.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString mod = parts.at(i).trimmed();
        if (mod.compare(u"Cmd", Qt::CaseInsensitive) == 0) mods |= Qt::ControlModifier;
        else if (mod.compare(u"Option", Qt::CaseInsensitive) == 0) mods |= Qt::AltModifier;
        else if (mod.compare(u"Control", Qt::CaseInsensitive) == 0) mods |= Qt::MetaModifier;
        else if (mod.compare(u"Shift", Qt::CaseInsensitive) == 0) mods |= Qt::ShiftModifier;
        else return {};
    }
    const QKeySequence keyOnly = QKeySequence::fromString(parts.last().trimmed(), QKeySequence::PortableText);
    if (keyOnly.isEmpty()) return {};
    // Only the key of the first chord is taken, and the modifiers come solely from the loop above.
    return QKeySequence(QKeyCombination(mods, keyOnly[0].key()));
}

// ---- MenuHandlers ----------------------------------------------------------------------------

void MenuHandlers::add(const QString& name, std::function<void()> handler) {
    // One handler per name: adding again under the same name, in whatever case, replaces the
    // earlier handler.
    handlers_.insert(key(name), std::move(handler));
}

void MenuHandlers::remove(const QString& name) { handlers_.remove(key(name)); }

bool MenuHandlers::contains(const QString& name) const { return handlers_.contains(key(name)); }

bool MenuHandlers::run(const QString& name) const {
    const auto it = handlers_.constFind(key(name));
    // An entry holding an empty function counts as no handler here, since calling it would throw.
    if (it == handlers_.constEnd() || !*it) return false;
    // A copy, so a handler that re-registers itself does not pull the function out from under us.
    const std::function<void()> handler = *it;
    handler();
    return true;
}

// ---- MenuHandlerHost -------------------------------------------------------------------------

MenuHandlerHost::~MenuHandlerHost() = default;

bool MenuHandlerHost::hasMenuHandler(const QString& name) const { return handlers_.contains(name); }

// The result of run() is dropped, so a name without a handler passes quietly.
void MenuHandlerHost::runMenuHandler(const QString& name) { handlers_.run(name); }

void MenuHandlerHost::enableMenuItems() {}

// ---- TableBrowserMenu ------------------------------------------------------------------------

TableBrowserMenu* TableBrowserMenu::instance() {
    // The post routine is registered only when an instance is built, and clearing the pointer
    // after the delete keeps it from dangling.
    if (!theMenu) {
        Q_ASSERT_X(qApp, "TableBrowserMenu::instance", "the menu bar needs the QApplication");
        theMenu = new TableBrowserMenu;
        // The menus are widgets: they must go while the application object can still take them
        // down, not with the static objects after it.
        qAddPostRoutine([] {
            delete theMenu;
            theMenu = nullptr;
        });
    }
    return theMenu;
}

TableBrowserMenu::TableBrowserMenu() {
    setObjectName(QStringLiteral("TableBrowserMenu"));
    // The entries must exist before the event filter and the first update are set up, because
    // updateMenus() walks them. That first update is deferred to the event loop.
    Constructor();
    // A shortcut only fires while its item is enabled, so the states must already be right for
    // the front window before a key is pressed, not only when a menu opens.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TableBrowserMenu::scheduleUpdate);
    qApp->installEventFilter(this);
    scheduleUpdate();
}

TableBrowserMenu::~TableBrowserMenu() {
    if (qApp) qApp->removeEventFilter(this);
    // Neither the menu bars nor the parent menus own these menus, so they are released here.
    // ownedMenus_ holds top menus and submenus alike; menus_ repeats the top ones and must not be
    // deleted as well. Plain items and separators are children of this object and go with it.
    qDeleteAll(ownedMenus_);
}

void TableBrowserMenu::Constructor() {
    // The order of these calls is the left-to-right order of the menus in every bar, because
    // addMenu() appends to menus_.
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    Untitled5();
    Untitled6();
}

// The second argument of each call is the name by which handlers are found and states are set, so
// changing it cuts the item off from its handlers. The caption can change freely.
void TableBrowserMenu::Untitled1() {
    QMenu* file = addMenu("FileMenu", "&File");
    addItem(file, "FileNew", "New Window", "Cmd+N");
    addItem(file, "FileSaveConnectiontoFavorites", "Save Connection to Favorites...");
    addSeparator(file, "UntitledMenu1");
    addItem(file, "FilePreferences", "Preferences...")->setMenuRole(QAction::PreferencesRole);
    // With Auto::Off each updateMenus() pass disables this item, even if a handler exists. Only an
    // enabling event, which runs later in the same pass, can leave it enabled.
    addItem(file, "FileCheckfornewerversion", "Check for newer version...", "", Auto::Off);
    addSeparator(file, "UntitledItem1");

    QMenu* import = addSubmenu(file, "FileImport", "Import");
    addItem(import, "ImportVaroMysqlDump", "VaroMysql Dump...");
    addItem(import, "ImportmysqldumpFile", "mysqldump File...");
    addItem(import, "ImportCSV", "CSV / TAB...");

    QMenu* exportMenu = addSubmenu(file, "FileExport", "Export");
    addItem(exportMenu, "ExportVaroMysqlDump", "VaroMysql Dump...");
    addItem(exportMenu, "ExportmysqldumpFile", "mysqldump File...");
    QMenu* contentResult = addSubmenu(exportMenu, "ExportTableContentResult", "Content Record Set Result");
    addItem(contentResult, "TableContentResultCSV", "Comma delimited...");
    addItem(contentResult, "TableContentResultTAB", "Tab delimited...");
    addItem(contentResult, "TableContentResultExcel", "Excel...");
    QMenu* queryResult = addSubmenu(exportMenu, "ExportCustomQueryResult", "Custom Query Result");
    addItem(queryResult, "CustomQueryResultCSV", "Comma delimited...");
    addItem(queryResult, "CustomQueryResultTAB", "Tab delimited...");
    addItem(queryResult, "CustomQueryResultExcel", "Excel...");
    QMenu* table = addSubmenu(exportMenu, "ExportTable", "Table Contents");
    addItem(table, "TableCSV", "Comma delimited...");
    addItem(table, "TableTAB", "Tab delimited...");
    addItem(table, "TableExcel", "Excel...");

    addSeparator(file, "UntitledSeparator1");
    addItem(file, "FileSaveContentQuerytoclipboard", "Save Content Query to clipboard", "Cmd+Shift+C");
    addItem(file, "FilePlaceContentQueryIntoSpecialQuery", "Place Content Query Into Special Query",
            "Cmd+Option+C");
    // Control is a modifier of its own beside Cmd: this becomes Ctrl+Meta+C, distinct from
    // Ctrl+Alt+C on the item above.
    addItem(file, "FileSavecontentQuerytofavorites", "Save Content Query to favorites...",
            "Cmd+Control+C");
    addItem(file, "FileContentQueryHistory", "Content Query History...");
    addSeparator(file, "UntitledSeparator2");

    QMenu* gremlins = addSubmenu(file, "FileRemoveGremlinsFromData", "Remove Gremlins From Data...");
    addItem(gremlins, "RemoveGremlinsFromDataEntireDatabase", "Entire Database");
    addItem(gremlins, "RemoveGremlinsFromDataTAble", "Table...");

    addSeparator(file, "UntitledItem2");
    addItem(file, "FileDontDing", "Don't Ding")->setCheckable(true);
    addItem(file, "FileDisplayConnectionLog", "Display Connection Log")->setCheckable(true);
    addSeparator(file, "UntitledSeparator");
    addItem(file, "FileActivereconnect", "Active reconnect", "Cmd+R");
    // The role replaces the NoRole set by addItem(), so that macOS can place the item in its
    // application menu.
    addItem(file, "FileQuit", "Quit", "Cmd+Q")->setMenuRole(QAction::QuitRole);
}

void TableBrowserMenu::Untitled2() {
    QMenu* edit = addMenu("EditMenu", "&Edit");
    addItem(edit, "EditCut", "Cu&t", "Cmd+X");
    addItem(edit, "EditCopy", "&Copy", "Cmd+C");
    addItem(edit, "EditPaste", "&Paste", "Cmd+V");
    addItem(edit, "EditClear", "Clear");
    addItem(edit, "EditSelectAll", "Select All", "Cmd+A");
    addSeparator(edit, "UntitledSeparator0");
    addItem(edit, "EditRevertCurrentCell", "Revert Current Cell");
    addItem(edit, "EditRevertCurrentRow", "Revert Current Row");
}

void TableBrowserMenu::Untitled3() {
    QMenu* tab = addMenu("Tab", "Tab");
    addItem(tab, "TabContent", "Content", "Cmd+1");
    addItem(tab, "TabQuery", "Query", "Cmd+2");
    addItem(tab, "TabStructure", "Structure", "Cmd+3");
    addItem(tab, "TabUsers", "Users", "Cmd+4");
}

void TableBrowserMenu::Untitled4() {
    QMenu* databases = addMenu("DatabasesMenu", "Databases");
    addItem(databases, "DatabasesAddDatabase", "Add Database...");
    addItem(databases, "DatabasesDeleteSelectedDatabase", "Delete Selected Database");
    addItem(databases, "DatabasesRefreshDatabases", "Refresh Databases");
}

void TableBrowserMenu::Untitled5() {
    QMenu* feedback = addMenu("FeedbackMenu", "Feedback");
    addItem(feedback, "FeedbackFileBugReport", "File Bug Report...");
    addItem(feedback, "FeedbackFileFeatureRequest", "File Feature Request...");
}

void TableBrowserMenu::Untitled6() {
    QMenu* help = addMenu("HelpMenu", "Help");
    addItem(help, "HelpOpenHelp", "VaroMySQL Help");
    addItem(help, "HelpMySQLDocumentation", "MySQL Documentation");
    addItem(help, "HelpAboutVaroMySQL", "About VaroMySQL...")->setMenuRole(QAction::AboutRole);
}

QMenu* TableBrowserMenu::addMenu(const char* name, const char* caption) {
    auto* m = new QMenu(QString::fromUtf8(caption));
    m->setObjectName(QString::fromUtf8(name));
    m->menuAction()->setObjectName(QString::fromUtf8(name));
    // Without NoRole, Qt on macOS may guess a role from the caption and move the entry to the
    // application menu.
    m->menuAction()->setMenuRole(QAction::NoRole);
    ownedMenus_.append(m);
    menus_.append(m);
    // registerAction() reads the action's object name, so the name has to be set before this call.
    registerAction(m->menuAction(), true, m);
    // One pass covers every entry, so opening a top menu also brings the items of its submenus up
    // to date; addSubmenu() makes no such connection.
    connect(m, &QMenu::aboutToShow, this, &TableBrowserMenu::updateMenus);
    return m;
}

QMenu* TableBrowserMenu::addSubmenu(QMenu* parent, const char* name, const char* caption) {
    auto* m = new QMenu(QString::fromUtf8(caption));
    m->setObjectName(QString::fromUtf8(name));
    m->menuAction()->setObjectName(QString::fromUtf8(name));
    m->menuAction()->setMenuRole(QAction::NoRole);
    ownedMenus_.append(m);
    // addMenu() with an existing menu does not take ownership, which is why the submenu is also
    // listed in ownedMenus_.
    parent->addMenu(m);
    registerAction(m->menuAction(), true, m);
    return m;
}

QAction* TableBrowserMenu::addItem(QMenu* parent, const char* name, const char* caption,
                                   const char* shortcut, Auto autoEnable) {
    auto* a = new QAction(QString::fromUtf8(caption), this);
    a->setObjectName(QString::fromUtf8(name));
    a->setMenuRole(QAction::NoRole);
    a->setShortcut(menuShortcut(QString::fromUtf8(shortcut)));
    parent->addAction(a);
    registerAction(a, autoEnable == Auto::On, nullptr);
    // The action is captured instead of its name, because onTriggered() has to undo the tick on
    // that very object. Both share this object's lifetime.
    connect(a, &QAction::triggered, this, [this, a](bool checked) { onTriggered(a, checked); });
    return a;
}

void TableBrowserMenu::addSeparator(QMenu* parent, const char* name) {
    auto* a = new QAction(this);
    a->setSeparator(true);
    a->setObjectName(QString::fromUtf8(name));
    parent->addAction(a);
    registerAction(a, true, nullptr);
}

void TableBrowserMenu::registerAction(QAction* action, bool autoEnable, QMenu* submenu) {
    // The index is taken before the append: the first menu gets 0 and its first item 1. Entries
    // are only ever appended, so stored indexes stay valid. Names must be unique apart from case,
    // since a repeated one would redirect the lookup to the later entry.
    byName_.insert(key(action->objectName()), entries_.size());
    entries_.append(Entry{action, autoEnable, submenu});
}

QMenuBar* TableBrowserMenu::buildMenuBar(QWidget* window) {
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("TableBrowserMenu"));
    // The bar only refers to the shared menus, so destroying a window with its bar leaves them
    // intact for the other windows.
    for (QMenu* m : std::as_const(menus_)) bar->addMenu(m);
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window)) mainWindow->setMenuBar(bar);
    return bar;
}

QAction* TableBrowserMenu::item(const QString& name) const {
    const auto it = byName_.constFind(key(name));
    return it == byName_.constEnd() ? nullptr : entries_.at(*it).action;
}

QMenu* TableBrowserMenu::menu(const QString& name) const {
    const auto it = byName_.constFind(key(name));
    // A plain item or separator has a null submenu in its entry, so it gives the same answer as an
    // unknown name.
    return it == byName_.constEnd() ? nullptr : entries_.at(*it).submenu;
}

QStringList TableBrowserMenu::itemNames() const {
    QStringList names;
    names.reserve(entries_.size());
    for (const Entry& e : entries_) names.append(e.action->objectName());
    return names;
}

bool TableBrowserMenu::autoEnables(const QString& name) const {
    const auto it = byName_.constFind(key(name));
    return it != byName_.constEnd() && entries_.at(*it).autoEnable;
}

// Lasts only until the next updateMenus() pass, which recomputes the state of every item. A state
// that should hold belongs in an enabling event.
void TableBrowserMenu::setEnabled(const QString& name, bool enabled) {
    if (QAction* a = item(name)) a->setEnabled(enabled);
}

void TableBrowserMenu::setTicked(const QString& name, bool ticked) {
    if (QAction* a = item(name)) {
        // Makes an item tickable even if it was not built so. Setting the tick does not emit
        // triggered, so no command runs.
        a->setCheckable(true);
        a->setChecked(ticked);
    }
}

bool TableBrowserMenu::isTicked(const QString& name) const {
    const QAction* a = item(name);
    return a && a->isChecked();
}

void TableBrowserMenu::addAppHandler(const QString& name, std::function<void()> handler) {
    appHandlers_.add(name, std::move(handler));
    // The new handler may turn a disabled item into a served one. Handlers added to a window's own
    // MenuHandlers do not ask for this and show at the next update.
    scheduleUpdate();
}

void TableBrowserMenu::setAppEnableMenuItems(std::function<void()> enabling) {
    appEnabling_ = std::move(enabling);
    scheduleUpdate();
}

void TableBrowserMenu::setQuitHook(std::function<void()> quit) { quitHook_ = std::move(quit); }

// Climbs from a tool window or popup to its parent's window until it meets a handler host, a
// window of another type or one without a parent. A popup opened from a field of the main window
// thus yields the main window, while an ordinary dialog is returned itself, so commands do not
// reach the window behind it.
QWidget* TableBrowserMenu::frontWindow() {
    QWidget* w = QApplication::activeWindow();
    if (w) w = w->window();
    // A tool window or popup (a value list, say) is part of the window that opened it.
    while (w && !dynamic_cast<MenuHandlerHost*>(w) && w->parentWidget()) {
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Tool && type != Qt::Popup) break;
        w = w->parentWidget()->window();
    }
    return w;
}

bool TableBrowserMenu::isHandled(const QString& name) const {
    const auto it = byName_.constFind(key(name));
    if (it == byName_.constEnd()) return false;
    return isHandled(entries_.at(*it), dynamic_cast<MenuHandlerHost*>(frontWindow()));
}

// Takes the host as an argument so that updateMenus() looks up the front window once per pass. A
// null host leaves only the application's handlers, besides the entries that need none.
bool TableBrowserMenu::isHandled(const Entry& e, const MenuHandlerHost* host) const {
    if (e.submenu || e.action->isSeparator()) return true;
    const QString name = e.action->objectName();
    if (key(name) == key(kQuit)) return true;
    if (host && host->hasMenuHandler(name)) return true;
    return appHandlers_.contains(name);
}

void TableBrowserMenu::updateMenus() {
    // An enabling event may itself call updateMenus() or choose(); the nested call ends here
    // instead of recursing.
    if (updating_) return;
    updating_ = true;
    ResetOnExit reset{updating_};
    // Cleared before the enabling events run, so a request made by one of them is queued as a new
    // pass and not swallowed by this one.
    updatePending_ = false;

    auto* host = dynamic_cast<MenuHandlerHost*>(frontWindow());
    for (const Entry& e : std::as_const(entries_)) {
        if (e.action->isSeparator()) continue;
        // Commands that nothing would serve show disabled rather than do nothing when chosen.
        e.action->setEnabled(e.autoEnable && isHandled(e, host));
    }
    // The order sets the precedence: the application overrides the automatic states, and the front
    // window overrides both.
    if (appEnabling_) appEnabling_();
    if (host) host->enableMenuItems();
}

void TableBrowserMenu::scheduleUpdate() {
    if (updatePending_) return;
    updatePending_ = true;
    QTimer::singleShot(0, this, [this] {
        // A direct updateMenus() call in the meantime has already cleared the flag, and the timer
        // then has nothing left to do.
        if (updatePending_) updateMenus();
    });
}

// Installed on the application object, so it sees the events of every object in the program. It
// only queues an update, which runs after the event has been handled, and it consumes nothing.
bool TableBrowserMenu::eventFilter(QObject* watched, QEvent* event) {
    // What the front window enables can change with any click or key (a page switched, a cell
    // put into editing); bring the states up to date before the next shortcut is looked up.
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
        scheduleUpdate();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TableBrowserMenu::onTriggered(QAction* action, bool checked) {
    // Qt flips a checkable item before it reports the choice; the tick is its owner's to set.
    if (action->isCheckable()) {
        // Choosing an unticked item arrives with checked true, and the tick goes back to false.
        // The handler then reads the old state from isTicked() and sets the new one with
        // setTicked(). The blocker keeps this step back from emitting toggled.
        const QSignalBlocker block(action);
        action->setChecked(!checked);
    }
    choose(action->objectName());
}

void TableBrowserMenu::choose(const QString& name) {
    QAction* a = item(name);
    // Unknown names, separators and entries that open a submenu have no command to run.
    if (!a || a->isSeparator() || menu(name)) return;
    // States may be stale when a choice comes from code or a shortcut, so they are recomputed for
    // the present front window before the enabled check.
    updateMenus();
    if (!a->isEnabled()) return;
    // Quit is settled before any handler lookup, so a handler registered under its name is not run
    // from here; setQuitHook() is the way to change it.
    if (key(name) == key(kQuit)) {
        quit();
        return;
    }
    // The window's handler takes the command alone: the application's handler of the same name
    // runs only when the window has none.
    if (auto* host = dynamic_cast<MenuHandlerHost*>(frontWindow()); host && host->hasMenuHandler(name)) {
        host->runMenuHandler(name);
        return;
    }
    appHandlers_.run(name);
}

void TableBrowserMenu::quit() {
    if (quitHook_) {
        quitHook_();
        return;
    }
    // Each window runs its own close handling (a main window writes back a pending row and
    // closes its connection); a window that refuses to close keeps the program running.
    QApplication::closeAllWindows();
    // closeAllWindows() returns no result, so a refusal is recognised by a window still being
    // visible. Popups, tooltips, the desktop and windows never shown on screen do not count as
    // one.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop &&
            !w->testAttribute(Qt::WA_DontShowOnScreen))
            return;
    }
    QCoreApplication::quit();
}

} // namespace varo
