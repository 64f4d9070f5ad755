#pragma once
// The option sheet of the program's own dump: the tables of the window's database, all ticked,
// beside the switches. Its Okay puts a new export options record into the window's hand-off.
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QPushButton;

namespace varo {

class Canvas;
class TableBrowser;
class popuplistbox;

class ExportVaroDump : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 215;

    // A new sheet for the main window in Module1::pwindow, filled and sized; shown by the
    // caller. Closing it destroys it.
    static ExportVaroDump* instance();
    // The open sheet, or null.
    static ExportVaroDump* existing();

    QPointer<TableBrowser> parentwindow;
    popuplistbox* ListBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // Add Drop Table Command
    QCheckBox* CheckBox2 = nullptr;  // Add Create Table Command
    QCheckBox* CheckBox3 = nullptr;  // Include Table Content
    Canvas* Canvas24 = nullptr;      // untick all
    Canvas* Canvas25 = nullptr;      // tick all
    QCheckBox* CheckBox4 = nullptr;  // Run Externally (disabled)
    QPushButton* PushButton1 = nullptr;  // Okay
    QPushButton* PushButton2 = nullptr;  // Cancel
    QCheckBox* CheckBox5 = nullptr;  // Show Summary

    void Event_Open();
    // Ticks (true) or unticks every row.
    void tickall(bool ticked);
    void PushButton1_Action();
    void PushButton2_Action();

protected:
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ExportVaroDump();
};

} // namespace varo
