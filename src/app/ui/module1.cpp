#include "app/ui/module1.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace varo::Module1 {

void placedialog(QWidget* dialog, const QWidget* mainWindow) {
    if (!dialog || !mainWindow) return;
    // Both edges are those of the content areas, as a window's left and top are everywhere
    // else in the program.
    const QPoint at = dialogposition(mainWindow->geometry(), dialog->width());
    dialog->setGeometry(QRect(at, dialog->size()));
}

void centreover(QWidget* window, const QWidget* mainWindow) {
    if (!window || !mainWindow) return;
    QRect at(QPoint(0, 0), window->size());
    at.moveCenter(mainWindow->geometry().center());
    // A window taller or wider than its main window still opens with its top left on the screen.
    if (const QScreen* screen = mainWindow->screen()) {
        const QRect room = screen->availableGeometry();
        at.moveLeft(std::max(room.left(), std::min(at.left(), room.right() + 1 - at.width())));
        at.moveTop(std::max(room.top(), std::min(at.top(), room.bottom() + 1 - at.height())));
    }
    window->setGeometry(at);
}

} // namespace varo::Module1
