#pragma once
// The "Set Global Value" window: one column of the content grid's table, a value (typed, or an
// ENUM column's value picked from its definition), the rows (all rows the grid shows, or the
// selected ones) and the method (replace, append at the start, append at the end, optionally
// with a line break). Okay runs the bulk set on the main window that opened it; Okay and Cancel
// close the window, which goes with its state, so every opening starts afresh.
//
// At most one exists at a time; the bulk set reaches it through current() to drive its progress
// bar.
#include <QDialog>
#include <QPointer>
#include <QRect>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace varo {

class TableBrowser;

class setglobalvaluewindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 356;
    static constexpr int kHeight = 320;
    static constexpr int kEnumHeight = 260;

    // The open window, or a new one for Module1::pwindow, whose open handling has run.
    static setglobalvaluewindow* instance();
    // The open window, or null.
    static setglobalvaluewindow* current();

    // The main window served (copied from Module1::pwindow when the window opened).
    QPointer<TableBrowser> parentwindow;

    void Event_Open();
    void PopupMenu1_Change();
    void RadioButton3_Action();
    void RadioButton4_Action();
    void RadioButton5_Action();
    void PushButton1_Action();  // Okay
    void PushButton2_Action();  // Cancel

    QLabel* StaticText5 = nullptr;
    QLabel* StaticText1 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLabel* StaticText2 = nullptr;
    QPlainTextEdit* EditField1 = nullptr;
    QComboBox* PopupMenu2 = nullptr;
    QLabel* StaticText4 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;
    void done(int result) override;

private:
    setglobalvaluewindow();
    void CreateControls();
    // A control and the edges it keeps its distance to.
    struct Anchored {
        QWidget* widget;
        QRect rect;  // in the 356 x 320 window
        bool right, bottom;
    };
    template <typename W>
    W* make(QWidget* parent, QRect rect, int textSize, bool right = false, bool bottom = false);
    std::vector<Anchored> anchored_;
};

} // namespace varo
