// The main window's set-up once its connection is open.
#include "app/prefsmodule.h"
#include "app/ui/tablebrowsermenu.h"
#include "connection/serverinfo.h"
#include "connection/ui/indicator.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/popuplistbox.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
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
        showTunnelConnected(*this);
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

} // namespace varo
