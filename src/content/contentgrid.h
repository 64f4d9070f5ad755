#pragma once
// What a field schema load and a content load do to the content grid's data, so the window only
// calls these with the grid's state.
#include "content/contentloader.h"
#include "content/fieldschema.h"
#include "controls/listboxcanvasdata.h"

namespace varo {

// Sets the grid up for a table: the load's schema becomes myfieldschema, one column record per
// field, the headings and the widths; the rows are emptied. A load that listed no field (the
// statement failed, or the table has none) leaves the grid without columns, so no painter or
// fill ever reads a column the schema does not describe.
void setUpGridColumns(listboxcanvasData& grid, const FieldSchemaLoad& load);

// Hands a content load's rows to the grid without a copy. Each grid column shows the result's
// field of the same name, so columns moved in the grid, or a table changed since its schema was
// read, never show one field under another's heading. Each column's field record takes the
// character set its bytes are in. Selection cleared; lastindex the last row. Does nothing for a
// failed load or a grid without headings.
void fillGrid(listboxcanvasData& grid, const ContentResult& result);

} // namespace varo
