#pragma once
// The approval dialog, and the common ground of the program's five one-question dialogs.
//
// An opener takes a dialog through its instance accessor, fills its controls, places it, runs
// exec() and, once that has returned, reads Module1::modalresponse and, when that is true, the
// dialog's other answers from Module1. The dialog is gone by then: closing destroys it, and the
// next touch of the accessor builds a fresh one, so nothing an opener set carries over.
#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace varo {

// The behaviour the five dialogs share: the OK button is the default button (Return presses
// it), Escape presses nothing, and both buttons write Module1::modalresponse just before the
// dialog closes. Closing the window in any other way (the window manager's close) counts as
// Cancel, so a stale true from an earlier dialog can never pass for this one's answer.
class OneQuestionDialog : public QDialog {
    Q_OBJECT
public:
    // The main window that the dialog serves, or null.
    QPointer<QWidget> parentwindow;

    // The font of the dialogs' controls: the system font at a size in pixels.
    static QFont systemFont(int pixelSize);

    void done(int result) override;

protected:
    OneQuestionDialog();
    // Registers the accessor's slot, which is emptied as soon as the dialog closes, so a touch
    // of the accessor after that builds a fresh dialog even before this one is deleted.
    void setInstanceSlot(QPointer<OneQuestionDialog>* slot) { slot_ = slot; }
    // Writes the answer into Module1::modalresponse and closes (and so destroys) the dialog.
    void answer(bool ok);

    // The parts the dialogs build alike. The question is plain text, for it carries names and
    // values. The first button is the default one: Return presses it wherever the focus is, and
    // no button takes Return over when it has the focus.
    QLabel* questionLabel(const QString& text, const QFont& font, Qt::Alignment alignment, bool wrap);
    QLineEdit* answerField(const QFont& font);
    QPushButton* dialogButton(const QString& text, const QString& name, bool isDefault);

    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<OneQuestionDialog>* slot_ = nullptr;
    bool answered_ = false;
};

// The accessor's part that every dialog shares: returns the dialog in slot, or builds one with
// make() (which must run its Open handler) and keeps it there.
template <typename Dialog, typename Make>
Dialog* sharedDialog(QPointer<OneQuestionDialog>& slot, Make make) {
    if (auto* existing = qobject_cast<Dialog*>(slot.data())) return existing;
    Dialog* dialog = make();
    slot = dialog;
    return dialog;
}

// A message with an "Okay" and a "Cancel" button. It guards the destructive commands and
// asks a few questions on the import paths; the opener sets the message and, where it wants,
// other captions.
class GeneralApprovalModal : public OneQuestionDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 298;
    static constexpr int kHeight = 116;

    // The one approval dialog: the open one, or a new one, which opens at once (its Open
    // handler copies Module1::pwindow into parentwindow).
    static GeneralApprovalModal* instance();

    QLabel* StaticText1() const { return StaticText1_; }
    QPushButton* PushButton1() const { return PushButton1_; }
    QPushButton* PushButton2() const { return PushButton2_; }

    void PushButton1_Action();
    void PushButton2_Action();
    void Event_Open();

    // Grows the dialog for a message longer than the label's three lines: the label takes the
    // height of the message wrapped to its width, plus 5, the window grows by as much, and the
    // buttons stay 33 pixels above the bottom edge. Call it after setting the message and
    // before placing the dialog.
    void growformessage();

private:
    GeneralApprovalModal();
    void Layout();
    void CreateControls();

    QLabel* StaticText1_ = nullptr;
    QPushButton* PushButton1_ = nullptr;
    QPushButton* PushButton2_ = nullptr;
};

} // namespace varo
