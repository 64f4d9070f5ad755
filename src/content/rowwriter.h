#pragma once
// Writing a content grid row to its table and reading it back: the values are taken from the
// grid's cells (the server's bytes in their column's character set where the user typed nothing,
// the typed text as the grid's text encoding writes it where they did), the statements are those
// of rowwriteback.h, and the outcome says what the window has to show. Rows are read as the table
// stores them, so the grid's cells hold the stored bytes. Nothing here shows anything; it runs on
// the calling thread.
#include "content/rowwriteback.h"
#include "controls/listboxcanvasdata.h"
#include "platform/mysqlserver.h"

#include <QString>

#include <vector>

namespace varo {

// "This table does not have a primary key designated.  It is not possible to identify a record
// uniquely without it."
extern const QString kNoPrimaryKeyMessage;

// A cell's value as it would be written: the server's bytes (NULL included) in the column's
// character set for a cell the user did not type into, the typed text as the grid's text
// encoding sends it (TextEncoding::serverText) otherwise, the empty text for an empty cell.
CellValue cellbytes(const listboxcanvasData& grid, int row, int column);

// Whether typing over cell (row, column) keeps what the user does not touch: its shown text, sent
// as typed, would be stored as the very bytes the cell holds (TextEncoding::storesAs). A cell
// whose bytes do not read as text in the grid's encoding, or read as text of another character
// set than the column's, does not: the edit cell and the value window then only show it.
bool typingkeepsbytes(const listboxcanvasData& grid, int row, int column);

// The key of a grid row: the values of its key columns (contentprimcolumn) under the key names
// (contentprimkeyname). Throws OutOfBoundsException for a key column outside the grid. A summary
// row, and a table without a key, have none (ok false).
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
// the table stores it. False when the statement failed or found no row; the cells are then left
// as they were.
bool rereadcontentrow(MySQLCommunityServer& db, listboxcanvasData& grid, int row, const QString& table, const RowKey& key);

// The connection's literals of bytes in their character set, for the statements of rowwriteback.h.
QuoteString quoterOf(MySQLCommunityServer& db);

// The bytes that a value becomes in a column of character set `charset`, as the server converts
// it when it stores it: the value itself where it already is in that set (or the column is
// binary, or the set is not known), else what the server answers. Nothing when the server could
// not be asked.
std::optional<QByteArray> storedbytes(MySQLCommunityServer& db, const CellValue& value, const QByteArray& charset);

} // namespace varo
