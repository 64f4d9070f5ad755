/*
 * Keeps a list of sort keys unique by field name and writes it as the ORDER BY clause, list order
 * deciding precedence.
 */
#include "content/sortorder.h"

#include "platform/mysqlserver.h"

namespace varo {

bool addSortKey(QList<SortKey>& keys, const QString& field) {
    for (const SortKey& k : keys)
        if (k.field.compare(field, Qt::CaseInsensitive) == 0) return false;
    keys.append(SortKey{field, false});
    return true;
}

QByteArray orderText(const QList<SortKey>& keys) {
    if (keys.isEmpty()) return {};
    QByteArray text = " ORDER by  ";
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i > 0) text += ',';
        text += quoteIdentifier(keys[i].field);
        // A key without DESC sorts ascending, the server's default.
        if (keys[i].descending) text += " DESC";
    }
    return text;
}

} // namespace varo
