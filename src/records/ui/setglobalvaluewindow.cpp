/*
 * Shows a modal sheet that collects a column, a value, a choice of rows and a method, then hands
 * them to the main window's RecordCommands, which does the writing. instance() builds the sheet
 * over the window in Module1::pwindow, so that must be set before the first call; Event_Open then
 * fills the column list from the fields of the content page. Choosing a column decides whether the
 * value is typed or picked from an enum's values, which are asked of the server. Okay runs the
 * bulk set while the sheet is still open, and both buttons end in done(), which lets the next
 * instance() build a new sheet.
 */
#include "records/ui/setglobalvaluewindow.h"
#include "content/ui/contentpage.h"

#include "app/ui/module1.h"
#include "content/fieldschema.h"
#include "content/rowwriteback.h"
#include "content/rowwriter.h"
#include "controls/ui/listboxcanvas.h"
#include "records/bulkset.h"
#include "records/ui/recordcommands.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "platform/ui/interfacelook.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace varo {

namespace {

// Becomes null by itself when the window is deleted along with its parent, so instance() cannot
// hand out a dangling pointer.
QPointer<setglobalvaluewindow> openWindow;

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

// pwindow is read only when a window is built: while one is open, a call returns it with the
// parent it already has. The pointer is stored before Event_Open runs, so current() already finds
// the window during its opening.
setglobalvaluewindow* setglobalvaluewindow::instance() {
    if (openWindow) return openWindow;
    auto* window = new setglobalvaluewindow();
    openWindow = window;
    window->Event_Open();
    return window;
}

// Unlike instance(), never builds a window; null when none is open.
setglobalvaluewindow* setglobalvaluewindow::current() { return openWindow; }

setglobalvaluewindow::setglobalvaluewindow()
    : QDialog(qobject_cast<QWidget*>(Module1::pwindow.data()),
              // A sheet, without the window manager's frame: closed only through its buttons.
              Qt::Dialog | Qt::FramelessWindowHint) {
    // A pointer from instance() must not be used once the window has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("setglobalvaluewindow"));
    setWindowTitle(QStringLiteral("Set Global Value"));
    setModal(true);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    // The rectangles in CreateControls are laid out for exactly this size, and resizeEvent
    // measures its differences from it.
    resize(kWidth, kHeight);
    CreateControls();
    drawAsSheet(*this, true);
}

// Builds a control owned by parent and notes how it follows the window's size: right makes it
// widen, bottom makes it move down. A textSize of 0 leaves the control its own font.
template <typename W>
W* setglobalvaluewindow::make(QWidget* parent, QRect rect, int textSize, bool right, bool bottom) {
    auto* w = new W(parent);
    w->setGeometry(rect);
    if (textSize > 0) {
        // The system font at the size given in pixels, so the fixed layout fits.
        QFont f = QApplication::font();
        f.setPixelSize(textSize);
        w->setFont(f);
    }
    // The designed rectangle is kept, not the current one, so repeated resizing starts from the
    // same numbers and does not drift.
    anchored_.push_back({w, rect, right, bottom});
    return w;
}

// The signals are connected last, so the checks set while building run no handler; the starting
// states must therefore agree with each other here.
void setglobalvaluewindow::CreateControls() {
    StaticText5 = make<QLabel>(this, {20, 11, 315, 20}, 11);
    StaticText5->setTextFormat(Qt::PlainText);
    StaticText5->setObjectName(QStringLiteral("StaticText5"));
    StaticText5->setText(QStringLiteral("Danger: You are about to edit multiple records."));
    StaticText5->setAlignment(Qt::AlignCenter);
    {
        QFont f = StaticText5->font();
        f.setBold(true);
        f.setUnderline(true);
        StaticText5->setFont(f);
        QPalette p = StaticText5->palette();
        p.setColor(QPalette::WindowText, QColor(0x9E, 0x1B, 0x08));
        StaticText5->setPalette(p);
    }

    StaticText1 = make<QLabel>(this, {20, 37, 62, 20}, 12);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setText(QStringLiteral("Column:"));
    PopupMenu1 = make<QComboBox>(this, {76, 37, 259, 20}, 12);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

    StaticText3 = make<QLabel>(this, {20, 74, 57, 21}, 12);
    StaticText3->setTextFormat(Qt::PlainText);
    StaticText3->setText(QStringLiteral("Rows:"));
    // A sibling of the radio buttons, not their parent: their rectangles are in window coordinates
    // and only the stacking order puts the frame behind them.
    GroupBox1 = make<QGroupBox>(this, {76, 69, 259, 30}, 0);
    RadioButton1 = make<QRadioButton>(this, {82, 76, 118, 18}, 10);
    RadioButton1->setText(QStringLiteral("All Rows in Listbox"));
    RadioButton1->setChecked(true);
    // A little wider than its Mac size: this platform's system font runs wider, and the caption
    // must not be cut off inside its group box.
    RadioButton2 = make<QRadioButton>(this, {208, 76, 125, 18}, 10);
    RadioButton2->setText(QStringLiteral("Only Selected Rows"));
    // All five radio buttons share one parent and would exclude each other; the two groups let
    // rows and method be chosen independently.
    auto* rows = new QButtonGroup(this);
    rows->addButton(RadioButton1);
    rows->addButton(RadioButton2);

    StaticText2 = make<QLabel>(this, {20, 106, 57, 21}, 12);
    StaticText2->setTextFormat(Qt::PlainText);
    StaticText2->setText(QStringLiteral("Value:"));
    EditField1 = make<QPlainTextEdit>(this, {76, 110, 260, 84}, 11, true, false);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on; a value holds no tab character.
    EditField1->setTabChangesFocus(true);
    // Lies over the same place as EditField1; PopupMenu1_Change shows one and hides the other.
    PopupMenu2 = make<QComboBox>(this, {76, 108, 259, 20}, 12);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->hide();

    StaticText4 = make<QLabel>(this, {20, 208, 57, 21}, 12, false, true);
    StaticText4->setTextFormat(Qt::PlainText);
    StaticText4->setText(QStringLiteral("Method:"));
    GroupBox2 = make<QGroupBox>(this, {76, 203, 259, 51}, 0, false, true);
    RadioButton3 = make<QRadioButton>(this, {82, 210, 61, 18}, 10, false, true);
    RadioButton3->setText(QStringLiteral("Replace"));
    RadioButton3->setChecked(true);
    RadioButton4 = make<QRadioButton>(this, {150, 210, 88, 18}, 10, false, true);
    RadioButton4->setText(QStringLiteral("Append Start"));
    RadioButton5 = make<QRadioButton>(this, {244, 209, 81, 18}, 10, false, true);
    RadioButton5->setText(QStringLiteral("Append End"));
    auto* methods = new QButtonGroup(this);
    methods->addButton(RadioButton3);
    methods->addButton(RadioButton4);
    methods->addButton(RadioButton5);
    CheckBox1 = make<QCheckBox>(this, {191, 230, 134, 20}, 10, false, true);
    CheckBox1->setText(QStringLiteral("Insert carriage return"));
    // Matches Replace being checked at the start, where no separator applies.
    CheckBox1->setEnabled(false);

    ProgressBar1 = make<QProgressBar>(this, {76, 261, 259, 18}, 0, false, true);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    PushButton2 = make<QPushButton>(this, {129, 289, 90, 20}, 12, false, true);
    PushButton2->setText(QStringLiteral("Cancel"));
    // Otherwise Cancel would become the default button on taking the focus, and Return would press
    // it instead of Okay.
    PushButton2->setAutoDefault(false);
    PushButton1 = make<QPushButton>(this, {229, 289, 106, 20}, 12, false, true);
    PushButton1->setText(QStringLiteral("Okay"));
    PushButton1->setDefault(true);

    // The group boxes are frames behind their buttons.
    GroupBox1->lower();
    GroupBox2->lower();

    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, [this] { PopupMenu1_Change(); });
    connect(RadioButton3, &QRadioButton::toggled, this, [this] { RadioButton3_Action(); });
    connect(RadioButton4, &QRadioButton::toggled, this, [this] { RadioButton4_Action(); });
    connect(RadioButton5, &QRadioButton::toggled, this, [this] { RadioButton5_Action(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
}

// With the window 40 wider and 20 lower than designed, EditField1 grows from 260 to 300 wide, and
// the buttons move from y 289 to 269.
void setglobalvaluewindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int dw = width() - kWidth;
    const int dh = height() - kHeight;
    for (const Anchored& a : anchored_) {
        QRect r = a.rect;
        if (a.right) r.setWidth(r.width() + dw);
        if (a.bottom) r.translate(0, dh);
        a.widget->setGeometry(r);
    }
}

void setglobalvaluewindow::keyPressEvent(QKeyEvent* event) {
    // Cancel is not the Escape key's: only the buttons close the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void setglobalvaluewindow::reject() {
    // Reached by the window manager's close only; nothing is sent then either.
    PushButton2_Action();
}

// ---- Handlers --------------------------------------------------------------------------------------

void setglobalvaluewindow::Event_Open() {
    // Later handlers use this window, even if pwindow has come to name another.
    parentwindow = Module1::pwindowAs<TableBrowser>();
    if (!parentwindow) throw NilObjectException("no main window for the bulk set");
    {
        // Adding the first item would select it and signal a change. With signals held back and
        // the index returned to -1, choosing index 0 below is a real change and runs
        // PopupMenu1_Change once.
        const QSignalBlocker quiet(PopupMenu1);
        for (const ContentPage::SearchField& field : ContentPage::in(*parentwindow).searchFields()) {
            if (sameText(field.name, QStringLiteral("serial"))) continue;
            PopupMenu1->addItem(field.name, field.type);
        }
        PopupMenu1->setCurrentIndex(-1);
    }
    // Choosing the first column prepares the value control for it.
    if (PopupMenu1->count() > 0) PopupMenu1->setCurrentIndex(0);
    // Slot 0 of selectedrows holds no row: it is emptied with redim(0) and rows are appended after
    // that, so three selected rows give ubound 3, and below 1 means none.
    if (ContentPage::in(*parentwindow).shownRows().selectedrows.ubound() < 1) {
        RadioButton1->setChecked(true);
        RadioButton2->setChecked(false);
    }
}

// The item's data is the field's type. The new height reaches the bottom controls through
// resizeEvent.
void setglobalvaluewindow::PopupMenu1_Change() {
    const QString tag = PopupMenu1->currentData().toString();
    if (!sameText(tag, QStringLiteral("enum"))) {
        EditField1->show();
        PopupMenu2->hide();
        resize(width(), kHeight);
        return;
    }
    EditField1->hide();
    PopupMenu2->show();
    resize(width(), kEnumHeight);
    // Emptied before any early return, so the previous column's values are never offered for this
    // one.
    PopupMenu2->clear();
    if (!parentwindow) return;
    const QString table = ContentPage::in(*parentwindow).chosenTable();
    if (table.isEmpty() || isNoTable(table) || !parentwindow->mysqldb) return;
    MySQLCommunityServer& db = *parentwindow->mysqldb;
    const QByteArray sql = showOneFieldStatement(quoterOf(db), table,
                                                 PopupMenu1->currentText());
    const Outcome o = db.run(QByteArrayView(sql));
    // The enum's definition is read from the second column of the first row; without both, the
    // list stays empty.
    if (!o.ok || !o.records || o.records->RecordCount() < 1 || o.records->FieldCount() < 2) return;
    // The values as the definition lists them, quotes and escapes undone, so a value holding a
    // comma or an apostrophe comes out whole.
    const std::optional<QStringList> values = enumValues(QString::fromUtf8(o.records->rows().cell(0, 1)));
    if (!values) return;
    const QSignalBlocker quiet(PopupMenu2);
    PopupMenu2->addItems(*values);
    // Adding items selects the first one; this undoes it, so no value counts as chosen until the
    // user picks one.
    PopupMenu2->setCurrentIndex(-1);
}

// toggled also fires for the button being switched off; the check lets only the one switched on
// decide, whichever signal comes first.
void setglobalvaluewindow::RadioButton3_Action() {
    if (RadioButton3->isChecked()) CheckBox1->setEnabled(false);
}

void setglobalvaluewindow::RadioButton4_Action() {
    if (RadioButton4->isChecked()) CheckBox1->setEnabled(true);
}

void setglobalvaluewindow::RadioButton5_Action() {
    if (RadioButton5->isChecked()) CheckBox1->setEnabled(true);
}

void setglobalvaluewindow::PushButton1_Action() {
    ProgressBar1->show();
    // Painted at once, because the bulk set runs inside this handler, before the event loop would
    // next paint.
    ProgressBar1->repaint();
    QString value;
    // Asks which of the two value controls is in use; an enum list with nothing picked gives an
    // empty value.
    if (EditField1->isVisibleTo(this)) value = EditField1->toPlainText();
    else if (PopupMenu2->currentIndex() >= 0) value = PopupMenu2->currentText();
    QString method = QStringLiteral("replace");
    // Stays false for replace even if the box was ticked earlier, since disabling CheckBox1 does
    // not untick it.
    bool newline = false;
    if (RadioButton4->isChecked()) {
        method = QStringLiteral("appendstart");
        newline = CheckBox1->isChecked();
    } else if (RadioButton5->isChecked()) {
        method = QStringLiteral("appendend");
        newline = CheckBox1->isChecked();
    }
    const QString column = PopupMenu1->currentIndex() >= 0 ? PopupMenu1->currentText() : QString();
    // The window stays on screen, with its bar, while the rows are written.
    if (parentwindow && !column.isEmpty())
        if (RecordCommands* commands = RecordCommands::of(*parentwindow))
            commands->setglobalvalue(column, value, RadioButton1->isChecked(), method, newline);
    ProgressBar1->hide();
    ProgressBar1->repaint();
    // Accepted says only that Okay was pressed, not that any record was changed.
    done(QDialog::Accepted);
}

void setglobalvaluewindow::PushButton2_Action() { done(QDialog::Rejected); }

// Okay, Cancel and reject() all end here.
void setglobalvaluewindow::done(int result) {
    // Closing ends this window's life: the next opening builds a fresh one, even before this one
    // has been deleted.
    if (openWindow == this) openWindow = nullptr;
    QDialog::done(result);
}

} // namespace varo
