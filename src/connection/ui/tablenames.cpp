// The three lists of the current database's tables: the content page's table chooser, the
// structure page's table list and the relationships page's filter. They are rebuilt together
// from one request, so they always list the same tables in the same order.
#include "connection/serverinfo.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace varo {

void TableBrowser::propagatetablenames() {
    const std::optional<QStringList> tables = tableNames(*checked(mysqldb));
    // A request that failed is not an empty database: the lists keep what they showed.
    if (!tables) return;

    // The chooser's change handling runs once, below, as for a user's choice; the rebuild itself
    // must not trigger it on every row.
    const QSignalBlocker chooserQuiet(PopupMenu1);
    PopupMenu1->clear();
    ListBox3->clearContents();
    ListBox3->setRowCount(0);
    auto setCell = [this](int row, int column, const QString& text) {
        ListBox3->setItem(row, column, new QTableWidgetItem(text));
    };
    ListBox3->setRowCount(2);
    setCell(0, 0, QStringLiteral("TABLES"));
    setCell(1, 0, QString());
    PopupMenu8->clear();
    if (tables->isEmpty()) return;

    PopupMenu1->addItem(QStringLiteral("Table Name"));
    PopupMenu8->addItem(QStringLiteral("View All"));
    for (const QString& name : *tables) {
        PopupMenu1->addItem(name);
        PopupMenu8->addItem(name);
        const int row = ListBox3->rowCount();
        ListBox3->insertRow(row);
        setCell(row, 0, QString());
        setCell(row, 1, name);
    }
    PopupMenu8->setCurrentIndex(-1);
    PopupMenu1->setCurrentIndex(0);
    PopupMenu1_Change();
    setCell(0, 0, QStringLiteral("TABLES (%1)").arg(ListBox3->rowCount() - 2));
}

} // namespace varo
