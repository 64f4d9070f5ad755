// The three lists of the current database's tables: the content page's table chooser, the
// structure page's table list and the relationships page's filter. They are rebuilt together
// from one request, so they always list the same tables in the same order.
#include "connection/serverinfo.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"


namespace varo {

void TableBrowser::propagatetablenames() {
    const std::optional<QStringList> tables = tableNames(*checked(mysqldb));
    // A request that failed is not an empty database: the lists keep what they showed.
    if (!tables) return;

    for (const auto& hook : tablesListedHooks) hook(*tables);
    // The content page's chooser starts as for a choice of "Table Name".
    if (ContentPageInterface* content = contentPage()) content->listTables(*tables);
}

} // namespace varo
