/*
 * Builds the shared one-question dialog and the two-button approval dialog on top of it. A click
 * runs a button's action, which goes through answer() to done(); a close from the window manager
 * comes in through reject() and takes the same path with false. done() empties the instance slot
 * before Qt closes the window, so slot, answer and window lifetime stay in step. The fixed
 * geometry set at construction holds until an opener calls growformessage().
 */
#include "controls/ui/generalapprovalmodal.h"

#include "app/ui/module1.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace varo {

// ---- OneQuestionDialog --------------------------------------------------------------------------

OneQuestionDialog::OneQuestionDialog()
    : QDialog(QApplication::activeWindow(), Qt::Dialog | Qt::FramelessWindowHint) {
    // Qt deletes the object itself on closing, so a dialog must be made with new and its pointer
    // not used once exec() has returned.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
}

QFont OneQuestionDialog::systemFont(int pixelSize) {
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    return font;
}

// The response is written before done(), because QDialog::done() emits finished() and ends exec(),
// and whoever runs next reads it. answered_ is set first as well, so a reject() that arrives
// during closing cannot turn a true into false.
void OneQuestionDialog::answer(bool ok) {
    Module1::modalresponse = ok;
    answered_ = true;
    done(ok ? QDialog::Accepted : QDialog::Rejected);
}

QLabel* OneQuestionDialog::questionLabel(const QString& text, const QFont& font, Qt::Alignment alignment, bool wrap) {
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("StaticText1"));
    label->setFont(font);
    label->setWordWrap(wrap);
    label->setAlignment(alignment);
    return label;
}

QLineEdit* OneQuestionDialog::answerField(const QFont& font) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("EditField1"));
    field->setFont(font);
    field->setStyleSheet(QStringLiteral("QLineEdit { color: #000000; background: #FFFFFF; }"));
    return field;
}

QPushButton* OneQuestionDialog::dialogButton(const QString& text, const QString& name, bool isDefault) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    if (isDefault) button->setDefault(true);
    return button;
}

void OneQuestionDialog::keyPressEvent(QKeyEvent* event) {
    // No button is the cancel button.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would call reject() on Escape and so answer false; accepting the
        // event also keeps it from travelling on to the parent.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void OneQuestionDialog::reject() {
    // Reached only when the window is closed other than by its buttons.
    if (!answered_) answer(false);
}

void OneQuestionDialog::done(int result) {
    // The slot is emptied only while it still holds this dialog; a newer one that has taken the
    // place stays registered.
    if (slot_ && slot_->data() == this) *slot_ = nullptr;
    QDialog::done(result);
}

void OneQuestionDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // Without a title bar the window needs an edge of its own to stand apart from the one
    // beneath it.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline covers one pixel more than its rectangle each way, so without the -1 the
    // right and bottom edges would fall outside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- GeneralApprovalModal -----------------------------------------------------------------------

namespace {
QPointer<OneQuestionDialog> approvalSlot;
}

GeneralApprovalModal* GeneralApprovalModal::instance() {
    // sharedDialog fills the slot only after this function has returned. Event_Open() must
    // therefore not touch instance(): it would find the slot empty and build another dialog.
    return sharedDialog<GeneralApprovalModal>(approvalSlot, [] {
        auto* dialog = new GeneralApprovalModal();
        dialog->setInstanceSlot(&approvalSlot);
        dialog->Event_Open();
        return dialog;
    });
}

GeneralApprovalModal::GeneralApprovalModal() {
    Layout();
    CreateControls();
}

void GeneralApprovalModal::Layout() {
    setWindowTitle(QStringLiteral("Approval Request"));
    setObjectName(QStringLiteral("GeneralApprovalModal"));
    resize(kWidth, kHeight);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
}

void GeneralApprovalModal::CreateControls() {
    const QFont font = systemFont(12);

    StaticText1_ = questionLabel(QStringLiteral("1\n2\n3"), font, Qt::AlignLeft | Qt::AlignTop, true);
    StaticText1_->setGeometry(20, 23, 260, 48);

    PushButton1_ = dialogButton(QStringLiteral("Okay"), QStringLiteral("PushButton1"), true);
    PushButton1_->setGeometry(188, 83, 90, 20);
    PushButton1_->setFont(font);

    PushButton2_ = dialogButton(QStringLiteral("Cancel"), QStringLiteral("PushButton2"), false);
    PushButton2_->setGeometry(107, 83, 69, 20);
    PushButton2_->setFont(font);

    setTabOrder(PushButton1_, PushButton2_);
    connect(PushButton1_, &QPushButton::clicked, this, &GeneralApprovalModal::PushButton1_Action);
    connect(PushButton2_, &QPushButton::clicked, this, &GeneralApprovalModal::PushButton2_Action);
}

// Read once, while the dialog is built, so an opener sets Module1::pwindow before it first touches
// the accessor.
void GeneralApprovalModal::Event_Open() { parentwindow = Module1::pwindow; }

void GeneralApprovalModal::PushButton1_Action() { answer(true); }

void GeneralApprovalModal::PushButton2_Action() { answer(false); }

// Sizes are worked out from kHeight and the label's laid-out 48 pixels, not from the current
// height, so a second call does not add up. A wrapped height of 64 gives a label of 69, a window
// of 116 + 69 - 48 = 137 and buttons at 104; a height below 43 shrinks the window.
void GeneralApprovalModal::growformessage() {
    const QFontMetrics metrics(StaticText1_->font());
    // The width must match the label's 260, or the lines would break elsewhere than on screen; the
    // huge height merely leaves room for any message.
    const int h = metrics.boundingRect(QRect(0, 0, 260, 1 << 20), Qt::TextWordWrap, StaticText1_->text()).height();
    StaticText1_->resize(StaticText1_->width(), h + 5);
    resize(width(), kHeight + (h + 5) - 48);
    // height() is read after the resize above, so the order matters.
    PushButton1_->move(PushButton1_->x(), height() - 33);
    PushButton2_->move(PushButton2_->x(), height() - 33);
}

} // namespace varo
