// The account statements on the sandbox: a new password logs in (the account's own, set by an
// account without any privilege, too), DROP USER removes one account of a name and its
// privileges, hostile names reach the server as the names they are, and a refusal's text can be
// shown without the password in it.
#include "platform/mysqlserver.h"
#include "support/sandbox.h"
#include "users/accountgrants.h"
#include "users/accounts.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace varo;

namespace {

bool logsIn(const QString& user, const QString& password) { return bool(test::loginSandbox(user, password)); }

// Throws rather than returning null, because callers dereference the result at once; GoogleTest
// reports the exception as a failure of the running test.
ServerPtr loggedIn(const QString& user, const QString& password) {
    ServerPtr db = test::loginSandbox(user, password);
    if (!db) throw std::runtime_error("cannot log in as " + user.toStdString());
    return db;
}

// Counts the accounts of that name over all hosts. A failed query or an empty result gives -1, so
// it can't pass for a true count of 0.
int accountsNamed(MySQLCommunityServer& server, const QString& user) {
    // The view doesn't own its bytes: the concatenated temporary lives until run() returns, so a
    // view kept in a variable would dangle.
    const Outcome o = server.run(QByteArrayView("SELECT COUNT(*) FROM mysql.user WHERE User = " + server.quoteString(user)));
    return o.ok && o.records && o.records->RecordCount() ? int(o.records->IdxField(1).IntegerValue()) : -1;
}

// Each test gets its own connection and a user name with a random tag, so runs don't collide. The
// quote, backslash and space in the name make every statement depend on correct quoting.
struct Accounts : ::testing::Test {
    ServerPtr admin = test::connectSandbox();
    QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
    QString user = "o'b\\r " + tag;
    QStringList made;
    // ASSERT_TRUE leaves only this function, not the calling test. A host is recorded only after
    // its account exists, so the destructor drops just what was created.
    void make(const QString& host, const QString& password) {
        const QByteArray sql = "CREATE USER " + accountLiteral(*admin, user, host) + " IDENTIFIED BY " + admin->quoteString(password);
        const Outcome o = admin->run(QByteArrayView(sql));
        ASSERT_TRUE(o.ok) << o.errorText.toStdString();
        made << host;
    }
    // IF EXISTS matters because a test may already have dropped one of its accounts.
    ~Accounts() override {
        for (const QString& host : made) (void)admin->run(QByteArrayView("DROP USER IF EXISTS " + accountLiteral(*admin, user, host)));  // tidying
    }
};

} // namespace

TEST(AccountStatements, Forms) {
    // The version number alone doesn't decide: 10.11 and 11.4 are above 5.7.6, yet the MariaDB
    // strings must give false. For the others the boundary lies between 5.7.5 and 5.7.6.
    EXPECT_FALSE(passwordSetByAlterUser("10.11.19-MariaDB-0+deb12u1"));
    EXPECT_FALSE(passwordSetByAlterUser("11.4.2-MariaDB"));
    EXPECT_TRUE(passwordSetByAlterUser("8.0.36"));
    EXPECT_TRUE(passwordSetByAlterUser("5.7.6-log"));
    EXPECT_FALSE(passwordSetByAlterUser("5.7.5"));
    EXPECT_FALSE(passwordSetByAlterUser("5.6.51"));
    // The secret is passed raw, but the text holds it with a backslash before the quote. The mask
    // must cover that escaped spelling and leave the surrounding quotes.
    EXPECT_EQ(withoutSecret("near 'it\\'s' at line 1", "it's"), "near '********' at line 1");
    EXPECT_EQ(withoutSecret("Access denied", ""), "Access denied");
    EXPECT_TRUE(isPrivilegeColumn("Select_priv"));
    EXPECT_FALSE(isPrivilegeColumn("password_expired"));
    EXPECT_FALSE(isPrivilegeColumn("is_role"));
}

TEST_F(Accounts, PasswordChangeLogsInOnlyThatHost) {
    make("%", "old");
    make("localhost", "other");
    const QString password = "n'e\\w \"pw\" ;--";
    const QByteArray sql = changePasswordStatement(*admin, admin->serverVersion(), user, "%", password);
    const Outcome o = admin->run(QByteArrayView(sql));
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    EXPECT_TRUE(logsIn(user, password));
    EXPECT_FALSE(logsIn(user, "old"));
    // The account of the same name on another host keeps its password.
    const Outcome other = admin->run(QByteArrayView("SELECT authentication_string FROM mysql.user WHERE User = " +
                                                    admin->quoteString(user) + " AND Host = 'localhost'"));
    ASSERT_TRUE(other.ok && other.records && other.records->RecordCount() == 1);
    // PASSWORD() is unsalted, so equal passwords give equal hashes. Comparing hashes checks the
    // localhost account without having to log in through that host.
    const Outcome expected = admin->run(QByteArrayView("SELECT PASSWORD('other')"));
    ASSERT_TRUE(expected.ok && expected.records);
    EXPECT_EQ(other.records->IdxField(1).StringValue(), expected.records->IdxField(1).StringValue());
}

TEST_F(Accounts, OwnPasswordWithoutPrivileges) {
    make("%", "old");
    // This session stays authenticated after its password changes, so the same connection can also
    // attempt the refused statement below.
    ServerPtr self = loggedIn(user, "old");
    const Outcome o = self->run(QByteArrayView(changePasswordStatement(*self, self->serverVersion(), user, "%", "new")));
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    EXPECT_TRUE(logsIn(user, "new"));
    // Another account's password is refused, and that account keeps its own.
    const Outcome refused = self->run(QByteArrayView(changePasswordStatement(*self, self->serverVersion(),
                                                                             test::SandboxSettings::fromEnvironment().user,
                                                                             "%", "secret-pw")));
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(withoutSecret(refused.errorText, "secret-pw").contains("secret-pw"));
}

// The server quotes a statement near a syntax error as the connector escaped it: a password
// holding a double quote, a line break or a backslash is masked in that form too.
TEST(AccountStatements, RefusalQuotingThePasswordIsMasked) {
    ServerPtr admin = test::connectSandbox();
    // Each special character separates two letter pairs, so a mask that stops at any one of them
    // leaves a recognisable pair behind.
    const QString password = QStringLiteral("qx\"zk\nvw\\yj'tu");
    // The syntax error comes before the string literal, so the server's "near" excerpt runs on
    // into the password.
    const Outcome o = admin->run(QByteArrayView("SELECT FROM WHERE " + admin->quoteString(password)));
    ASSERT_FALSE(o.ok);
    // Without this check the masking expectations could pass on a text that never held the
    // password.
    ASSERT_TRUE(o.errorText.contains("zk")) << o.errorText.toStdString();
    const QString shown = withoutSecret(o.errorText, password);
    for (const char* piece : {"qx", "zk", "vw", "yj", "tu"}) EXPECT_FALSE(shown.contains(piece)) << shown.toStdString();
    EXPECT_TRUE(shown.contains("********")) << shown.toStdString();
}

TEST_F(Accounts, DropUserRemovesOneAccountAndItsPrivileges) {
    make("%", "a");
    make("127.0.0.1", "b");
    test::ScratchDatabase scratch;
    scratch.exec("CREATE TABLE t (c INT)");
    const QString db = QString::fromUtf8(quoteIdentifier(scratch.name()));
    // The database grant is stored in mysql.db, the column grant in both tables_priv and
    // columns_priv, so these two fill all three tables checked at the end.
    for (const QString& grant : {"GRANT SELECT ON " + db + ".* TO ", "GRANT UPDATE (c) ON " + db + ".t TO "}) {
        const Outcome o = admin->run(QByteArrayView(grant.toUtf8() + accountLiteral(*admin, user, "%")));
        ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    }
    const Outcome o = admin->run(QByteArrayView(dropUserStatement(*admin, user, "%")));
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    EXPECT_EQ(accountsNamed(*admin, user), 1);
    EXPECT_FALSE(logsIn(user, "a"));
    EXPECT_TRUE(logsIn(user, "b"));
    // Filtering by user name alone is enough: the surviving account was granted nothing, so any
    // row found would be a leftover of the dropped one.
    for (const char* table : {"db", "tables_priv", "columns_priv"}) {
        const Outcome left = admin->run(QByteArrayView("SELECT COUNT(*) FROM mysql." + QByteArray(table) + " WHERE User = " +
                                                       admin->quoteString(user)));
        ASSERT_TRUE(left.ok && left.records);
        EXPECT_EQ(left.records->IdxField(1).IntegerValue(), 0) << table;
    }
}
