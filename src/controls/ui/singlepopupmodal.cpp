/*
 * Asks for one table and leaves its name in Module1::dialoguetext. For a new dialog, instance()
 * runs Event_Open, which copies the caller's entries into the popup menu; the buttons then report
 * through answer(), true for Okay and false for Cancel. dialoguetext is written just before
 * answer(true) and is untouched by Cancel, so it holds a choice only after an accepted answer.
 */
#include "controls/ui/singlepopupmodal.h"

#include "app/ui/module1.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace varo {

namespace {
// A QPointer turns null when the dialog is destroyed, so it does not dangle.
QPointer<OneQuestionDialog> chooserSlot;
}

SinglePopupModal* SinglePopupModal::instance(QComboBox* tablechooser) {
    // This lambda runs only to make a new dialog; for one already open, tablechooser is not read
    // and the list stays as it was.
    return sharedDialog<SinglePopupModal>(chooserSlot, [tablechooser] {
        auto* dialog = new SinglePopupModal();
        dialog->setInstanceSlot(&chooserSlot);
        dialog->Event_Open(tablechooser);
        return dialog;
    });
}

SinglePopupModal::SinglePopupModal() {
    Layout();
    CreateControls();
}

void SinglePopupModal::Layout() {
    setWindowTitle(QStringLiteral("Select a Table"));
    setObjectName(QStringLiteral("SinglePopupModal"));
    setFixedSize(kWidth, kHeight);
}

void SinglePopupModal::CreateControls() {
    PopupMenu1_ = new QComboBox(this);
    PopupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1_->setGeometry(48, 49, 192, 18);
    PopupMenu1_->setFont(systemFont(11));

    StaticText1_ = questionLabel(QStringLiteral("Select a table to export:"), systemFont(11),
                                 Qt::AlignLeft | Qt::AlignVCenter, false);
    StaticText1_->setGeometry(28, 17, 244, 20);

    PushButton1_ = dialogButton(QStringLiteral("Okay"), QStringLiteral("PushButton1"), true);
    PushButton1_->setGeometry(163, 88, 80, 20);

    PushButton2_ = dialogButton(QStringLiteral("Cancel"), QStringLiteral("PushButton2"), false);
    PushButton2_->setGeometry(71, 88, 80, 20);

    // Okay precedes Cancel in the tab order although it stands to its right, at x 163 against 71.
    setTabOrder(PopupMenu1_, PushButton1_);
    setTabOrder(PushButton1_, PushButton2_);

    connect(PushButton1_, &QPushButton::clicked, this, &SinglePopupModal::PushButton1_Action);
    connect(PushButton2_, &QPushButton::clicked, this, &SinglePopupModal::PushButton2_Action);
}

void SinglePopupModal::Event_Open(QComboBox* chooser) {
    parentwindow = Module1::pwindow;
    Module1::placedialog(this, parentwindow);
    // Entry 0 of the window's chooser is "Table Name", no table: the rest are the tables, in
    // the window's order.
    if (chooser) {
        // From "Table Name", "a", "b" this adds a and b. A null chooser, or one with entry 0
        // alone, leaves the menu empty.
        for (int i = 1; i < chooser->count(); ++i) PopupMenu1_->addItem(chooser->itemText(i));
        if (PopupMenu1_->count() > 0) PopupMenu1_->setCurrentIndex(0);
    }
}

void SinglePopupModal::PushButton1_Action() {
    // An empty menu has index -1 and gives an empty name, which brings the message and returns
    // without an answer, so the user can choose again or cancel.
    const QString table = PopupMenu1_->currentIndex() >= 0 ? PopupMenu1_->currentText() : QString();
    if (table.isEmpty()) {
        MsgBox(QStringLiteral("Please select a table or hit cancel."), this);
        return;
    }
    Module1::dialoguetext = table;
    answer(true);
}

void SinglePopupModal::PushButton2_Action() { answer(false); }

} // namespace varo
