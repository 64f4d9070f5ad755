/*
 * Prepares a grid's columns from a loaded field schema, then hands it a query result's rows.
 * setUpGridColumns has to run first, because fillGrid finds each column's field by its heading and
 * does nothing while there are no headings.
 */
#include "content/contentgrid.h"

namespace varo {

void setUpGridColumns(listboxcanvasData& grid, const FieldSchemaLoad& load) {
    grid.myfieldschema = load.schema;
    const int n = load.hasFields() ? load.schema->fieldcount : 0;
    grid.columncount = n;
    // redim takes the last index, not a count: n - 1 makes n slots, and without fields -1 leaves
    // none.
    grid.column.redim(n - 1);
    grid.heading.redim(n - 1);
    for (int c = 0; c < n; ++c) {
        grid.column(c) = load.columns[size_t(c)];
        grid.heading(c) = load.heading[c];
    }
    grid.columnwidths = n > 0 ? load.columnwidths : QString();
    grid.deleteallrows();
    grid.selectedrows.redim(0);
}

void fillGrid(listboxcanvasData& grid, const ContentResult& result) {
    if (!result.ok || !result.rows || grid.heading.empty()) return;
    std::vector<int> fieldOfColumn;
    fieldOfColumn.reserve(size_t(grid.columncount));
    for (int c = 0; c < grid.columncount; ++c) {
        // Stays -1 when no result field bears the heading's name; the column's charset is then
        // cleared. Of several fields with the same name, the first is taken.
        int field = -1;
        if (c < grid.heading.size()) {
            for (size_t i = 0; i < result.fields.size(); ++i) {
                if (QString::fromUtf8(result.fields[i].name).compare(grid.heading(c), Qt::CaseInsensitive) == 0) {
                    field = int(i);
                    break;
                }
            }
        }
        fieldOfColumn.push_back(field);
        // The cells hold the bytes as the result gave them: its field says in which set.
        if (mysqlFieldClass* f = grid.myfieldschema ? grid.myfieldschema->forColumn(c) : nullptr)
            f->charset = field >= 0 ? result.fields[size_t(field)].characterSet() : QByteArray();
    }
    grid.setrows(result.rows, fieldOfColumn);
    const int rows = grid.listcount();
    grid.lastindex = rows - 1;
    grid.selected.redim(rows);
    // The bound is inclusive because redim(rows) made slots 0 to rows.
    for (int r = 0; r <= rows; ++r) grid.selected(r) = false;
    grid.selectedrows.redim(0);
}

} // namespace varo
