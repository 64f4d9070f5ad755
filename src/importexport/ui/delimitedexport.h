#pragma once
// The delimited text exports of a main window: the options dialog `queryexport`, the nine File >
// Export commands with their save dialogs, and the three runner commands that write the content
// grid's rows, the custom query's result or a whole table in the runner sheet.
#include "controls/ui/generalapprovalmodal.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace varo {

class TableBrowser;

// The export options dialog: "Escape Special Characters with \" and "Include Fieldnames as
// first record", both checked at every export. Okay leaves a new ExportClass in the window's
// hand-off; Cancel leaves the one there as it was.
class queryexport : public OneQuestionDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 184;

    // The open dialog, or a new one, which opens at once over Module1::pwindow.
    static queryexport* instance();

    QLabel* StaticText1() const { return StaticText1_; }
    QCheckBox* CheckBox1() const { return CheckBox1_; }
    QCheckBox* CheckBox2() const { return CheckBox2_; }
    QLabel* StaticText2() const { return StaticText2_; }
    QLabel* StaticText3() const { return StaticText3_; }
    QPushButton* PushButton1() const { return PushButton1_; }
    QPushButton* PushButton2() const { return PushButton2_; }

    void Event_Open();
    void PushButton1_Action();
    void PushButton2_Action();

private:
    queryexport();

    QLabel* StaticText1_ = nullptr;
    QCheckBox* CheckBox1_ = nullptr;
    QCheckBox* CheckBox2_ = nullptr;
    QLabel* StaticText2_ = nullptr;
    QLabel* StaticText3_ = nullptr;
    QPushButton* PushButton1_ = nullptr;
    QPushButton* PushButton2_ = nullptr;
};

// The export methods of a window.
void exporttablecontentresult(TableBrowser& window, const QString& outputtype);
void exportspecialqueryresult(TableBrowser& window, const QString& outputtype);
void exporttable(TableBrowser& window, const QString& table, const QString& outputtype);

// Registers the nine menu handlers and the three runner commands of window.
void attachDelimitedExport(TableBrowser& window);

} // namespace varo
