// The grant window's statements, sent to the sandbox: every privilege row at every scope that
// offers it, hostile account, database, table and column names, USAGE for no privilege, and a
// login with the password that CREATE USER set. Each test makes and drops its own accounts.
#include "platform/mysqlserver.h"
#include "support/sandbox.h"
#include "users/accountgrants.h"
#include "users/accounts.h"
#include "users/grantstatements.h"
#include "users/privileges.h"
#include "users/showgrants.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace varo;
using namespace varo::grants;

namespace {

QString suffix() { return QUuid::createUuid().toString(QUuid::Id128).left(6); }

Quote quoterOf(MySQLCommunityServer& db) {
    return [&db](QByteArrayView v) { return db.quoteString(v); };
}

// An account of the test's own at any host, dropped when the object goes.
struct TestAccount {
    TestAccount(ServerPtr server, QString user, const QString& password) : server(std::move(server)), user(std::move(user)) {
        literal = accountLiteral(*this->server, this->user, QStringLiteral("%"));
        const Outcome o = this->server->run(QByteArrayView(createUser(literal, password, quoterOf(*this->server))));
        EXPECT_TRUE(o.ok) << o.errorText.toStdString();
    }
    ~TestAccount() { (void)server->run(QByteArrayView("DROP USER IF EXISTS " + literal)); }  // tidying; a leftover is harmless
    QList<GrantLine> grants() const {
        QList<GrantLine> lines;
        const Outcome o = server->run(QByteArrayView("SHOW GRANTS FOR " + literal));
        if (o.ok && o.records)
            for (o.records->MoveFirst(); !o.records->isEOF(); o.records->MoveNext())
                lines << parseGrantLine(o.records->IdxField(1).StringValue());
        return lines;
    }
    // The line on database.table (database "*" for the server).
    GrantLine on(const QString& database, const QString& table) const {
        for (const GrantLine& line : grants())
            if (line.kind == GrantLine::Kind::Privileges && line.table == table &&
                (line.isDatabaseWide() ? databaseOfGrantPattern(line.database) : line.database) == database)
                return line;
        return {};
    }
    ServerPtr server;
    QString user;
    QByteArray literal;
};

void runAll(MySQLCommunityServer& db, const QList<QByteArray>& statements) {
    ASSERT_FALSE(statements.isEmpty());
    for (const QByteArray& sql : statements) {
        const Outcome o = db.run(QByteArrayView(sql));
        ASSERT_TRUE(o.ok) << sql.toStdString() << ": " << o.errorText.toStdString();
    }
}

// What granting one row gives: its server word, or the grant option for the Grant row.
Privileges ofRow(const PrivilegeRow& row) {
    Privileges p;
    if (row.serverWord == QLatin1String("GRANT OPTION")) p.grantOption = true;
    else p.words << row.serverWord;
    return p;
}

} // namespace

// Each scope offers its rows (the window's tags: rows 1-23 at server scope, 1-11 on a database,
// 1-6 and 8-11 on a table, 1-3 on columns); each one alone must grant there, and SHOW GRANTS must
// show it back on the object chosen.
TEST(GrantStatements, EveryRowGrantsAtTheScopesThatOfferIt) {
    test::ScratchDatabase scratch;
    scratch.exec(QStringLiteral("CREATE TABLE t (a INT, b INT)"));
    ServerPtr db = scratch.connect();
    const auto& rows = privilegeRows(PrivilegeListOrder::GrantWindow);
    struct Case { Scope scope; int last; const char* table; };
    for (const Case& c : {Case{Scope::Server, 23, "*"}, Case{Scope::Database, 11, "*"}, Case{Scope::Table, 11, "t"},
                          Case{Scope::Column, 3, "t"}}) {
        TestAccount account(db, QStringLiteral("ub_rows_") + suffix(), QStringLiteral("pw"));
        for (int r = 1; r <= c.last; ++r) {
            if (isPrivilegeSectionRow(r)) continue;
            const PrivilegeRow& row = rows.at(r);
            SCOPED_TRACE(row.label.toStdString() + " at scope " + std::to_string(int(c.scope)));
            const QStringList chosen = c.scope == Scope::Column ? QStringList{"a", "b"}
                                       : c.scope == Scope::Table ? QStringList{"t"}
                                                                 : QStringList{scratch.name()};
            runAll(*db, grantStatements(c.scope, ofRow(row), scratch.name(), "t", chosen, account.literal));
            const GrantLine line = account.on(c.scope == Scope::Server ? "*" : scratch.name(), c.table);
            ASSERT_EQ(line.kind, GrantLine::Kind::Privileges);
            if (row.serverWord == QLatin1String("GRANT OPTION")) {
                EXPECT_TRUE(line.withGrantOption);
            } else if (c.scope == Scope::Column) {
                bool found = false;
                for (const GrantedPrivilege& p : line.privileges)
                    if (privilegeWordMatches(row, p.word)) found = p.columns == QStringList{"a", "b"};
                EXPECT_TRUE(found);
            } else {
                bool found = false;
                for (const GrantedPrivilege& p : line.privileges) found = found || privilegeWordMatches(row, p.word);
                EXPECT_TRUE(found || line.allPrivileges);
            }
        }
    }
}

// Names a hostile user would type reach the server as typed, at every scope, and the password
// that CREATE USER set logs in.
TEST(GrantStatements, HostileNamesAndPasswordReachTheServerAsTyped) {
    test::ScratchDatabase scratch;
    const QString database = scratch.name() + QStringLiteral("we`ird");
    const QString table = QStringLiteral("ta'b\\le");
    const QString column = QStringLiteral("c`o'l\\");
    ServerPtr db = scratch.connect();
    ASSERT_TRUE(db->run(QByteArrayView("CREATE DATABASE " + quoteIdentifier(database))).ok);
    struct DropDatabase {
        ServerPtr db;
        QString name;
        ~DropDatabase() { (void)db->run(QByteArrayView("DROP DATABASE IF EXISTS " + quoteIdentifier(name))); }  // tidying
    } dropLater{db, database};
    ASSERT_TRUE(db->run(QByteArrayView("CREATE TABLE " + quoteIdentifier(database) + '.' + quoteIdentifier(table) + " (" +
                                       quoteIdentifier(column) + " INT, other INT)"))
                    .ok);
    const QString password = QStringLiteral("p'w\"x\\");
    TestAccount account(db, QStringLiteral("o'b\\r") + suffix(), password);

    runAll(*db, grantStatements(Scope::Database, {{"SELECT"}, true}, database, {}, {database}, account.literal));
    runAll(*db, grantStatements(Scope::Table, {{"INSERT", "DELETE"}, false}, database, {}, {table}, account.literal));
    runAll(*db, grantStatements(Scope::Column, {{"UPDATE", "REFERENCES"}, false}, database, table, {column}, account.literal));

    const GrantLine onDatabase = account.on(database, "*");
    EXPECT_TRUE(onDatabase.grantsWord("SELECT"));
    EXPECT_TRUE(onDatabase.withGrantOption);
    EXPECT_EQ(onDatabase.grantee.user, account.user);
    EXPECT_EQ(onDatabase.grantee.host, "%");
    const GrantLine onTable = account.on(database, table);
    EXPECT_TRUE(onTable.grantsWord("INSERT"));
    EXPECT_TRUE(onTable.grantsWord("DELETE"));
    QStringList columnGrants;
    for (const GrantedPrivilege& p : onTable.privileges)
        if (!p.columns.isEmpty()) columnGrants << p.word + "(" + p.columns.join(",") + ")";
    columnGrants.sort();
    EXPECT_EQ(columnGrants, (QStringList{"REFERENCES(" + column + ")", "UPDATE(" + column + ")"}));

    const test::SandboxSettings s = test::SandboxSettings::fromEnvironment();
    ServerPtr login = MySQLCommunityServer::create();
    login->Host = s.host;
    login->Port = s.port;
    login->UserName = account.user;
    login->Password = password;
    EXPECT_TRUE(login->Connect()) << login->ErrorMessage().toStdString();
    login->Password = password + "x";
    EXPECT_FALSE(login->Connect());
}

// A grant on a whole database reaches that database alone: not one whose name differs where the
// chosen name holds "_" or "%", and a name holding a backslash is reached at all.
TEST(GrantStatements, DatabaseScopeReachesThatDatabaseAlone) {
    test::ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    const QString wild = scratch.name() + QStringLiteral("a_b%c");
    const QString alike = QString(wild).replace(u'_', u'X').replace(u'%', u'Y');
    const QString slash = scratch.name() + QStringLiteral("b\\s");
    struct DropDatabases {
        ServerPtr db;
        QStringList names;
        ~DropDatabases() {
            for (const QString& name : names) (void)db->run(QByteArrayView("DROP DATABASE IF EXISTS " + quoteIdentifier(name)));  // tidying
        }
    } dropLater{db, {}};
    for (const QString& name : {wild, alike, slash}) {
        ASSERT_TRUE(db->run(QByteArrayView("CREATE DATABASE " + quoteIdentifier(name))).ok);
        dropLater.names << name;
    }
    TestAccount account(db, QStringLiteral("ub_pat_") + suffix(), QStringLiteral("pw"));
    runAll(*db, grantStatements(Scope::Database, {{"SELECT"}, false}, wild, {}, {wild}, account.literal));
    runAll(*db, grantStatements(Scope::Database, {{"SELECT"}, false}, slash, {}, {slash}, account.literal));
    EXPECT_TRUE(account.on(wild, "*").grantsWord("SELECT"));
    EXPECT_TRUE(account.on(slash, "*").grantsWord("SELECT"));
    ServerPtr login = test::loginSandbox(account.user, QStringLiteral("pw"));
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->run(QByteArrayView("USE " + quoteIdentifier(wild))).ok);
    EXPECT_TRUE(login->run(QByteArrayView("USE " + quoteIdentifier(slash))).ok);
    EXPECT_FALSE(login->run(QByteArrayView("USE " + quoteIdentifier(alike))).ok);
    EXPECT_EQ(databaseOfGrantPattern(databaseGrantPattern(QStringLiteral("a_b%c\\d"))), QStringLiteral("a_b%c\\d"));
}

// No privilege chosen grants USAGE: the account is made and holds nothing; the grant option alone
// is USAGE with the option. At column scope USAGE goes on the table, as it takes no columns.
TEST(GrantStatements, NoPrivilegeGrantsUsage) {
    EXPECT_EQ(grantStatements(Scope::Server, {}, {}, {}, {}, "'u'@'%'"), QList<QByteArray>{"GRANT USAGE ON *.* TO 'u'@'%'"});
    EXPECT_EQ(grantStatements(Scope::Column, {{}, true}, "d", "t", {"c"}, "'u'@'%'"),
              QList<QByteArray>{"GRANT USAGE ON `d`.`t` TO 'u'@'%' WITH GRANT OPTION"});
    test::ScratchDatabase scratch;
    scratch.exec(QStringLiteral("CREATE TABLE t (c INT)"));
    ServerPtr db = scratch.connect();
    TestAccount account(db, QStringLiteral("ub_usage_") + suffix(), QString());
    runAll(*db, grantStatements(Scope::Server, {}, {}, {}, {}, account.literal));
    runAll(*db, grantStatements(Scope::Column, {{}, true}, scratch.name(), "t", {"c"}, account.literal));
    const GrantLine server = account.on("*", "*");
    EXPECT_TRUE(server.grantsWord("USAGE"));
    EXPECT_TRUE(account.on(scratch.name(), "t").withGrantOption);
}

// A scope without what it needs builds nothing, so nothing is sent.
TEST(GrantStatements, AScopeWithoutItsChoiceBuildsNothing) {
    const Privileges select{{"SELECT"}, false};
    EXPECT_TRUE(grantStatements(Scope::Database, select, "d", {}, {}, "a").isEmpty());
    EXPECT_TRUE(grantStatements(Scope::Database, select, {}, {}, {"d"}, "a").isEmpty());
    EXPECT_TRUE(grantStatements(Scope::Table, select, {}, {}, {"t"}, "a").isEmpty());
    EXPECT_TRUE(grantStatements(Scope::Table, select, "d", {}, {}, "a").isEmpty());
    EXPECT_TRUE(grantStatements(Scope::Column, select, "d", {}, {"c"}, "a").isEmpty());
    EXPECT_TRUE(grantStatements(Scope::Column, select, "d", "t", {}, "a").isEmpty());
    EXPECT_EQ(grantStatements(Scope::Table, select, "d", {}, {"t1", "t2", "t3"}, "a").size(), 3);
}
