// The server's databases (the database button's menu and dblist, and for the pages that list
// them too, databasesListedHooks) and switching the window from one database to another.
#include "connection/serverinfo.h"
#include "controls/ui/toolbar1.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QProxyStyle>
#include <QToolButton>

namespace varo {

namespace {

// The application's style, but with menus that scroll.
class ScrollingMenuStyle : public QProxyStyle {
public:
    ScrollingMenuStyle() : QProxyStyle(QApplication::style()->name()) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override {
        if (hint == SH_Menu_Scrollable) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// The database button's menu. A server may hold thousands of databases, far more rows than a
// screen is high: a plain menu spreads them into columns past the screen's edge, where they cannot
// be chosen. This one scrolls, Home and End go to the first and the last name, and typing the
// first letters of a name goes to it.
class DatabaseMenu : public QMenu {
public:
    explicit DatabaseMenu(QWidget* parent) : QMenu(parent) {
        auto* style = new ScrollingMenuStyle;
        style->setParent(this);
        setStyle(style);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const QList<QAction*> items = actions();
        if (!items.isEmpty() && (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) && !e->modifiers()) {
            setActiveAction(e->key() == Qt::Key_Home ? items.first() : items.last());
            return;
        }
        const QString typed = e->text();
        const bool typing = !typed.isEmpty() && typed.at(0).isPrint() &&
                            !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // A space starts no search: on its own it chooses the highlighted name.
        if (!typing || (typed == QLatin1String(" ") && !searching())) {
            QMenu::keyPressEvent(e);
            return;
        }
        if (!searching()) search_.clear();
        lastKey_.start();
        search_ += typed;
        QAction* found = startingWith(search_);
        // A letter that continues no name starts a new search of its own.
        if (!found && search_ != typed) found = startingWith(search_ = typed);
        if (found) setActiveAction(found);
    }

private:
    bool searching() const {
        return !search_.isEmpty() && lastKey_.isValid() && lastKey_.elapsed() < QApplication::keyboardInputInterval();
    }
    QAction* startingWith(const QString& start) const {
        for (QAction* item : actions())
            if (item->data().toString().startsWith(start, Qt::CaseInsensitive)) return item;
        return nullptr;
    }

    QString search_;
    QElapsedTimer lastKey_;
};

} // namespace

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

    auto* menu = new DatabaseMenu(ToolItem2);
    for (const auto& hook : databasesListedHooks) hook(*names);
    dblist = QStringList{QString()};
    for (const QString& name : *names) {
        // An "&" in a name is a literal, not a mnemonic; the switch takes the name from data().
        QAction* item = menu->addAction(QString(name).replace(u'&', QStringLiteral("&&")));
        item->setData(name);
        dblist << name;
        if (!current.isEmpty() && current.compare(name, Qt::CaseInsensitive) == 0) {
            reDrawMenuDBpopupPic(current);
            // Read off the main thread, as after a switch; a read already on its way (the set-up's
            // own) serves.
            if (!tableNamesPending_) propagatetablenamesInBackground();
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
        propagatetablenamesInBackground();
        connectionchanged();
    }

    if (ContentPageInterface* content = contentPage()) content->databaseSwitched();

    reDrawMenuDBpopupPic(mysqldb ? mysqldb->DatabaseName : QString());
    update();
}

} // namespace varo
