#include "users/accountgrants.h"

#include "users/privileges.h"
#include "users/showgrants.h"

namespace varo {

namespace {

constexpr int kGrantRow = 10;  // the users page's "Grant" row

} // namespace

QStringList grantedDatabases(const QStringList& lines, const QString& user, const QString& host) {
    QStringList names;
    for (const QString& line : lines) {
        const GrantLine g = parseGrantLine(line);
        if (g.kind != GrantLine::Kind::Privileges || !g.grantee.sameAs(user, host)) continue;
        if (g.database.isEmpty() || g.isServerWide()) continue;
        if (!names.contains(g.database)) names << g.database;
    }
    return names;
}

QList<int> checkedRowsOnDatabase(const QStringList& lines, const QString& user, const QString& host,
                                 const QString& database) {
    const QList<PrivilegeRow>& rows = privilegeRows(PrivilegeListOrder::UsersPage);
    for (const QString& line : lines) {
        const GrantLine g = parseGrantLine(line);
        if (g.kind != GrantLine::Kind::Privileges || !g.grantee.sameAs(user, host)) continue;
        if (!g.isDatabaseWide() || !g.objectType.isEmpty() || g.database.compare(database, Qt::CaseInsensitive) != 0)
            continue;
        QList<int> checked;
        for (int i = 0; i < rows.size(); ++i) {
            bool on = false;
            if (i == kGrantRow) on = g.withGrantOption;
            else if (g.allPrivileges) on = true;
            else
                for (const GrantedPrivilege& p : g.privileges)
                    on |= p.columns.isEmpty() && privilegeWordMatches(rows.at(i), p.word);
            if (on) checked << i;
        }
        return checked;
    }
    return {};
}

bool isPrivilegeColumn(const QString& columnName) {
    return columnName.endsWith(QLatin1String("_priv"), Qt::CaseInsensitive);
}

} // namespace varo
