#pragma once
// The bulk set's rules: the new text a method gives a cell, the assignment and the UPDATE that
// give many rows of one column a value, and the rows such an UPDATE may touch.
//
// An UPDATE names its rows one by one by their primary-key values, as the server sent them: a
// bulk set over "all rows" changes the rows the grid shows, never rows of the table that a row
// limit or the paging left out of the grid, and never a row added on the server since the load.
// A table without a key has no such names: there the UPDATE takes the last search's condition.
// Every name goes through quoteIdentifier, every value through the connection's own quoting of
// bytes in their character set.
#include "content/rowwriteback.h"
#include "controls/fieldschema.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace varo {

class MySQLCommunityServer;

enum class BulkMethod {
    Replace,      // the column becomes the value
    AppendStart,  // the value, the separator, then the old text
    AppendEnd,    // the old text, the separator, then the value
};

// "replace", "appendstart" or "appendend", letter case aside; nothing for any other text.
std::optional<BulkMethod> bulkMethod(const QString& name);

// What stands between the old text and the value: one blank, or a carriage return and a line
// feed when newline is set (whatever the platform's line end).
QByteArray bulkSeparator(bool newline);

// The cell's new value under the method. A NULL present value counts as the empty text, as the
// record set reads it; "replace" ignores the present value and the separator.
QByteArray bulkNewValue(BulkMethod method, QByteArrayView value, const std::optional<QByteArray>& present,
                        bool newline);

// "`c` = <value>" or "`c` = CONCAT(...)": the SET assignment that gives the column its new value
// on the server, with a NULL present value counting as the empty text there too. field, if
// given, lets a plain number go bare into a numeric column (as the row write-back writes it).
// valueCharset is the MySQL character set of value's bytes (empty: the session's); the server
// converts the value into the column's own.
QByteArray bulkAssignment(const QuoteString& quote, const QString& column, BulkMethod method, QByteArrayView value,
                          bool newline, const mysqlFieldClass* field, QByteArrayView valueCharset = {});

// A condition that holds for exactly the rows these keys find: "`id` IN (1,2,3)" for a key of
// one field, "(`a` = 1 AND `b` = 'x') OR (...)" for more. Keys that are not complete are left
// out; empty when none is left.
QByteArray rowsCondition(const QuoteString& quote, const std::vector<RowKey>& keys, const FieldSchemaClass* schema);

// "UPDATE `t` SET <assignment> WHERE <rowsCondition>"; empty when no key is complete, so a
// statement without a condition is never built.
QByteArray bulkUpdateStatement(const QuoteString& quote, const QString& table, const QString& column,
                               BulkMethod method, QByteArrayView value, bool newline, const std::vector<RowKey>& keys,
                               const FieldSchemaClass* schema, QByteArrayView valueCharset = {});

// "UPDATE `t` SET <assignment> <wheretext>": every row of the table that the last content search
// matched (every row of the table when wheretext is empty), for a table without a primary key,
// whose rows cannot be named one by one. wheretext is the search's WHERE text as the content page
// built it (beginning " where "), with its names and values quoted there.
QByteArray bulkUpdateSearchStatement(const QuoteString& quote, const QString& table, const QString& column,
                                     BulkMethod method, QByteArrayView value, bool newline, QByteArrayView wheretext,
                                     const FieldSchemaClass* schema, QByteArrayView valueCharset = {});

// How many rows one UPDATE names at most.
inline constexpr int kBulkBatchRows = 500;

// "SHOW FIELDS FROM `t` WHERE `Field` = 'c'": the one field's listing, for an ENUM's values.
QByteArray showOneFieldStatement(const QuoteString& quote, const QString& table, const QString& column);

// The bulk set's closing message: "3 records were updated." (the same words for 1 and 0).
QString bulkSetCountMessage(int count);
// The closing message when a statement failed on the way: how many of how many rows changed, and
// the server's text of the first failure ("3 of 10 records were updated. The rest were not: ...").
QString bulkSetFailedMessage(int count, int of, const QString& serverText);

// A column's value as the table holds it after a bulk set, for one row: found false when no row
// of the table has the key (or the server could not be asked).
struct StoredCell {
    bool found = false;
    std::optional<QByteArray> bytes;  // nullopt for NULL
};
// The values of column in the rows these keys find, as the table stores them (the bytes in the
// column's own character set, as the grid's cells hold them), one for each key in its order: the
// server may store something else than was sent (a DECIMAL rounded, a date written out, an ENUM
// value in its own letter case, CHAR's trailing blanks gone). One statement; keys that are not
// complete are not found.
std::vector<StoredCell> storedColumnValues(MySQLCommunityServer& db, const QString& table, const QString& column,
                                           const std::vector<RowKey>& keys, const FieldSchemaClass* schema);

} // namespace varo
