#pragma once
// Working in the content page's grid: the handlers for its grid Contentlistbox, its edit cell
// listbox1editcell and its two scroll bars, and the write-back of an edited or new row
// (updaterecord, which the page's own updaterecord calls). One ContentGridEditing is attached to
// each main window by the application's window attacher (attachGridEditing); it reaches the
// grid and its controls through the window's ContentPage, and keeps the part of the edited-row
// state that the page does not hold:
//   - the key values of the entered row as the server's bytes (the page's pkeys holds them as
//     texts), so a row is found by what the table holds, never by a shown text;
//   - the copy of the entered row for the revert commands, keyed to the row itself, so a heading
//     sort cannot send it to the row that now stands at the old place.
//
// A write-back that does not reach the server (the row has gone, the server refuses the value)
// says so and leaves the edit pending: the row stays entered,
// recordwasedited and dirtycols stay as they were, and the gesture or command that wanted to
// leave the row does not go on. A failed insert stays an insert.
#include "content/gridgestures.h"
#include "content/rowwriter.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace varo {

class TableBrowser;
class listboxcanvasClass;
class listboxcanvaseditcell;

class ContentGridEditing : public QObject {
    Q_OBJECT
public:
    explicit ContentGridEditing(TableBrowser& window);
    ~ContentGridEditing() override;

    // The one attached to window, or null.
    static ContentGridEditing* of(const TableBrowser& window);

    // Opens the cell value window for the grid's cell (editrow, editcolumn): the cell viewer,
    // a subsystem above this one, sets it when it attaches to the window. While it is not set,
    // a double click edits such a cell in place when a one-line field can hold its text, and
    // beeps otherwise.
    std::function<void()> openCellValueWindow;

    // ---- Write-back ----------------------------------------------------------------------------
    // Writes row back: inserted while addingarecord is set, else its changed columns updated.
    // True when the row's edit is done (written, or nothing to write, or the table has no primary
    // key, which is said); false when it stays pending (the reason has been shown).
    bool updaterecord(qint32 row);
    // The commit step before the page does anything else: when recordwasedited is set, writes
    // editrow back and on success clears recordwasedited and empties dirtycols. False when the
    // edit is still pending, and the caller must not go on.
    bool commitpendingrow();

    // ---- Edited-row state ------------------------------------------------------------------------
    // The key values of the entered row, the server's bytes (names from contentprimkeyname).
    const RowKey& rowkey() const { return rowkey_; }
    // Takes the key of grid row `row` under the capture rule: kept while row is the entered row,
    // its edits are unsaved and it is not a new row.
    void capturekeys(int row);
    // The copy of the entered row for the revert commands.
    const ReversionRow& reversionrow() const { return reversion_; }
    // The entered row's copy of cell `column` back into the cell, wherever the row now stands;
    // false when there is no copy or its row has gone. A column already written since the row
    // was entered is marked edited, so the old value goes back to the table too; any other is
    // no longer a change.
    bool revertcell(int column);
    // Every cell of the entered row back as it was, with the same rule; false as above.
    bool revertrow();

    // ---- Handlers, named after the control and the event ------------------------------------------
    void listbox1editcell_Open();
    void Contentlistbox_Open();
    void Contentlistbox_CellGotFocus(int row, int column);
    void Contentlistbox_CellTextChange(int row, int column);
    bool Contentlistbox_CellKeyDown(int row, int column, const QString& key);
    void Contentlistbox_CellLostFocus(int row, int column);
    bool Contentlistbox_MouseDown(int x, int y);
    void Contentlistbox_MouseDrag(int x, int y);
    void Contentlistbox_MouseMove(int x, int y);
    void Contentlistbox_MouseUp(int x, int y);
    void Contentlistbox_MouseEnter() {}
    void Contentlistbox_MouseExit() {}
    bool Contentlistbox_KeyDown(const QString& key);
    void ScrollBar1_ValueChanged();
    void ScrollBar2_ValueChanged();
    void Rectangle1_Open() {}

    // After the grid moved column from to place to (a drag in the grid or in the column chooser):
    // the key columns, the entered cell and the row's revert copy follow their column, and the
    // sort marker goes.
    void columnmoved(int from, int to);

    // Fits the vertical scroll bar's range to rowcount rows; a value beyond it comes back.
    void recalibratescrollbar(int rowcount);
    // Backspace's command: the selected rows deleted on the server after the question.
    void deleteselectedrows();

private:
    TableBrowser& w_;
    listboxcanvasClass* grid() const;
    listboxcanvaseditcell* editfield() const;
    QString tablename() const;

    bool commitrow(qint32 row);
    bool updateexisting(qint32 row);
    bool insertnew(qint32 row);
    void settlekey(int row, const RowWriteOutcome& outcome);
    void setpkeytexts(int row);
    void showbusy(bool on);
    void clearfocus();

    // Press parts.
    bool pressonrows(int x, int y);
    void pressbelowrows();
    bool pressonheading(int x, int y);
    void enummenu(int row, int column);
    void hidecolumnmenu(int column);
    // Release parts.
    void headingclick();
    void endcolumnmove();
    void doubleclick();
    // False when the release lay below the rows (the gesture's common end is skipped).
    bool singleclick(int x, int y);
    void commonend();
    // Drag parts.
    void dragselect(int x, int y);
    void autoscrolltick();
    // After the rows were reordered or removed: the entered row, the current row and the
    // selection follow their rows.
    struct RowPlaces {
        CellMatrix::RowIdentity edit, current;
        std::vector<CellMatrix::RowIdentity> selection;
    };
    RowPlaces rememberplaces() const;
    void restoreplaces(const RowPlaces& places);
    // The edit cell may change the cell's text only when a one-line field shows it faithfully.
    void guardeditfield(int row, int column);

    // Takes the copy of the row being entered.
    void takecopy(int row);
    RowKey rowkey_;
    ReversionRow reversion_;
    // The fields written back since the row was entered (names: they follow column moves).
    QStringList writtenfields_;
    // The row that was entered last: a write-back of editrow that finds another row there (the
    // grid was loaded again meanwhile) writes nothing.
    CellMatrix::RowIdentity enteredrow_;
    // Drag-selection autoscroll: the last pointer position while the button is held, and when
    // the last paced step ran.
    QTimer autoscroll_;
    QPoint lastdrag_;
    QPoint lastpress_;  // where a pop-up menu opens
    // Where the press that a drag continues was: startx and starty follow a column divider or a
    // moved heading, verystartx stays where the press on a heading was, so a release there is a
    // click that sorts.
    qint32 startx = 0;
    qint32 starty = 0;
    qint32 verystartx = 0;
    bool resizing_ = false;  // a column divider is being dragged
    qint64 lastpacedstep_ = 0;
    bool dragging_ = false;
};

// Attaches grid editing to a new main window (the application calls it for each one).
void attachGridEditing(TableBrowser& window);

} // namespace varo
