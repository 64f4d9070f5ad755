/*
 * Runs the single text field that edits one grid cell at a time, linked to its grid through
 * parentlistbox and to its cell through parentrow and parentcolumn. Qt's text, focus and key
 * events come in through the overrides and the textChanged connection, and leave through the
 * Event_ methods as calls on the grid. Two flags steer this: filling_ marks text set by filltext,
 * and focused_ marks an edit the grid has been told about. So parentlistbox, parentrow and
 * parentcolumn have to name the new cell before takefocus raises its got-focus; with no grid set,
 * the Event_ methods tell nobody.
 */
#include "controls/ui/listboxcanvaseditcell.h"

#include "controls/ui/listboxcanvas.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace varo {

listboxcanvaseditcell::listboxcanvaseditcell(QWidget* parent) : QLineEdit(parent) {
    // textChanged also fires for setText, so a text set by code counts as an edit unless it comes
    // through filltext. The signal arrives before setText returns, which is why raising filling_
    // around that one call is enough.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!filling_) Event_TextChange();
    });
}

listboxcanvaseditcell::~listboxcanvaseditcell() = default;

void listboxcanvaseditcell::setcontentpagelayout() {
    setGeometry(11, 110, 80, 18);
    hide();
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    QFont f = font();
    f.setPixelSize(11);
    f.setBold(false);
    f.setItalic(false);
    setFont(f);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setEnabled(true);
    setReadOnly(false);
    homeleft = 46;
    hometop = 143;
}

void listboxcanvaseditcell::filltext(const QString& text) {
    filling_ = true;
    setText(text);
    filling_ = false;
}

void listboxcanvaseditcell::park() {
    hide();
    // homeleft and hometop are window coordinates, but move wants the parent's. With home (46,
    // 143) and a parent whose corner lies at (20, 30) in the window, the field moves to (26, 113).
    // A parent that is itself the window needs no conversion.
    QPoint home(homeleft, hometop);
    if (parentWidget() && parentWidget() != window()) home = parentWidget()->mapFrom(window(), home);
    move(home);
}

void listboxcanvaseditcell::Event_GotFocus() {
    if (parentlistbox) parentlistbox->passalongCellGotFocus(parentrow, parentcolumn);
}

void listboxcanvaseditcell::Event_TextChange() {
    if (!parentlistbox) return;
    // The cell is written before the grid passes the change along, so a handler that reads the
    // cell finds the new text.
    parentlistbox->setcell(parentrow, parentcolumn, text());
    parentlistbox->passalongtextchangefromeditcell(parentrow, parentcolumn);
}

void listboxcanvaseditcell::Event_LostFocus() {
    listboxcanvasClass* grid = parentlistbox;
    if (grid) {
        // Every typed change is already in the cell; this catches a cell that other code changed
        // while the field was open.
        if (grid->cell(parentrow, parentcolumn).compare(text(), Qt::CaseInsensitive) != 0) {
            grid->setcell(parentrow, parentcolumn, text());
            grid->change()->recordwasedited = true;
        }
    }
    park();
    // Told last, after the field is hidden and moved: a handler that opens the field on another
    // cell would otherwise have it parked again straight away.
    if (grid) grid->passalonglostfocus(parentrow, parentcolumn);
}

bool listboxcanvaseditcell::Event_KeyDown(const QString& key) {
    // Without a grid the answer is false, and the key goes on to the ordinary line editing.
    return parentlistbox ? parentlistbox->passalongcellkeydownfromeditcell(parentrow, parentcolumn, key) : false;
}

QString listboxcanvaseditcell::keytext(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QString(QChar(9));
    case Qt::Key_Return: return QString(QChar(13));
    case Qt::Key_Enter: return QString(QChar(3));
    case Qt::Key_Backspace: return QString(QChar(8));
    case Qt::Key_Escape: return QString(QChar(27));
    case Qt::Key_Delete: return QString(QChar(127));
    case Qt::Key_Left: return QString(QChar(28));
    case Qt::Key_Right: return QString(QChar(29));
    case Qt::Key_Up: return QString(QChar(30));
    case Qt::Key_Down: return QString(QChar(31));
    case Qt::Key_Home: return QString(QChar(1));
    case Qt::Key_End: return QString(QChar(4));
    case Qt::Key_PageUp: return QString(QChar(11));
    case Qt::Key_PageDown: return QString(QChar(12));
    default: break;
    }
    return event->text();
}

bool listboxcanvaseditcell::event(QEvent* event) {
    // Tab would move the focus before the key reaches the field; the grid's window decides first.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void listboxcanvaseditcell::takefocus() {
    // Opened on the next cell while it still has the focus (Tab): that is a new cell's focus too.
    if (hasFocus() && focused_) Event_GotFocus();
    else setFocus(Qt::OtherFocusReason);
}

void listboxcanvaseditcell::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // The window coming back to the front does not start the same edit again.
    if (focused_) return;
    // Set before the grid is told, so that a handler calling takefocus on the focused field gets a
    // got-focus raised directly.
    focused_ = true;
    Event_GotFocus();
}

void listboxcanvaseditcell::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Another window in front, or a menu open, leaves the edit where it is.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    if (!focused_) return;
    // Cleared before Event_LostFocus, because hiding the field there can bring another focus-out;
    // that one then finds no open edit and returns.
    focused_ = false;
    Event_LostFocus();
}

void listboxcanvaseditcell::keyPressEvent(QKeyEvent* event) {
    const QString key = keytext(event);
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!key.isEmpty() && !command && Event_KeyDown(key)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // event() reports Tab and Backtab as handled whatever happens here, so a Tab the grid
        // declined has to move the focus from this place or it would do nothing.
        focusNextPrevChild(event->key() == Qt::Key_Tab);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace varo
