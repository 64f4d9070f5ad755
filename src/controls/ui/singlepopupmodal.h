#pragma once
// The table chooser: the user picks one table of the current database from a popup menu. The
// list is copied, when the dialog opens, from the main window's table chooser, which the caller
// hands it (the content page's, whose first entry "Table Name" means no table and is not
// offered), and the dialog places itself over the window in Module1::pwindow.
#include "controls/ui/generalapprovalmodal.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace varo {

class SinglePopupModal : public OneQuestionDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 272;
    static constexpr int kHeight = 124;

    // The one chooser: the open one, or a new one, which opens at once (takes its window from
    // Module1::pwindow, places itself and fills its list from tablechooser).
    static SinglePopupModal* instance(QComboBox* tablechooser = nullptr);

    QComboBox* PopupMenu1() const { return PopupMenu1_; }
    QLabel* StaticText1() const { return StaticText1_; }
    QPushButton* PushButton1() const { return PushButton1_; }
    QPushButton* PushButton2() const { return PushButton2_; }

    void PushButton1_Action();
    void PushButton2_Action();
    void Event_Open(QComboBox* chooser);

private:
    SinglePopupModal();
    void Layout();
    void CreateControls();

    QComboBox* PopupMenu1_ = nullptr;
    QLabel* StaticText1_ = nullptr;
    QPushButton* PushButton1_ = nullptr;
    QPushButton* PushButton2_ = nullptr;
};

} // namespace varo
