/*
 * Builds the SQL text of a bulk set and works out, on the client side, what the changed cells
 * should show. rowsCondition turns row keys into a WHERE condition, which bulkUpdateStatement uses
 * to change the rows and storedColumnValues uses to read them back. bulkAssignment and
 * bulkNewValue apply the same method, one in SQL and the other on bytes in memory, so a change to
 * one needs the same change in the other. Apart from storedColumnValues, which runs one SELECT,
 * the functions only return text and bytes. An empty condition means there is no row to name, and
 * both users of rowsCondition stop there.
 */
#include "records/bulkset.h"

#include "platform/mysqlserver.h"

#include <QHash>

namespace varo {

std::optional<BulkMethod> bulkMethod(const QString& name) {
    if (name.compare(QLatin1StringView("replace"), Qt::CaseInsensitive) == 0) return BulkMethod::Replace;
    if (name.compare(QLatin1StringView("appendstart"), Qt::CaseInsensitive) == 0) return BulkMethod::AppendStart;
    if (name.compare(QLatin1StringView("appendend"), Qt::CaseInsensitive) == 0) return BulkMethod::AppendEnd;
    return std::nullopt;
}

QByteArray bulkSeparator(bool newline) { return newline ? QByteArrayLiteral("\r\n") : QByteArrayLiteral(" "); }

QByteArray bulkNewValue(BulkMethod method, QByteArrayView value, const std::optional<QByteArray>& present,
                        bool newline) {
    // NULL and the empty text give the same result: appending "x" at the end of either, with
    // newline false, gives " x", separator included.
    const QByteArray old = present.value_or(QByteArray());
    switch (method) {
    case BulkMethod::Replace: return value.toByteArray();
    case BulkMethod::AppendStart: return value.toByteArray() + bulkSeparator(newline) + old;
    case BulkMethod::AppendEnd: return old + bulkSeparator(newline) + value.toByteArray();
    }
    // Reached only by a value outside the three enumerators, since each case above returns.
    return value.toByteArray();
}

QByteArray bulkAssignment(const QuoteString& quote, const QString& column, BulkMethod method, QByteArrayView value,
                          bool newline, const mysqlFieldClass* field, QByteArrayView valueCharset) {
    const QByteArray name = quoteIdentifier(column);
    // CONCAT of a NULL is NULL; the old text of a NULL cell is the empty text, as on the other
    // path, where the record set reads it.
    const QByteArray old = "IFNULL(" + name + ", '')";
    switch (method) {
    case BulkMethod::Replace:
        // Only a replacement passes the field on, so that a number can go bare. The CONCAT forms
        // below build text and quote the value whatever the column's type.
        return name + " = " + sqlLiteral(quote, CellValue(value.toByteArray(), valueCharset.toByteArray()), field);
    case BulkMethod::AppendStart:
        return name + " = CONCAT(" + quote(value, valueCharset) + ", " + quote(bulkSeparator(newline), {}) + ", " + old + ")";
    case BulkMethod::AppendEnd:
        // With the value x and newline false, column c gets `c` = CONCAT(IFNULL(`c`, ''), ' ',
        // 'x'), so a cell holding "old" becomes "old x". The server reads the old text itself, and
        // one statement can serve rows with different contents.
        return name + " = CONCAT(" + old + ", " + quote(bulkSeparator(newline), {}) + ", " + quote(value, valueCharset) + ")";
    }
    return {};
}

namespace {
const mysqlFieldClass* fieldNamed(const FieldSchemaClass* schema, const QString& name) {
    return schema ? schema->forColumn(schema->columnOf(name)) : nullptr;
}
} // namespace

QByteArray rowsCondition(const QuoteString& quote, const std::vector<RowKey>& keys, const FieldSchemaClass* schema) {
    // Points into keys instead of copying them; the pointers last only as long as the caller's
    // vector is left alone.
    std::vector<const RowKey*> usable;
    for (const RowKey& key : keys)
        if (key.complete()) usable.push_back(&key);
    if (usable.empty()) return {};
    // The first complete key decides the form of the condition for the whole set, so the keys are
    // expected to name the same fields.
    const QStringList& names = usable.front()->names;
    const bool single = names.size() == 1;
    if (single) {
        // A key of one field: one IN list. A NULL value (which no primary key holds) is compared
        // on its own, as IN never matches it.
        const mysqlFieldClass* field = fieldNamed(schema, names.front());
        QByteArray list;
        bool anyNull = false;
        for (const RowKey* key : usable) {
            // A key of several fields cannot be put in a list over one column, so it is left out.
            if (key->names.size() != 1) continue;
            const CellValue& value = key->values.front();
            if (!value) {
                anyNull = true;
                continue;
            }
            if (!list.isEmpty()) list += ',';
            list += sqlLiteral(quote, value, field);
        }
        const QByteArray column = quoteIdentifier(names.front());
        QByteArray condition;
        if (!list.isEmpty()) condition = column + " IN (" + list + ")";
        // The values 1, NULL and 3 give `id` IN (1,3) OR `id` IS NULL, and a lone NULL gives just
        // `id` IS NULL. The OR stands without parentheses around the whole, so a caller that adds
        // an AND must put them there first.
        if (anyNull) condition += (condition.isEmpty() ? QByteArray() : QByteArray(" OR ")) + column + " IS NULL";
        return condition;
    }
    QByteArray condition;
    for (const RowKey* key : usable) {
        const QByteArray one = keyCondition(quote, *key, schema);
        // An empty part would leave "()" in the statement, which is not valid SQL.
        if (one.isEmpty()) continue;
        if (!condition.isEmpty()) condition += " OR ";
        condition += "(" + one + ")";
    }
    return condition;
}

QByteArray bulkUpdateStatement(const QuoteString& quote, const QString& table, const QString& column,
                               BulkMethod method, QByteArrayView value, bool newline, const std::vector<RowKey>& keys,
                               const FieldSchemaClass* schema, QByteArrayView valueCharset) {
    const QByteArray condition = rowsCondition(quote, keys, schema);
    // Tested before the text is put together, as an UPDATE that ended without its condition would
    // change the whole table.
    if (condition.isEmpty()) return {};
    return "UPDATE " + quoteIdentifier(table) + " SET " +
           bulkAssignment(quote, column, method, value, newline, fieldNamed(schema, column), valueCharset) + " WHERE " +
           condition;
}

QByteArray bulkUpdateSearchStatement(const QuoteString& quote, const QString& table, const QString& column,
                                     BulkMethod method, QByteArrayView value, bool newline, QByteArrayView wheretext,
                                     const FieldSchemaClass* schema, QByteArrayView valueCharset) {
    QByteArray sql = "UPDATE " + quoteIdentifier(table) + " SET " +
                     bulkAssignment(quote, column, method, value, newline, fieldNamed(schema, column), valueCharset);
    // The search text is added unchanged after a blank; nothing here quotes or checks it.
    if (!wheretext.isEmpty()) sql += ' ' + wheretext.toByteArray();
    return sql;
}

QByteArray showOneFieldStatement(const QuoteString& quote, const QString& table, const QString& column) {
    // The column's name is quoted as a text value, not as an identifier, because it is compared
    // with the contents of the listing's Field column.
    return "SHOW FIELDS FROM " + quoteIdentifier(table) + " WHERE `Field` = " + quote(column.toUtf8(), {});
}

QString bulkSetCountMessage(int count) { return QString::number(count) + QStringLiteral(" records were updated."); }

QString bulkSetFailedMessage(int count, int of, const QString& serverText) {
    // The server's text is filled in last: each arg() replaces the lowest marker left, so a "%1"
    // inside that text is not taken for a marker by a later call.
    return QStringLiteral("%1 of %2 records were updated. The rest were not: %3").arg(count).arg(of).arg(serverText);
}

std::vector<StoredCell> storedColumnValues(MySQLCommunityServer& db, const QString& table, const QString& column,
                                           const std::vector<RowKey>& keys, const FieldSchemaClass* schema) {
    // Sized to the keys at once, so every early return still hands back one entry for each key,
    // with found false.
    std::vector<StoredCell> out(keys.size());
    const QuoteString quote = [&db](QByteArrayView bytes, QByteArrayView charset) { return db.quoteBytes(bytes, charset); };
    const QByteArray condition = rowsCondition(quote, keys, schema);
    if (condition.isEmpty()) return out;
    // A condition that is not empty proves there is at least one key, so front() is valid.
    const QStringList& names = keys.front().names;
    QByteArray sql = "SELECT ";
    for (const QString& name : names) sql += quoteIdentifier(name) + ',';
    sql += quoteIdentifier(column) + " FROM " + quoteIdentifier(table) + " WHERE " + condition;
    const Outcome o = db.runStoredBytes(QByteArrayView(sql));
    if (!o.ok || !o.records) return out;
    const RowStore& rows = o.records->rows();
    // The value was selected after the key fields, so its index is their number: for a key of two
    // fields, columns 0 and 1 are the key and column 2 is the value.
    const int valueField = int(names.size());
    // A row is a key's when every key field holds the key's bytes: the keys are the server's own
    // values, read as the table stores them, as these rows are.
    QHash<QByteArray, qsizetype> rowOfKey;
    // Joins the key's values into one hash key. The length before each value keeps different keys
    // apart: "a|" and "b" give 2:a||1:b|, while "a" and "|b" give 1:a|2:|b|. A NULL is "-",
    // distinct from the empty text's "0:".
    const auto keyText = [](const auto& valueAt, qsizetype n) {
        QByteArray text;
        for (qsizetype i = 0; i < n; ++i) {
            const std::optional<QByteArray> v = valueAt(i);
            text += v ? QByteArray::number(v->size()) + ':' + *v : QByteArray("-");
            text += '|';
        }
        return text;
    };
    for (qsizetype r = 0; r < rows.rowCount(); ++r)
        rowOfKey.insert(keyText([&](qsizetype i) -> std::optional<QByteArray> {
                            if (rows.isNull(r, int(i))) return std::nullopt;
                            return rows.cell(r, int(i)).toByteArray();
                        }, names.size()),
                        r);
    for (size_t k = 0; k < keys.size(); ++k) {
        const RowKey& key = keys[k];
        // The joined text goes by position, so a key with other names, or the same names in
        // another order, cannot be looked up and stays not found.
        if (!key.complete() || key.names != names) continue;
        const auto found = rowOfKey.constFind(keyText([&](qsizetype i) -> std::optional<QByteArray> { return key.values[size_t(i)]; }, names.size()));
        if (found == rowOfKey.constEnd()) continue;
        out[k].found = true;
        // For a NULL cell bytes stays unset while found is true, which tells it from a row that is
        // missing.
        if (!rows.isNull(*found, valueField)) out[k].bytes = rows.cell(*found, valueField).toByteArray();
    }
    return out;
}

} // namespace varo
