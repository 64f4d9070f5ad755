#pragma once
// Writing a content grid row to its table and reading it back: the values are taken from the
// grid's cells (the server's bytes where the user typed nothing, the typed text in the grid's
// text encoding where they did), the statements are those of rowwriteback.h, and the outcome
// says what the window has to show. Nothing here shows anything; it runs on the calling thread.
#include "content/rowwriteback.h"
#include "controls/listboxcanvasdata.h"
#include "platform/mysqlserver.h"

#include <QString>

#include <vector>

namespace varo {

// "This table does not have a primary key designated.  It is not possible to identify a record
// uniquely without it."
extern const QString kNoPrimaryKeyMessage;

// A cell's value as it would be written: the server's bytes (NULL included) for a cell the user
// did not type into, the typed text in the grid's text encoding otherwise, the empty text for
// an empty cell. ok is false when a typed character has no form in that encoding.
struct CellBytes {
    bool ok = true;
    CellValue value;
};
CellBytes cellbytes(const listboxcanvasData& grid, int row, int column);

// The key of a grid row: the values of its key columns (contentprimcolumn) under the key names
// (contentprimkeyname). Throws OutOfBoundsException for a key column outside the grid; ok false
// when a typed key text cannot be encoded. A summary row has no key.
struct CapturedKey {
    bool ok = false;
    RowKey key;
};
CapturedKey capturekey(const listboxcanvasData& grid, int row, const QString& contentprimkeyname,
                       const QString& contentprimcolumn);

// What one write-back, insert or delete came to.
struct RowWriteOutcome {
    enum Status {
        NothingToWrite,  // no column was changed, or the row is a summary row
        Written,         // the server has the row
        NoPrimaryKey,    // the table has none: nothing was sent
        NotFound,        // no row of the table has the key any more: nothing was changed
        Refused,         // the server refused the statement
        CannotEncode,    // a typed text has characters the grid's text encoding cannot hold
    } status = NothingToWrite;
    QString message;       // what the window shows; empty when there is nothing to show
    QByteArray statement;  // the statement sent, if any
    bool reread = false;   // the row was read back into the grid
    RowKey key;            // after success: the key that finds the row now (may be incomplete)

    // The row's edit may be considered done (written, or there was nothing to write).
    bool done() const { return status == NothingToWrite || status == Written; }
};

// Writes the changed columns (dirtycols) of grid row `row` to the row of `table` that `key`
// finds, then reads it back into the grid row. Fields are named by the column headings, so a
// grid whose columns were moved writes the right fields.
RowWriteOutcome updatecontentrow(MySQLCommunityServer& db, listboxcanvasData& grid, int row, const QString& table,
                                 const RowKey& key);

// Inserts grid row `row` as a new row of `table` (insertRowStatement's rules), then, unless
// reread is false (the table's structure changed since the grid was loaded), reads the row the
// server stored back by the key it has: the insert id or the key values written.
RowWriteOutcome insertcontentrow(MySQLCommunityServer& db, listboxcanvasData& grid, int row, const QString& table,
                                 const QString& contentprimkeyname, bool reread);

// Deletes the table row that grid row `row` shows, found by the server's values of its key
// cells. The grid is not changed: the caller removes the row when the status is Written. A
// summary row is NothingToWrite.
RowWriteOutcome deletecontentrow(MySQLCommunityServer& db, const listboxcanvasData& grid, int row, const QString& table,
                                 const QString& contentprimkeyname, const QString& contentprimcolumn);

// Reads the row that key finds into grid row `row`, each field into the column of its name, as
// the server's value. False when the statement failed or found no row; the cells are then left
// as they were.
bool rereadcontentrow(MySQLCommunityServer& db, listboxcanvasData& grid, int row, const QString& table, const RowKey& key);

} // namespace varo
