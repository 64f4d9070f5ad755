#include "servertools/ui/servertoolbuttons.h"

#include "customquery/ui/querypage.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"
#include "servertools/toolstatements.h"
#include "servertools/ui/popupchoice.h"

#include <QComboBox>
#include <QEventLoop>
#include <QPointer>

#include <thread>

namespace varo {

namespace {

// The tools that need a chosen database say so and stop without one.
bool databasechosen(TableBrowser& window) {
    if (window.mysqldb && !window.mysqldb->DatabaseName.isEmpty()) return true;
    MsgBox(QStringLiteral("Please connect to a database first..."), &window);
    return false;
}

// One statement run off the main thread while the window goes on painting; the user's input
// waits, as the command runs to its end. The outcome is empty when the window went meanwhile.
std::optional<Outcome> runpainting(TableBrowser& window, const QByteArray& statement) {
    ServerPtr db = window.mysqldb;
    if (!db) return std::nullopt;
    QPointer<TableBrowser> alive(&window);
    QEventLoop loop;
    Outcome outcome;
    std::thread worker([&] {
        outcome = db->run(QByteArrayView(statement));
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (!alive) return std::nullopt;
    return outcome;
}

void bulkcommand(TableBrowser& window, const QString& item) {
    const QStringList tables = window.mysqldb->TableSchema();
    if (tables.isEmpty()) return;
    QPointer<TableBrowser> alive(&window);
    QueryPage& page = QueryPage::in(window);
    page.showBusy(true);
    QList<BulkFailure> failed;
    for (const QString& table : tables) {
        const std::optional<QByteArray> statement = bulkTableStatement(item, table);
        if (!statement) return;
        const std::optional<Outcome> outcome = runpainting(window, *statement);
        if (!alive || !outcome) return;
        if (std::optional<QString> reason = maintenanceFailure(*outcome)) failed.append({table, std::move(*reason)});
    }
    page.showBusy(false);
    MsgBox(bulkOutcomeMessage(item, failed), &window);
}

} // namespace

void handoffquery(TableBrowser& window, const QByteArray& statement) {
    QueryPage& page = QueryPage::in(window);
    page.placeQuery(QString::fromUtf8(statement));
    page.runQuery();
}

void Canvas21_MouseUp(TableBrowser& window) {
    if (databasechosen(window)) handoffquery(window, "SHOW PROCESSLIST");
}

void Canvas22_MouseUp(TableBrowser& window) {
    if (databasechosen(window)) handoffquery(window, "SHOW VARIABLES");
}

void Canvas38_MouseUp(TableBrowser& window) { handoffquery(window, "SHOW PRIVILEGES"); }

void Canvas20_MouseUp(TableBrowser& window) {
    const std::optional<QString> thread = QueryPage::in(window).selectedResultCell(0);
    // Only a whole number goes into KILL: a row of some other result names no thread.
    const std::optional<QByteArray> kill = thread ? killStatement(*thread) : std::nullopt;
    if (!kill) {
        MsgBox(QStringLiteral("Hey, pick a thread first"), &window);
        return;
    }
    handoffquery(window, *kill);
}

void Canvas71_MouseUp(TableBrowser& window) {
    if (!databasechosen(window)) return;
    const QStringList items = flushItems();
    const std::optional<int> chosen = chooseFromPopup(window, items);
    if (chosen && *chosen >= 0 && *chosen < items.size()) handoffquery(window, items.at(*chosen).toUtf8());
}

void Canvas23_MouseUp(TableBrowser& window) {
    if (!databasechosen(window)) return;
    const QStringList items = maintenanceItems();
    const std::optional<int> chosen = chooseFromPopup(window, items);
    if (!chosen || *chosen < 0 || *chosen >= items.size()) return;
    const QString item = items.at(*chosen);
    if (actsOnEveryTable(item)) {
        bulkcommand(window, item);
        return;
    }
    // The tables as the content page's chooser was last filled, without its "Table Name".
    const QStringList tables = window.contentPage() ? window.contentPage()->tableNames() : QStringList();
    if (tables.isEmpty()) return;
    const std::optional<int> table = chooseFromPopup(window, tables);
    if (table && *table >= 0 && *table < tables.size()) handoffquery(window, oneTableStatement(item, tables.at(*table)));
}

void bindServerToolButtons(TableBrowser& window) {
    TableBrowser* w = &window;
    // The tools sit on the query page, which comes with them when they attach first.
    QueryPage& page = QueryPage::make(window);
    using Tool = QueryPage::ServerTool;
    const std::pair<Tool, void (*)(TableBrowser&)> tools[] = {
        {Tool::ShowThreads, &Canvas21_MouseUp}, {Tool::Variables, &Canvas22_MouseUp}, {Tool::Privileges, &Canvas38_MouseUp},
        {Tool::KillThread, &Canvas20_MouseUp}, {Tool::Flush, &Canvas71_MouseUp}, {Tool::TablePerformance, &Canvas23_MouseUp},
    };
    for (const auto& [tool, handler] : tools) page.onTool(tool, [w, handler] { handler(*w); });
}

} // namespace varo
