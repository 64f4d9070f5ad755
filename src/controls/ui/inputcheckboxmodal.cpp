/*
 * Asks for a table name and a check box choice, and hands both back through Module1. The accessor
 * builds the dialog, puts the focus in the field and copies the parent window before an opener
 * sees it. "Okay" tests the name first: a reserved one brings a message and leaves the dialog
 * open, any other is stored and the dialog closes through the base class's answer().
 */
#include "controls/ui/inputcheckboxmodal.h"

#include "app/ui/module1.h"
#include "controls/dialoginput.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace varo {

namespace {
QPointer<OneQuestionDialog> checkboxSlot;
}

InputCheckboxModal* InputCheckboxModal::instance() {
    return sharedDialog<InputCheckboxModal>(checkboxSlot, [] {
        auto* dialog = new InputCheckboxModal();
        dialog->setInstanceSlot(&checkboxSlot);
        dialog->EditField1_Open();
        dialog->Event_Open();
        return dialog;
    });
}

InputCheckboxModal::InputCheckboxModal() {
    Layout();
    CreateControls();
}

void InputCheckboxModal::Layout() {
    setWindowTitle(QStringLiteral("Input Modal"));
    setObjectName(QStringLiteral("InputCheckboxModal"));
    resize(kWidth, kHeight);
    setMinimumSize(64, 64);
}

void InputCheckboxModal::CreateControls() {
    const QFont font = systemFont(12);

    StaticText1_ = questionLabel(QStringLiteral("Label:"), font, Qt::AlignLeft | Qt::AlignTop, true);

    PushButton1_ = dialogButton(QStringLiteral("Okay"), QStringLiteral("PushButton1"), true);
    PushButton1_->setFont(font);

    PushButton2_ = dialogButton(QStringLiteral("Cancel"), QStringLiteral("PushButton2"), false);
    PushButton2_->setFont(font);

    EditField1_ = answerField(font);

    CheckBox1_ = new QCheckBox(QStringLiteral("Include Table content"), this);
    CheckBox1_->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1_->setFont(systemFont(10));
    CheckBox1_->setGeometry(21, 77, 145, 20);

    // Focus starts in the field, so Tab goes on to the check box first and then round to "Okay"
    // and "Cancel".
    setTabOrder(PushButton1_, PushButton2_);
    setTabOrder(PushButton2_, EditField1_);
    setTabOrder(EditField1_, CheckBox1_);

    connect(PushButton1_, &QPushButton::clicked, this, &InputCheckboxModal::PushButton1_Action);
    connect(PushButton2_, &QPushButton::clicked, this, &InputCheckboxModal::PushButton2_Action);
    // Places the controls now, since Qt holds back the resize event of a window not yet shown. The
    // handler ignores its argument, so null will do, but it needs all the controls to exist.
    resizeEvent(nullptr);
}

void InputCheckboxModal::resizeEvent(QResizeEvent*) {
    // Label and field stretch with the window; the buttons keep to its right edge; the check
    // box stays where it is.
    const int grow = width() - kWidth;
    // At a window width of 401, grow is 100: the label becomes 359 wide and "Okay" moves from 187
    // to 287. A window narrower than kWidth gives a negative grow and shrinks them alike.
    StaticText1_->setGeometry(20, 11, 259 + grow, 32);
    PushButton1_->setGeometry(187 + grow, 104, 90, 20);
    PushButton2_->setGeometry(106 + grow, 104, 69, 20);
    EditField1_->setGeometry(21, 49, 255 + grow, 22);
}

void InputCheckboxModal::EditField1_Open() { EditField1_->setFocus(); }

void InputCheckboxModal::Event_Open() { parentwindow = Module1::pwindow; }

void InputCheckboxModal::PushButton1_Action() {
    const QString name = EditField1_->text();
    // A refusal returns before Module1's answers are touched, and the typed name stays in the
    // field for correction.
    if (isReservedTableName(name)) {
        MsgBox(QStringLiteral("This is a reserved word.  Please select another name for this table."), this);
        return;
    }
    Module1::modalresponse = true;
    Module1::dialoguetext = name;
    // A hidden box cannot have been ticked by the user, whatever an opener set on it.
    Module1::dialoguecheckbox = CheckBox1_->isChecked() && !CheckBox1_->isHidden();
    answer(true);
}

// The name and check box globals keep their earlier values here, so an opener must look at
// modalresponse before reading them.
void InputCheckboxModal::PushButton2_Action() { answer(false); }

} // namespace varo
