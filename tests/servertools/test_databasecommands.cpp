// Adding and deleting databases without the window: the two statements, the confirmation text and
// which message a refusal shows, and the statements sent to the sandbox with names a user may
// type.
#include "servertools/databasecommands.h"
#include "support/sandbox.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace varo;

namespace {

// Both texts are written out in full, so RefusalMessage fails if the wording from
// databaseFailureMessage differs by even one character.
const QString kCreatePrivileges =
    QStringLiteral("You do not have the necessary privileges to create a database on this server.");
const QString kDeletePrivileges =
    QStringLiteral("You do not have the necessary privileges to delete a database on this server.");

// How many databases of exactly this name the server lists (the server compares by bytes here, so
// letter case counts).
int databasesNamed(MySQLCommunityServer& server, const QString& name) {
    // Nothing is put around the result of quoteString, so it must bring its own quotes; one of the
    // names tested below contains single quotes itself.
    const Outcome o = server.run("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE BINARY SCHEMA_NAME = " +
                                 QString::fromUtf8(server.quoteString(name)));
    // -1 is a value no count can have, so a failed query fails the checks for 0 as well as those
    // for 1 instead of passing for an absent database.
    if (!o.ok || !o.records || o.records->RecordCount() != 1) return -1;
    return int(o.records->IdxField(1).IntegerValue());
}

} // namespace

// Each backtick in the name is doubled and one pair encloses the whole: a name of two backticks
// gives 2 * 2 + 2 = 6. The semicolon after a typed backtick therefore stays inside the identifier
// and starts no second statement.
TEST(DatabaseStatements, NameIsOneQuotedIdentifier) {
    const struct {
        QString name;
        QByteArray create;
        QByteArray drop;
    } cases[] = {
        {"shop", "CREATE DATABASE IF NOT EXISTS `shop`", "DROP DATABASE IF EXISTS `shop`"},
        {"Varo `x` Test", "CREATE DATABASE IF NOT EXISTS `Varo ``x`` Test`", "DROP DATABASE IF EXISTS `Varo ``x`` Test`"},
        {"", "CREATE DATABASE IF NOT EXISTS ``", "DROP DATABASE IF EXISTS ``"},
        {"a`; DROP DATABASE mysql; -- ", "CREATE DATABASE IF NOT EXISTS `a``; DROP DATABASE mysql; -- `",
         "DROP DATABASE IF EXISTS `a``; DROP DATABASE mysql; -- `"},
        {"``", "CREATE DATABASE IF NOT EXISTS ``````", "DROP DATABASE IF EXISTS ``````"},
        {QString::fromUtf8("Caf\xc3\xa9 'x'"), "CREATE DATABASE IF NOT EXISTS `Caf\xc3\xa9 'x'`",
         "DROP DATABASE IF EXISTS `Caf\xc3\xa9 'x'`"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(createDatabaseStatement(c.name), c.create) << c.name.toStdString();
        EXPECT_EQ(dropDatabaseStatement(c.name), c.drop) << c.name.toStdString();
    }
}

// Unlike in the statements, backticks appear here as typed, not doubled, and an empty name leaves
// two adjacent quotes.
TEST(DatabaseStatements, QuestionNamesTheDatabaseAndEndsAtItsQuote) {
    EXPECT_EQ(deleteDatabaseQuestion("Varo `x` Test"), QStringLiteral("Are you sure you want to delete database 'Varo `x` Test'"));
    EXPECT_EQ(deleteDatabaseQuestion(""), QStringLiteral("Are you sure you want to delete database ''"));
}

// The command matters only when the server's text contains "access denied", in any letter case and
// at any position. Other texts come back unchanged, as does "access  denied" with two spaces.
TEST(DatabaseStatements, RefusalMessage) {
    const struct {
        QString server;
        DatabaseCommand command;
        QString shown;
    } cases[] = {
        {"Access denied for user 'u'@'%' to database 'x'", DatabaseCommand::Add, kCreatePrivileges},
        {"Access denied for user 'u'@'%' to database 'x'", DatabaseCommand::Delete, kDeletePrivileges},
        {"ACCESS DENIED; you need (at least one of) the DROP privilege(s)", DatabaseCommand::Delete, kDeletePrivileges},
        {"something: access denied", DatabaseCommand::Add, kCreatePrivileges},
        {"Incorrect database name ''", DatabaseCommand::Add, "Incorrect database name ''"},
        {"Incorrect database name ''", DatabaseCommand::Delete, "Incorrect database name ''"},
        {"access  denied", DatabaseCommand::Add, "access  denied"},
        {"Can't create database 'x'; database exists", DatabaseCommand::Add, "Can't create database 'x'; database exists"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(databaseFailureMessage(c.command, c.server), c.shown) << c.server.toStdString();
}

// Every name reaches the server exactly as typed, and a second CREATE or DROP of it succeeds.
TEST(DatabaseStatements, SandboxCreatesAndDropsExactlyTheTypedName) {
    ServerPtr server;
    try {
        server = test::connectSandbox();
    } catch (const std::exception& e) {
        // FAIL returns from the test, so the code below always has a connection.
        FAIL() << e.what();
    }
    // Eight hex digits of a new UUID go into every name, which keeps runs on the same server from
    // meeting each other's databases.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QStringList names = {
        "Varo `x` Test " + tag,
        "varo mixed CASE " + tag,
        "varo_" + tag + "`; DROP DATABASE mysql; --",
        QString::fromUtf8("varo caf\xc3\xa9 'q' ") + tag,
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // ASSERT leaves the test before the first CREATE, so a database that already had this name
        // is never dropped by the lines below.
        ASSERT_EQ(databasesNamed(*server, name), 0);
        const Outcome created = server->run(QByteArrayView(createDatabaseStatement(name)));
        // EXPECT from here on: a failed check lets the loop body go on to its DROP statements.
        EXPECT_TRUE(created.ok) << created.errorText.toStdString();
        EXPECT_EQ(databasesNamed(*server, name), 1);
        // The first three names contain capitals, so their lower-case form must find nothing; the
        // fourth is its own lower-case form and is found once.
        EXPECT_EQ(databasesNamed(*server, name.toLower()), name == name.toLower() ? 1 : 0);
        EXPECT_TRUE(server->run(QByteArrayView(createDatabaseStatement(name))).ok);
        const Outcome dropped = server->run(QByteArrayView(dropDatabaseStatement(name)));
        EXPECT_TRUE(dropped.ok) << dropped.errorText.toStdString();
        EXPECT_EQ(databasesNamed(*server, name), 0);
        EXPECT_TRUE(server->run(QByteArrayView(dropDatabaseStatement(name))).ok);
        // Whatever went wrong above, the name leaves nothing behind (tidying only, so unchecked).
        (void)server->run(QByteArrayView(dropDatabaseStatement(name)));
    }
    // One name above carries the text of a DROP for this database, which must have stayed part of
    // the name.
    EXPECT_EQ(databasesNamed(*server, "mysql"), 1);

    // An empty name is refused by the server with a text of its own.
    const Outcome empty = server->run(QByteArrayView(createDatabaseStatement("")));
    EXPECT_FALSE(empty.ok);
    EXPECT_NE(empty.errorCode, 0u);
    EXPECT_EQ(databaseFailureMessage(DatabaseCommand::Add, empty.errorText), empty.errorText);
    // Without this, the comparison above would also hold for two empty texts.
    EXPECT_FALSE(empty.errorText.isEmpty());
}
