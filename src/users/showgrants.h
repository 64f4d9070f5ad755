#pragma once
// Reading the server's SHOW GRANTS answer by its tokens, so that names in backquotes or quotes
// (holding blanks, quotes, "@", the word TO ...), privilege names of several words
// (DELETE HISTORY, CREATE TEMPORARY TABLES), column lists and role grants are all read as the
// server meant them, on MariaDB and MySQL alike.
#include <QList>
#include <QString>
#include <QStringList>

namespace varo {

// An account as a grant line names it. A role (and MariaDB's PUBLIC) may come without a host.
struct GrantAccount {
    QString user;
    QString host;
    bool hasHost = false;

    // user@host as the users page writes an account.
    QString text() const { return hasHost ? user + QLatin1Char('@') + host : user; }
    // The same account: the user name exactly, the host ignoring case (as the server does).
    bool sameAs(const QString& otherUser, const QString& otherHost) const;
};

struct GrantedPrivilege {
    QString word;         // upper case, one blank between words: "DELETE HISTORY"
    QStringList columns;  // the column list, unquoted; empty for the whole object
};

struct GrantLine {
    enum class Kind {
        Privileges,  // GRANT <privileges> ON <object> TO <account>
        Roles,       // GRANT <role>, ... TO <account>
        Proxy,       // GRANT PROXY ON <account> TO <account>
        Other        // not a grant (SET DEFAULT ROLE ...) or not readable
    };
    Kind kind = Kind::Other;
    QList<GrantedPrivilege> privileges;
    bool allPrivileges = false;  // ALL or ALL PRIVILEGES
    // FUNCTION, PROCEDURE, PACKAGE, PACKAGE BODY; empty for a database, a table or the server.
    QString objectType;
    QString database;  // unquoted; "*" for every database
    QString table;     // unquoted; "*" for every table of database
    // The unquoted "*" of every database or table; a name in quotes is one object even when it is
    // "*".
    bool anyDatabase = false;
    bool anyTable = false;
    QList<GrantAccount> roles;  // a role grant's roles; a proxy grant's proxied account
    GrantAccount grantee;
    bool withGrantOption = false;
    bool withAdminOption = false;

    bool isServerWide() const { return anyDatabase; }
    bool isDatabaseWide() const { return !anyDatabase && anyTable; }
    // The privilege words without their column lists, for a whole-object grant.
    bool grantsWord(const QString& word) const;
};

GrantLine parseGrantLine(const QString& line);

// The account of the SHOW GRANTS result's column name ("Grants for bob@%"): the text after
// "Grants for ", or the whole name when it does not begin so.
QString grantsHeadingAccount(const QString& heading);

} // namespace varo
