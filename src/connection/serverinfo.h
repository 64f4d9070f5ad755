#pragma once
// What a main window learns from its server once it is connected: the version as a number, the
// tables of its database, the databases of the server, and how a second, short-lived connection
// reaches the same server as the window's own.
#include "platform/mysqlserver.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace varo {

// The server's version text as a number: the text up to its first character that is neither a
// digit nor ".", with every "." after the first removed, read as a decimal ("5.0.77-log" is
// 5.077, "10.11.6-MariaDB" is 10.116, "4.1.22" is 4.122). Other parts compare it with fixed
// thresholds to choose statement forms, so it is a plain number, not a comparison of parts.
// A text that yields no number (empty, or starting with a letter) is 0, below every threshold.
double versionNumber(const QString& versionText);

// The version number from the answer to SHOW VARIABLES LIKE 'version': 0 when the statement
// failed, returned no row, or its first row is not the version variable.
double versionFromAnswer(const Outcome& answer);

// Asks the server for its version variable and returns versionFromAnswer of the answer; 0 without
// a connection.
double readServerVersion(MySQLCommunityServer* server);

// The tables of the connection's current database, in the server's order; nothing when the
// request failed (no database chosen, connection gone), which is not the same as no tables.
std::optional<QStringList> tableNames(MySQLCommunityServer& server);
// The first column of an answer as text, one name a row (tableNames' and databaseNames' reading);
// none for a failed statement.
std::optional<QStringList> firstColumnNames(const Outcome& answer);

// The databases the account can see, in the server's order; nothing when the request failed.
std::optional<QStringList> databaseNames(MySQLCommunityServer& server);

// Where a window's connection reaches its server. A second connection (the database list, adding
// or dropping a database, the users page) copies all of it, so it goes where the window's own
// goes: over an SSH tunnel that is 127.0.0.1 and the tunnel's local port, never a default port.
struct ServerAddress {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString socketPath;
    QByteArray characterSet = "utf8mb4";
    unsigned connectTimeoutSeconds = 15;
};

// A new connection to address on database (none when empty), connect attempted. The caller
// checks isConnected() and reads ErrorMessage() on failure. Never null.
ServerPtr connectTo(const ServerAddress& address, const QString& database);
// The same connection with its parameters set, not yet connected: for a job that connects it
// itself, so that a cancel can end the connect.
ServerPtr sessionTo(const ServerAddress& address, const QString& database);

// The window titles: after the set-up, and after a switch of database (which begins "User: ").
// "  Host: " has two blanks in front, " db: " one; a connection without a database ends in " db: ".
QString connectedTitle(const QString& user, const QString& host, const QString& database);
QString switchedTitle(const QString& user, const QString& host, const QString& database);

} // namespace varo
