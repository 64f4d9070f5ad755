/*
 * Sends the keys of a list's edit cell through Event_KeyDown first: true ends the key there, false
 * leaves it to QLineEdit.
 */
#include "controls/ui/rpeditcell.h"

#include "controls/ui/popuplistbox.h"

#include <QApplication>
#include <QKeyEvent>

namespace varo {

using namespace popuplist;

rpeditcell::rpeditcell(QWidget* parent) : QLineEdit(parent) {}

bool rpeditcell::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt's own event handling would spend a plain Tab on moving the focus, so it goes straight
        // to keyPressEvent here. With Ctrl, Alt or Shift it keeps that handling.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void rpeditcell::keyPressEvent(QKeyEvent* event) {
    if (Event_KeyDown(keyText(event))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool rpeditcell::Event_KeyDown(const QString& key) {
    switch (classifyKey(key)) {
    case Key::Tab:
        if (parentlistbox) parentlistbox->movetonextcell(parentrow, parentcolumn);
        hide();
        return true;
    case Key::Return:
    case Key::Enter:
        // The focus goes first, as its loss makes the owner write the text back; the list's
        // editrow and editcol are reset after that.
        clearKeyboardFocus();
        if (parentlistbox) {
            parentlistbox->setListIndex(-1);
            parentlistbox->editrow = -1;
            parentlistbox->editcol = -1;
        }
        // QLineEdit still gets the key and can raise returnPressed.
        return false;
    default: return false;
    }
}

} // namespace varo
