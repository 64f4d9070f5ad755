/*
 * Runs the sheet in which one long value is read, edited, converted and handed back to the grid.
 * An opener goes through open, which sets Module1::pwindow before instance builds the window,
 * because Event_Open takes its main window from there. filltext then puts a text into the area and
 * records in value_ what that text stands for; the two conversion buttons go through it again. OK
 * passes value_, target_ and the current text to handback. One static slot holds the open window,
 * and both done and the destructor clear it.
 */
#include "cellviewer/ui/tableviewereditor1.h"
#include "content/ui/contentpage.h"

#include "app/ui/module1.h"
#include "app/ui/resources.h"
#include "cellviewer/ui/viewercanvas.h"
#include "cellviewer/viewerrules.h"
#include "content/ui/gridediting.h"
#include "controls/ui/drawnpicture.h"
#include "controls/ui/listboxcanvas.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "platform/ui/interfacelook.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace varo {

namespace {

// A QPointer, so the slot reads null once the window is destroyed, even when its parent deletes it
// without done having run.
QPointer<tableviewereditor1>& openwindow() {
    static QPointer<tableviewereditor1> slot;
    return slot;
}

void setpixelsize(QWidget* w, int pixels) {
    QFont f = w->font();
    f.setPixelSize(pixels);
    w->setFont(f);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would
    // then take the Enter key away from OK.
    b->setAutoDefault(false);
    setpixelsize(b, 11);
    return b;
}

// A cursor's selection as the value's text: the document marks its line breaks as paragraph
// separators.
QString selectedtext(const QTextCursor& cursor) {
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

const QString kMovedMessage = QStringLiteral(
    "The grid has changed since this window opened, and the cell it came from is no longer the one being "
    "edited. The text was not put into the grid.");
const QString kNotBase64Message = QStringLiteral("The text is not Base64, so it was left as it is.");
const QString kNotAPictureMessage = QStringLiteral("The text is not a JPEG picture in Base64, so the text stays on view.");

// The buttons of the left and the right group keep at least this much apart.
constexpr int kButtonGap = 4;

} // namespace

// ---- The text area -------------------------------------------------------------------------------------

viewertextarea::viewertextarea(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QString viewertextarea::text() const {
    // toPlainText would turn no-break spaces into ordinary ones, and the value would come back
    // altered. The raw text keeps them and only needs its block separators turned into line feeds.
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return raw;
}

bool viewertextarea::event(QEvent* event) {
    // Cut, Copy and Paste are the menu's commands, so they act alike on a text that cannot be typed in.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste)) {
            // Returning true without accepting keeps QTextEdit from claiming the key as its own. A
            // shortcut may then take it; otherwise it arrives as an ordinary key press in
            // keyPressEvent.
            event->ignore();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void viewertextarea::keyPressEvent(QKeyEvent* event) {
    // The window's handler sees the key first. Without a handler, or when it returns false, the
    // key goes on to the three menu commands and then to QTextEdit.
    if (KeyDown && KeyDown(event)) {
        event->accept();
        return;
    }
    // The sheet draws no menu bar of its own (the main window's is blocked while it is up), so the
    // editing keys, Shift+Delete and the like among them, reach the menu's items from here.
    const char* item = event->matches(QKeySequence::Cut)     ? "EditCut"
                       : event->matches(QKeySequence::Copy)  ? "EditCopy"
                       : event->matches(QKeySequence::Paste) ? "EditPaste"
                                                             : nullptr;
    if (item) {
        TableBrowserMenu::instance()->choose(QLatin1String(item));
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void viewertextarea::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    if (GotFocus) GotFocus();
}

// ---- The window ------------------------------------------------------------------------------------------

tableviewereditor1::tableviewereditor1(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("tableviewereditor1"));
    setWindowTitle(QString());
    // Narrower than this, the left buttons would run into Cancel and OK.
    setMinimumSize(std::max(kMinWidth, 472 + kButtonGap + 209), kMinHeight);
    resize(kWidth, kHeight);

    StaticText1 = new QLabel(QStringLiteral("Read-Only"), this);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    setpixelsize(StaticText1, 10);
    StaticText1->hide();

    EditField1 = new viewertextarea(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    setpixelsize(EditField1, 12);

    Canvas2 = new viewercanvas(this);
    Canvas2->setObjectName(QStringLiteral("Canvas2"));
    Canvas2->hide();

    PushButton3 = button(this, "PushButton3", QStringLiteral("View Base64 as Jpeg"));
    PushButton6 = button(this, "PushButton6", QStringLiteral("EncodeBase64"));
    PushButton5 = button(this, "PushButton5", QStringLiteral("DecodeBase64"));
    PushButton4 = button(this, "PushButton4", QStringLiteral("View as Text"));
    PushButton2 = button(this, "PushButton2", QStringLiteral("Cancel"));
    PushButton1 = button(this, "PushButton1", QStringLiteral("OK"));
    PushButton1->setDefault(true);

    Canvas1 = new Canvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setBackdrop(needPicture(WINRESIZER(), "WINRESIZER"));
    Canvas1->setCursor(Qt::SizeFDiagCursor);
    // The window moves under the pointer while the handle is dragged: only screen positions
    // stay comparable from one step to the next.
    Canvas1->MouseDown = [this](int x, int y) {
        const QPoint at = Canvas1->mapToGlobal(QPoint(x, y));
        return Canvas1_MouseDown(at.x(), at.y());
    };
    Canvas1->MouseDrag = [this](int x, int y) {
        const QPoint at = Canvas1->mapToGlobal(QPoint(x, y));
        Canvas1_MouseDrag(at.x(), at.y());
    };

    setTabOrder(EditField1, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, PushButton3);
    setTabOrder(PushButton3, PushButton4);
    setTabOrder(PushButton4, PushButton5);
    setTabOrder(PushButton5, PushButton6);

    EditField1->KeyDown = [this](QKeyEvent* e) { return EditField1_KeyDown(e); };
    EditField1->GotFocus = [this] { EditField1_GotFocus(); };
    connect(EditField1, &QTextEdit::textChanged, this, [this] { EditField1_TextChange(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });
    connect(PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Action(); });
    connect(PushButton6, &QPushButton::clicked, this, [this] { PushButton6_Action(); });

    // These names must match the ones viewertextarea::keyPressEvent passes to choose.
    menuHandlers().add(QStringLiteral("EditCut"), [this] { _EditCut_Action(); });
    menuHandlers().add(QStringLiteral("EditCopy"), [this] { _EditCopy_Action(); });
    menuHandlers().add(QStringLiteral("EditPaste"), [this] { _EditPaste_Action(); });

    // The first resize event comes only when the window is shown, but Event_Open measures the text
    // by the area's width before that, so the controls must have their places by now.
    layoutcontrols();
}

tableviewereditor1::~tableviewereditor1() {
    // After done the slot may already hold a newer window, as this one is deleted later; only its
    // own entry may be cleared.
    if (openwindow() == this) openwindow() = nullptr;
}

tableviewereditor1* tableviewereditor1::existing() { return openwindow().data(); }

tableviewereditor1* tableviewereditor1::instance(qint32 mode, const QString& text) {
    // For a window that is already open, mode and text are ignored here; open adjusts the mode
    // itself.
    if (tableviewereditor1* open = existing()) return open;
    auto* window = new tableviewereditor1(Module1::pwindowAs<TableBrowser>());
    // Both are set before Event_Open, which picks the source by editlistbox and takes the text of
    // mode 2 from readonlytext_.
    window->editlistbox = mode;
    window->readonlytext_ = text;
    openwindow() = window;
    try {
        window->Event_Open();
    } catch (...) {
        // The destructor empties the slot again, so the next opening builds a new window instead
        // of finding a half-filled one.
        delete window;
        throw;
    }
    return window;
}

tableviewereditor1* tableviewereditor1::open(TableBrowser& window, qint32 mode) { return open(window, mode, QString()); }

tableviewereditor1* tableviewereditor1::openReadOnly(TableBrowser& window, const QString& text) {
    return open(window, 2, text);
}

tableviewereditor1* tableviewereditor1::open(TableBrowser& window, qint32 mode, const QString& text) {
    if (tableviewereditor1* open = existing(); open && open->parentwindow != &window) {
        // It serves another main window and keeps doing so until it closes.
        Beep();
        open->raise();
        open->activateWindow();
        return open;
    }
    Module1::pwindow = &window;
    // Asked before instance is called, because afterwards existing() finds a window in either
    // case.
    const bool made = !existing();
    tableviewereditor1* viewer = instance(mode, text);
    // An open one keeps its text; its OK follows the latest opener, as the text area does.
    if (!made) viewer->editlistbox = mode;
    viewer->showassheet();
    return viewer;
}

void tableviewereditor1::Event_Open() {
    parentwindow = Module1::pwindowAs<TableBrowser>();
    // Without a main window there is no grid to read and no height to fit to: the sheet stays
    // empty, and resetwindowheight, which would throw, is not reached.
    if (!parentwindow) return;
    followed_ = parentwindow.data();
    followed_->installEventFilter(this);
    switch (editlistbox) {
    case 1: {
        listboxcanvasClass& grid = *ContentPage::in(*parentwindow).rowsGrid();
        // Noted at opening, so that handback can tell on OK whether the grid is still editing this
        // same cell.
        target_ = edittarget(grid.data());
        const int row = grid.editrow();
        const int column = grid.editcolumn();
        filltext(grid.cell(row, column), [&](const QString& shown) { return ViewerValue::cell(grid.data(), row, column, shown); });
        // Bytes that do not read as text show only a part of the value: typing over them would
        // replace what was never shown. The conversions and Paste still work on them.
        if (!readsastext(grid.data(), row, column)) {
            EditField1->setReadOnly(true);
            StaticText1->show();
        }
        break;
    }
    case 2: {
        const QString text = readonlytext_;
        filltext(text, [&](const QString& shown) { return ViewerValue::text(text, shown); });
        EditField1->setReadOnly(true);
        StaticText1->show();
        break;
    }
    // In mode 0 the area stays empty until the opener calls puttext.
    default:
        break;
    }
    // Has to follow the fill, since the height is worked out from the text now in the area.
    resetwindowheight();
    EditField1->setFocus();
    update();
}

void tableviewereditor1::showassheet() {
    // Set before show, as a change of modality has no effect on a window that is already visible.
    setWindowModality(parentwindow ? Qt::WindowModal : Qt::ApplicationModal);
    if (parentwindow) {
        const QRect g = parentwindow->geometry();
        // A main window at x = 100 and 1000 pixels wide places a 693 pixel sheet at 100 + 307 / 2
        // = 253. The top is that of the main window's content, since geometry() leaves out the
        // frame.
        move(g.x() + (g.width() - width()) / 2, g.y());
        // pos() includes the frame, unlike the geometry() used above. eventFilter only takes the
        // difference of two pos() values, so the two are never mixed.
        parentpos_ = parentwindow->pos();
    }
    show();
    activateWindow();
}

void tableviewereditor1::filltext(const QString& text, const std::function<ViewerValue(const QString& shown)>& value) {
    // The value is built from what the area holds afterwards, not from the text given, because the
    // area has its own line ends: "a\r\nb" reads back as "a\nb". Compared with the given text, an
    // untouched value would look edited.
    EditField1->setPlainText(text);
    value_ = value(EditField1->text());
}

void tableviewereditor1::puttext(const QString& text) {
    // The height is left alone; an opener that wants it fitted to the new text calls
    // resetwindowheight afterwards.
    filltext(text, [&](const QString& shown) { return ViewerValue::text(text, shown); });
}

int tableviewereditor1::textheight() const {
    // The text is laid out in a temporary document, so the area's own layout is not disturbed and
    // the window need not be visible yet.
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(EditField1->font());
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(EditField1->wordWrapMode());
    doc.setDefaultTextOption(option);
    doc.setPlainText(EditField1->text());
    // The measuring document has no margin, so the area's frame, its permanent scroll bar and its
    // document margin are taken off here. With an area of 647 pixels, a frame of 1, a bar of 15
    // and a margin of 4, the text wraps at 647 - 2 - 15 - 8 = 622.
    const int wrap = EditField1->width() - 2 * EditField1->frameWidth() -
                     EditField1->verticalScrollBar()->sizeHint().width() -
                     2 * int(std::ceil(EditField1->document()->documentMargin()));
    // Kept at 1 or more, because QTextDocument takes a width of -1 as no wrapping at all, which
    // would give far too small a height.
    doc.setTextWidth(std::max(wrap, 1));
    return int(std::ceil(doc.size().height()));
}

void tableviewereditor1::resetwindowheight() {
    if (!parentwindow) throw NilObjectException("the cell value window serves no main window");
    // Only the height changes, so the wrap width just measured still holds. resize also keeps to
    // the minimum size when the main window is lower than that.
    resize(width(), fittedheight(textheight(), parentwindow->height(), height()));
}

void tableviewereditor1::showcanvas() {
    Canvas2->show();
    // The hidden area keeps its text, so OK, the conversions and the menu commands go on working
    // on it while the picture is on view.
    EditField1->hide();
}

void tableviewereditor1::showeditfield() {
    Canvas2->hide();
    EditField1->show();
}

void tableviewereditor1::layoutcontrols() {
    const int w = width();
    const int h = height();
    StaticText1->setGeometry(24, 5, 648, 12);
    // The area ends at 19 + h - 62 = h - 43, 9 pixels above the buttons at h - 34. Its right edge,
    // 25 + w - 46 = w - 21, is also that of the OK button.
    EditField1->setGeometry(25, 19, w - 46, h - 62);
    Canvas2->setGeometry(EditField1->geometry());
    const int buttons = h - 34;
    PushButton3->setGeometry(25, buttons, 128, 20);
    PushButton6->setGeometry(160, buttons, 95, 20);
    PushButton5->setGeometry(266, buttons, 96, 20);
    // The left group ends here, at 371 + 101 = 472, and Cancel starts at w - 209. The
    // constructor's minimum width of 472 + 4 + 209 = 685 is made of these numbers and has to
    // change with them.
    PushButton4->setGeometry(371, buttons, 101, 20);
    PushButton2->setGeometry(w - 209, buttons, 86, 20);
    PushButton1->setGeometry(w - 113, buttons, 92, 20);
    Canvas1->setGeometry(w - 16, h - 16, 16, 16);
}

void tableviewereditor1::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutcontrols();
}

void tableviewereditor1::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // No frame of the window manager's.
    paintSheetEdge(*this);
}

void tableviewereditor1::keyPressEvent(QKeyEvent* event) {
    // No button answers the cancel key.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would reject on this key, closing the sheet and dropping the edits.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool tableviewereditor1::eventFilter(QObject* watched, QEvent* event) {
    // A sheet stays hung from its window when the window is moved.
    if (watched == followed_ && event->type() == QEvent::Move && isVisible()) {
        const QPoint now = followed_->pos();
        // The sheet moves by the same distance as the main window rather than being centred again:
        // a move from x = 100 to 130 shifts it by 30 from wherever it stands.
        move(pos() + (now - parentpos_));
        parentpos_ = now;
    }
    return QDialog::eventFilter(watched, event);
}

void tableviewereditor1::done(int result) {
    // The deletion below waits for the event loop. With the slot cleared now, an opener that comes
    // in between gets a new window and not this closing one.
    if (openwindow() == this) openwindow() = nullptr;
    if (followed_) followed_->removeEventFilter(this);
    QDialog::done(result);
    // Deferred because done is called from the clicked handlers of the window's own buttons, which
    // must still exist when the call returns.
    deleteLater();
}

// ---- Buttons ---------------------------------------------------------------------------------------------

void tableviewereditor1::PushButton1_Action() {
    // Only mode 1 writes anything back; in the other modes OK just closes the sheet.
    if (parentwindow && editlistbox == 1) {
        ContentPage& page = ContentPage::in(*parentwindow);
        listboxcanvasClass& grid = *page.rowsGrid();
        if (handback(*grid.change(), target_, value_, EditField1->text()) == HandBack::Moved) {
            // The sheet stays open, so the text can still be copied.
            MsgBox(kMovedMessage, this);
            return;
        }
        page.refillEditField(grid.editrow(), grid.editcolumn());
    }
    done(QDialog::Accepted);
}

void tableviewereditor1::PushButton2_Action() { done(QDialog::Rejected); }

void tableviewereditor1::PushButton3_Action() {
    // A text that is no picture would leave a blank view that says nothing: the user is told,
    // and the text stays where it can be read.
    const std::optional<DecodedBase64> decoded = decodebase64text(EditField1->text());
    // The tests below stop at the first failure, from cheap to costly: the text is no Base64, the
    // bytes do not start like a JPEG, or Qt cannot load them.
    QImage picture;
    if (!decoded || !isjpeg(decoded->bytes) || !picture.loadFromData(decoded->bytes, "JPEG")) {
        // The picture of an earlier press may still be on view, so the text is brought back before
        // the message speaks of it.
        showeditfield();
        MsgBox(kNotAPictureMessage, this);
        return;
    }
    showcanvas();
    Canvas2->Backdrop = picture;
    Canvas2->update();
}

void tableviewereditor1::PushButton4_Action() { showeditfield(); }

void tableviewereditor1::PushButton5_Action() {
    const std::optional<DecodedBase64> decoded = decodebase64text(EditField1->text());
    if (!decoded) {
        MsgBox(kNotBase64Message, this);
        return;
    }
    // The area gets the same text in both cases; only the value behind it differs. Kept bytes
    // count while the text is untouched. Once it is edited, the value is taken from the text.
    filltext(decoded->text, [&](const QString& shown) {
        // Bytes that are no UTF-8 text are kept as they are, and go back as such.
        return decoded->istext ? ViewerValue::text(decoded->text, shown)
                               : ViewerValue::bytes(decoded->bytes, decoded->text, shown);
    });
}

void tableviewereditor1::PushButton6_Action() {
    // Encodes the bytes behind the text, not what is on view: an untouched server cell gives its
    // own bytes, an edited text its UTF-8 form. The text "abc" becomes "YWJj".
    const QString encoded = encodebase64text(value_.valuebytes(EditField1->text()));
    // The result is a value of Text origin, so handback writes it into the cell on OK even when
    // nothing is typed after the conversion.
    filltext(encoded, [&](const QString& shown) { return ViewerValue::text(encoded, shown); });
}

// ---- Text area -------------------------------------------------------------------------------------------

bool tableviewereditor1::EditField1_KeyDown(QKeyEvent* event) {
    // Control only has to be among the modifiers, so Ctrl+Shift+A selects everything as well.
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_A) {
        EditField1->selectAll();
        return true;
    }
    return false;
}

void tableviewereditor1::EditField1_TextChange() {
    // Runs on every change, the setPlainText in filltext included. The flag comes first, so that
    // the changes made by the recolouring itself end here instead of recursing.
    if (colouring_ || !parentwindow || !parentwindow->TabPanel1) return;
    const CellViewerAttachment* attached = CellViewerAttachment::of(*parentwindow);
    if (!attached || !attached->stylizetext || parentwindow->TabPanel1->currentIndex() != 2) return;
    // Recolouring changes the text's formats, which the area reports as a change again.
    colouring_ = true;
    attached->stylizetext(*EditField1);
    colouring_ = false;
}

void tableviewereditor1::EditField1_GotFocus() { EditField1->selectAll(); }

// ---- Resize handle ---------------------------------------------------------------------------------------

bool tableviewereditor1::Canvas1_MouseDown(int screenx, int screeny) {
    startx = screenx;
    starty = screeny;
    return true;
}

void tableviewereditor1::Canvas1_MouseDrag(int screenx, int screeny) {
    const HandleStep step = handlestep(geometry(), screenx - startx, screeny - starty, minimumWidth(), minimumHeight());
    // The start point stays put on a refused step, so the movement adds up. At width 693 with a
    // minimum of 685, dx = -5 would give 683 and is refused; moving back to dx = -4 gives 685 and
    // applies.
    if (!step.applied) return;
    setGeometry(step.geometry);
    startx = screenx;
    starty = screeny;
}

// ---- Menu commands ---------------------------------------------------------------------------------------

void tableviewereditor1::_EditCut_Action() {
    QTextCursor cursor = EditField1->textCursor();
    // Without a selection the clipboard keeps what it has.
    if (!cursor.hasSelection()) return;
    QGuiApplication::clipboard()->setText(selectedtext(cursor));
    // Editing through a cursor also works while the area is read-only, where QTextEdit::cut would
    // do nothing. The text must be on the clipboard before this.
    cursor.removeSelectedText();
    // textCursor() returns a copy, so the visible caret follows only when the cursor is handed
    // back.
    EditField1->setTextCursor(cursor);
}

void tableviewereditor1::_EditCopy_Action() {
    const QTextCursor cursor = EditField1->textCursor();
    if (!cursor.hasSelection()) return;
    QGuiApplication::clipboard()->setText(selectedtext(cursor));
}

void tableviewereditor1::_EditPaste_Action() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return;
    QTextCursor cursor = EditField1->textCursor();
    // Replaces the selection, if there is one, and inserts plain text only, so formatting on the
    // clipboard is dropped. Like Cut, it works on a read-only area too.
    cursor.insertText(data->text());
    EditField1->setTextCursor(cursor);
}

// ---- Attaching -------------------------------------------------------------------------------------------

CellViewerAttachment::CellViewerAttachment(TableBrowser& window) : QObject(&window) {
    setObjectName(QStringLiteral("CellViewerAttachment"));
}

CellViewerAttachment* CellViewerAttachment::of(const TableBrowser& window) {
    // Found by type among the window's direct children, so the attachment has to keep the window
    // itself as its parent.
    return window.findChild<CellViewerAttachment*>(QString(), Qt::FindDirectChildrenOnly);
}

void attachCellViewer(TableBrowser& window) {
    // Calling this again for the same window changes nothing.
    if (CellViewerAttachment::of(window)) return;
    // The window owns it as its QObject parent and deletes it along with itself.
    new CellViewerAttachment(window);
    // The grid editing has to be attached by now. Otherwise the hook is not set, and a later call
    // returns early at the check above without setting it.
    if (ContentGridEditing* editing = ContentGridEditing::of(window))
        editing->openCellValueWindow = [&window] { tableviewereditor1::open(window, 1); };
}

} // namespace varo
