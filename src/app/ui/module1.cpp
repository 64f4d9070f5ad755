#include "app/ui/module1.h"

namespace varo::Module1 {

void placedialog(QWidget* dialog, const QWidget* mainWindow) {
    if (!dialog || !mainWindow) return;
    // Both edges are those of the content areas, as a window's left and top are everywhere
    // else in the program.
    const QPoint at = dialogposition(mainWindow->geometry(), dialog->width());
    dialog->setGeometry(QRect(at, dialog->size()));
}

} // namespace varo::Module1
