#pragma once
// What the users page reads out of the SHOW GRANTS lines of one account: the databases it holds
// privileges on and the privilege list's rows that its grant on one database checks.
#include <QList>
#include <QString>
#include <QStringList>

namespace varo {

// The databases named by a grant of user@host (on the database, or on a table or routine of it),
// in the order of the lines, each once. Grants on every database name none.
QStringList grantedDatabases(const QStringList& lines, const QString& user, const QString& host);

// The rows of the users page's privilege list that the grant of user@host on the whole of
// database checks (the name compared ignoring case, as the database list is). A grant on some
// tables or columns only is no privilege on the database and checks nothing. ALL PRIVILEGES
// checks every row but "Grant", which only the grant option checks.
QList<int> checkedRowsOnDatabase(const QStringList& lines, const QString& user, const QString& host,
                                 const QString& database);

// A grant on a whole database names it as a pattern in which "_" and "%" match any character, so
// a grant on `my_db`.* would reach `myXdb` too. The pattern that matches the one database alone:
// "_", "%" and the escape "\\" itself escaped with a backslash.
QString databaseGrantPattern(const QString& database);
// The database a whole-database grant names: its pattern with the escapes taken out (a pattern
// with wildcards reads as its own text, which names no database of the list).
QString databaseOfGrantPattern(const QString& pattern);

// Whether a column of the grant tables is a privilege ("Select_priv"); only those say whether
// an account holds a privilege, not is_role or password_expired.
bool isPrivilegeColumn(const QString& columnName);

} // namespace varo
