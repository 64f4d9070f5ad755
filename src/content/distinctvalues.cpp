/*
 * Builds and runs one bounded query for the different values of a field and turns its rows into
 * menu entries. fetchDistinctValues returns early, with offered still false, for a missing field
 * or table and for a failed statement. Otherwise it counts the values that are not NULL and
 * decodes the rows only when that count stays under the limit.
 */
#include "content/distinctvalues.h"

#include "content/fieldschema.h"
#include "content/searchrows.h"

namespace varo {

QByteArray distinctValuesStatement(const QString& table, const QString& field) {
    const QByteArray f = quoteIdentifier(field);
    return "Select distinct " + f + " from " + quoteIdentifier(table) + " ORDER by " + f + " LIMIT " +
           QByteArray::number(kDistinctValueLimit + 1);
}

DistinctValues fetchDistinctValues(MySQLCommunityServer& db, const QString& table, const QString& field,
                                   const std::optional<TextEncoding>& encoding) {
    DistinctValues out;
    if (field.isEmpty() || field.compare(kNoField, Qt::CaseInsensitive) == 0) return out;
    if (table.isEmpty() || isNoTable(table)) return out;
    // As the grid reads the table: the stored bytes, in the grid's encoding.
    Outcome o = db.runStoredBytes(QByteArrayView(distinctValuesStatement(table, field)));
    if (!o.ok || !o.records || o.records->FieldCount() < 1) return out;
    const RowStore& rows = o.records->rows();
    qsizetype notNull = 0;
    for (qsizetype r = 0; r < rows.rowCount(); ++r)
        if (!rows.isNull(r, 0)) ++notNull;
    // The extra row in the LIMIT leaves room for a NULL: 249 values and a NULL are offered, while
    // 250 values are not, with or without a NULL.
    if (notNull >= kDistinctValueLimit) return out;
    out.offered = true;
    for (qsizetype r = 0; r < rows.rowCount(); ++r) {
        DistinctValue v;
        v.isNull = rows.isNull(r, 0);
        if (!v.isNull) v.text = encoding ? encoding->decode(rows.cell(r, 0)) : QString::fromUtf8(rows.cell(r, 0));
        out.values << v;
    }
    return out;
}

} // namespace varo
