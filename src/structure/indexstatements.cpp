/*
 * Turns a kind's displayed name into a KeyKind and builds the ALTER TABLE statements that add or
 * drop a key. The statements are only returned as bytes; running them is left to the caller.
 */
#include "structure/indexstatements.h"

#include "platform/mysqlserver.h"

namespace varo {

const QStringList& keyKindNames() {
    static const QStringList names{QStringLiteral("PRIMARY KEY"), QStringLiteral("UNIQUE"), QStringLiteral("INDEX"),
                                   QStringLiteral("FULL TEXT")};
    return names;
}

std::optional<KeyKind> keyKindFromName(const QString& name) {
    // Must stay in the order and length of keyKindNames, because the position of the matching name
    // picks the kind.
    static const KeyKind kinds[] = {KeyKind::Primary, KeyKind::Unique, KeyKind::Index, KeyKind::FullText};
    const QStringList& names = keyKindNames();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return kinds[i];
    return std::nullopt;
}

QByteArray createIndexStatement(KeyKind kind, const QString& table, const QString& name, const QString& column) {
    QByteArray sql = "ALTER TABLE " + quoteIdentifier(table) + " ADD ";
    switch (kind) {
    case KeyKind::Primary: sql += "PRIMARY KEY"; break;
    case KeyKind::Unique: sql += "UNIQUE"; break;
    case KeyKind::Index: sql += "INDEX"; break;
    // The keyword is one word here, unlike the displayed "FULL TEXT".
    case KeyKind::FullText: sql += "FULLTEXT"; break;
    }
    // A name given for a primary key is dropped without notice.
    if (kind != KeyKind::Primary && !name.isEmpty()) sql += ' ' + quoteIdentifier(name);
    sql += " (" + quoteIdentifier(column) + ')';
    return sql;
}

QByteArray dropIndexStatement(const QString& table, const QString& keyName) {
    return "ALTER TABLE " + quoteIdentifier(table) + " DROP INDEX " + quoteIdentifier(keyName);
}

} // namespace varo
