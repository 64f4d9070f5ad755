#pragma once
// The text input dialog: one line of text under a prompt that the opener sets. "Okay" hands the
// text back in Module1::dialoguetext exactly as typed; "Cancel" leaves that global as it was.
// The user moves the dialog by dragging its background.
#include "controls/ui/generalapprovalmodal.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace varo {

// What the dialog and its sheet twin (InputSheetModal) share: everything but the window kind.
class TextInputDialog : public OneQuestionDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 292;
    static constexpr int kHeight = 137;

    // The mouse's screen position at the last step of a drag of the background.
    qint32 startx = 0;
    qint32 starty = 0;

    QLabel* StaticText1() const { return StaticText1_; }
    QPushButton* PushButton3() const { return PushButton3_; }
    QPushButton* PushButton4() const { return PushButton4_; }
    QLineEdit* EditField1() const { return EditField1_; }

    void PushButton3_Action();
    void PushButton4_Action();
    // A press on the background at screen position at: starts a drag. Answers true, asking
    // for the drag that follows.
    bool Event_MouseDown(const QPoint& at);
    // A drag step with the mouse at screen position at: the dialog moves by what the mouse
    // travelled since the last step.
    void Event_MouseDrag(const QPoint& at);

    // For an opener that asks for a password: the field masks what is typed and takes at most
    // kPasswordLimit characters, and "Okay" hands back no more than that. The opener takes the
    // password with takePassword(), which also clears it from Module1::dialoguetext.
    void usepasswordentry();
    bool ispasswordentry() const { return password_; }
    // Returns Module1::dialoguetext and wipes it there.
    static QString takePassword();

protected:
    TextInputDialog();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void CreateControls();

    QLabel* StaticText1_ = nullptr;
    QLineEdit* EditField1_ = nullptr;
    QPushButton* PushButton3_ = nullptr;
    QPushButton* PushButton4_ = nullptr;
    bool dragging_ = false;
    bool password_ = false;
};

class InputApprovalModal : public TextInputDialog {
    Q_OBJECT
public:
    // The one text input dialog: the open one, or a new one built from the layout.
    static InputApprovalModal* instance();

private:
    InputApprovalModal() = default;
};

} // namespace varo
