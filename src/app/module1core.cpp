/*
 * Tests ranges and places dialogs by plain arithmetic; a dialog wider than the main window can
 * start left of it.
 */
#include "app/module1core.h"

namespace varo::Module1 {

bool isbetween(qint32 x, qint32 a, qint32 b) { return (a <= x && x <= b) || (b <= x && x <= a); }

void mysqlwritetoconsole(const QString&) {}

QPoint dialogposition(const QRect& mainWindow, int dialogWidth) {
    const double left = mainWindow.left() + mainWindow.width() / 2.0 - dialogWidth / 2.0;
    return QPoint(static_cast<int>(left), mainWindow.top());
}

} // namespace varo::Module1
