/*
 * Assembles statement text and leaves running it to the caller. grantStatements picks the target
 * by scope and hands the pieces to grantOf, which pastes them in as given, so they must be quoted
 * before they get there. Database, table and column names are quoted on the way, the account
 * arrives as a finished literal, and privilege words go in bare, so they must be SQL keywords. The
 * other functions build the statement that makes an account and the queries that read grant rows,
 * tables and columns.
 */
#include "users/grantstatements.h"

#include "platform/mysqlserver.h"
#include "users/accountgrants.h"

namespace varo::grants {

QByteArray createUser(const QByteArray& account, const QString& password, const Quote& quote) {
    // The UTF-8 bytes are a temporary that lives to the end of this statement, long enough for
    // quote to read the view. An empty password still writes the clause.
    return "CREATE USER " + account + " IDENTIFIED BY " + quote(QByteArrayView(password.toUtf8()));
}

namespace {

QByteArray grantOf(const QByteArray& privileges, const QByteArray& on, const QByteArray& account, bool grantOption) {
    QByteArray sql = "GRANT " + privileges + " ON " + on + " TO " + account;
    if (grantOption) sql += " WITH GRANT OPTION";
    return sql;
}

// The suffix is repeated after each word, because SQL ties a column list to a single privilege:
// SELECT and INSERT on a and b give SELECT(`a`,`b`), INSERT(`a`,`b`).
QByteArray joined(const QStringList& words, const QByteArray& suffix = {}) {
    QByteArray out;
    for (const QString& word : words) {
        if (!out.isEmpty()) out += ", ";
        out += word.toUtf8() + suffix;
    }
    return out;
}

} // namespace

QList<QByteArray> grantStatements(Scope scope, const Privileges& privileges, const QString& database,
                                  const QString& table, const QStringList& chosen, const QByteArray& account) {
    // GRANT needs at least one word, and USAGE is the one that gives no privilege. The grant
    // option can still go with it.
    const QByteArray words = privileges.words.isEmpty() ? QByteArray("USAGE") : joined(privileges.words);
    const bool option = privileges.grantOption;
    switch (scope) {
    case Scope::Server:
        return {grantOf(words, "*.*", account, option)};
    case Scope::Database:
        // Here chosen is just a condition; the statement takes its name from database.
        if (database.isEmpty() || chosen.isEmpty()) return {};
        // The one scope that writes a pattern: my_db is `my\_db`.* here but `my_db` at table
        // scope, where the server takes the name literally and a backslash would become part of
        // it.
        return {grantOf(words, quoteIdentifier(databaseGrantPattern(database)) + ".*", account, option)};
    case Scope::Table: {
        if (database.isEmpty() || chosen.isEmpty()) return {};
        QList<QByteArray> out;
        // The order must stay that of chosen, since grantAccount pairs each statement with its
        // target by index.
        for (const QString& name : chosen)
            out << grantOf(words, quoteIdentifier(database) + '.' + quoteIdentifier(name), account, option);
        return out;
    }
    case Scope::Column: {
        if (database.isEmpty() || table.isEmpty() || chosen.isEmpty()) return {};
        const QByteArray on = quoteIdentifier(database) + '.' + quoteIdentifier(table);
        if (privileges.words.isEmpty()) return {grantOf("USAGE", on, account, option)};
        // Every privilege is held to the same columns.
        QByteArray columns;
        for (const QString& name : chosen) {
            if (!columns.isEmpty()) columns += ',';
            columns += quoteIdentifier(name);
        }
        return {grantOf(joined(privileges.words, '(' + columns + ')'), on, account, option)};
    }
    }
    // Each case returns, so only a value outside the enumerators gets here. It gives no
    // statements, as missing input does.
    return {};
}

namespace {

// The account's own rows, by user and host apart: user@host as one text is ambiguous when a name
// holds an "@".
QByteArray grantableRows(const char* table, const AccountName& account, const Quote& quote) {
    // The table name goes in unescaped, so it must be a fixed one, as both callers pass. It
    // carries no database, so the connection's current one is read.
    return QByteArray("SELECT * FROM `") + table + "` WHERE `User` = " + quote(QByteArrayView(account.user.toUtf8())) +
           " AND `Host` = " + quote(QByteArrayView(account.host.toUtf8())) + " AND `Grant_priv` = 'Y'";
}

} // namespace

QByteArray grantableUserRow(const AccountName& account, const Quote& quote) { return grantableRows("user", account, quote); }

QByteArray grantableDbRows(const AccountName& account, const Quote& quote) { return grantableRows("db", account, quote); }

QByteArray showTables(const QString& database) { return "SHOW TABLES FROM " + quoteIdentifier(database); }

QByteArray showColumns(const QString& database, const QString& table) {
    // Empty names aren't caught here as they are in grantStatements; the caller must have both
    // chosen.
    return "SHOW COLUMNS FROM " + quoteIdentifier(database) + '.' + quoteIdentifier(table);
}

} // namespace varo::grants
