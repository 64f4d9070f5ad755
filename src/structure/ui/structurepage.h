#pragma once
// The structure page of a main window: the current database's tables, the chosen table's fields
// with their in-place edit cell and default-value popup, its indexes, the header bars over them
// and the footers' commands and engine popup. Choosing a table loads its structure (showtable);
// a field row edited in place is written back with ALTER TABLE when the selection leaves it; new
// and duplicated fields wait as the list's last row until they are added; a dragged row moves
// its field. Every statement is built by the folder's logic (fielddefinition.h,
// tablestructure.h) from what the server reported, so nothing the user did not change changes.
#include "structure/fielddefinition.h"
#include "structure/tablestructure.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QWidget;
class QLineEdit;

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

    // ---- The table list, the engine, the CREATE statement, indexes and whole tables -----------
    // (tablelistcommands.cpp, indexcommands.cpp, tablefooter.cpp)
    // The number of selected rows of the table list, the caption rows included.
    qint32 counttables() const;
    // The table list's selection: one table loads it, several empty the field and index lists.
    void ListBox3_Change();
    // Opens the name editor over the current table row; leaving it renames the table.
    void ListBox3_DoubleClick();
    // The name editor closed; with commit, a name that differs is sent with RENAME TABLE.
    void ListBox3_CellLostFocus(bool commit);
    QLineEdit* tablenameeditor() const { return tablenameeditor_; }
    void Canvas16_action();  // refresh the tables
    void TableTypePopup_ReceivedPopupSelection(const QString& engine);
    void Canvas35_MouseUp();  // show the CREATE statement
    void Canvas49_MouseUp();  // show the reserved words
    void Canvas25_action();   // add an index
    void Canvas24_action();   // drop the selected index
    void Canvas17_action();   // duplicate a table
    void Canvas18_action();   // drop tables
    void Canvas19_action();   // create a table

    // ---- The table shown ----------------------------------------------------------------------
    // The chosen table: column 1 of the table list's selected row (empty when none or a caption
    // row is selected).
    QString selectedTable() const;
    // Loads the field list, the index list, their captions and the engine shown for table (the
    // bare name). An empty name shows the connection's last error instead. Leaves no field row
    // selected and no edit position but for a new field that was waiting: reloading the table it
    // waits for keeps it as the last row, typed and unsent; another table's rows drop it.
    void showtable(const QString& table);
    // showtable for the selected table, keeping the field list's scroll position.
    void reloadKeepingPlace();
    // Sends an edit of a field that waits in the field list (not a waiting new field), as
    // leaving its row would; the commands of the table list call it before they act.
    void commitFieldEdits();
    // Empties the field and index lists, the field edited first sent; no table is shown.
    void emptyStructure();
    // The table the lists show now, and what was read of it (its fields as the server defines
    // them, its indexes and engine); empty before the first load.
    const QString& shownTable() const { return shownTable_; }
    const TableStructure& structure() const { return structure_; }
    // While the lists are being refilled nothing is written back.
    bool tableisbeingloaded() const { return tableisbeingloaded_; }
    // The field names the field list shows, in order.
    QStringList fieldNames() const;

    // ---- Field commands -----------------------------------------------------------------------
    // A new or duplicated field waits as the field list's last row.
    bool structaddingrow() const { return structaddingrow_; }
    // Sends the waiting last row with ALTER TABLE ... ADD (with a primary key on it when asked)
    // and reloads. A refused statement shows the server's text and leaves the row waiting as typed.
    void addcolumntotable(bool addprimarykey);
    // The field list's change of selection: commits the row being left.
    void ListBox4_Change();
    void AddfieldButton_Action();
    void DupFieldButton_Action();
    void DeleteFieldButton_Action();
    // A row dropped at gap `position` (0 above the first row, ListCount() below the last); true
    // when the page dealt with the drop.
    bool ListBox4_DragReorderRows(int position);
    void Canvas12_action();
    // Marks the content page's grid: the table's structure changed, so its next load reads the
    // fields again.
    void markContentStale();

    // ---- The dialogs field editing opens (their folder's own code sets these) -----------------
    // The ENUM value list editor for the Length cell at (row, column) of the field list; it
    // writes its result into that cell and sets the list's recordwasedited.
    std::function<void(int row, int column)> openEnumEditor;
    // The create-index dialog over the field named field (Extra set to auto_increment); true
    // only when it created the key on that existing field.
    std::function<bool(const QString& field)> openCreateIndex;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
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
    // A table made since the list was filled joins it in its place; the selection stays.
    void addTable(const QString& table);
    // The engines the server supports; the one shown stays shown when it is among them.
    void fillEnginePopup();
    // The engine popup names items[index] (the popup's entries), or nothing when index is out of them.
    void showEngine(int index);
    // The handlers of the table list, the engine popup, the header buttons and the footers'
    // table and index commands.
    void bindTableCommands();
    // Makes table the table list's only selected row, which loads it; false when it is not listed.
    bool selectTableRow(const QString& table);
    void bindFieldList();
    void bindIndexList();
    void bindSplitters();
    // The field list's in-place editing.
    void ListBox4_CellClick(int row, int column);
    void ListBox4_DoubleClick();
    void ListBox4_popupchanged(int row, int column, const QString& value);
    void ListBox4_MovedToEditableCell(int row, int column);
    bool ListBox4_MouseDown(int x, int y);
    void useeditcell(int row, int column);
    void hidetherpeditcell();
    void rpeditcell1_LostFocus();
    void PopupMenu9_Change();
    void structuresplitter1_MovedSplitter();
    void Canvas581_MovedSplitter();
    // What a row is measured against: the field as loaded (null for a row the table lacks).
    const TableField* loadedField(int row) const;
    // The definition of row for kind, or nullopt after the refusal (told, and the Length cell
    // opened for editing).
    std::optional<QString> definitionOrRefuse(int row, DefinitionKind kind, bool addprimarykey = false);
    void setScrollPosition(int row);
    // Sends the waiting new field or the edited row; false when it was refused and stays.
    bool commitPending();
    // Keeps row selected and pending while the press that tried to leave it is handled.
    void holdRow(int row);
    bool execute(const QByteArray& sql, bool tellFailure);

    TableBrowser& w_;
    // The state the structure commands keep: a new field row waits to be added to the table, and
    // the table list's name as it was when its in-place editing began.
    bool structaddingrow_ = false;
    bool tableisbeingloaded_ = false;
    QString talbleslistboxoldtablename_;
    QString shownTable_;
    // The database the shown table is in: a table of that name in another one is another table.
    QString shownDatabase_;
    TableStructure structure_;
    // The source of a duplicated row: its field as loaded, so the copy keeps what the list does
    // not show.
    std::optional<TableField> duplicateSource_;
    // Why the page's last statement failed; empty after one that succeeded.
    QString lastError_;
    bool hidingEditor_ = false;
    // A row whose commit was refused, kept selected while the press that left it is handled.
    int holdRow_ = -1;
    // A press on a field row that may become a drag, and the line that shows where it drops.
    int dragRow_ = -1;
    QPoint dragFrom_;
    bool dragging_ = false;
    QWidget* dropLine_ = nullptr;

    QLineEdit* tablenameeditor_ = nullptr;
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
