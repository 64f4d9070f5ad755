/*
 * Runs a modal menu of the given strings; actions are added in list order, so an action's position
 * is its item's index.
 */
#include "servertools/ui/popupchoice.h"

#include "mainwindow/ui/tablebrowser.h"

#include <QCursor>
#include <QMenu>

namespace varo {

std::optional<int> chooseFromPopup(TableBrowser& window, const QStringList& items) {
    QMenu menu(&window);
    for (const QString& t : items) menu.addAction(t);
    QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen) return std::nullopt;
    return int(menu.actions().indexOf(chosen));
}

} // namespace varo
