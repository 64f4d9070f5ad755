#pragma once
// The main window: one server connection, shown in five pages. The frame holds the window's own
// state (its connection and where it reaches the server, the SSH tunnel), the page stack and its
// own few controls, the layout of every control, its life from Open to Close, the toolbar and
// page switching, and the routing and enabling of its menu commands. Each page's object makes
// and holds its page's controls and state (laid out through make, footer, label and popup) and
// is attached, with every subsystem's handlers and menu handlers, when the application attaches
// its subsystems to a new window (App::addWindowAttacher). A subsystem reaches another through
// that one's small declared interface or through the window's hooks below.
#include "app/ui/tablebrowsermenu.h"
#include "connection/serverinfo.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/contentpageinterface.h"
#include "mainwindow/ui/querypageinterface.h"
#include "platform/mysqlserver.h"

#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QStackedWidget;
class QTextEdit;
class QTimer;
class QToolButton;

namespace varo {

class ShellClass;
class ReConnectTimer;
class Toolbar1;
class ToolButton;
class FooterBarCanvas;
class listboxcanvasClass;

// The operating-system user names that contain this fragment may open the preferences file with
// the toolbar's last item. Empty: nobody.
extern QString developerfragment;

// Edges a control keeps its distance to when the window changes size.
enum Anchors : int { AnchorL = 1, AnchorT = 2, AnchorR = 4, AnchorB = 8, AnchorLT = 3, AnchorAll = 15 };

class TableBrowser : public QMainWindow, public MenuHandlerHost {
    Q_OBJECT
public:
    // The content area at creation, and the smallest it may become.
    static constexpr int kWidth = 850;
    static constexpr int kHeight = 621;
    static constexpr int kMinWidth = 823;
    static constexpr int kMinHeight = 224;

    // Builds the window and all its controls. Its Open handler runs when Event_Open is called, once
    // every subsystem has attached itself (see newWindow in the application).
    explicit TableBrowser(QWidget* parent = nullptr);
    ~TableBrowser() override;

    // Every main window now open, in the order they were created.
    static QList<TableBrowser*> all();

    // ==== Window events ==========================================================================
    // Opens the controls, then: centres a lone window, applies the default content button,
    // comparator and start page, asks the connection subsystem for a connection and draws the
    // database button. Errors show as "window1open ...".
    void Event_Open();
    // Drops the content load's worker pair; never refuses the close.
    bool Event_CancelClose(bool appQuitting);
    // Writes a pending content row back, closes the value-list popups, the connection and the
    // SSH shell.
    void Event_Close();
    void Event_Activate();
    void Event_Deactivate();
    // A key typed while no control has the focus; always false.
    bool Event_KeyDown(const QString& key);
    // The window's menu-enabling step (the four content-page items).
    void Event_EnableMenuItems();
    void Line1_Open();

    // ==== State (every property of the window, in the order of their declaration) ================
    qint32 lasttabnumber = 0;
    QString mysqlcurrentuser;
    ServerPtr mysqldb;
    QString dbhost;
    qint32 dbport = 0;
    QString dbusername;
    QString dbpassword;
    QString dbname;
    double versionasreal = 0;
    bool netconnected = false;
    qint32 persistenttimercount = 0;
    bool iaminactive = false;
    // The inactive flag as the pages hand it to the drawn lists and the grid they own, which
    // paint their inactive look from it.
    std::function<bool()> inactiveflag() {
        return [w = QPointer<TableBrowser>(this)] { return w && w->iaminactive; };
    }
    QImage menudbpopupPic;
    QStringList dblist{QString()};
    bool windowopen = false;
    // The ssh process of the window's tunnel. Replacing or dropping it ends that process.
    std::unique_ptr<ShellClass> SSHShell;
    QString dbShellhost;
    bool connectedoverSSHtunnel = false;
    QString SSH_Host;
    QString SSH_User;
    QString SSH_Password;
    qint32 SSH_Port = 22;
    qint32 SSH_Localport = 3307;
    QString newshellstring;
    qint32 dbshellport = 0;
    QString dbshelluser;

    // ==== Controls ================================================================================
    // Positions are in content-area coordinates (the page panel's), whatever a control's parent.

    // Window level.
    Toolbar1* Toolbar11 = nullptr;
    ToolButton* ToolItem2 = nullptr;  // the database button (Toolbar11's); its menu lists the databases
    ToolButton* ToolItem5 = nullptr;  // the connection indicator (Toolbar11's)
    QStackedWidget* TabPanel1 = nullptr;
    Line* Line1 = nullptr;
    ReConnectTimer* ReconnectSSHTimer = nullptr;
    QTimer* Timer2 = nullptr;
    // The database buttons (refresh, delete, add) and the go-to-content button, out of sight
    // below the content area; each would do what its Databases menu command (or handler) does.
    Canvas* Canvas26 = nullptr;
    Canvas* Canvas27 = nullptr;
    Canvas* Canvas28 = nullptr;
    Canvas* Canvas30 = nullptr;

    // ==== Layout ==================================================================================
    // The area the pages fill (below the toolbar), 850 x 621 when the window is made.
    QWidget* contentArea() const { return content_; }
    // A control's rectangle in content-area coordinates.
    QRect windowRect(const QWidget* control) const;
    // Places control at rect (content-area coordinates) whatever its parent.
    void setWindowRect(QWidget* control, const QRect& rect);
    // The page widget of a page number (0 content, 1 custom query, 2 structure, 3 users,
    // 4 relationships).
    QWidget* page(int index) const;
    // The control of that object name, or null.
    QWidget* control(const QString& name) const;
    // Every control's name, in creation order.
    QStringList controlNames() const;
    Anchors anchorsOf(const QWidget* control) const;
    // The page shown.
    int currentPage() const;
    // Shows a page as the Tab menu does; the toolbar follows the page.
    void showPage(int index);

    // The frame and each page object make their controls with these, so that the window lays
    // every control out, finds it by name and opens it alike: the control (named name, under
    // parent, on a page widget or inside another control) placed at rect in content-area
    // coordinates and anchored, in the order of making (a later control lies above an earlier one).
    template <typename W>
    W* make(QWidget* parent, const char* name, QRect rect, Anchors anchors) {
        auto* control = new W(parent);
        place(control, name, rect, anchors);
        return control;
    }
    void place(QWidget* control, const char* name, QRect rect, Anchors anchors);
    // A footer bar item of type (FooterButton, FooterBar, ...) of this window, with its picture
    // and tip.
    FooterBarCanvas* footer(QWidget* parent, const char* name, QRect rect, Anchors anchors, qint32 type,
                            const QImage* picture = nullptr, const QString& tip = {});
    QLabel* label(QWidget* parent, const char* name, QRect rect, Anchors anchors, const QString& text, int size);
    QComboBox* popup(QWidget* parent, const char* name, QRect rect, Anchors anchors, const QStringList& items);
    // The page panel's change handler: clears the keyboard focus and isfocus, records the page.
    void TabPanel1_Change();

    // ==== Toolbar, Tab menu, database button ======================================================
    void Toolbar11_Action(ToolButton* item);
    void _TabContent_Action() { showPage(0); }
    void _TabQuery_Action() { showPage(1); }
    void _TabStructure_Action() { showPage(2); }
    void _TabUsers_Action() { showPage(3); }
    // Draws the database button's picture with name on it and makes it the button's icon.
    void reDrawMenuDBpopupPic(const QString& name);
    // The push button that the Return key presses on the content page; null for none.
    QPushButton* defaultbutton() const { return defaultbutton_; }
    // Makes button the only default one of Search, Show All and the last-rows button.
    void setdefaultbutton(QPushButton* button);
    // A text field whose whole text Edit > Cut and Clear act on while it has the focus (isfocus),
    // and a field whose losing the focus ends that (the page's own fields beside them).
    void addCutField(QWidget* field);
    void addFocusEndingField(QWidget* field);
    // The cut field that has the focus, null for none: Edit > Cut and Clear act on it, and
    // Select All leaves the grid alone while it is there.
    QWidget* isfocus() const { return isfocus_.data(); }

    // ==== Menus ===================================================================================
    // Registers the window's own menu handlers (the Tab menu, Cut and Clear). The other commands
    // are registered by their subsystems when they attach; one whose subsystem is not there stays
    // disabled.
    void AddMenuHandlers();
    void enableMenuItems() override { Event_EnableMenuItems(); }
    void _EditCut_Action();
    void _EditClear_Action();
    void _EditPaste_Action();
    // The shared menu bar's items that the enabling step sets.
    QAction* EditRevertCurrentCell() const;
    QAction* EditRevertCurrentRow() const;
    QAction* FileSaveContentQuerytoclipboard() const;
    QAction* FilePlaceContentQueryIntoSpecialQuery() const;

    // ==== After connecting ========================================================================
    // Run by the connection subsystem after the set-up after connecting and after every switch
    // of database; runs connectedHooks. The frame shows the privileges tool from the server's
    // version.
    void connectionchanged();

    // ==== The connection's set-up, its databases and tables ========================================
    // The set-up after connecting: the connection sheet runs it once the window has its
    // connection.
    void opentheconnection();
    double getMySQLversion();
    void propagatetablenames();
    // A table this window has just made joins every list of the database's tables in its place,
    // without reading them again: nothing chosen, loaded or typed on any page changes.
    void addtablename(const QString& table);
    // The same lists, read on a worker thread so the window goes on answering while a database of
    // many tables lists them: the lists are empty until the answer comes, and are then filled as
    // propagatetablenames fills them. A later read of either kind drops an answer still on its way.
    void propagatetablenamesInBackground();
    // A read of propagatetablenamesInBackground has not come back yet.
    bool tableNamesPending() const { return tableNamesPending_; }
    void loaddatabases();
    void _DatabasesRefreshDatabases_Action();
    // Gives the window a new connection on database; the window keeps its old one when that fails.
    void connecttodatabase(const QString& database);
    void Toolbar11_DropDownMenuAction(QToolButton* item, QAction* menuitem);
    // The toolbar's connection indicator says the connection runs through the SSH tunnel.
    void showTunnelConnected();
    // Where the window's connection reaches its server (over a tunnel: 127.0.0.1 and the tunnel's
    // local port), and a second connection there on database (none when empty), connect
    // attempted; the caller checks isConnected(). The database list, adding and dropping a
    // database and the users page use it, so none of them ever falls back to a default port.
    ServerAddress serveraddress() const;
    ServerPtr secondconnection(const QString& database = {}) const;

    // ==== Attachments =============================================================================
    // Subsystems add to these; each runs in the order added.
    std::vector<std::function<void()>> openHooks;       // at Open, after the controls opened
    std::vector<std::function<void()>> closeHooks;      // at Close, before the connection closes
    std::vector<std::function<void()>> enablingHooks;   // in the window's menu-enabling step
    std::vector<std::function<void()>> connectedHooks;  // from connectionchanged()
    // In the set-up after connecting (opentheconnection), once the database list is loaded and
    // before the auto-loading notice; a database switch does not run them.
    std::vector<std::function<void()>> setUpHooks;
    // In the set-up after connecting, once the server's version is known and before the title
    // shows mysqlcurrentuser: the users page reads the accounts and may name the connection's
    // account anew.
    std::vector<std::function<void()>> accountHooks;
    // Each time the current database's tables were read (propagatetablenames), with their names;
    // not when reading them failed.
    std::vector<std::function<void(const QStringList& tables)>> tablesListedHooks;
    // Each time addtablename adds a table to the lists, with its name.
    std::vector<std::function<void(const QString& table)>> tableAddedHooks;
    // Each time the server's databases were read (loaddatabases), with their names.
    std::vector<std::function<void(const QStringList& names)>> databasesListedHooks;
    // A press on the window's own surface (not on a control), after the value-list popups closed.
    std::vector<std::function<void(int x, int y)>> mouseDownHooks;
    // The content page, as the frame and the connection set-up know it (null while it has none).
    ContentPageInterface* contentPage() const { return contentPage_; }
    void setContentPage(ContentPageInterface* page) { contentPage_ = page; }
    // The custom query page, as the frame, the connection set-up and the content page know it
    // (null while it has none).
    QueryPageInterface* queryPage() const { return queryPage_; }
    void setQueryPage(QueryPageInterface* page) { queryPage_ = page; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QPointer<QWidget> widget;
        Anchors anchors;
    };
    void applyAnchors(QSize from, QSize to);

    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void _CreateControls4();
    void bindFrameEvents();
    void openControls();
    void showPrivilegesTool();
    void redrawAll();
    // The application's focus change within this window, which keeps isfocus.
    void trackFocus(QWidget* old, QWidget* now);

    // Fills the three table lists from names read of the current database.
    void showtablenames(const QStringList& tables);

    QWidget* content_ = nullptr;
    quint64 tableNamesToken_ = 0;
    bool tableNamesPending_ = false;
    QPointer<QWidget> isfocus_;
    QList<Placed> placed_;
    QSize laidOutSize_;
    QPushButton* defaultbutton_ = nullptr;
    QMetaObject::Connection focusConnection_;
    ContentPageInterface* contentPage_ = nullptr;
    QueryPageInterface* queryPage_ = nullptr;
    bool closed_ = false;
    // The keys whose press this window has seen and whose release it has not.
    QSet<int> keysDownHere_;
};

// The Enter key, which differs from Return: the keypad's, or Ctrl+Return on a keyboard without
// a keypad.
bool isEnterKey(const QKeyEvent& event);

} // namespace varo
