#include "controls/ui/generalapprovalmodal.h"

#include "app/ui/module1.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace varo {

// ---- OneQuestionDialog --------------------------------------------------------------------------

OneQuestionDialog::OneQuestionDialog()
    : QDialog(QApplication::activeWindow(), Qt::Dialog | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
}

QFont OneQuestionDialog::systemFont(int pixelSize) {
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    return font;
}

void OneQuestionDialog::answer(bool ok) {
    Module1::modalresponse = ok;
    answered_ = true;
    done(ok ? QDialog::Accepted : QDialog::Rejected);
}

void OneQuestionDialog::keyPressEvent(QKeyEvent* event) {
    // No button is the cancel button.
    if (event->key() == Qt::Key_Escape) {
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
    if (slot_ && slot_->data() == this) *slot_ = nullptr;
    QDialog::done(result);
}

void OneQuestionDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // Without a title bar the window needs an edge of its own to stand apart from the one
    // beneath it.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- GeneralApprovalModal -----------------------------------------------------------------------

namespace {
QPointer<OneQuestionDialog> approvalSlot;
}

GeneralApprovalModal* GeneralApprovalModal::instance() {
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

    StaticText1_ = new QLabel(QStringLiteral("1\n2\n3"), this);
    StaticText1_->setTextFormat(Qt::PlainText);
    StaticText1_->setTextFormat(Qt::PlainText);  // questions carry names: never markup
    StaticText1_->setObjectName(QStringLiteral("StaticText1"));
    StaticText1_->setGeometry(20, 23, 260, 48);
    StaticText1_->setFont(font);
    StaticText1_->setWordWrap(true);
    StaticText1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PushButton1_ = new QPushButton(QStringLiteral("Okay"), this);
    PushButton1_->setObjectName(QStringLiteral("PushButton1"));
    PushButton1_->setGeometry(188, 83, 90, 20);
    PushButton1_->setFont(font);
    // Return presses Okay wherever the focus is, as a default button does; a focused Cancel
    // must not take it over.
    PushButton1_->setAutoDefault(false);
    PushButton1_->setDefault(true);

    PushButton2_ = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2_->setObjectName(QStringLiteral("PushButton2"));
    PushButton2_->setGeometry(107, 83, 69, 20);
    PushButton2_->setFont(font);
    PushButton2_->setAutoDefault(false);

    setTabOrder(PushButton1_, PushButton2_);
    connect(PushButton1_, &QPushButton::clicked, this, &GeneralApprovalModal::PushButton1_Action);
    connect(PushButton2_, &QPushButton::clicked, this, &GeneralApprovalModal::PushButton2_Action);
}

void GeneralApprovalModal::Event_Open() { parentwindow = Module1::pwindow; }

void GeneralApprovalModal::PushButton1_Action() { answer(true); }

void GeneralApprovalModal::PushButton2_Action() { answer(false); }

void GeneralApprovalModal::growformessage() {
    const QFontMetrics metrics(StaticText1_->font());
    const int h = metrics.boundingRect(QRect(0, 0, 260, 1 << 20), Qt::TextWordWrap, StaticText1_->text()).height();
    StaticText1_->resize(StaticText1_->width(), h + 5);
    resize(width(), kHeight + (h + 5) - 48);
    PushButton1_->move(PushButton1_->x(), height() - 33);
    PushButton2_->move(PushButton2_->x(), height() - 33);
}

} // namespace varo
