#pragma once
// What the record commands take from the content grid: the block of cells a drag marked and its
// clipboard text, the INSERT that duplicates a row, the statement that empties a table, and the
// keys of the rows a bulk set changes. Plain functions over the grid's data; the windows run
// what they build.
#include "content/rowwriteback.h"
#include "controls/listboxcanvasdata.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace varo {

// ---- Copying cells -------------------------------------------------------------------------------

// A block of cells, both corners included, rows r1..r2 and columns c1..c2 of the cell matrix.
struct CellBlock {
    int r1 = 0, r2 = -1, c1 = 0, c2 = -1;
};

// The block between the anchor (editrow, editcolumn) and the far corner of the last drag
// (draggedtorow, draggedtocolumn), whichever way it was dragged. Nothing unless a drag made a
// block since the last press (justdragged) and both rows are set. A corner beyond the grid's rows
// or columns is brought back to its last row or column; a column that is not set (-1) takes the
// other corner's.
std::optional<CellBlock> draggedBlock(const listboxcanvasData& grid);

// The block as tab-delimited lines: the headings of its columns first when headings is set, then
// one line a row, top down. Cells as the grid holds them (the server's value read in the grid's
// text encoding, or the text typed), nothing quoted or trimmed; fields joined by one TAB, lines by
// the platform's line end, none after the last.
QString copiedCellsText(const listboxcanvasData& grid, const CellBlock& block, bool headings);

// ---- Duplicating a row --------------------------------------------------------------------------

// The INSERT that copies grid row `row` into table: every column but the auto-increment ones,
// each with the row's value as the server gave it (NULL stays NULL; the bytes in their column's
// character set, so the copy holds the very same bytes), or the text typed into it when the row
// has an edit still pending.
struct DuplicateInsert {
    InsertStatement insert;
};
DuplicateInsert duplicateRowInsert(const QuoteString& quote, const listboxcanvasData& grid, int row,
                                   const QString& table);

// ---- Deleting all records -----------------------------------------------------------------------

// "DELETE FROM `t`".
QByteArray deleteAllStatement(const QString& table);

// ---- The rows of a bulk set ---------------------------------------------------------------------

// One grid row to change, with the key that finds it on the server.
struct TargetRow {
    int row = -1;
    RowKey key;
};
// The rows of `rows` that are table rows with a key the server's values make: not the summary
// row, and not `skipRow` (a new row that the table has not got yet, or -1). Empty when the table
// has no primary key.
std::vector<TargetRow> targetRows(const listboxcanvasData& grid, const std::vector<int>& rows,
                                  const QString& contentprimkeyname, const QString& contentprimcolumn, int skipRow);

} // namespace varo
