#pragma once
// The main window: one server connection, shown in five pages. The frame holds the window's
// state, its layout and the routing of its menu commands; each subsystem attaches its own
// handlers and pages to it from its own folder.
#include "app/ui/tablebrowsermenu.h"
#include "platform/mysqlserver.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QStackedWidget;
class QTimer;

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
    void propagatetablenames();
    void loaddatabases();
    void loadlast20();
    void loadqueryfavorites();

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
    void Event_Close();
    bool closed_ = false;
};

} // namespace varo
