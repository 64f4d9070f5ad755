// The server's databases (the database button's menu and dblist, and for the pages that list
// them too, databasesListedHooks) and switching the window from one database to another.
#include "connection/serverinfo.h"
#include "controls/ui/toolbar1.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace varo {

void TableBrowser::loaddatabases() {
    const QString current = mysqldb ? mysqldb->DatabaseName : QString();
    // The list comes over a connection of its own without a database, so it lists what the
    // account may see whatever the window's own connection is doing.
    ServerPtr lister = secondconnection();
    if (!lister->isConnected()) return;
    const std::optional<QStringList> names = databaseNames(*lister);
    if (!names) return;
    if (names->isEmpty()) {
        MsgBox(QStringLiteral("You have no privileges on any databases on this server."), this);
        return;
    }

    auto* menu = new QMenu(ToolItem2);
    for (const auto& hook : databasesListedHooks) hook(*names);
    dblist = QStringList{QString()};
    for (const QString& name : *names) {
        // An "&" in a name is a literal, not a mnemonic; the switch takes the name from data().
        QAction* item = menu->addAction(QString(name).replace(u'&', QStringLiteral("&&")));
        item->setData(name);
        dblist << name;
        if (!current.isEmpty() && current.compare(name, Qt::CaseInsensitive) == 0) {
            reDrawMenuDBpopupPic(current);
            propagatetablenames();
        }
    }
    connect(menu, &QMenu::triggered, this, [this](QAction* picked) { Toolbar11_DropDownMenuAction(ToolItem2, picked); });
    if (QMenu* previous = ToolItem2->menu()) previous->deleteLater();
    ToolItem2->setMenu(menu);
}

void TableBrowser::_DatabasesRefreshDatabases_Action() { loaddatabases(); }

void TableBrowser::Toolbar11_DropDownMenuAction(QToolButton* item, QAction* menuitem) {
    if (!menuitem) return;
    const QString name = menuitem->data().isValid() ? menuitem->data().toString() : menuitem->text();
    const QString current = mysqldb ? mysqldb->DatabaseName : QString();
    if (name.compare(current, Qt::CaseInsensitive) == 0) return;
    connecttodatabase(name);
}

void TableBrowser::connecttodatabase(const QString& database) {
    if (!windowopen) return;
    if (!database.isEmpty()) {
        ServerPtr db = connectTo(serveraddress(), database);
        if (!db->isConnected()) {
            // The window stays on the database it had, connection, lists and content page alike;
            // the user learns why the server refused.
            Beep();
            MsgBox(db->ErrorMessage(), this);
            return;
        }
        // A worker still running a statement on the old connection keeps it until it ends.
        mysqldb = db;
        const QString host = SSHShell ? (dbShellhost.isEmpty() ? SSH_Host : dbShellhost) : dbhost;
        setWindowTitle(switchedTitle(mysqlcurrentuser, host, mysqldb->DatabaseName));
        if (SSHShell) showTunnelConnected();
        propagatetablenames();
        connectionchanged();
    }

    if (ContentPageInterface* content = contentPage()) content->databaseSwitched();

    reDrawMenuDBpopupPic(mysqldb ? mysqldb->DatabaseName : QString());
    update();
}

} // namespace varo
