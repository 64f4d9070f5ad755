#pragma once
// The statements that write one content row back to its table: the condition that finds a row
// by its primary key, the UPDATE of the columns the user changed, the INSERT of a new row, the
// DELETE of a row and the SELECT that reads a written row again. The window gathers the values
// from the grid and runs what these build; nothing here touches a widget or the connection.
//
// Every name goes through quoteIdentifier and every value through the connection's own quoting
// of bytes in their character set (the QuoteString the caller hands in), except two kinds of
// value that are checked before they go in bare: a plain decimal number written into or compared with a numeric field
// (so a BIGINT above 2^53 or a DECIMAL is never read through a double on the way), and the
// temporal function names of the INSERT (CURRENT_TIMESTAMP, now() ...). A BIT key's bytes are
// compared as a bit literal, which holds nothing but its 0 and 1 digits.
#include "controls/fieldschema.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace varo {

// A value as it goes to the server: its bytes, or NULL (nullopt), with the MySQL character set
// the bytes are in. The set keeps the value its text whatever the session's set is: a value the
// server sent has its column's, so it goes back as the very bytes it came as; typed text has the
// set it was written in, and the server converts it into the column's. Empty is the session's
// own (text the program writes itself, numbers).
struct CellValue : std::optional<QByteArray> {
    QByteArray charset;

    CellValue() = default;
    CellValue(std::nullopt_t) {}
    CellValue(QByteArray bytes, QByteArray set = {}) : std::optional<QByteArray>(std::move(bytes)), charset(std::move(set)) {}
    CellValue(std::optional<QByteArray> bytes, QByteArray set = {})
        : std::optional<QByteArray>(std::move(bytes)), charset(std::move(set)) {}
};
// A literal for bytes in a character set (empty: the session's): MySQLCommunityServer::quoteBytes.
using QuoteString = std::function<QByteArray(QByteArrayView bytes, QByteArrayView charset)>;

// The key that finds one row: the key fields' names and the values that find the row, in the
// same order.
struct RowKey {
    QStringList names;
    std::vector<CellValue> values;
    // Every name has its value.
    bool complete() const { return !names.isEmpty() && qsizetype(values.size()) == names.size(); }
};

// The names of contentprimkeyname ("a,b"); none for the empty text.
QStringList keyNames(const QString& contentprimkeyname);
// The columns of contentprimcolumn ("2,0"); an item that is no number gives -1.
std::vector<int> keyColumns(const QString& contentprimcolumn);

// A decimal number with nothing around it: an optional sign, digits with at most one point,
// an optional exponent. What a numeric field's value reads like as the server sends it.
bool isPlainNumber(QByteArrayView text);

// The value as SQL: NULL; bare when field is numeric and the value a plain number; otherwise
// quote(bytes, charset).
QByteArray sqlLiteral(const QuoteString& quote, const CellValue& value, const mysqlFieldClass* field);

// The bytes as a bit-value literal, b'00000001'. A BIT column compared with a string reads the
// string as a number and finds nothing; compared with a bit literal it finds its own bytes.
QByteArray bitLiteral(QByteArrayView bytes);

// "`a` = 1 AND `b` = 'x'": each key field compared with its value (IS NULL for NULL; a BIT field's
// bytes as a bit literal), joined by " AND ". schema gives the fields' types (may be null).
// Empty when the key is not complete.
QByteArray keyCondition(const QuoteString& quote, const RowKey& key, const FieldSchemaClass* schema);

// "SELECT * FROM `t` WHERE <key> LIMIT 1" (the schema's selectList in place of "*"); empty when
// the key is not complete.
QByteArray selectRowStatement(const QuoteString& quote, const QString& table, const RowKey& key,
                              const FieldSchemaClass* schema);

// One column that the user changed, with the value it takes.
struct ColumnChange {
    QString name;
    CellValue value;
};
// "UPDATE `t` SET `a` = v, `b` = w WHERE <key> LIMIT 1"; empty without changes or with a key
// that is not complete.
QByteArray updateRowStatement(const QuoteString& quote, const QString& table, const std::vector<ColumnChange>& changes,
                              const RowKey& key, const FieldSchemaClass* schema);
// The key after the update: a key field that the update changed has its new value.
RowKey keyAfterUpdate(const RowKey& key, const std::vector<ColumnChange>& changes);

// "DELETE FROM `t` WHERE <key> LIMIT 1"; empty when the key is not complete.
QByteArray deleteRowStatement(const QuoteString& quote, const QString& table, const RowKey& key,
                              const FieldSchemaClass* schema);

// ---- A new row ----------------------------------------------------------------------------------

// One cell of a new row, as the grid holds it.
struct NewRowCell {
    QString name;                           // the column's field name (its heading)
    const mysqlFieldClass* field = nullptr; // its field record, if the schema has one
    // A text set by the program or typed (the defaults the add command fills in are such
    // texts); otherwise a value copied from a server row (a duplicate).
    bool typed = true;
    QString text;                           // the typed text
    CellValue bytes;                        // typed: the text as it goes; copied: the server's value
};

// What the INSERT does with one cell.
enum class InsertChoice {
    Omit,        // left out: the server gives its default (or its auto-increment number)
    Null,        // NULL
    Expression,  // a temporal function name, bare
    Value,       // the cell's value
};

// The choice for one cell:
// - a generated column is left out: the server computes it;
// - an auto-increment field is left out unless the user typed a value of their own;
// - a copied value goes in as it is (NULL included);
// - a typed text equal to the field's default (the text the add command filled in) is left out,
//   so the server applies its default, whether a constant or an expression (current_timestamp(),
//   curdate() on MariaDB);
// - an empty text is left out, except in a NOT NULL text or binary field without a default,
//   which takes the empty text (strict mode refuses to leave such a field out);
// - "NULL" in any letter case is NULL;
// - in a date or time field, a temporal function name (CURRENT_TIMESTAMP, now(), curdate() ...)
//   is that function;
// - any other text is the value.
InsertChoice insertChoice(const NewRowCell& cell);

// The temporal function names a date or time field takes bare: CURRENT_DATE, CURRENT_TIME,
// CURRENT_TIMESTAMP, LOCALTIME, LOCALTIMESTAMP, NOW, CURDATE, CURTIME, SYSDATE, UTC_DATE,
// UTC_TIME, UTC_TIMESTAMP, each alone or with "()" or a precision "(0)" to "(6)"; letter case
// aside.
bool isTemporalFunction(const QString& text);
bool isTemporalType(const QString& typeWord);

struct InsertStatement {
    QByteArray sql;
    // The columns that went in, with the value each took (NULL for Null; the text's bytes for
    // an Expression, which stands for no value the program knows).
    struct Written {
        QString name;
        InsertChoice choice;
        CellValue value;
    };
    std::vector<Written> written;
};
// "INSERT INTO `t` (`a`,`b`) VALUES (v,w)" of the cells that are not left out; with every cell
// left out, "INSERT INTO `t` () VALUES ()".
InsertStatement insertRowStatement(const QuoteString& quote, const QString& table, const std::vector<NewRowCell>& cells);

// The key that finds the row an INSERT made: each key field's written value, the insert id for
// the auto-increment field. A table without a primary key is found by its auto-increment field.
// Nothing when a key field's value is one that only the server knows (left out for its
// default, or an expression).
std::optional<RowKey> insertedRowKey(const QStringList& keyNames, const InsertStatement& insert,
                                     const FieldSchemaClass* schema, quint64 insertId);

// ---- ENUM values -------------------------------------------------------------------------------

// The values of an ENUM or SET type as the server lists it: the type text enum('a','it''s') or
// the list inside its parentheses 'a','it''s'. A doubled quote and a backslash escape stand for
// the character. Nothing when the text is not a complete list (a value cut short, as the field
// record's length is when a value holds ")").
std::optional<QStringList> enumValues(const QString& typeOrList);

} // namespace varo
