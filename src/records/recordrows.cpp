/*
 * Reads the content grid's data and returns what the record commands act on, without changing the
 * grid or asking the server. A marked drag becomes a CellBlock, and copiedCellsText walks such a
 * block without checking its corners, so they must lie inside the grid as draggedBlock's do. For
 * the server, a row's cells become an INSERT and a list of row numbers becomes keys; the callers
 * run the statements and update the grid afterwards.
 */
#include "records/recordrows.h"

#include "content/rowwriter.h"
#include "platform/mysqlserver.h"

#include <algorithm>

namespace varo {

// ---- Copying cells -------------------------------------------------------------------------------

std::optional<CellBlock> draggedBlock(const listboxcanvasData& grid) {
    if (!grid.justdragged || grid.editrow == -1 || grid.draggedtorow == -1) return std::nullopt;
    const int rows = grid.listcount();
    // The cell matrix can be narrower than the column count: with 5 columns and an upper bound of
    // 2, only 3 can be used.
    const int columns = std::min(grid.columncount, grid.cellcolumnubound() + 1);
    if (rows < 1 || columns < 1) return std::nullopt;
    int fromColumn = grid.editcolumn;
    int toColumn = grid.draggedtocolumn;
    if (fromColumn < 0) fromColumn = toColumn;
    if (toColumn < 0) toColumn = fromColumn;
    if (fromColumn < 0) return std::nullopt;
    // std::clamp needs a lower bound no greater than the upper one, which the test for at least
    // one row and one column ensures.
    auto row = [rows](int r) { return std::clamp(r, 0, rows - 1); };
    auto column = [columns](int c) { return std::clamp(c, 0, columns - 1); };
    CellBlock block;
    // In a grid of 5 rows, a drag from row 7 up to row 2 gives r1 = 2 and r2 = 4.
    block.r1 = row(std::min(grid.editrow, grid.draggedtorow));
    block.r2 = row(std::max(grid.editrow, grid.draggedtorow));
    block.c1 = column(std::min(fromColumn, toColumn));
    block.c2 = column(std::max(fromColumn, toColumn));
    return block;
}

QString copiedCellsText(const listboxcanvasData& grid, const CellBlock& block, bool headings) {
    QStringList lines;
    auto line = [&](auto field) {
        QStringList fields;
        for (int c = block.c1; c <= block.c2; ++c) fields << field(c);
        lines << fields.join(QLatin1Char('\t'));
    };
    // A column without a heading still gives an empty field, so the heading line has as many tabs
    // as the lines below it.
    if (headings) line([&](int c) { return c < grid.heading.size() ? grid.heading(c) : QString(); });
    for (int r = block.r1; r <= block.r2; ++r) line([&](int c) { return grid.cell(r, c); });
    return lines.join(QLatin1Char('\n'));
}

// ---- Duplicating a row --------------------------------------------------------------------------

DuplicateInsert duplicateRowInsert(const QuoteString& quote, const listboxcanvasData& grid, int row,
                                   const QString& table) {
    DuplicateInsert out;
    const FieldSchemaClass* schema = grid.myfieldschema.get();
    std::vector<NewRowCell> cells;
    for (int c = 0; c < grid.columncount; ++c) {
        NewRowCell cell;
        cell.name = grid.heading(c);
        // Without a schema the field is null, and the cell goes on with its name and bytes alone.
        cell.field = schema ? schema->forColumn(c) : nullptr;
        // Every cell is a copied value: it goes in as it is, and an auto-increment column is left
        // for the server to number.
        cell.typed = false;
        cell.bytes = cellbytes(grid, row, c);
        cells.push_back(std::move(cell));
    }
    out.insert = insertRowStatement(quote, table, cells);
    return out;
}

// ---- Deleting all records -----------------------------------------------------------------------

QByteArray deleteAllStatement(const QString& table) { return "DELETE FROM " + quoteIdentifier(table); }

// ---- The rows of a bulk set ---------------------------------------------------------------------

std::vector<TargetRow> targetRows(const listboxcanvasData& grid, const std::vector<int>& rows,
                                  const QString& contentprimkeyname, const QString& contentprimcolumn, int skipRow) {
    std::vector<TargetRow> out;
    if (contentprimkeyname.isEmpty()) return out;
    for (int r : rows) {
        // The range is tested first, so issummaryrow is asked only about rows that exist.
        if (r < 0 || r >= grid.listcount() || r == skipRow || grid.issummaryrow(r)) continue;
        const CapturedKey key = capturekey(grid, r, contentprimkeyname, contentprimcolumn);
        // Rows without a usable key are dropped silently, so the result can be shorter than rows.
        if (!key.ok || !key.key.complete()) continue;
        // The grid row travels with its key because positions in the two lists may differ;
        // setglobalvalue uses it to find the cell to refresh.
        out.push_back({r, key.key});
    }
    return out;
}

} // namespace varo
