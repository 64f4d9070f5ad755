#pragma once
// The create-index dialog: a kind of key, an optional name and one column; Create adds the key to
// the chosen table with one ALTER TABLE and closes only when the server accepted it. Opened for a
// field that waits to be added (its Extra set to auto_increment), Create adds that field with a
// primary key on it instead.
//
// One exists at a time; closing destroys it. It tells its opener through Module1::modalresponse,
// which it sets to true only after its own statement succeeded.
#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace varo {

class TableBrowser;

class createindexmodal : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 307;
    static constexpr int kHeight = 140;

    // The open dialog, or a new one, which opens at once for the main window in Module1::pwindow.
    static createindexmodal* instance();
    static createindexmodal* existing();
    // What an opener does: pwindow set, the dialog made with column in its column box, placed over
    // window and shown modally. forwaitingfield: opened for the field list's waiting new field.
    // Returns whether a key was added (modalresponse, which it sets back to false).
    static bool openfor(TableBrowser& window, const QString& column, bool forwaitingfield = false);

    QPointer<TableBrowser> parentwindow;
    // Create adds the waiting new field instead of a key.
    bool forwaitingfield = false;

    QComboBox* PopupMenu1() const { return PopupMenu1_; }  // the kind
    QLineEdit* EditField1() const { return EditField1_; }  // the key's name
    QPushButton* PushButton1() const { return PushButton1_; }  // Create
    QPushButton* PushButton2() const { return PushButton2_; }  // Cancel
    QComboBox* ComboBox1() const { return ComboBox1_; }    // the column

    void Event_Open();
    void PopupMenu1_Change();
    void PushButton1_Action();
    void PushButton2_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    createindexmodal();
    void CreateControls();

    QComboBox* PopupMenu1_ = nullptr;
    QLineEdit* EditField1_ = nullptr;
    QPushButton* PushButton1_ = nullptr;
    QPushButton* PushButton2_ = nullptr;
    QComboBox* ComboBox1_ = nullptr;
    QLabel* StaticText1_ = nullptr;
    QLabel* StaticText2_ = nullptr;
    QLabel* StaticText3_ = nullptr;
};

} // namespace varo
