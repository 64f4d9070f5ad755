// The main window's set-up once its connection is open, and the query page's two popups.
#include "app/connectionfavorite.h"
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

void TableBrowser::loadlast20() {
    for (qsizetype i = 1; i < Prefsmodule.last20queries.size(); ++i) PopupMenu5->addItem(Prefsmodule.last20queries.at(i));
}

void TableBrowser::loadqueryfavorites() {
    // A query favourite is its name, "|", its query text, in the favourites' "|" format (a "|"
    // inside the name stays in the name).
    for (qsizetype i = 1; i < Prefsmodule.customqueryfavs.size(); ++i)
        PopupMenu4->addItem(ConnectionFavorite::field(Prefsmodule.customqueryfavs.at(i), 1));
}

} // namespace varo
