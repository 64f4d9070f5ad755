#pragma once
// The data grid's state and the operations on it that need no window: the properties the
// content page reads and writes, the cell matrix, the row operations, the row sort, the column
// move, and the geometry the painting and the edit cell work from. listboxcanvasClass
// (controls/ui/listboxcanvas.h) is the widget that holds one and paints it.
//
// The state checks none of the writes made to it. Its row operations neither repaint nor adjust
// the selection; whoever changes the rows sets the selection afterwards. Lists keep their empty
// first element where the program's lists do (selectedrows, dirtycols).
//
// Cells keep the server's value: a content load hands its rows over with setrows (no copy), and
// each cell then knows whether it holds the server's bytes, NULL included, or a text that was
// typed. cell() reads a cell as text in textencoding; showncell() is what the grid paints (the
// content page's shownvalue rule: number formats, encodings); cellvalue() is what a write-back,
// a copy or a duplicate takes.
#include "controls/boundedlist.h"
#include "controls/cellmatrix.h"
#include "controls/columnclass.h"
#include "controls/fieldschema.h"
#include "platform/encodings.h"
#include "platform/mysqlserver.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace varo {

class listboxcanvasData {
public:
    listboxcanvasData();
    virtual ~listboxcanvasData();
    listboxcanvasData(const listboxcanvasData&) = delete;
    listboxcanvasData& operator=(const listboxcanvasData&) = delete;

    // ---- Properties, in the order the grid declares them ----------------------------------------

    qint32 columncount = 0;
    QString columnwidths;             // the widths at the table's set-up, joined by ","
    BoundedList<QString> heading;     // column c's field name at c
    qint32 scrollpositionX = 0;       // first column considered for the left edge
    qint32 scrollposition = 0;        // row painted at the top
    qint32 defaultrowheight = 0;
    QString textfont;                 // "system" is the desktop's own font
    qint32 textsize = 0;              // pixels
    // One display record per column; the records stay where they are when columns move.
    BoundedList<std::shared_ptr<ColumnClass>> column;
    qint32 lastindex = 0;             // index of the last row, -1 for none
    qint32 listindex = 0;             // the current row, -1 for none
    BoundedList<bool> selected;       // selection flag of row r at r
    quint32 greenbarcolor = 0x000000; // &hRRGGBB of the unselected even rows
    bool recordwasedited = false;
    BoundedList<qint32> dirtycols{0}; // edited columns of the current row, from index 1
    qint32 editrow = 0;
    qint32 editcolumn = 0;
    qint32 draggedtorow = 0;
    qint32 draggedtocolumn = 0;
    qint32 startclick = 0;
    qint32 dclickx = 0;
    qint32 dclicky = 0;
    bool justdragged = false;
    qint32 focusrow = 0;
    qint32 resizecolumn = 0;
    bool reorderingacol = false;
    qint32 reordercolumn = 0;
    qint32 reordercoldelta = 0;
    qint32 reordercollandloc = 0;
    bool limitingfields = false;
    QString lastwhere;                // "danger": the table's structure changed since
    std::shared_ptr<FieldSchemaClass> myfieldschema;
    BoundedList<qint32> selectedrows{0};  // selected rows from index 1, in the order selected
    qint32 lastsortcolumn = 0;
    QString lastsortdirection;        // "A" or "D"
    qint32 rightcolumn = 0;
    bool rightwide = false;
    bool DRAGGINGTOSELECT = false;
    bool oncolumndivider = false;
    bool oncolumnheader = false;
    qint32 elipsiswidth = 15;

    // How bytes read as text (cell texts, sort keys, the edit cell); UTF-8 when none.
    std::optional<TextEncoding> textencoding;
    // How a server value shows in column `column`: the content page's number formats and
    // encoding. Without a rule a value shows as its text, a NULL as the empty text. maxChars > 0
    // allows stopping after that many characters.
    std::function<QString(QByteArrayView value, bool isnull, int column, qsizetype maxChars)> shownvalue;

    // ---- The cell matrix --------------------------------------------------------------------------

    int cellrowubound() const { return cells_.rowubound(); }
    int cellcolumnubound() const { return cells_.columnubound(); }
    // Sets the matrix's two upper bounds (-1: none).
    void redimcell(int rowUpperBound, int columnUpperBound) { cells_.redim(rowUpperBound, columnUpperBound); }
    // Takes a load's rows over without a copy: rows 0 to rows->rowCount() - 1, columns 0 to the
    // store's field count (one more than it has fields); column c shows field fieldOfColumn[c]
    // when given (a grid whose columns were moved), else field c.
    void setrows(std::shared_ptr<const RowStore> rows, const std::vector<int>& fieldOfColumn = {});

    // The cell as text: a typed text as typed, server bytes read in textencoding, NULL and empty
    // cells as the empty text. Throws OutOfBoundsException outside the matrix.
    QString cell(int row, int column) const;
    // A typed text (never NULL). The edit cell writes every change through this.
    void setcell(int row, int column, const QString& text);
    // What the cell holds; the views stay valid until the matrix changes.
    CellMatrix::Cell cellvalue(int row, int column) const { return cells_.cell(row, column); }
    // A value the server gave (a row read again after a write-back); nullopt is NULL.
    void setcellvalue(int row, int column, std::optional<QByteArray> bytes) { cells_.setServer(row, column, std::move(bytes)); }
    void copycell(int fromRow, int fromColumn, int toRow, int toColumn) { cells_.copyCell(fromRow, fromColumn, toRow, toColumn); }
    bool cellisnull(int row, int column) const;
    // The text the grid paints for the cell. maxChars > 0: at most that many characters.
    QString showncell(int row, int column, qsizetype maxChars = 0) const;
    const CellMatrix& matrix() const { return cells_; }
    // The row's identity, which follows it through sorts and row removals (CellMatrix).
    CellMatrix::RowIdentity rowidentity(int row) const { return cells_.rowIdentity(row); }
    int rowwithidentity(const CellMatrix::RowIdentity& identity) const { return cells_.rowOf(identity); }
    // The row of totals or averages under the loaded rows: a display aid, so it is never
    // written to the server, deleted from it or used as a key. Whoever adds it marks it.
    void setsummaryrow(int row, bool summary = true) { cells_.setRowMark(row, summary); }
    bool issummaryrow(int row) const { return cells_.rowMark(row); }

    // Checked access to a column record (OutOfBoundsException, NilObjectException).
    ColumnClass& columnrecord(int c) const;

    // ---- Rows ------------------------------------------------------------------------------------

    void deleteallrows();
    // Makes the next row (lastindex + 1, which the caller has already added to the matrix) the
    // last one and gives its first cell text.
    void addrow(const QString& text);
    void insertrow(int index, const QString& text);
    void removerow(int index);
    int listcount() const { return cells_.rowcount(); }

    // ---- Sorting, column moving ------------------------------------------------------------------

    // Sorts the rows by column's cells, as text (letter case aside) or by their numbers. Only
    // cell contents move: the selection flags, the edit position and the edit cell stay at their
    // row positions. Then repaints.
    void sortRecordsetAsc(int column, bool numeric);
    void sortRecordsetDesc(int column, bool numeric);
    // The row order such a sort gives (row i takes what row order[i] holds), worked out from
    // the cells alone, so a copy of the matrix can be sorted on another thread.
    static std::vector<quint32> sortorder(const CellMatrix& cells, int column, bool numeric, bool descending,
                                          const TextEncoding& reading);
    struct SortOutcome {
        std::vector<quint32> order;
        std::vector<bool> tied;  // as SortMemory's, of the rows once in the order
    };
    // The other direction's outcome, worked out on a thread of its own after a sort.
    class SortAhead;
    // What a sort left: the column, its direction and which rows hold a key equal to the row's
    // above, true of the cells while their revision is the one kept.
    struct SortMemory {
        quint64 revision = 0;
        int column = -1;
        bool numeric = false;
        bool descending = false;
        QByteArray encoding;
        std::vector<bool> tied;  // tied[r]: row r's key equals row r - 1's
        // After a sort of a large grid, the outcome of the next click on the same heading, on
        // its way or ready: that click then only moves the rows. Null when none is worked out.
        std::shared_ptr<SortAhead> ahead;
    };
    // sortorder, with the ties of the order. A sort by the column the rows are still sorted by
    // (before, when given, is true of cells) only keeps or turns their order round, so it is
    // worked out from what that sort left without reading a key.
    static SortOutcome sortoutcome(const CellMatrix& cells, int column, bool numeric, bool descending,
                                   const TextEncoding& reading, const SortMemory* before);
    // The outcome of the sort that turns rows sorted one way, with these ties, the other way.
    static SortOutcome reversedoutcome(const std::vector<bool>& tied);
    // What the last sort left, while the cells are still as it left them; else null.
    std::shared_ptr<const SortMemory> sortmemory() const {
        return sortmemory_ && sortmemory_->revision == cells_.revision() ? sortmemory_ : nullptr;
    }
    TextEncoding sortencoding() const { return encoding(); }
    // The outcome of the sort by column in that direction when it was worked out ahead and is
    // ready (the last sort's memory still true of the cells), taken; else nullopt, without
    // waiting.
    std::optional<SortOutcome> readyoutcome(int column, bool numeric, bool descending);
    // Whether the turn of the last sort's order has been worked out ahead and waits to be taken.
    bool sortaheadready() const;
    // Moves the rows into such an outcome's order, remembers the sort (the next one worked out
    // ahead again) and repaints.
    void takesortoutcome(SortOutcome outcome, int column, bool numeric, bool descending);
    // Takes the rows of a copy of the matrix, sorted while the matrix did not change (the
    // revisions say so), in one move, and what the sort left of them; then repaints.
    void takesortedcells(CellMatrix&& sorted, int column, bool numeric, bool descending, std::vector<bool> tied) {
        cells_ = std::move(sorted);
        remembersort(column, numeric, descending, std::move(tied), true);
        refresh();
    }

    // Moves column fromcolumn to tocolumn with its cells, heading, column record values and
    // field record, then repaints. A place outside the grid's columns (as a heading dropped
    // beside the grid gives) changes nothing and returns false. The columns listed in dirtycols
    // follow their cells, so a pending write-back names the columns that were edited.
    // Throws NilObjectException without a field schema.
    bool reorderthecellarray(int fromcolumn, int tocolumn);
    // Where column number n stands after column from moved to to.
    static int movedcolumnnumber(int n, int from, int to);
    // The columns of the key fields named in contentprimkeyname (joined by ","), in that order
    // and joined by ",", read from the field records: what the window's key-column list is after
    // a column move. A name the schema does not have gives -1.
    QString keycolumnlist(const QString& contentprimkeyname) const;

    // ---- Geometry --------------------------------------------------------------------------------

    // Column c is laid out and painted: its field record exists and is not hidden.
    // Throws NilObjectException without a field schema.
    bool shown(int c) const;
    // The painting pass's column layout: the left edge of every painted column (element 0 is 0),
    // writing the column records' left on the way.
    std::vector<int> columnlayout(int controlWidth);
    // n such that rows scrollposition .. scrollposition + n are painted (none when negative).
    int visiblerowspan(int controlHeight) const;
    // The last painted column, also stored in rightcolumn; sets rightwide when the shown columns
    // reach the control's right edge.
    int lastpaintedcolumn(int controlWidth);
    // Where column c is painted when its unshifted left edge is base: the columns between a
    // dragged column and its landing place make room for it.
    int columnx(int c, int base) const;
    // Where the edit cell goes over cell (row, column), in the grid's coordinates.
    struct EditCellPlace { int left, top, width, height; };
    EditCellPlace editcellplace(int row, int column) const;

protected:
    // Asks whoever paints the state to paint it again (a sort, a column move).
    virtual void refresh() {}

private:
    void sortRecordset(int column, bool numeric, bool descending);
    // workahead: the other direction's outcome is worked out meanwhile (grids sorted in the
    // background, whose next click would otherwise wait for it).
    void remembersort(int column, bool numeric, bool descending, std::vector<bool> tied, bool workahead = false);
    TextEncoding encoding() const;

    CellMatrix cells_;
    std::shared_ptr<const SortMemory> sortmemory_;
};

} // namespace varo
