// Grant as the add/edit user window runs it, without the window, on the sandbox: a grant that went
// only part of the way (a table the server refuses after one it took, and the server gone between
// two tables) names the account and what it now holds, as SHOW GRANTS shows it; the connected
// account giving itself a new password is told apart from another account's.
#include "platform/mysqlserver.h"
#include "support/loopback.h"
#include "support/sandbox.h"
#include "users/accountgrants.h"
#include "users/accounts.h"
#include "users/grantaccount.h"
#include "users/showgrants.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace varo;
using namespace varo::grants;

namespace {

struct GrantFlow : ::testing::Test {
    test::ScratchDatabase scratch;
    ServerPtr admin = test::connectSandbox();
    ServerPtr db = scratch.connect();
    QString tag = QUuid::createUuid().toString(QUuid::Id128).left(6);
    QStringList made;

    GrantFlow() {
        scratch.exec("CREATE TABLE first (a INT)");
        scratch.exec("CREATE TABLE second (a INT)");
    }
    ~GrantFlow() override {
        for (const QString& user : made)
            (void)admin->run(QByteArrayView("DROP USER IF EXISTS " + accountLiteral(*admin, user, "%")));  // tidying
    }
    QString account(const QString& stem) {
        made << stem + tag;
        return made.last();
    }
    GrantRequest tables(const QString& user, const QStringList& chosen) {
        GrantRequest r;
        r.user = user;
        r.password = "pw'" + tag;
        r.scope = Scope::Table;
        r.privileges.words = {"SELECT", "INSERT"};
        r.database = scratch.name();
        r.chosen = chosen;
        return r;
    }
    // The tables user holds a privilege on, in the scratch database.
    QStringList tablesOf(const QString& user) {
        QStringList out;
        const Outcome o = admin->run(QByteArrayView("SHOW GRANTS FOR " + accountLiteral(*admin, user, "%")));
        if (o.ok && o.records)
            for (o.records->MoveFirst(); !o.records->isEOF(); o.records->MoveNext()) {
                const GrantLine line = parseGrantLine(o.records->IdxField(1).StringValue());
                if (line.kind == GrantLine::Kind::Privileges && line.database == scratch.name()) out << line.table;
            }
        out.sort();
        return out;
    }
    static Ask never() {
        return [](const QString&) {
            ADD_FAILURE() << "asked";
            return false;
        };
    }
};

} // namespace

// Refused after one it took: the server's text, then the account by name with what it holds and
// what it does not; the privileges are flushed, but it is not a success. Refused first and taken
// after says the same.
TEST_F(GrantFlow, APartialGrantNamesTheAccountAndWhatItHolds) {
    for (const QStringList& order : {QStringList{"first", "gone"}, QStringList{"gone", "first"}}) {
        const QString user = account("ga_part" + order.first());
        const GrantOutcome o = grantAccount(*db, tables(user, order), never());
        ASSERT_EQ(o.messages.size(), 2) << o.messages.join("\n").toStdString();
        EXPECT_TRUE(o.messages.first().contains("gone"));
        EXPECT_EQ(o.messages.last().toStdString(),
                  QStringLiteral("The account %1@% was made with the password typed here. It holds SELECT, INSERT on "
                                 "`%2`.`first`, but not on `%2`.`gone`, where the grant failed.")
                      .arg(user, scratch.name())
                      .toStdString());
        EXPECT_TRUE(o.flushed);
        EXPECT_FALSE(o.granted);
        EXPECT_EQ(tablesOf(user), QStringList{"first"});
        EXPECT_TRUE(test::loginSandbox(user, "pw'" + tag));
    }
}

// The server goes between the GRANT on one table and the next: nothing can be taken back, and the
// last message names the account, the table it holds privileges on and the one it does not.
TEST_F(GrantFlow, TheServerGoneBetweenTwoTablesNamesTheAccount) {
    const test::SandboxSettings s = test::SandboxSettings::fromEnvironment();
    test::FreezingProxy proxy(s.host, s.port);
    ServerPtr through = test::connectThrough(proxy, scratch.name());
    const QString user = account("ga_gone");
    proxy.killWhenClientSends(".`second` TO ");
    const GrantOutcome o = grantAccount(*through, tables(user, {"first", "second"}), never());
    ASSERT_TRUE(proxy.killed());
    ASSERT_GE(o.messages.size(), 2) << o.messages.join("\n").toStdString();
    EXPECT_EQ(o.messages.last().toStdString(),
              QStringLiteral("The account %1@% was made with the password typed here. It holds SELECT, INSERT on "
                             "`%2`.`first`, but not on `%2`.`second`, where the grant failed.")
                  .arg(user, scratch.name())
                  .toStdString());
    EXPECT_FALSE(o.messages.join("\n").contains("pw'"));
    EXPECT_FALSE(o.flushed);
    EXPECT_FALSE(o.granted);
    EXPECT_EQ(tablesOf(user), QStringList{"first"});
}

// An account that exists takes the typed password once the user says so; only the connected
// account's own is told as such (its host compared as the server compares hosts).
TEST_F(GrantFlow, TheConnectedAccountsOwnPasswordIsToldApart) {
    const QString self = account("ga_self");
    ASSERT_TRUE(admin->run(QByteArrayView("CREATE USER " + accountLiteral(*admin, self, "%") + " IDENTIFIED BY 'old'")).ok);
    ASSERT_TRUE(admin->run(QByteArrayView("GRANT ALL PRIVILEGES ON *.* TO " + accountLiteral(*admin, self, "%") + " WITH GRANT OPTION")).ok);
    ServerPtr own = test::loginSandbox(self, "old", scratch.name());
    ASSERT_TRUE(own);
    int asked = 0;
    const Ask yes = [&asked](const QString& question) {
        ++asked;
        return question.contains("exists already");
    };
    struct Case {
        AccountName connected;
        bool own;
    };
    for (const Case& c : {Case{{"someone", "%"}, false}, Case{{self, "%"}, true}}) {
        GrantRequest r;
        r.user = self;
        r.password = c.own ? "new'2" : "new'1";
        r.privileges.words = {"SELECT"};
        r.self = c.connected;
        const GrantOutcome o = grantAccount(*own, r, yes);
        EXPECT_EQ(o.messages, QStringList{}) << o.messages.join("\n").toStdString();
        EXPECT_TRUE(o.granted);
        EXPECT_EQ(o.ownPasswordChanged, c.own);
        EXPECT_TRUE(test::loginSandbox(self, r.password));
    }
    EXPECT_EQ(asked, 2);
    // No password typed: the password stays, so it is no change of the connected account's.
    GrantRequest keep;
    keep.user = self;
    keep.self = {self, "%"};
    const GrantOutcome o = grantAccount(*own, keep, yes);
    EXPECT_TRUE(o.granted);
    EXPECT_FALSE(o.ownPasswordChanged);
    EXPECT_TRUE(test::loginSandbox(self, "new'2"));
}
