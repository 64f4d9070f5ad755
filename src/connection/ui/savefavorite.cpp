#include "app/connectionfavorite.h"
#include "app/prefsmodule.h"
#include "app/ui/resources.h"
#include "connection/ui/connectionattach.h"
#include "mainwindow/ui/programprefshost.h"
#include "mainwindow/ui/tablebrowser.h"

namespace varo {

bool _FileSaveConnectiontoFavorites_Action(TableBrowser& window) {
    // Before its first connect attempt a window has nothing to save.
    if (!window.mysqldb) return true;
    const MySQLCommunityServer& db = *window.mysqldb;
    // Named after the database; over a tunnel this is its local end (127.0.0.1 and its port).
    Prefsmodule.connections.append(ConnectionFavorite::join(
        {db.DatabaseName, db.Host, db.UserName, db.Password, QString::number(db.Port), db.DatabaseName}));
    Prefsmodule.savepreferences(programPrefsHost());
    playDing(Prefsmodule.dontding);
    return true;
}

} // namespace varo
