// The privilege list's words and the reading of SHOW GRANTS: lines as today's servers write them,
// then the answers of the sandbox itself for accounts and names a hostile user would choose.
#include "platform/mysqlserver.h"
#include "support/sandbox.h"
#include "users/accountgrants.h"
#include "users/privileges.h"
#include "users/showgrants.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace varo;

namespace {

// Eight hex digits of a fresh UUID. Users, roles and databases are server-wide, so the tag keeps
// one run's names apart from those of another run or of leftovers.
QString unique() { return QUuid::createUuid().toString(QUuid::Id128).left(8); }

// A failed ASSERT ends only the function it stands in, here this helper, so the calling test goes
// on to its next statement and still reaches its drops.
void run(MySQLCommunityServer& server, const QString& sql) {
    const Outcome o = server.run(sql);
    ASSERT_TRUE(o.ok) << sql.toStdString() << ": " << o.errorText.toStdString();
}

// The account goes into the statement as given, so the caller must pass it quoted already. An
// empty result stands for a refused statement as well as for an answer without rows. SHOW GRANTS
// answers with a single column, read here as field 1.
QStringList grantLines(MySQLCommunityServer& server, const QByteArray& account) {
    QStringList lines;
    const Outcome o = server.run(QByteArrayView("SHOW GRANTS FOR " + account));
    if (!o.ok || !o.records) return lines;
    for (o.records->MoveFirst(); !o.records->isEOF(); o.records->MoveNext()) lines << o.records->IdxField(1).StringValue();
    return lines;
}

} // namespace

// The two orders may differ only at rows 10 and 11: Grant is row 10 on the users page but row 11
// in the grant window, where References takes row 10. A row number therefore means nothing without
// its order.
TEST(PrivilegeList, RowsAndOrders) {
    const auto& users = privilegeRows(PrivilegeListOrder::UsersPage);
    const auto& grant = privilegeRows(PrivilegeListOrder::GrantWindow);
    ASSERT_EQ(users.size(), kPrivilegeRowCount);
    ASSERT_EQ(grant.size(), kPrivilegeRowCount);
    EXPECT_EQ(users.at(10).label, "Grant");
    EXPECT_EQ(grant.at(11).label, "Grant");
    EXPECT_EQ(grant.at(10).label, "References");
    for (int i = 0; i < kPrivilegeRowCount; ++i) {
        // isPrivilegeSectionRow takes a bare row number and no order, so headings have to stand at
        // the same numbers in both lists.
        EXPECT_EQ(users.at(i).isSection(), isPrivilegeSectionRow(i)) << i;
        if (i != 10 && i != 11) {
            EXPECT_EQ(users.at(i).label, grant.at(i).label) << i;
        }
    }
    // The value passed in becomes the first cell, ahead of the row's own texts.
    EXPECT_EQ(privilegeCells(users.at(14), "0"),
              (QStringList{"0", "Create Temp Tables", "Create_tmp_table_priv", "db", ""}));
}

// Labels are looked up whole and without regard to case. A text that is no label gives an empty
// word, so "Select; DROP" cannot pass into a statement through this lookup.
TEST(PrivilegeList, ServerWords) {
    EXPECT_EQ(privilegeServerWord("Create Temp Tables"), "CREATE TEMPORARY TABLES");
    EXPECT_EQ(privilegeServerWord("replicate client"), "REPLICATION CLIENT");
    EXPECT_EQ(privilegeServerWord("Replicate Slave"), "REPLICATION SLAVE");
    EXPECT_EQ(privilegeServerWord("Show Database"), "SHOW DATABASES");
    EXPECT_EQ(privilegeServerWord("Grant"), "GRANT OPTION");
    EXPECT_EQ(privilegeServerWord("TABLES"), "");
    EXPECT_EQ(privilegeServerWord("Select; DROP"), "");
    // GRANT needs at least one privilege word, so an empty choice becomes USAGE, which grants
    // nothing. In the next check "bogus" is dropped without leaving a stray comma.
    EXPECT_EQ(grantPrivilegeText({}), "USAGE");
    EXPECT_EQ(grantPrivilegeText({"Select", "Lock Tables", "Show Database", "bogus"}), "SELECT, LOCK TABLES, SHOW DATABASES");
    const auto& rows = privilegeRows(PrivilegeListOrder::UsersPage);
    // One row can answer to several server words: MariaDB shows REPLICATION CLIENT as BINLOG
    // MONITOR. The whole word has to match, so CREATE does not check the Create Temp Tables row,
    // and an empty word matches nothing.
    EXPECT_TRUE(privilegeWordMatches(rows.at(19), "BINLOG MONITOR"));
    EXPECT_TRUE(privilegeWordMatches(rows.at(15), "lock tables"));
    EXPECT_FALSE(privilegeWordMatches(rows.at(14), "CREATE"));
    EXPECT_FALSE(privilegeWordMatches(rows.at(0), ""));
}

TEST(GrantLineParse, LinesOfTodaysServers) {
    {
        // "TO" inside a privilege's name, column lists, a doubled backquote.
        const GrantLine g = parseGrantLine(
            "GRANT SELECT (`a`, `to b`), DELETE HISTORY ON `we``ird`.`t to` TO `o'b\\r`@`%` WITH GRANT OPTION");
        ASSERT_EQ(g.kind, GrantLine::Kind::Privileges);
        // The sizes are asserted before at() is used, because at() on a QList requires an index
        // within the list.
        ASSERT_EQ(g.privileges.size(), 2);
        EXPECT_EQ(g.privileges.at(0).word, "SELECT");
        EXPECT_EQ(g.privileges.at(0).columns, (QStringList{"a", "to b"}));
        EXPECT_EQ(g.privileges.at(1).word, "DELETE HISTORY");
        // Inside backquotes only a doubled backquote is special: `we``ird` reads as we`ird, while
        // the single backslash in the grantee below stays as it is.
        EXPECT_EQ(g.database, "we`ird");
        EXPECT_EQ(g.table, "t to");
        EXPECT_EQ(g.grantee.user, "o'b\\r");
        EXPECT_EQ(g.grantee.host, "%");
        EXPECT_TRUE(g.withGrantOption);
        EXPECT_FALSE(g.grantsWord("SELECT"));  // only on columns
        EXPECT_TRUE(g.grantsWord("delete history"));
    }
    {
        // MySQL 5.7 quotes accounts as strings, with backslash escapes.
        const GrantLine g = parseGrantLine("GRANT ALL PRIVILEGES ON *.* TO 'o\\'b\\\\r'@'h''x' IDENTIFIED BY PASSWORD '*AB' "
                                           "WITH GRANT OPTION MAX_USER_CONNECTIONS 3");
        ASSERT_EQ(g.kind, GrantLine::Kind::Privileges);
        EXPECT_TRUE(g.allPrivileges);
        EXPECT_TRUE(g.isServerWide());
        // In a quoted string the backslash does escape: the line holds 'o\'b\\r', which reads as
        // o'b\r, the same name as in the backquoted case above. The host shows the other escape, a
        // doubled quote, so 'h''x' reads as h'x.
        EXPECT_EQ(g.grantee.user, "o'b\\r");
        EXPECT_EQ(g.grantee.host, "h'x");
        // The option has to be found between other clauses, after the password and before a
        // resource limit.
        EXPECT_TRUE(g.withGrantOption);
    }
    {
        const GrantLine g = parseGrantLine("GRANT USAGE ON *.* TO `bob`@`%` IDENTIFIED BY PASSWORD 'WITH GRANT OPTION'");
        EXPECT_FALSE(g.withGrantOption);  // a quoted text is no option
    }
    {
        const GrantLine g = parseGrantLine("GRANT `r1`, `r 2` TO `u`@`localhost` WITH ADMIN OPTION");
        // Without an ON clause the names before TO are roles, not privileges. They are kept as
        // account names, and hasHost tells a role written without a host from one written with it.
        ASSERT_EQ(g.kind, GrantLine::Kind::Roles);
        ASSERT_EQ(g.roles.size(), 2);
        EXPECT_EQ(g.roles.at(1).user, "r 2");
        EXPECT_FALSE(g.roles.at(1).hasHost);
        EXPECT_TRUE(g.withAdminOption);
        EXPECT_EQ(g.grantee.text(), "u@localhost");
    }
    {
        // MySQL 8: roles with hosts, dynamic privileges without blanks.
        const GrantLine r = parseGrantLine("GRANT `app`@`%` TO `u`@`%`");
        ASSERT_EQ(r.kind, GrantLine::Kind::Roles);
        EXPECT_EQ(r.roles.at(0).text(), "app@%");
        const GrantLine d = parseGrantLine("GRANT APPLICATION_PASSWORD_ADMIN,AUDIT_ADMIN ON *.* TO `root`@`localhost`");
        ASSERT_EQ(d.privileges.size(), 2);
        EXPECT_EQ(d.privileges.at(1).word, "AUDIT_ADMIN");
    }
    {
        const GrantLine g = parseGrantLine("GRANT SELECT ON `shop`.* TO PUBLIC");
        ASSERT_EQ(g.kind, GrantLine::Kind::Privileges);
        // PUBLIC stands unquoted and without a host, yet still counts as a grantee, so the line is
        // not turned away as incomplete.
        EXPECT_EQ(g.grantee.user, "PUBLIC");
        EXPECT_FALSE(g.grantee.hasHost);
        EXPECT_TRUE(g.isDatabaseWide());
    }
    {
        // A database named "*" in backquotes is one database, not all of them.
        const GrantLine g = parseGrantLine("GRANT SELECT ON `*`.* TO `u`@`%`");
        EXPECT_FALSE(g.isServerWide());
        EXPECT_TRUE(g.isDatabaseWide());
        // The stored name has lost its backquotes, so comparing database with "*" cannot tell this
        // line from a grant on *.*; isServerWide() can.
        EXPECT_EQ(g.database, "*");
        const GrantLine t = parseGrantLine("GRANT SELECT ON `*`.`*` TO `u`@`%`");
        EXPECT_FALSE(t.isServerWide() || t.isDatabaseWide());
        EXPECT_TRUE(parseGrantLine("GRANT SELECT ON *.* TO `u`@`%`").isServerWide());
    }
    {
        // The object type is read only from unquoted words before the name, and may be two words
        // long. A database that is itself called `procedure` in backquotes leaves the type empty.
        const GrantLine g = parseGrantLine("GRANT EXECUTE, ALTER ROUTINE ON PROCEDURE `db`.`p` TO `u`@`%`");
        EXPECT_EQ(g.objectType, "PROCEDURE");
        EXPECT_EQ(g.table, "p");
        const GrantLine b = parseGrantLine("GRANT EXECUTE ON PACKAGE BODY `db`.`p` TO `u`@`%`");
        EXPECT_EQ(b.objectType, "PACKAGE BODY");
        const GrantLine t = parseGrantLine("GRANT SELECT ON `procedure`.`function` TO `u`@`%`");
        EXPECT_EQ(t.objectType, "");
        EXPECT_EQ(t.database, "procedure");
    }
    {
        const GrantLine g = parseGrantLine("GRANT PROXY ON ''@'%' TO 'root'@'localhost' WITH GRANT OPTION");
        ASSERT_EQ(g.kind, GrantLine::Kind::Proxy);
        // The account being proxied is kept in roles. Its user may be empty, which gives "@%" as
        // text.
        EXPECT_EQ(g.roles.at(0).text(), "@%");
    }
    // Lines that break off or leave a column list open come back as Other rather than half filled,
    // so a caller need only test the kind before using the rest.
    for (const char* notGrant : {"SET DEFAULT ROLE `r1` FOR `u`@`%`", "", "GRANT", "GRANT SELECT ON", "GRANT SELECT ON *.* TO",
                                 "GRANT SELECT (`a` ON `d`.`t` TO `u`@`%`"})
        EXPECT_EQ(parseGrantLine(notGrant).kind, GrantLine::Kind::Other) << notGrant;
    EXPECT_EQ(grantsHeadingAccount("Grants for o'b\\r@%"), "o'b\\r@%");
}

// What the sandbox writes for an account and a database a hostile user would name.
TEST(GrantLineParse, SandboxAnswers) {
    ServerPtr admin = test::connectSandbox();
    const QString tag = unique();
    // The user holds " to " and the database " TO ", so a parser that searched for the keyword
    // without minding quotes would split the line in the wrong place.
    const QString user = "o'b\\r to " + tag;
    const QString db = "we`ird TO " + tag;
    const QByteArray account = admin->quoteString(user) + "@'%'";
    run(*admin, "CREATE DATABASE " + QString::fromUtf8(quoteIdentifier(db)));
    run(*admin, "CREATE TABLE " + QString::fromUtf8(quoteIdentifier(db)) + ".`t``x` (`c 1` INT, `to` INT)");
    run(*admin, "CREATE USER " + QString::fromUtf8(account) + " IDENTIFIED BY 'x'");
    run(*admin, "CREATE ROLE " + QString::fromUtf8(quoteIdentifier("role " + tag)));
    const QString dbq = QString::fromUtf8(quoteIdentifier(db));
    run(*admin, "GRANT DELETE HISTORY, CREATE TEMPORARY TABLES, REPLICATION CLIENT ON *.* TO " + QString::fromUtf8(account) +
                    " WITH GRANT OPTION");
    // The database in a database-wide grant is a pattern, in which "_" and "%" are wildcards. This
    // name holds neither, so it needs no escaping and can be compared directly with what comes
    // back.
    run(*admin, "GRANT SELECT, LOCK TABLES ON " + dbq + ".* TO " + QString::fromUtf8(account));
    run(*admin, "GRANT SELECT (`c 1`, `to`), UPDATE (`to`) ON " + dbq + ".`t``x` TO " + QString::fromUtf8(account));
    run(*admin, "GRANT " + QString::fromUtf8(quoteIdentifier("role " + tag)) + " TO " + QString::fromUtf8(account));

    // All four start false, so a line the server leaves out fails the test just as a misread one
    // does. They are assigned, not accumulated: a second line of the same sort would replace the
    // first result.
    bool global = false, onDb = false, onTable = false, role = false;
    const QStringList lines = grantLines(*admin, account);
    for (const QString& line : lines) {
        const GrantLine g = parseGrantLine(line);
        if (g.kind == GrantLine::Kind::Other) continue;
        EXPECT_TRUE(g.grantee.sameAs(user, "%")) << line.toStdString();
        if (g.kind == GrantLine::Kind::Roles) {
            role = g.roles.size() == 1 && g.roles.at(0).user == "role " + tag;
        } else if (g.isServerWide()) {
            global = g.grantsWord("DELETE HISTORY") && g.grantsWord("CREATE TEMPORARY TABLES") && g.withGrantOption;
            // REPLICATION CLIENT comes back under the name MariaDB gives it today.
            bool client = false;
            // Row 19 is matched through privilegeWordMatches instead of grantsWord, so the check
            // holds under either name.
            for (const GrantedPrivilege& p : g.privileges)
                client |= privilegeWordMatches(privilegeRows(PrivilegeListOrder::UsersPage).at(19), p.word);
            global &= client;
        } else if (g.isDatabaseWide()) {
            onDb = g.database == db && g.grantsWord("SELECT") && g.grantsWord("LOCK TABLES") && !g.withGrantOption;
        } else {
            // value(0) gives an empty entry if no privilege was read, where at(0) would be out of
            // range. The first entry has to be SELECT, the one with both columns; sorting them
            // keeps the server's column order out of the comparison.
            QStringList columns = g.privileges.value(0).columns;
            columns.sort();
            onTable = g.database == db && g.table == "t`x" && g.privileges.size() == 2 && columns == QStringList({"c 1", "to"});
        }
    }
    // EXPECT, not ASSERT, so that a failure still lets the drops below run; nothing else removes
    // these objects.
    EXPECT_TRUE(global && onDb && onTable && role) << lines.join("\n").toStdString();

    run(*admin, "DROP USER " + QString::fromUtf8(account));
    run(*admin, "DROP ROLE " + QString::fromUtf8(quoteIdentifier("role " + tag)));
    run(*admin, "DROP DATABASE " + dbq);
}

// What the users page reads from an account's lines: its databases and its rows on one database.
TEST(AccountGrants, DatabasesAndRowsOfOneAccount) {
    const QStringList lines = {
        "GRANT USAGE ON *.* TO `bob`@`%` IDENTIFIED BY PASSWORD '*AB'",
        "GRANT SELECT ON `shop`.`orders` TO `bob`@`%`",      // a table before its database's line
        "GRANT SELECT, DELETE HISTORY, LOCK TABLES ON `Shop`.* TO `bob`@`%` WITH GRANT OPTION",
        "GRANT ALL PRIVILEGES ON `all``in`.* TO `bob`@`%`",
        "GRANT INSERT ON `shop`.* TO `bobby`@`%`",           // another account whose name begins alike
        "GRANT UPDATE (`to`) ON `cols`.`t` TO `bob`@`%`",
        "GRANT EXECUTE ON PROCEDURE `proc`.`p` TO `bob`@`%`",
        "GRANT `role` TO `bob`@`%`",
        "SET DEFAULT ROLE `role` FOR `bob`@`%`",
    };
    // Databases come in the order they first appear, and names differing only in case stay apart.
    // Table, column and routine grants name their database too, while the *.* line and the role
    // lines add none.
    EXPECT_EQ(grantedDatabases(lines, "bob", "%"), (QStringList{"shop", "Shop", "all`in", "cols", "proc"}));
    EXPECT_EQ(grantedDatabases(lines, "bob", "localhost"), QStringList{});
    // Select, Lock Tables and, from the grant option, Grant; DELETE HISTORY is no row of the list.
    EXPECT_EQ(checkedRowsOnDatabase(lines, "bob", "%", "shop"), (QList<int>{1, 10, 15}));
    // Only bobby's own INSERT counts, row 2. For bob the same database gave rows 1, 10 and 15 from
    // the line on `Shop`, since here the database name is compared without regard to case.
    EXPECT_EQ(checkedRowsOnDatabase(lines, "bobby", "%", "shop"), QList<int>{2});
    // ALL PRIVILEGES on a database: what a database can hold, not the headings or File, Process,
    // Reload, Replicate, Show Database, Shutdown and Super; the grant option alone checks Grant.
    EXPECT_EQ(checkedRowsOnDatabase(lines, "bob", "%", "ALL`IN"), (QList<int>{1, 2, 3, 4, 5, 6, 8, 9, 11, 14, 15, 16}));
    // A grant on columns or on a routine puts its database in the list above but checks no row,
    // because only database-wide lines say what is held on the database itself.
    EXPECT_EQ(checkedRowsOnDatabase(lines, "bob", "%", "cols"), QList<int>{});
    EXPECT_EQ(checkedRowsOnDatabase(lines, "bob", "%", "proc"), QList<int>{});
}
