/*
 * Works from the text of SHOW GRANTS lines: two readers parse each line, pass over those for
 * another account and turn the rest into database names or row indexes. Both undo the escapes of a
 * whole-database grant with databaseOfGrantPattern, so the names they handle are plain ones.
 * databaseGrantPattern goes the other way, for when a grant is written. Nothing is kept between
 * calls, so each call parses its lines again.
 */
#include "users/accountgrants.h"

#include "users/privileges.h"
#include "users/showgrants.h"

namespace varo {

namespace {

// An index into the UsersPage order of privilegeRows, so it must move with that list when a row is
// added or removed above it.
constexpr int kGrantRow = 10;  // the users page's "Grant" row

// ALL PRIVILEGES on one database gives the rows a database can hold (those the `db` grant table
// has a column for), not headings or the server's own privileges (File, Process, Super ...).
bool heldOnADatabase(const PrivilegeRow& row) {
    return !row.isSection() && (row.dbMark == QLatin1String("db") || row.column == QLatin1String("Execute_priv"));
}

} // namespace

QStringList grantedDatabases(const QStringList& lines, const QString& user, const QString& host) {
    QStringList names;
    for (const QString& line : lines) {
        const GrantLine g = parseGrantLine(line);
        if (g.kind != GrantLine::Kind::Privileges || !g.grantee.sameAs(user, host)) continue;
        if (g.database.isEmpty() || g.isServerWide()) continue;
        // Only a whole-database grant holds a pattern. At table or routine level a backslash
        // belongs to the name itself, and unescaping would lose it.
        const QString name = g.isDatabaseWide() ? databaseOfGrantPattern(g.database) : g.database;
        if (!names.contains(name)) names << name;
    }
    return names;
}

QList<int> checkedRowsOnDatabase(const QStringList& lines, const QString& user, const QString& host,
                                 const QString& database) {
    const QList<PrivilegeRow>& rows = privilegeRows(PrivilegeListOrder::UsersPage);
    for (const QString& line : lines) {
        const GrantLine g = parseGrantLine(line);
        if (g.kind != GrantLine::Kind::Privileges || !g.grantee.sameAs(user, host)) continue;
        if (!g.isDatabaseWide() || !g.objectType.isEmpty() ||
            databaseOfGrantPattern(g.database).compare(database, Qt::CaseInsensitive) != 0)
            continue;
        QList<int> checked;
        for (int i = 0; i < rows.size(); ++i) {
            bool on = false;
            // Decided first, so neither branch below can check this row.
            if (i == kGrantRow) on = g.withGrantOption;
            else if (g.allPrivileges) on = heldOnADatabase(rows.at(i));
            else
                for (const GrantedPrivilege& p : g.privileges)
                    on |= p.columns.isEmpty() && privilegeWordMatches(rows.at(i), p.word);
            if (on) checked << i;
        }
        return checked;
    }
    return {};
}

QString databaseGrantPattern(const QString& database) {
    QString pattern;
    for (const QChar c : database) {
        // The backslash goes in before the character it protects: my_db becomes my\_db.
        if (c == u'\\' || c == u'_' || c == u'%') pattern += u'\\';
        pattern += c;
    }
    return pattern;
}

QString databaseOfGrantPattern(const QString& pattern) {
    QString name;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern.at(i) == u'\\' && i + 1 < pattern.size()) ++i;
        name += pattern.at(i);
    }
    return name;
}

bool isPrivilegeColumn(const QString& columnName) {
    return columnName.endsWith(QLatin1String("_priv"), Qt::CaseInsensitive);
}

} // namespace varo
