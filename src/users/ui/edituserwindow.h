#pragma once
// The add/edit user window "Add/Edit MySQL User": a user name and a password, the scope of the
// grant (all databases, one database, chosen tables of a database, chosen columns of a table)
// with its picker of databases, tables and columns, and the privilege list with the privileges
// that the connected account may grant ticked. Grant makes the account and grants it the ticked
// privileges on the main window's connection, then refreshes the users page and closes.
// Modal; one at a time; closing destroys it, so every opening starts afresh.
#include <QDialog>
#include <QPointer>
#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace varo {

class Canvas;
class Listbox;
class Rectangle;
class TableBrowser;
class popuplistbox;

class AddeditUser : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 587;
    static constexpr int kHeight = 615;

    // The open window; otherwise a new one for the main window in Module1::pwindow, opened.
    static AddeditUser* instance();
    // The open window, or null.
    static AddeditUser* existing();
    // Opens the window over window as its users page's add command does: hands it the window and
    // the mode "Add" through Module1, builds it, places it and shows it modally; returns once it
    // has closed. The caller has checked the connection.
    static void showFor(TableBrowser& window);

    // ---- Properties -------------------------------------------------------------------------------
    QString selecteddb;
    QString selectedtable;
    QPointer<TableBrowser> parentwindow;
    bool windowopen = false;
    QString addoredit;

    // ---- Controls ---------------------------------------------------------------------------------
    QLabel* StaticText9 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLineEdit* EditField1 = nullptr;  // user name
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* EditField2 = nullptr;  // password, masked
    QLabel* StaticText4 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPlainTextEdit* EditField3 = nullptr;  // the privilege text
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QLabel* StaticText7 = nullptr;
    popuplistbox* ListBox9 = nullptr;
    QPushButton* PushButton2 = nullptr;  // Cancel
    QPushButton* PushButton1 = nullptr;  // Grant
    QGroupBox* GroupBox3 = nullptr;      // the picker
    Canvas* Canvas5 = nullptr;           // Back up
    QLabel* StaticText6 = nullptr;       // the path
    QLabel* StaticText5 = nullptr;       // the step: Databases, Tables, Columns
    Listbox* ListBox1 = nullptr;         // what can be chosen
    Rectangle* Placard1 = nullptr;
    Canvas* Canvas4 = nullptr;  // Move Selected
    Canvas* Canvas3 = nullptr;  // Remove Selected
    Canvas* Canvas2 = nullptr;  // Clear the list
    Canvas* Canvas1 = nullptr;  // Move all; never shown
    QLabel* StaticText8 = nullptr;
    Listbox* ListBox2 = nullptr;  // what has been chosen

    // ---- Handlers ---------------------------------------------------------------------------------
    void Event_Open();
    void ListBox9_Open();
    void ListBox9_checkboxchanged(int row, int column, const QString& value);
    void PushButton1_Action();
    void PushButton2_Action();
    void RadioButton1_Action();
    void RadioButton2_Action();
    void RadioButton3_Action();
    void RadioButton4_Action();
    void ListBox1_DoubleClick();
    bool ListBox1_CellBackgroundPaint(QPainter& g, int row, int column);
    bool ListBox2_CellBackgroundPaint(QPainter& g, int row, int column);
    void Canvas5_MouseUp();
    void Canvas4_MouseUp();
    void Canvas3_MouseUp();
    void Canvas2_MouseUp();
    void EditField1_ValidationError();
    void EditField2_ValidationError();

    // ---- Methods ----------------------------------------------------------------------------------
    void writegrantlist();
    void setglobalpermissions();
    void setpermissionsondb(const QString& database);
    void showdblistbox();
    void showdblistboxforuser();
    void showtablelistbox();
    void showcolumnlistbox();

protected:
    void done(int result) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Whether this window was last deactivated rather than activated: the privilege list's look.
    bool iaminactive = false;
    AddeditUser();
    void CreateControls();
    // Database, table and column scope: the picker at its database step, and the privilege rows
    // from firstInactive down tagged inactive.
    void choosescope(int firstInactive, bool forUser);
    // A double click or "Move Selected" on the selected row of ListBox1.
    void chooseitem(bool fromArrow);
    // Adds name to ListBox2 unless a row holds it already (letter case aside); beeps then.
    void addchosen(const QString& name);
    bool paintstriped(const Listbox* list, QPainter& g, int row, int column) const;
    // The privilege labels of the rows that count: ticked and not inactive.
    QStringList countedlabels() const;
    // Marks from the connected account's row of the `user` table; false when it could not be read.
    bool markfromusertable(int lastRow);
    // Marks from the connected account's SHOW GRANTS lines; database empty for the server form.
    void markfromgrants(const QString& database);

    // The tags the server-scope marking left, which a scope button gives back to the rows above
    // those it rules out.
    QStringList servertags_;
};

} // namespace varo
