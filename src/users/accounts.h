#pragma once
// Accounts as the users page and the grant window name them, and the statements that change one
// account. Every user name, host and password goes in as a string literal of the connection's
// own escaping, so any name the server accepts can be handled and none can change the statement.
#include <QByteArray>
#include <QString>

namespace varo {

class MySQLCommunityServer;

// user@host as CURRENT_USER() and the users page write an account, split where the host begins:
// after the last "@", since a user name may hold one and a host name holds none.
struct AccountName {
    QString user;
    QString host;
};
AccountName splitAccountText(const QString& text);

// 'user'@'host' as a statement names the account.
QByteArray accountLiteral(MySQLCommunityServer& server, const QString& user, const QString& host);

// How a password is set without writing the grant tables (which MariaDB from 10.4 keeps behind a
// view and MySQL 8 without a password column): MariaDB with SET PASSWORD FOR ... = PASSWORD(),
// which, unlike its ALTER USER, an account may use on itself without the CREATE USER privilege;
// MySQL from 5.7.6 with ALTER USER, older MySQL with SET PASSWORD. versionText is the server's own
// version ("10.11.6-MariaDB-log", "8.0.36").
bool passwordSetByAlterUser(const QString& versionText);
// The one statement that carries the new password to the server. Never log or show it.
QByteArray changePasswordStatement(MySQLCommunityServer& server, const QString& versionText, const QString& user,
                                   const QString& host, const QString& password);
// DROP USER also takes the account's database, table, column and routine privileges with it.
QByteArray dropUserStatement(MySQLCommunityServer& server, const QString& user, const QString& host);

// A server's message about a statement that held secret, with every trace of the secret (as
// typed and as the statement escaped it) masked, so a refusal can be shown.
QString withoutSecret(const QString& message, const QString& secret);

} // namespace varo
