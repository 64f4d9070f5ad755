#pragma once
// The content page's record commands, attached to each main window (attachRecordCommands): the
// footer buttons that add, duplicate and delete records, copy a dragged block of cells and open
// the bulk set window; Edit > Copy, Select All, Revert Current Row and Revert Current Cell; the
// end of a row edit on a press outside the grid; and the bulk set itself.
//
// A command that finds a pending row edit it must write first stops when the write-back keeps
// the edit pending (its reason has been shown), so no edit is lost under another row. Rows are
// found on the server by the values the server sent for their key, never by a shown text.
#include <QObject>
#include <QString>

namespace varo {

class TableBrowser;
class listboxcanvasClass;

class RecordCommands : public QObject {
    Q_OBJECT
public:
    explicit RecordCommands(TableBrowser& window);

    // The one attached to window, or null.
    static RecordCommands* of(const TableBrowser& window);

    // ---- Footer buttons ----------------------------------------------------------------------------
    // Add: a new row of the fields' defaults, entered on its first shown column; the row
    // write-back inserts it when the row is left.
    void Canvas5211_action();
    // Duplicate: the current row inserted again at once (auto-increment columns left to the
    // server), shown below it as the server stored it, and made the only selected row.
    void Canvas5223_action();
    // Delete selected: each selected row deleted by its key, from the last row up; rows whose
    // statement failed stay, and how many is said.
    void Canvas5222_action();
    // Delete all: after the question, every record of the table, then the last search again.
    void Canvas5212_action();
    // Copy: the dragged block to the clipboard, with the headings when the user wants them.
    void Canvas5214_action();
    // Bulk set: opens the bulk set window (a beep for an empty grid).
    void Canvas5215_action();

    // ---- Edit menu -----------------------------------------------------------------------------
    // Each returns whether it acted. When it did not, the focused text field gets the command as
    // its own (its copy, its select all), as the platform would give it.
    bool _EditCopy_Action();
    bool _EditSelectAll_Action();
    bool _EditRevertCurrentRow_Action();
    bool _EditRevertCurrentCell_Action();

    // A press on the main window at (x, y), content-area coordinates: outside the grid's rectangle
    // it deselects every row, writes an edited row back and ends editing. Always false.
    bool Event_MouseDown(int x, int y);

    // ---- Bulk set ----------------------------------------------------------------------------------
    // Gives `column` the value by method ("replace", "appendstart", "appendend") with the
    // separator newline chooses, over every row the grid shows (allrows) or the selected rows.
    // Rows are named by their keys; the grid's cells follow without a reload. Over the selected
    // rows it drives the open bulk set window's progress bar and ends with the count of changed
    // records.
    void setglobalvalue(const QString& column, const QString& value, bool allrows, const QString& method, bool newline);

private:
    listboxcanvasClass* grid() const;
    QString tablename() const;
    void showbusy(bool on);
    void clearfocus();
    // Writes a pending edit back; false when it stays pending.
    bool commitpending();
    // The dragged block to the clipboard; false when there is no block.
    bool copycells();

    TableBrowser& w_;
};

// Attaches the record commands to a new main window (the application calls it for each one).
void attachRecordCommands(TableBrowser& window);

} // namespace varo
