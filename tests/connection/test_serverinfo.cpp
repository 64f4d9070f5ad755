// What a window learns from its server: the version number, the table and database lists, and
// second connections to the same server.
#include "connection/serverinfo.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace varo;
using varo::test::SandboxSettings;
using varo::test::ScratchDatabase;

namespace {

// Fills the address by hand from the sandbox settings, so a test can pass it to connectTo and
// alter single fields of its own copy.
ServerAddress sandboxAddress() {
    SandboxSettings s = SandboxSettings::fromEnvironment();
    ServerAddress a;
    a.host = s.host;
    a.port = s.port;
    a.user = s.user;
    a.password = s.password;
    return a;
}

} // namespace

// The table pins the rule: the first dot stays as the decimal point, later dots drop out, and
// reading stops at the first character that is neither digit nor dot. So "10.11.6-MariaDB" gives
// 10.116, and a text that begins with a letter gives 0.
TEST(VersionNumber, TextToNumber) {
    const struct {
        const char* text;
        double number;
    } cases[] = {
        {"5.0.77-log", 5.077},
        {"10.11.6-MariaDB", 10.116},
        {"4.1.22", 4.122},
        {"4.0.24", 4.024},
        {"4.1.2", 4.12},
        {"5.1.30-community", 5.13},
        {"10.1.2-MariaDB", 10.12},
        {"8.0.36", 8.036},
        {"11.4.2-MariaDB-ubu2404", 11.42},
        {"5", 5.0},
        {"5.0.77a", 5.077},
        // Read as a number, not by parts: 4.0.3 lands above 4.024 though it is the older release.
        {"4.0.3", 4.03},
        {"", 0.0},
        {"MariaDB 10.11", 0.0},
        {".", 0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(versionNumber(QString::fromLatin1(c.text)), c.number) << c.text;
    EXPECT_GT(versionNumber("4.0.3"), 4.024);
}

TEST(VersionNumber, FromTheServer) {
    ServerPtr db = varo::test::connectSandbox();
    const double v = readServerVersion(db.get());
    // The number read by query must agree with the connection's own version text, cut at its first
    // dash. A null connection gives 0.0, not a crash.
    EXPECT_DOUBLE_EQ(v, versionNumber(db->serverVersion().section(u'-', 0, 0)));
    EXPECT_GE(v, 4.12);  // today's servers take the modern statement forms
    EXPECT_EQ(readServerVersion(nullptr), 0.0);
}

// An answer counts only if it succeeded, has a row and a second column, and its first column names
// the version variable. Anything else gives 0.0, the same value as an unreadable version text.
TEST(VersionNumber, AnswersThatAreNotTheVersion) {
    ServerPtr db = varo::test::connectSandbox();
    const char* statements[] = {
        "SELECT 'character_set', '5.1.2'",      // first column is not the version variable
        "SHOW VARIABLES LIKE 'no_such_variable'", // no row
        "SELECT * FROM no_such_db.no_such_table", // fails
        "SELECT 'version', 'beta-5.1'",          // a version text that begins with a letter
        "SELECT 'version'",                      // one column only
    };
    for (const char* sql : statements) EXPECT_EQ(versionFromAnswer(db->run(QString::fromLatin1(sql))), 0.0) << sql;
    // The variable's name is matched in any letter case.
    EXPECT_DOUBLE_EQ(versionFromAnswer(db->run(QStringLiteral("SELECT 'VERSION', '5.0.77-log'"))), 5.077);
}

TEST(TableNames, InTheServersOrderAndFailureApartFromEmpty) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    // Checked with ASSERT because the next line dereferences the optional, which is undefined when
    // it holds nothing.
    ASSERT_TRUE(tableNames(*db).has_value());
    EXPECT_TRUE(tableNames(*db)->isEmpty());
    // Created out of order, so the sorted list below can't be mere creation order. The backtick
    // and the blank need quoteIdentifier, and must come back unquoted.
    for (const char* t : {"b", "a", "c`d", "e f"})
        scratch.exec("CREATE TABLE " + QString::fromUtf8(quoteIdentifier(QString::fromLatin1(t))) + " (id INT)");
    EXPECT_EQ(tableNames(*db).value(), (QStringList{"a", "b", "c`d", "e f"}));

    // A connection without a database cannot list tables: that is no answer, not an empty one.
    ServerPtr bare = varo::test::connectSandbox();
    EXPECT_FALSE(tableNames(*bare).has_value());
}

TEST(DatabaseNames, ListsTheServersDatabases) {
    ScratchDatabase one, two;
    ServerPtr db = varo::test::connectSandbox();
    const auto names = databaseNames(*db);
    ASSERT_TRUE(names.has_value());
    // Tested with contains, since the server may hold other databases as well.
    EXPECT_TRUE(names->contains(one.name()));
    EXPECT_TRUE(names->contains(two.name()));
    EXPECT_TRUE(names->contains("information_schema"));
    // A closed connection yields no list at all, so a caller can tell failure from a server
    // without databases.
    db->Close();
    EXPECT_FALSE(databaseNames(*db).has_value());
}

TEST(ConnectTo, GoesWhereTheAddressSays) {
    ScratchDatabase scratch;
    ServerAddress a = sandboxAddress();
    ServerPtr db = connectTo(a, scratch.name());
    ASSERT_TRUE(db->isConnected()) << db->ErrorMessage().toStdString();
    // The server itself reports where the session landed. IdxField counts columns from 1, while
    // isNull below counts rows and columns from 0.
    Outcome o = db->run(QStringLiteral("SELECT DATABASE(), @@port"));
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.records->IdxField(1).StringValue(), scratch.name());
    EXPECT_EQ(o.records->IdxField(2).IntegerValue(), a.port);

    ServerPtr noDatabase = connectTo(a, QString());
    ASSERT_TRUE(noDatabase->isConnected());
    // DATABASE() is NULL when the session has no default database.
    EXPECT_TRUE(noDatabase->run(QStringLiteral("SELECT DATABASE()")).records->rows().isNull(0, 0));

    // A failed connect still returns an object, which carries the error text, so callers must test
    // isConnected and not the pointer.
    ServerPtr unknown = connectTo(a, QStringLiteral("varo_no_such_database"));
    EXPECT_FALSE(unknown->isConnected());
    EXPECT_TRUE(unknown->ErrorMessage().contains("Unknown database")) << unknown->ErrorMessage().toStdString();

    // Changed last, because the connections above share this address.
    a.password += "-wrong";
    EXPECT_FALSE(connectTo(a, QString())->isConnected());
}

// Only the switched form begins with "User: ". An empty database name leaves the "db: " label
// standing with nothing after it.
TEST(WindowTitle, SetUpAndSwitchForms) {
    EXPECT_EQ(connectedTitle("varo@%", "db.example", "shop"), "varo@%  Host: db.example db: shop");
    EXPECT_EQ(connectedTitle("varo@%", "db.example", ""), "varo@%  Host: db.example db: ");
    EXPECT_EQ(switchedTitle("varo@%", "ssh.example", "shop"), "User: varo@%  Host: ssh.example db: shop");
}
