/*
 * Edits the text of one field-list cell in a larger text area and puts it back once it parses as a
 * value list. Event_Open() loads the cell at the list's editrow and editcol, and OK writes to that
 * same pair, so neither may change while the editor is open. windowopen separates the initial load
 * from the user's typing, and recordedited then decides whether OK has anything to do. No result
 * is returned to the opener: the changed cell and the list's recordwasedited flag carry it.
 */
#include "structure/ui/enumeditor.h"

#include "app/ui/module1.h"
#include "controls/ui/popuplistbox.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"
#include "structure/enumlist.h"
#include "structure/ui/structurepage.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>


namespace varo {

namespace {

// Becomes null by itself when the closed editor is destroyed, which lets instance() create a new
// one.
QPointer<EnumEditor>& openEditor() {
    static QPointer<EnumEditor> editor;
    return editor;
}

QFont systemFont(int pixels) {
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    return font;
}

// Null when the window is gone or has no structure page; callers must test it before touching a
// cell.
popuplistbox* fieldList(TableBrowser* window) {
    if (!window) return nullptr;
    StructurePage* page = StructurePage::of(*window);
    return page ? page->ListBox4() : nullptr;
}

} // namespace

enumtextarea::enumtextarea(QWidget* parent) : QPlainTextEdit(parent) {}

// The handler sees the key first, and returning true keeps it from the text area. An unset handler
// lets every key through.
void enumtextarea::keyPressEvent(QKeyEvent* event) {
    if (KeyDown && KeyDown(event)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void enumtextarea::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (GotFocus) GotFocus();
}

EnumEditor::EnumEditor() : QDialog(Module1::pwindow.data(), Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowTitle(QStringLiteral("Enum Editor"));
    CreateControls();
}

EnumEditor* EnumEditor::existing() { return openEditor().data(); }

// The editor is registered before Event_Open() fills it. An editor already open is returned as it
// stands, without loading the cell again.
EnumEditor* EnumEditor::instance() {
    if (EnumEditor* open = existing()) return open;
    auto* editor = new EnumEditor;
    openEditor() = editor;
    editor->Event_Open();
    return editor;
}

void EnumEditor::openfor(TableBrowser& window) {
    // Comes first, since the constructor takes its parent from pwindow and Event_Open() its
    // parentwindow.
    Module1::pwindow = &window;
    EnumEditor* editor = instance();
    Module1::placedialog(editor, &window);
    editor->exec();
}

void EnumEditor::CreateControls() {
    EditField1 = new enumtextarea(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setFont(systemFont(12));
    // Tab moves on to the next control instead of putting a tab character into the list.
    EditField1->setTabChangesFocus(true);
    EditField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    EditField1->setAttribute(Qt::WA_MacShowFocusRect, false);

    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setFont(systemFont(12));
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setFont(systemFont(12));
    PushButton2->setAutoDefault(false);
    StaticText1 = new QLabel(QStringLiteral("Example: 'Monday','Tuesday','Wednesday','Thursday','Friday'"), this);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFont(systemFont(11));

    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, EditField1);

    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    // Connected before Event_Open() loads the text, so that load fires it as well; windowopen is
    // still false then and the change is not counted.
    connect(EditField1, &QPlainTextEdit::textChanged, this, [this] { EditField1_TextChange(); });
    EditField1->KeyDown = [this](QKeyEvent* e) { return EditField1_KeyDown(e); };
    EditField1->GotFocus = [this] { EditField1_GotFocus(); };

    menuHandlers().add(QStringLiteral("EditCopy"), [this] { _EditCopy_Action(); });
    menuHandlers().add(QStringLiteral("EditCut"), [this] { _EditCut_Action(); });
    menuHandlers().add(QStringLiteral("EditPaste"), [this] { _EditPaste_Action(); });

    setFixedWidth(kWidth);
    resize(kWidth, kHeight);
    // A hidden widget gets its resize event only when it is shown, so the controls are placed here
    // directly.
    layoutcontrols();
}

// At the initial height of 228 the text area is 166 high and ends at 185, ten pixels above the
// buttons at 195. The OK button and the text area share their right edge at 671, so changing one
// width means changing the other.
void EnumEditor::layoutcontrols() {
    const int h = height();
    // The text area keeps all four edges; the buttons and the example keep the bottom one.
    EditField1->setGeometry(24, 19, 647, h - 62);
    PushButton1->setGeometry(579, h - 33, 92, 20);
    PushButton2->setGeometry(472, h - 33, 86, 20);
    StaticText1->setGeometry(24, h - 35, 347, 20);
}

void EnumEditor::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutcontrols();
}

void EnumEditor::Event_Open() {
    parentwindow = Module1::pwindowAs<TableBrowser>();
    if (popuplistbox* list = fieldList(parentwindow)) EditField1->setPlainText(list->Cell(list->editrow, list->editcol));
    EditField1->setFocus();
    EditField1_GotFocus();
    // Fit the height to the text, wrapped at the text area's width in its font.
    const QRect wrapped = QFontMetrics(EditField1->font())
                              .boundingRect(QRect(0, 0, 647, 1 << 20), Qt::TextWordWrap | Qt::TextWrapAnywhere,
                                            EditField1->toPlainText());
    // The height follows the wrapped text and the main window's height; with no window the default
    // is used.
    const int fitted = parentwindow ? enumEditorHeight(wrapped.height(), parentwindow->height()) : kHeight;
    // The width was fixed in CreateControls(), so from here the user cannot resize the editor.
    setFixedHeight(fitted);
    // Must stay after setPlainText(), or loading the cell would count as an edit.
    windowopen = true;
}

// Once set, the flag stays set, even if the user types the original text back.
void EnumEditor::EditField1_TextChange() {
    if (windowopen) recordedited = true;
}

void EnumEditor::EditField1_GotFocus() { EditField1->selectAll(); }

bool EnumEditor::EditField1_KeyDown(QKeyEvent* event) {
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_A) {
        EditField1_GotFocus();
        return true;
    }
    return false;
}

void EnumEditor::PushButton1_Action() {
    // Untouched text is neither parsed nor written, so OK leaves the row unmarked and causes no
    // ALTER TABLE.
    if (!recordedited) {
        close();
        return;
    }
    const QString text = EditField1->toPlainText();
    // An empty list changes nothing: the cell keeps the one it had.
    if (text.isEmpty()) {
        close();
        return;
    }
    const std::optional<QStringList> values = parseValueList(text);
    // Malformed text keeps the editor open with what was typed, and the cell is not touched.
    if (!values) {
        MsgBox(kValueListMalformed, this);
        return;
    }
    // Looked up again rather than kept from opening, as the window may have gone; the edit is then
    // dropped.
    popuplistbox* list = fieldList(parentwindow);
    if (!list) {
        close();
        return;
    }
    // The cell holds the values in the list's own notation; the connection quotes them when the
    // field is sent, so a session without backslash escapes reads the same values.
    list->setCell(list->editrow, list->editcol, valueListCellText(*values));
    // setCell() is not enough: for an existing field, commitPending() sends the row only when this
    // flag is set.
    list->recordwasedited = true;
    close();
}

void EnumEditor::PushButton2_Action() { close(); }

bool EnumEditor::_EditCopy_Action() {
    const QTextCursor c = EditField1->textCursor();
    // selectedText() separates lines with U+2029, which is turned into a newline so that other
    // programs receive ordinary line breaks. Without a selection the clipboard keeps its content.
    if (c.hasSelection()) QApplication::clipboard()->setText(c.selectedText().replace(QChar::ParagraphSeparator, u'\n'));
    return true;
}

bool EnumEditor::_EditCut_Action() {
    QTextCursor c = EditField1->textCursor();
    if (!c.hasSelection()) return false;
    QApplication::clipboard()->setText(c.selectedText().replace(QChar::ParagraphSeparator, u'\n'));
    // The text is copied before it is removed. textCursor() returns a copy, so the changed cursor
    // has to be set back; the removal itself fires textChanged and marks the text edited.
    c.removeSelectedText();
    EditField1->setTextCursor(c);
    return false;
}

bool EnumEditor::_EditPaste_Action() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return true;
    QTextCursor c = EditField1->textCursor();
    // Inserting replaces the selection. As gaining the focus selects everything, a paste straight
    // after opening replaces the whole list.
    c.insertText(data->text());
    EditField1->setTextCursor(c);
    return true;
}

} // namespace varo
