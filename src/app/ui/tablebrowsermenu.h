#pragma once
// The program's one menu bar. Every window that shows a menu bar gets its own QMenuBar, but all
// of them hold the same QMenu and QAction objects, so a tick or an enabled state is one state for
// the whole program. A command goes to the front window's handler for the item's name, then to the
// application's, and otherwise nowhere; an item that nobody would serve is shown disabled.
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace varo {

// Converts a shortcut written with the Mac's modifier names ("Cmd+Shift+C") into this platform's
// key sequence: Cmd becomes Ctrl, Option becomes Alt, Control becomes Meta, Shift stays Shift.
// An empty text gives an empty sequence.
QKeySequence menuShortcut(const QString& macText);

// Menu handlers bound by item name (compared without regard to case).
class MenuHandlers {
public:
    void add(const QString& name, std::function<void()> handler);
    void remove(const QString& name);
    bool contains(const QString& name) const;
    // Runs the handler for name; false when there is none.
    bool run(const QString& name) const;

private:
    QHash<QString, std::function<void()>> handlers_;
};

// Implemented by every window that serves menu commands (the main window, the cell value window,
// the ENUM/SET editor, the relationship editor). The defaults serve the handlers registered in
// menuHandlers(); a window may override them instead.
class MenuHandlerHost {
public:
    virtual ~MenuHandlerHost();
    virtual bool hasMenuHandler(const QString& name) const;
    virtual void runMenuHandler(const QString& name);
    // The window's enabling event: runs after the automatic enabling and the application's.
    virtual void enableMenuItems();

    MenuHandlers& menuHandlers() { return handlers_; }
    const MenuHandlers& menuHandlers() const { return handlers_; }

private:
    MenuHandlers handlers_;
};

class TableBrowserMenu : public QObject {
    Q_OBJECT
public:
    // The single instance, built on first use; needs the QApplication. It lives until the
    // application object goes.
    static TableBrowserMenu* instance();

    // A new menu bar for window holding the shared menus; a QMainWindow gets it as its menu bar,
    // any other window must place it itself. The bar belongs to the window.
    QMenuBar* buildMenuBar(QWidget* window);

    // The item, submenu item or separator of that name anywhere in the bar (case-insensitive);
    // null when there is none.
    QAction* item(const QString& name) const;
    // The menu or submenu opened by the item of that name; null for plain items.
    QMenu* menu(const QString& name) const;
    // The six menus, left to right.
    QList<QMenu*> menus() const { return menus_; }
    // Every item name in building order (menus, submenus, items and separators).
    QStringList itemNames() const;

    bool autoEnables(const QString& name) const;
    void setEnabled(const QString& name, bool enabled);

    // Ticks change only through these: the menu never flips a tick by itself when it is chosen.
    void setTicked(const QString& name, bool ticked);
    bool isTicked(const QString& name) const;

    // The application's handlers and enabling event.
    void addAppHandler(const QString& name, std::function<void()> handler);
    void setAppEnableMenuItems(std::function<void()> enabling);
    // Replaces what Quit does (by default: close every window through its close handling, then
    // quit the application when none refused).
    void setQuitHook(std::function<void()> quit);

    // The window whose handlers serve commands now: the active window, or for a tool window or
    // popup the window it belongs to. Null when no window is active.
    static QWidget* frontWindow();

    // Whether the item would be served right now, by the front window, the application or the
    // platform (Quit, and the items that open submenus).
    bool isHandled(const QString& name) const;

    // Brings every item's enabled state up to date: automatic enabling (disabled where nobody
    // would serve the item), then the application's enabling event, then the front window's.
    void updateMenus();
    // Asks for updateMenus() once control returns to the event loop; calls are merged.
    void scheduleUpdate();

    // Serves the item as if it had been chosen: nothing happens while it is disabled.
    void choose(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TableBrowserMenu();
    ~TableBrowserMenu() override;

    void Constructor();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();
    void Untitled5();
    void Untitled6();

    enum class Auto { On, Off };
    QMenu* addMenu(const char* name, const char* caption);
    QMenu* addSubmenu(QMenu* parent, const char* name, const char* caption);
    QAction* addItem(QMenu* parent, const char* name, const char* caption,
                     const char* shortcut = "", Auto autoEnable = Auto::On);
    void addSeparator(QMenu* parent, const char* name);
    void registerAction(QAction* action, bool autoEnable, QMenu* submenu);
    void onTriggered(QAction* action, bool checked);
    void quit();

    struct Entry {
        QAction* action = nullptr;
        bool autoEnable = true;
        QMenu* submenu = nullptr;
    };
    bool isHandled(const Entry& e, const MenuHandlerHost* host) const;

    QList<Entry> entries_;
    QHash<QString, qsizetype> byName_;
    QList<QMenu*> menus_;
    QList<QMenu*> ownedMenus_;
    MenuHandlers appHandlers_;
    std::function<void()> appEnabling_;
    std::function<void()> quitHook_;
    bool updatePending_ = false;
    bool updating_ = false;
};

} // namespace varo
