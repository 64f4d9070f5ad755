#pragma once
// The main window: one server connection, shown in five pages. The frame holds the window's
// state, its layout and the routing of its menu commands; each subsystem attaches its own
// handlers and pages to it from its own folder.
#include "app/ui/tablebrowsermenu.h"
#include "connection/serverinfo.h"
#include "platform/mysqlserver.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace varo {

class ShellClass;
class ReConnectTimer;

class TableBrowser : public QMainWindow, public MenuHandlerHost {
    Q_OBJECT
public:
    static constexpr int kWidth = 850;
    static constexpr int kHeight = 621;

    // Builds the window and its controls. Its Open handler runs when Event_Open is called, once
    // every subsystem has attached itself (see newWindow in the application).
    explicit TableBrowser(QWidget* parent = nullptr);
    ~TableBrowser() override;

    // Every main window now open, in the order they were created.
    static QList<TableBrowser*> all();

    // The window's Open handler: centres a lone window, applies the page preferences, and asks
    // the connection subsystem for its connection.
    void Event_Open();

    // --- Connection state ---------------------------------------------------------------------
    ServerPtr mysqldb;
    QString dbhost;
    qint32 dbport = 0;
    QString dbusername;
    QString dbpassword;
    QString dbname;
    QString mysqlcurrentuser;
    double versionasreal = 0;
    bool netconnected = false;
    qint32 persistenttimercount = 0;
    bool windowopen = false;
    QStringList dblist{QString()};
    QString SSH_Host;
    QString SSH_User;
    QString SSH_Password;
    qint32 SSH_Port = 22;
    qint32 SSH_Localport = 3307;
    // The ssh process of the window's tunnel. Replacing or dropping it ends that process.
    std::unique_ptr<ShellClass> SSHShell;
    bool connectedoverSSHtunnel = false;
    QString dbShellhost;
    qint32 dbshellport = 0;
    QString dbshelluser;
    QString newshellstring;

    // --- Layout --------------------------------------------------------------------------------
    // The page panel: 0 content, 1 custom query, 2 structure, 3 users, 4 relationships.
    QStackedWidget* TabPanel1 = nullptr;
    qint32 lasttabnumber = 0;
    // The page widget of a page number, for the subsystems that fill them.
    QWidget* page(int index) const;
    // Shows a page; the toolbar's page buttons are not changed.
    void showPage(int index);

    QTimer* Timer2 = nullptr;
    ReConnectTimer* ReconnectSSHTimer = nullptr;

    // The content footer's encoding popup: its entries, the chosen one and the text shown; content
    // loads take the encoding from the text. (Its drawn control comes with the footer bar.)
    struct EncodingPopup {
        QStringList entries;
        int ListIndex = 0;
        QString text;
    } Canvas531;
    // The content page's busy wheel, hidden in the layout.
    QWidget* ProgressWheel1 = nullptr;

    // --- Set-up after connecting, table and database lists (connection subsystem) -------------
    void opentheconnection();
    double getMySQLversion();
    void propagatetablenames();
    void loaddatabases();
    void _DatabasesRefreshDatabases_Action();
    void loadlast20();
    void loadqueryfavorites();
    // Gives the window a new connection on database; the window keeps its old one when that fails.
    void connecttodatabase(const QString& database);
    void Toolbar11_DropDownMenuAction(QToolButton* item, QAction* menuitem);

    // Where the window's connection reaches its server (over a tunnel: 127.0.0.1 and the tunnel's
    // local port), and a second connection there on database (none when empty), connect
    // attempted; the caller checks isConnected(). The database list, adding and dropping a
    // database and the users page use it, so none of them ever falls back to a default port.
    ServerAddress serveraddress() const;
    ServerPtr secondconnection(const QString& database = {}) const;

    // ==== Stand-ins, until their subsystems are built ==========================================
    // The least of the toolbar, the content, query, structure, users and relationships pages that
    // the connection set-up fills. Each keeps the name (and objectName) of the control it stands
    // for, so the real control replaces it in place; the members below are those the connection
    // code reads and writes.
    class ContentGrid : public QTableWidget {
    public:
        using QTableWidget::QTableWidget;
        qint32 editrow = 0;
        qint32 editcolumn = 0;
        qint32 focusrow = -1;
        QString lastwhere;
        bool limitingfields = false;
        // Empties the rows; the columns and their headings stay.
        void deleteallrows();
    };
    class FieldList : public QTableWidget {
    public:
        using QTableWidget::QTableWidget;
        qint32 editrow = 0;
        qint32 editcol = 0;
    };

    QToolBar* Toolbar11 = nullptr;
    QToolButton* ToolItem2 = nullptr;  // the database button; its menu lists the databases
    QAction* ToolItem5 = nullptr;      // the connection indicator
    QImage menudbpopupPic;
    // Draws the database button's picture with name on it and makes it the button's icon.
    void reDrawMenuDBpopupPic(const QString& name);

    // Content page.
    QComboBox* PopupMenu1 = nullptr;   // the table chooser
    void PopupMenu1_Change();
    qint32 parameterub = 0;            // the last search row
    QList<QComboBox*> PopupMenu2;      // search rows: field
    QList<QComboBox*> PopupMenu3;      // search rows: comparator
    QList<QLineEdit*> EditField1;      // search rows: value
    // Removes the search rows below the first and clears the first.
    void clearsearchrows();
    QPushButton* PushButton5 = nullptr;
    QLabel* StaticText24 = nullptr;
    ContentGrid* Contentlistbox = nullptr;
    QToolButton* Canvas521 = nullptr;  // "Limit columns for recordset"; checked is pressed

    // Custom query page.
    QComboBox* PopupMenu4 = nullptr;   // the favourites popup
    QComboBox* PopupMenu5 = nullptr;   // the history popup

    // Structure page.
    QTableWidget* ListBox3 = nullptr;  // the table list: two heading rows, the name in column 1
    FieldList* ListBox4 = nullptr;

    // Users page.
    QListWidget* ListBox6 = nullptr;   // the accounts
    QListWidget* ListBox7 = nullptr;   // the databases
    bool canaccessusertable = false;
    void showusers();
    void setcurrentuser();

    // Relationships page.
    QComboBox* PopupMenu8 = nullptr;   // the table filter
    QListWidget* ListBox1 = nullptr;   // the relationships
    QLabel* StaticText25 = nullptr;
    void getrelationships();
    bool checkforrelationshipstable();
    // ==== End of stand-ins =====================================================================

    // --- Attachments ---------------------------------------------------------------------------
    // Subsystems add to these; each runs in the order added.
    std::vector<std::function<void()>> openHooks;     // at Open, before the connection request
    std::vector<std::function<void()>> closeHooks;    // at Close, before the connection closes
    std::vector<std::function<void()>> enablingHooks; // in the window's menu-enabling event
    // Fields that Edit > Cut and Edit > Clear act on when they have the focus.
    QList<QPointer<QWidget>> cutClearFields;

    void enableMenuItems() override;

    void _EditCut_Action();
    void _EditClear_Action();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildStandIns();
    void Event_Close();
    bool closed_ = false;
};

} // namespace varo
