#pragma once
// The structure page of a main window: the current database's tables, the chosen table's fields
// with their in-place edit cell and default-value popup, its indexes, the header bars over them
// and the footers' commands and engine popup. The structure commands are not built yet: the page
// lists the tables (tablelist.h paints that list), offers the server's engines in the engine
// popup, and otherwise shows its controls as they were made.
#include <QObject>
#include <QString>

class QComboBox;
class QLabel;

namespace varo {

class ButtonCanvas;
class Canvas;
class FooterBarCanvas;
class Listbox;
class ProgressWheel;
class Rectangle;
class TableBrowser;
class popuplistbox;
class rpeditcell;

class StructurePage : public QObject {
    Q_OBJECT
public:
    explicit StructurePage(TableBrowser& window);
    // The page of window, or null before it is attached.
    static StructurePage* of(const TableBrowser& window);

    // What other pages may ask of it: to empty the table list (the current database was dropped).
    void emptyTableList();

    Listbox* ListBox3() const { return ListBox3_; }          // the tables
    popuplistbox* ListBox4() const { return ListBox4_; }     // the fields
    Listbox* ListBox5() const { return ListBox5_; }          // the indexes
    rpeditcell* rpeditcell1() const { return rpeditcell1_; }
    Rectangle* Rectangle3() const { return Rectangle3_; }
    QLabel* StaticText14() const { return StaticText14_; }
    ButtonCanvas* Canvas35() const { return Canvas35_; }
    ButtonCanvas* Canvas49() const { return Canvas49_; }
    ProgressWheel* ProgressWheel2() const { return ProgressWheel2_; }
    QComboBox* PopupMenu9() const { return PopupMenu9_; }     // the default values
    Rectangle* Rectangle4() const { return Rectangle4_; }
    QLabel* StaticText15() const { return StaticText15_; }
    Canvas* Canvas42() const { return Canvas42_; }            // switches the index list's headings
    FooterBarCanvas* structuresplitter1() const { return structuresplitter1_; }
    FooterBarCanvas* Canvas25() const { return Canvas25_; }
    FooterBarCanvas* Canvas24() const { return Canvas24_; }
    FooterBarCanvas* Canvas17() const { return Canvas17_; }
    FooterBarCanvas* Canvas19() const { return Canvas19_; }
    FooterBarCanvas* Canvas18() const { return Canvas18_; }
    FooterBarCanvas* Canvas16() const { return Canvas16_; }
    FooterBarCanvas* Canvas12() const { return Canvas12_; }
    FooterBarCanvas* TableTypePopup() const { return TableTypePopup_; }  // the engines
    FooterBarCanvas* DupFieldButton() const { return DupFieldButton_; }
    FooterBarCanvas* DeleteFieldButton() const { return DeleteFieldButton_; }
    FooterBarCanvas* AddfieldButton() const { return AddfieldButton_; }
    FooterBarCanvas* Canvas58() const { return Canvas58_; }
    FooterBarCanvas* Canvas581() const { return Canvas581_; }
    FooterBarCanvas* Canvas59() const { return Canvas59_; }

private:
    friend void attachStructurePage(TableBrowser& window);
    void CreateControls();
    // The current database's tables, as the window read them.
    void listTables(const QStringList& tables);
    // The engines the server supports, its default shown unless the one shown is among them.
    void fillEnginePopup();

    TableBrowser& w_;
    // The state the structure commands keep: a new field row waits to be added to the table, and
    // the table list's name as it was when its in-place editing began.
    bool structaddingrow_ = false;
    QString talbleslistboxoldtablename_;

    popuplistbox* ListBox4_ = nullptr;
    Listbox* ListBox5_ = nullptr;
    rpeditcell* rpeditcell1_ = nullptr;
    Rectangle* Rectangle3_ = nullptr;
    QLabel* StaticText14_ = nullptr;
    ButtonCanvas* Canvas35_ = nullptr;
    ButtonCanvas* Canvas49_ = nullptr;
    ProgressWheel* ProgressWheel2_ = nullptr;
    QComboBox* PopupMenu9_ = nullptr;
    Rectangle* Rectangle4_ = nullptr;
    QLabel* StaticText15_ = nullptr;
    Canvas* Canvas42_ = nullptr;
    Listbox* ListBox3_ = nullptr;
    FooterBarCanvas* structuresplitter1_ = nullptr;
    FooterBarCanvas* Canvas25_ = nullptr;
    FooterBarCanvas* Canvas24_ = nullptr;
    FooterBarCanvas* Canvas17_ = nullptr;
    FooterBarCanvas* Canvas19_ = nullptr;
    FooterBarCanvas* Canvas18_ = nullptr;
    FooterBarCanvas* Canvas16_ = nullptr;
    FooterBarCanvas* Canvas12_ = nullptr;
    FooterBarCanvas* TableTypePopup_ = nullptr;
    FooterBarCanvas* DupFieldButton_ = nullptr;
    FooterBarCanvas* DeleteFieldButton_ = nullptr;
    FooterBarCanvas* AddfieldButton_ = nullptr;
    FooterBarCanvas* Canvas58_ = nullptr;
    FooterBarCanvas* Canvas581_ = nullptr;
    FooterBarCanvas* Canvas59_ = nullptr;
};

// Makes the window's structure page with its controls, paints its table list, and gives it its
// part of the set-up after connecting, of the table list and of every connection change.
void attachStructurePage(TableBrowser& window);

} // namespace varo
