// The main window's set-up once its connection is open, the toolbar's sign of a connection
// through the SSH tunnel, and the lists of the current database's tables.
#include "app/prefsmodule.h"
#include "app/ui/resources.h"
#include "app/ui/tablebrowsermenu.h"
#include "connection/serverinfo.h"
#include "platform/statementworker.h"
#include "controls/ui/toolbar1.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"

#include <QIcon>
#include <QPixmap>
#include <QStackedWidget>
#include <QTimer>

#include <memory>
#include <optional>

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

    // A database of tens of thousands of tables takes the server a while to list: the names are
    // read off the main thread and fill the lists when they come. Without a database there is
    // nothing to list, and the lists keep what they show.
    if (!database.isEmpty()) propagatetablenamesInBackground();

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
    // What a background read still brings is older than this.
    ++tableNamesToken_;
    tableNamesPending_ = false;
    const std::optional<QStringList> tables = tableNames(*checked(mysqldb));
    // A request that failed is not an empty database: the lists keep what they showed.
    if (!tables) return;
    showtablenames(*tables);
}

void TableBrowser::showtablenames(const QStringList& tables) {
    for (const auto& hook : tablesListedHooks) hook(tables);
    // The content page's chooser starts as for a choice of "Table Name".
    if (ContentPageInterface* content = contentPage()) content->listTables(tables);
}

void TableBrowser::addtablename(const QString& table) {
    for (const auto& hook : tableAddedHooks) hook(table);
    if (ContentPageInterface* content = contentPage()) content->addTable(table);
}

namespace {

// Reads the names over a connection of its own, made on the worker: the window's connection
// runs one statement at a time, and the statements the window sends next on the main thread
// would otherwise wait for the names. The names are made text on the worker too, into names,
// which the answer reads once the worker has ended.
using SharedNames = std::shared_ptr<std::optional<QStringList>>;

class TableNamesThread : public PreemptiveThreadRB {
public:
    TableNamesThread(ServerAddress address, QString database, quint64 token, SharedNames names)
        : PreemptiveThreadRB(nullptr, QByteArrayLiteral("SHOW TABLES"), token), address_(std::move(address)),
          database_(std::move(database)), names_(std::move(names)) {}

protected:
    Outcome body() override {
        const ServerPtr db = connectTo(address_, database_);
        Outcome answer;
        if (!db->isConnected()) {
            answer.errorText = db->ErrorMessage();
            return answer;
        }
        answer = db->run(QByteArrayView(querystring()));
        *names_ = firstColumnNames(answer);
        answer.records.reset();
        return answer;
    }

private:
    ServerAddress address_;
    QString database_;
    SharedNames names_;
};

// Hands the worker's answer to the window that asked, once, on the main thread; it goes with
// the window, and an answer for a window that is gone goes nowhere.
class TableNamesAnswer : public CompletionTimerThreadRB {
public:
    TableNamesAnswer(PreemptiveThreadRB* task, QObject* window, std::function<void(const Outcome&)> done)
        : CompletionTimerThreadRB(task, window), done_(std::move(done)) {}

protected:
    void Run() override {
        done_(outcome());
        deleteLater();
    }

private:
    std::function<void(const Outcome&)> done_;
};

} // namespace

void TableBrowser::propagatetablenamesInBackground() {
    const quint64 token = ++tableNamesToken_;
    tableNamesPending_ = true;
    // The tables listed so far belong to what the window showed before; until the answer comes
    // there is nothing of this database to choose.
    showtablenames({});
    auto names = std::make_shared<std::optional<QStringList>>();
    auto* task = new TableNamesThread(serveraddress(), checked(mysqldb)->DatabaseName, token, names);
    new TableNamesAnswer(task, this, [this, token, names](const Outcome&) {
        if (token != tableNamesToken_) return;
        tableNamesPending_ = false;
        // A failed read leaves the lists empty, as a database whose tables cannot be listed.
        if (*names) showtablenames(**names);
    });
    task->begin();
}

} // namespace varo
