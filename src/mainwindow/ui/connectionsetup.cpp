// The main window's set-up once its connection is open, the toolbar's sign of a connection
// through the SSH tunnel, and the lists of the current database's tables.
#include "app/prefsmodule.h"
#include "app/ui/resources.h"
#include "app/ui/tablebrowsermenu.h"
#include "connection/serverinfo.h"
#include "controls/ui/toolbar1.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"

#include <QIcon>
#include <QPixmap>
#include <QStackedWidget>
#include <QTimer>

namespace varo {

double TableBrowser::getMySQLversion() { return readServerVersion(mysqldb.get()); }

void TableBrowser::opentheconnection() {
    // The set-up holds the main thread while it talks to the server, so the wheel is painted at
    // once after each long step rather than when the event loop next gets a turn.
    ContentPageInterface* content = contentPage();
    auto paintBusy = [content] {
        if (content) content->paintBusy();
    };
    if (content) content->showBusy(true);

    versionasreal = getMySQLversion();
    paintBusy();
    for (const auto& hook : accountHooks) {
        hook();
        paintBusy();
    }

    const QString database = checked(mysqldb)->DatabaseName;
    if (SSHShell) {
        setWindowTitle(connectedTitle(mysqlcurrentuser, SSH_Host, database));
        showTunnelConnected();
    } else {
        setWindowTitle(connectedTitle(mysqlcurrentuser, dbhost, database));
    }

    propagatetablenames();
    paintBusy();

    if (content) content->forgetEditPosition();
    lasttabnumber = TabPanel1->currentIndex();

    // "Refresh Databases" has something to refresh from now on.
    menuHandlers().add(QStringLiteral("DatabasesRefreshDatabases"), [this] { _DatabasesRefreshDatabases_Action(); });
    TableBrowserMenu::instance()->scheduleUpdate();
    loaddatabases();

    for (const auto& hook : setUpHooks) hook();
    paintBusy();

    if (Prefsmodule.limitqueryresult && Prefsmodule.loadrecsimmediately && content)
        content->showAutoLoading(QString::number(Prefsmodule.querylimit));

    Timer2->setSingleShot(false);
    Timer2->start();
    connectionchanged();
    windowopen = true;
}

void TableBrowser::showTunnelConnected() {
    ToolItem5->setText(QStringLiteral("SSH Connected"));
    if (const QImage* oval = greenOval()) ToolItem5->setIcon(QIcon(QPixmap::fromImage(*oval)));
}

// The three lists of the current database's tables: the content page's table chooser, the
// structure page's table list and the relationships page's filter. They are rebuilt together
// from one request, so they always list the same tables in the same order.
void TableBrowser::propagatetablenames() {
    const std::optional<QStringList> tables = tableNames(*checked(mysqldb));
    // A request that failed is not an empty database: the lists keep what they showed.
    if (!tables) return;

    for (const auto& hook : tablesListedHooks) hook(*tables);
    // The content page's chooser starts as for a choice of "Table Name".
    if (ContentPageInterface* content = contentPage()) content->listTables(*tables);
}


} // namespace varo
