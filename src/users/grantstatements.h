#pragma once
// The statements of the add/edit user window: making the account, granting it privileges at one
// of four scopes, and reading what the connected account may grant. Plain text in, statement
// bytes out; every name goes through quoteIdentifier and every string through the connection's
// own quoting, so a user name, host, password or database, table or column name may hold any
// character.
//
// The account is made with CREATE USER and then given its privileges with GRANT, because today's
// servers no longer make an account from a GRANT that carries a password (MySQL 8 refuses
// GRANT ... IDENTIFIED BY, MariaDB refuses it under NO_AUTO_CREATE_USER without one). So the
// password travels in one statement only, the one that sets it.
#include "users/accounts.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace varo::grants {

// The connection's string-literal quoting.
using Quote = std::function<QByteArray(QByteArrayView)>;

// Where a grant applies: the window's four scope buttons, in their order.
enum class Scope { Server, Database, Table, Column };

// What a GRANT gives: privilege words as the server takes them ("SELECT", "CREATE TEMPORARY
// TABLES"), and whether the grant option comes with them.
struct Privileges {
    QStringList words;
    bool grantOption = false;
};

// The server error of a CREATE USER for an account that exists already.
inline constexpr unsigned kAccountExists = 1396;
// The server error of a CREATE USER by an account without the CREATE USER privilege, which may
// still grant what it holds with the grant option to an account that exists.
inline constexpr unsigned kNoCreateUserPrivilege = 1227;

// CREATE USER account IDENTIFIED BY 'password'; account as accountLiteral (accounts.h) gives it.
QByteArray createUser(const QByteArray& account, const QString& password, const Quote& quote);

// The GRANT statements for one press of Grant: one for each table at table scope, in the order
// given; one otherwise. No privilege word grants USAGE (at column scope on the table, since USAGE
// takes no column list). Empty when the scope lacks what it needs: a database (database, table
// and column scope), a table (column scope) or a chosen item (database, table and column scope).
QList<QByteArray> grantStatements(Scope scope, const Privileges& privileges, const QString& database,
                                  const QString& table, const QStringList& chosen, const QByteArray& account);

// The connected account's row of the `user` grant table, when it holds the grant privilege; for
// a connection on the `mysql` database.
QByteArray grantableUserRow(const AccountName& account, const Quote& quote);
// The rows of the `db` grant table on which that account holds the grant privilege.
QByteArray grantableDbRows(const AccountName& account, const Quote& quote);
// SHOW TABLES FROM `database`.
QByteArray showTables(const QString& database);
// SHOW COLUMNS FROM `database`.`table`.
QByteArray showColumns(const QString& database, const QString& table);

} // namespace varo::grants
