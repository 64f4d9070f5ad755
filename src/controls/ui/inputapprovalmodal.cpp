#include "controls/ui/inputapprovalmodal.h"

#include "app/ui/module1.h"
#include "controls/dialoginput.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace varo {

TextInputDialog::TextInputDialog() {
    Layout();
    CreateControls();
}

void TextInputDialog::Layout() {
    setWindowTitle(QStringLiteral("Input Modal"));
    resize(kWidth, kHeight);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
}

void TextInputDialog::CreateControls() {
    const QFont font = systemFont(12);

    StaticText1_ = questionLabel(QStringLiteral("Label:"), font, Qt::AlignLeft | Qt::AlignTop, true);

    EditField1_ = answerField(font);
    EditField1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    PushButton3_ = dialogButton(QStringLiteral("Okay"), QStringLiteral("PushButton3"), true);
    PushButton3_->setFont(font);

    PushButton4_ = dialogButton(QStringLiteral("Cancel"), QStringLiteral("PushButton4"), false);
    PushButton4_->setFont(font);

    setTabOrder(PushButton3_, PushButton4_);
    setTabOrder(PushButton4_, EditField1_);
    // The field is the only control that takes typing, so it starts with the keyboard.
    EditField1_->setFocus();

    connect(PushButton3_, &QPushButton::clicked, this, &TextInputDialog::PushButton3_Action);
    connect(PushButton4_, &QPushButton::clicked, this, &TextInputDialog::PushButton4_Action);
    resizeEvent(nullptr);
}

void TextInputDialog::resizeEvent(QResizeEvent*) {
    // The label and the field stretch with the window; the buttons keep their distance from
    // its right edge.
    const int grow = width() - kWidth;
    StaticText1_->setGeometry(16, 14, 260 + grow, 47);
    EditField1_->setGeometry(17, 68, 256 + grow, 22);
    PushButton3_->setGeometry(184 + grow, 102, 90, 20);
    PushButton4_->setGeometry(103 + grow, 102, 69, 20);
}

void TextInputDialog::usepasswordentry() {
    password_ = true;
    EditField1_->setEchoMode(QLineEdit::Password);
    EditField1_->setMaxLength(kPasswordLimit);
}

QString TextInputDialog::takePassword() {
    QString password = Module1::dialoguetext;
    wipeText(Module1::dialoguetext);
    return password;
}

void TextInputDialog::PushButton3_Action() {
    // An opener that masks the field by hand gets the same care as usepasswordentry gives.
    const bool masked = password_ || EditField1_->echoMode() != QLineEdit::Normal;
    Module1::dialoguetext = limitedText(EditField1_->text(), password_ ? kPasswordLimit : EditField1_->maxLength());
    // A password now lives in Module1 alone, until its opener takes it.
    if (masked) EditField1_->clear();
    answer(true);
}

void TextInputDialog::PushButton4_Action() {
    if (password_ || EditField1_->echoMode() != QLineEdit::Normal) EditField1_->clear();
    answer(false);
}

bool TextInputDialog::Event_MouseDown(const QPoint& at) {
    startx = at.x();
    starty = at.y();
    return true;
}

void TextInputDialog::Event_MouseDrag(const QPoint& at) {
    move(x() + (at.x() - startx), y() + (at.y() - starty));
    // The pointer has not moved with the window, so its position is the next step's start.
    startx = at.x();
    starty = at.y();
}

void TextInputDialog::mousePressEvent(QMouseEvent* event) {
    // Only the background moves the window; a press on a control is the control's.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint())) {
        dragging_ = Event_MouseDown(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    OneQuestionDialog::mousePressEvent(event);
}

void TextInputDialog::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        Event_MouseDrag(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    OneQuestionDialog::mouseMoveEvent(event);
}

void TextInputDialog::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    OneQuestionDialog::mouseReleaseEvent(event);
}

namespace {
QPointer<OneQuestionDialog> inputSlot;
}

InputApprovalModal* InputApprovalModal::instance() {
    return sharedDialog<InputApprovalModal>(inputSlot, [] {
        auto* dialog = new InputApprovalModal();
        dialog->setObjectName(QStringLiteral("InputApprovalModal"));
        dialog->setInstanceSlot(&inputSlot);
        return dialog;
    });
}

} // namespace varo
