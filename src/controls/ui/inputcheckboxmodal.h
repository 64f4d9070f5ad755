#pragma once
// The table name and content dialog: the name of a new or duplicated table, with the check box
// "Include Table content" that tells the duplicate command whether to copy the rows. It refuses
// the name of the program's own relationships table.
//
// The name comes back exactly as typed. It is a name for the server, never SQL text: the
// opener puts it into its statements through quoteIdentifier, so a backquote or a blank in it
// reaches the server as part of the name.
#include "controls/ui/generalapprovalmodal.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace varo {

class InputCheckboxModal : public OneQuestionDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 301;
    static constexpr int kHeight = 135;

    // The one dialog: the open one, or a new one, which opens at once (parentwindow becomes
    // Module1::pwindow).
    static InputCheckboxModal* instance();

    QLabel* StaticText1() const { return StaticText1_; }
    QPushButton* PushButton1() const { return PushButton1_; }
    QPushButton* PushButton2() const { return PushButton2_; }
    QLineEdit* EditField1() const { return EditField1_; }
    QCheckBox* CheckBox1() const { return CheckBox1_; }

    void PushButton1_Action();
    void PushButton2_Action();
    void EditField1_Open();
    void Event_Open();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    InputCheckboxModal();
    void Layout();
    void CreateControls();

    QLabel* StaticText1_ = nullptr;
    QPushButton* PushButton1_ = nullptr;
    QPushButton* PushButton2_ = nullptr;
    QLineEdit* EditField1_ = nullptr;
    QCheckBox* CheckBox1_ = nullptr;
};

} // namespace varo
