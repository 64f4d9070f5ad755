#pragma once
// The content grid's geometry as its mouse handlers see it, and the small rules of its gestures:
// the row and the column under a point, the heading's dividers, the width a resize leaves, the
// autoscroll of a drag-selection, the double click, the selection lists, and the copy of a row
// that the revert commands put back. Plain functions over the grid's data, so tests call them
// without a window.
#include "controls/cellmatrix.h"
#include "controls/listboxcanvasdata.h"

#include <QString>

#include <vector>

namespace varo {

inline constexpr int kHeadingBand = 16;   // pixels of the heading band
inline constexpr int kDividerZone = 3;    // half width of a column divider's zone
inline constexpr int kNarrowestColumn = 35;

// The row under y: floor((y - 16) / rowheight) + scrollposition, rounded towards minus infinity;
// not limited to the grid's rows.
int rowunder(const listboxcanvasData& grid, int y);

// The shown column that x lies strictly inside, walking from scrollpositionX and skipping hidden
// columns, with its right edge; -1 when none (a boundary pixel, right of the last column).
struct ColumnHit {
    int column = -1;
    int right = 0;
};
ColumnHit columnunder(const listboxcanvasData& grid, int x);

// A press in the heading band: on the divider at the right end of a column (within 3 pixels of
// its right edge), on a column's heading, or on neither. Columns are tried in the walk's order,
// the divider before the heading.
struct HeadingHit {
    enum Kind { None, Divider, Heading } kind = None;
    int column = -1;
    int right = 0;
};
HeadingHit headingunder(const listboxcanvasData& grid, int x);

// A column of width w dragged by d pixels at its divider: wider without limit, narrower down
// to 35 pixels.
int resizedwidth(int w, int d);

// How far a drag-selection scrolls the rows when the pointer is at y, outside a grid `height`
// high: n whole row heights out, n rows (twice that from 9 on); no scrolling within the grid,
// beyond the rows' ends or when n exceeds the rows above. `near` marks the band of up to 3 row
// heights, where the steps are paced.
struct AutoscrollStep {
    int rows = 0;     // to add to the vertical scroll bar's value (negative: upwards)
    bool outside = false;
    bool near = false;
};
AutoscrollStep autoscrollstep(int y, int height, int rowheight, int scrollposition, int listcount);

// A release counts as a double click: less than 30 ticks after the last single click on a row,
// less than 5 pixels from it in x and in y.
bool isdoubleclick(qint64 nowTicks, qint64 startclick, int dclickx, int dclicky, int x, int y);

// The long-value types, which open in the value window: tinyblob, blob, mediumblob, longblob,
// tinytext, text, mediumtext, longtext.
bool islongvaluetype(const QString& typeWord);
// A cell text is edited in place when it is estimated (7 pixels a character) to fit the column
// and its field is no long-value type.
bool editsinplace(const QString& text, int columnWidth, const QString& typeWord);

// ---- Selection ----------------------------------------------------------------------------------

// Clears the row selection: one flag per row, all false, and the list back to its placeholder.
void clearselection(listboxcanvasData& grid);
void selectrow(listboxcanvasData& grid, int row);
void unselectrow(listboxcanvasData& grid, int row);
// Selects the rows from `from` to `to`, both included, lowest first.
void selectrange(listboxcanvasData& grid, int from, int to);
// The selected rows (from selectedrows, without the placeholder), each once, lowest first, and
// only rows of the grid.
std::vector<int> selectedrowlist(const listboxcanvasData& grid);

// ---- The copy of the entered row -----------------------------------------------------------------

// One cell as it was: its kind, the server's bytes or the typed text.
struct CellSnapshot {
    CellMatrix::Kind kind = CellMatrix::Kind::Empty;
    bool isnull = false;
    QByteArray bytes;
    QString text;
};
CellSnapshot snapshotcell(const listboxcanvasData& grid, int row, int column);
// Puts a snapshot back: server bytes as bytes, so a reverted cell holds the server's value again.
void restorecell(listboxcanvasData& grid, int row, int column, const CellSnapshot& snapshot);

// The copy of an entered row for "Revert Current Row" and "Revert Current Cell": its cells as
// they were when the row was entered, with the row's identity, so the copy goes back to that row
// wherever a sort has put it.
struct ReversionRow {
    CellMatrix::RowIdentity row;
    std::vector<CellSnapshot> cells;  // cell k is column k
    bool empty() const { return cells.empty(); }
    // The texts, element k holding column k (the form the menu commands know).
    QStringList texts(const listboxcanvasData& grid) const;
};
ReversionRow takereversion(const listboxcanvasData& grid, int row);
// Follows a column moved from `from` to `to`.
void movereversioncolumn(ReversionRow& copy, int from, int to);

} // namespace varo
