/*
 * Carries single rows between the content grid and their table. The insert, update and delete
 * paths turn cells into byte values with a character set, have rowwriteback.h build the statement,
 * run it on the connection and report the result as a RowWriteOutcome. An update needs a key
 * captured before the user types into the key cells, because the key is read from the cells as
 * they stand. Update and insert then work out the key the row has now and use it to load the
 * stored row back into the grid; a delete leaves the grid to its caller.
 */
#include "content/rowwriter.h"

#include "platform/encodings.h"
#include "platform/errors.h"

namespace varo {

const QString kNoPrimaryKeyMessage = QStringLiteral(
    "This table does not have a primary key designated.  It is not possible to identify a record uniquely without it.");

namespace {

const QString kNotFoundMessage = QStringLiteral(
    "The row could not be found on the server: it may have been changed or deleted since it was loaded. "
    "Nothing has been written, and your changes are still in the grid.");
const QString kDeleteNotFoundMessage = QStringLiteral(
    "A selected row could not be found on the server: it may have been changed or deleted since it was loaded. "
    "It has been left in the grid.");

// Falls back to UTF-8 when the grid has no encoding of its own; the fallback is looked up once and
// kept.
TextEncoding gridencoding(const listboxcanvasData& grid) {
    if (grid.textencoding) return *grid.textencoding;
    static const TextEncoding utf8 = *encodingByName(u"UTF8");
    return utf8;
}

// Empty when there is no schema or no field record for the column, which CellValue reads as the
// session's own set.
QByteArray columncharset(const listboxcanvasData& grid, int column) {
    const mysqlFieldClass* field = grid.myfieldschema ? grid.myfieldschema->forColumn(column) : nullptr;
    return field ? field->charset : QByteArray();
}

QString headingOf(const listboxcanvasData& grid, int column) {
    checkIndex(column, grid.heading.size());
    return grid.heading(column);
}

// Runs out.statement, which names one row; false, with out's status and message set, when the
// server refused it or found no such row. The connection counts the rows found, not only those
// changed, so none means no such row.
bool ranOnTheRow(MySQLCommunityServer& db, RowWriteOutcome& out, const QString& notFound) {
    const Outcome o = db.run(QByteArrayView(out.statement));
    if (!o.ok) {
        out.status = RowWriteOutcome::Refused;
        out.message = o.errorText;
        return false;
    }
    if (o.affectedRows == 0) {
        out.status = RowWriteOutcome::NotFound;
        out.message = notFound;
        return false;
    }
    return true;
}

} // namespace

QuoteString quoterOf(MySQLCommunityServer& db) {
    // The returned function holds a reference to db, so it must not outlive the connection object.
    return [&db](QByteArrayView bytes, QByteArrayView charset) { return db.quoteBytes(bytes, charset); };
}

CellValue cellbytes(const listboxcanvasData& grid, int row, int column) {
    const CellMatrix::Cell cell = grid.cellvalue(row, column);
    switch (cell.kind) {
    case CellMatrix::Kind::Server:
        if (cell.isnull) return std::nullopt;
        return CellValue(cell.bytes.toByteArray(), columncharset(grid, column));
    case CellMatrix::Kind::Typed: {
        // Typed text carries the set it was encoded in, not the column's; the server does the
        // conversion.
        ServerText sent = gridencoding(grid).serverText(cell.text);
        return CellValue(std::move(sent.bytes), std::move(sent.charset));
    }
    case CellMatrix::Kind::Empty: break;
    }
    // A present value of zero bytes, which is distinct from the NULL returned above.
    return CellValue(QByteArray());
}

bool typingkeepsbytes(const listboxcanvasData& grid, int row, int column) {
    const CellMatrix::Cell value = grid.cellvalue(row, column);
    // Typed and empty cells and NULLs hold no server bytes that typing could damage.
    if (value.kind != CellMatrix::Kind::Server || value.isnull) return true;
    return gridencoding(grid).storesAs(grid.cell(row, column), value.bytes, columncharset(grid, column));
}

std::optional<QByteArray> storedbytes(MySQLCommunityServer& db, const CellValue& value, const QByteArray& charset) {
    // Nothing is also the result of a failed conversion, so a caller must look at value itself to
    // tell NULL from failure.
    if (!value) return std::nullopt;
    const QByteArray from = value.charset.isEmpty() ? db.sessionCharacterSet() : value.charset;
    // utf8mb3 holds what utf8mb4 writes in up to three bytes.
    bool fourBytes = false;
    // Bytes from 0xF0 up lead the four-byte sequences of UTF-8: U+1F600 is F0 9F 98 80, while é is
    // C3 A9. The cast matters because a signed char would make 0xF0 negative and the test would
    // never hold.
    for (char c : *value) fourBytes = fourBytes || quint8(c) >= 0xF0;
    if (charset.isEmpty() || charset.compare("binary", Qt::CaseInsensitive) == 0 ||
        from.compare(charset, Qt::CaseInsensitive) == 0 || (sameTextBytes(from, charset) && !fourBytes))
        return *value;
    // The set's name goes into the statement bare after USING, so only letters, digits and
    // underscores may pass; any other character gives no result instead of a query.
    for (char c : charset)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return std::nullopt;
    const QByteArray sql = "SELECT CONVERT(" + db.quoteBytes(QByteArrayView(*value), QByteArrayView(value.charset)) +
                           " USING " + charset + ")";
    const Outcome o = db.runStoredBytes(QByteArrayView(sql));
    if (!o.ok || !o.records || o.records->RecordCount() < 1 || o.records->rows().isNull(0, 0)) return std::nullopt;
    return o.records->rows().cell(0, 0).toByteArray();
}

CapturedKey capturekey(const listboxcanvasData& grid, int row, const QString& contentprimkeyname,
                       const QString& contentprimcolumn) {
    CapturedKey out;
    out.key.names = keyNames(contentprimkeyname);
    // The names are already filled in here but the values are not, so for a summary row the key
    // stays incomplete and ok stays false.
    if (out.key.names.isEmpty() || grid.issummaryrow(row)) return out;
    const std::vector<int> columns = keyColumns(contentprimcolumn);
    // Names and columns are paired by position: "a,b" with "2,0" takes a from column 2 and b from
    // column 0. Unequal counts would pair values with the wrong fields.
    if (qsizetype(columns.size()) != out.key.names.size()) throw OutOfBoundsException("key columns do not match key names");
    out.ok = true;
    for (int c : columns) out.key.values.push_back(cellbytes(grid, row, c));
    return out;
}

bool rereadcontentrow(MySQLCommunityServer& db, listboxcanvasData& grid, int row, const QString& table, const RowKey& key) {
    const QByteArray sql = selectRowStatement(quoterOf(db), table, key, grid.myfieldschema.get());
    // An incomplete key builds no statement, so nothing is sent.
    if (sql.isEmpty()) return false;
    const Outcome o = db.runStoredBytes(QByteArrayView(sql));
    if (!o.ok || !o.records || o.records->RecordCount() < 1) return false;
    checkIndex(row, grid.listcount());
    const RecordSet& rs = *o.records;
    const RowStore& rows = rs.rows();
    for (int c = 0; c < grid.columncount && c < grid.heading.size() && c <= grid.cellcolumnubound(); ++c) {
        const int field = rs.fieldIndex(QByteArrayView(grid.heading(c).toUtf8()));
        // A heading that matches no field of the result keeps its cell as it is.
        if (field < 0) continue;
        if (rows.isNull(0, field)) grid.setcellvalue(row, c, std::nullopt);
        else grid.setcellvalue(row, c, rows.cell(0, field).toByteArray());
    }
    return true;
}

RowWriteOutcome updatecontentrow(MySQLCommunityServer& db, listboxcanvasData& grid, int row, const QString& table,
                                 const RowKey& key) {
    RowWriteOutcome out;
    checkIndex(row, grid.listcount());
    if (grid.issummaryrow(row)) return out;
    std::vector<ColumnChange> changes;
    // Entries count from 1, so an upper bound of 0 means no changed column.
    for (int i = 1; i <= grid.dirtycols.ubound(); ++i) {
        const int c = grid.dirtycols(i);
        const QString name = headingOf(grid, c);
        bool seen = false;
        // Letter case is ignored because MySQL column names ignore it; a column listed twice is
        // assigned once.
        for (const ColumnChange& change : changes) seen = seen || change.name.compare(name, Qt::CaseInsensitive) == 0;
        if (seen) continue;
        changes.push_back({name, cellbytes(grid, row, c)});
    }
    // Tested before the key, so leaving an unchanged row of a table without a primary key is no
    // error.
    if (changes.empty()) {
        out.key = key;
        return out;
    }
    // Must come before the complete() test, which is also false without names and would report
    // NotFound instead.
    if (key.names.isEmpty()) {
        out.status = RowWriteOutcome::NoPrimaryKey;
        out.message = kNoPrimaryKeyMessage;
        return out;
    }
    if (!key.complete()) {
        // No key was taken when the row was entered: it cannot be found.
        out.status = RowWriteOutcome::NotFound;
        out.message = kNotFoundMessage;
        return out;
    }
    out.statement = updateRowStatement(quoterOf(db), table, changes, key, grid.myfieldschema.get());
    if (!ranOnTheRow(db, out, kNotFoundMessage)) return out;
    out.status = RowWriteOutcome::Written;
    // If the update changed id from 5 to 7, the statement searched for 5 but the row is now found
    // only by 7, so the read below needs this new key. A failed read leaves the status Written.
    out.key = keyAfterUpdate(key, changes);
    out.reread = rereadcontentrow(db, grid, row, table, out.key);
    return out;
}

RowWriteOutcome insertcontentrow(MySQLCommunityServer& db, listboxcanvasData& grid, int row, const QString& table,
                                 const QString& contentprimkeyname, bool reread) {
    RowWriteOutcome out;
    checkIndex(row, grid.listcount());
    if (grid.issummaryrow(row)) return out;
    const FieldSchemaClass* schema = grid.myfieldschema.get();
    std::vector<NewRowCell> cells;
    for (int c = 0; c < grid.columncount; ++c) {
        NewRowCell cell;
        cell.name = headingOf(grid, c);
        cell.field = schema ? schema->forColumn(c) : nullptr;
        const CellMatrix::Cell value = grid.cellvalue(row, c);
        // An empty cell counts as typed with an empty text, so insertChoice decides whether the
        // column is left out.
        cell.typed = value.kind != CellMatrix::Kind::Server;
        if (value.kind == CellMatrix::Kind::Typed) cell.text = value.text.toString();
        cell.bytes = cellbytes(grid, row, c);
        cells.push_back(std::move(cell));
    }
    const InsertStatement insert = insertRowStatement(quoterOf(db), table, cells);
    out.statement = insert.sql;
    const Outcome o = db.run(QByteArrayView(insert.sql));
    if (!o.ok) {
        out.status = RowWriteOutcome::Refused;
        out.message = o.errorText;
        return out;
    }
    out.status = RowWriteOutcome::Written;
    // With an auto-increment id left out and an insert id of 42, the key becomes id = 42. There is
    // no key when the server alone knows a key value, such as an applied default.
    const std::optional<RowKey> key = insertedRowKey(keyNames(contentprimkeyname), insert, schema, o.insertId);
    if (key) out.key = *key;
    if (reread && key) out.reread = rereadcontentrow(db, grid, row, table, *key);
    // The status stays Written although a message is set, so success has to be read from the
    // status, not from an empty message.
    if (reread && !key && contentprimkeyname.isEmpty()) out.message = kNoPrimaryKeyMessage;
    return out;
}

RowWriteOutcome deletecontentrow(MySQLCommunityServer& db, const listboxcanvasData& grid, int row, const QString& table,
                                 const QString& contentprimkeyname, const QString& contentprimcolumn) {
    RowWriteOutcome out;
    checkIndex(row, grid.listcount());
    if (grid.issummaryrow(row)) return out;
    // capturekey reports a missing key only as ok false, which would end below as NothingToWrite,
    // so this case is told apart first.
    if (contentprimkeyname.isEmpty()) {
        out.status = RowWriteOutcome::NoPrimaryKey;
        out.message = kNoPrimaryKeyMessage;
        return out;
    }
    const CapturedKey key = capturekey(grid, row, contentprimkeyname, contentprimcolumn);
    if (!key.ok) return out;
    out.statement = deleteRowStatement(quoterOf(db), table, key.key, grid.myfieldschema.get());
    if (!ranOnTheRow(db, out, kDeleteNotFoundMessage)) return out;
    out.status = RowWriteOutcome::Written;
    out.key = key.key;
    return out;
}

} // namespace varo
