// Passwords kept out of the query history and the query favourites: which parts of a statement
// are hidden, what stays as typed, and, against the sandbox, that a hidden statement run again
// from the history is refused rather than setting a password.
#include "customquery/queryhistory.h"
#include "customquery/querysecrets.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <span>

using namespace varo;

namespace {

struct Case {
    const char* sql;
    const char* kept;  // nullptr: kept exactly as typed
};

const QString P = kHiddenPassword.toString();

QString expected(const Case& c) { return c.kept ? QString::fromUtf8(c.kept).replace("#P", P) : QString::fromUtf8(c.sql); }

// Statements that set a password; "#P" stands for the mark. A text that speaks of a password
// keeps none of its literals, so names, hosts and other values go with it.
const Case kSetting[] = {
    {"CREATE USER varo_hide_y IDENTIFIED BY 's3cret'", "CREATE USER varo_hide_y IDENTIFIED BY #P"},
    {"create user 'varo_hide_y'@'%'\n  identified\tby   \"s3cret\"", "create user #P@#P\n  identified\tby   #P"},
    {"GRANT SELECT ON *.* TO varo_hide_y IDENTIFIED BY 's3\\'cr''et', varo_hide_z IDENTIFIED BY \"tw\\\"o\"",
     "GRANT SELECT ON *.* TO varo_hide_y IDENTIFIED BY #P"},
    {"SET PASSWORD FOR varo_hide_y = PASSWORD('s3cret')", "SET PASSWORD FOR varo_hide_y = PASSWORD(#P)"},
    {"set password for 'varo_hide_y'@'%' = 's3cret'", "set password for #P@#P = #P"},
    {"SET PASSWORD=OLD_PASSWORD('s3cret')", "SET PASSWORD=OLD_PASSWORD(#P)"},
    {"ALTER USER varo_hide_y IDENTIFIED VIA ed25519 USING PASSWORD('s3cret') OR unix_socket",
     "ALTER USER varo_hide_y IDENTIFIED VIA ed25519 USING PASSWORD(#P) OR unix_socket"},
    {"CREATE USER varo_hide_y IDENTIFIED WITH mysql_native_password AS '*0913BF2E2CE20CE21BFB1961AF124D4920458E5F'",
     "CREATE USER varo_hide_y IDENTIFIED WITH mysql_native_password AS #P"},
    {"CREATE USER varo_hide_y IDENTIFIED VIA mysql_native_password USING 's3cret'",
     "CREATE USER varo_hide_y IDENTIFIED VIA mysql_native_password USING #P"},
    {"CREATE USER varo_hide_y IDENTIFIED BY PASSWORD '*0913BF2E2CE20CE21BFB1961AF124D4920458E5F'",
     "CREATE USER varo_hide_y IDENTIFIED BY PASSWORD #P"},
    {"ALTER USER varo_hide_y IDENTIFIED WITH caching_sha2_password BY 'new' REPLACE 'old'",
     "ALTER USER varo_hide_y IDENTIFIED WITH caching_sha2_password BY #P REPLACE #P"},
    {"CHANGE MASTER TO MASTER_HOST='h', MASTER_USER='repl', MASTER_PASSWORD = 's3cret', MASTER_PORT=3306",
     "CHANGE MASTER TO MASTER_HOST=#P, MASTER_USER=#P, MASTER_PASSWORD = #P, MASTER_PORT=3306"},
    {"change master 'varo_hide_m' to master_password=\"s3cret\"", "change master #P to master_password=#P"},
    {"CHANGE REPLICATION SOURCE TO SOURCE_PASSWORD='s3cret'", "CHANGE REPLICATION SOURCE TO SOURCE_PASSWORD=#P"},
    {"START SLAVE USER='repl' PASSWORD='s3cret'", "START SLAVE USER=#P PASSWORD=#P"},
    {"CREATE SERVER varo_hide_s FOREIGN DATA WRAPPER mysql OPTIONS (USER 'u', PASSWORD 's3cret')",
     "CREATE SERVER varo_hide_s FOREIGN DATA WRAPPER mysql OPTIONS (USER #P, PASSWORD #P)"},
    {"SELECT PASSWORD('s3cret')", "SELECT PASSWORD(#P)"},
    {"UPDATE mysql.global_priv SET priv = PASSWORD ( CONCAT('s3', 'cret') ) WHERE User = 'varo_hide_y'",
     "UPDATE mysql.global_priv SET priv = PASSWORD (#P) WHERE User = #P"},
    // The server joins adjacent strings into one value.
    {"CREATE USER varo_hide_y IDENTIFIED BY 's3' \"cr\" 'et'", "CREATE USER varo_hide_y IDENTIFIED BY #P"},
    {"CREATE USER varo_hide_y IDENTIFIED BY _utf8mb4's3cret'", "CREATE USER varo_hide_y IDENTIFIED BY #P"},
    {"CREATE USER varo_hide_y IDENTIFIED BY N's3cret'", "CREATE USER varo_hide_y IDENTIFIED BY #P"},
    {"CREATE USER varo_hide_y IDENTIFIED BY s3cret", "CREATE USER varo_hide_y IDENTIFIED BY #P"},
    {"CREATE USER varo_hide_y IDENTIFIED BY 12345", "CREATE USER varo_hide_y IDENTIFIED BY #P"},
    // A literal left open, also by a trailing backslash, is hidden to the end.
    {"CREATE USER varo_hide_y IDENTIFIED BY 's3cret", "CREATE USER varo_hide_y IDENTIFIED BY #P"},
    {"CREATE USER varo_hide_y IDENTIFIED BY 'ends\\' COMMENT 'x'", "CREATE USER varo_hide_y IDENTIFIED BY #P"},
    {"CREATE USER varo_hide_y /* new */ IDENTIFIED -- why\n BY # how\n 's3cret'",
     "CREATE USER varo_hide_y /* new */ IDENTIFIED -- why\n BY # how\n #P"},
    {"/*!40100 CREATE USER varo_hide_y IDENTIFIED BY 's3cret' */", "/*!40100 CREATE USER varo_hide_y IDENTIFIED BY #P */"},
    {"/*M!100100 SET PASSWORD = 's3cret' */", "/*M!100100 SET PASSWORD = #P */"},
    {"SELECT 1; SET PASSWORD = 's3cret'", "SELECT 1; SET PASSWORD = #P"},
    // Statements inside others: after SET STATEMENT … FOR, in a compound statement, and in the
    // text given to EXECUTE IMMEDIATE and PREPARE … FROM.
    {"SET STATEMENT max_statement_time=5 FOR CHANGE MASTER TO MASTER_USER='r', MASTER_PASSWORD='s3cret'",
     "SET STATEMENT max_statement_time=5 FOR CHANGE MASTER TO MASTER_USER=#P, MASTER_PASSWORD=#P"},
    {"set statement max_statement_time=5, sql_mode='' for set password = 's3cret'",
     "set statement max_statement_time=5, sql_mode=#P for set password = #P"},
    {"BEGIN NOT ATOMIC SET PASSWORD FOR varo_hide_y = 's3cret'; END",
     "BEGIN NOT ATOMIC SET PASSWORD FOR varo_hide_y = #P; END"},
    {"begin not atomic lbl: begin if 1 then set password = 's3cret'; else alter user varo_hide_y identified by 's3'; end if; end; end",
     "begin not atomic lbl: begin if 1 then set password = #P; else alter user varo_hide_y identified by #P; end if; end; end"},
    {"EXECUTE IMMEDIATE 'ALTER USER varo_hide_y IDENTIFIED BY ''s3cret'''", "EXECUTE IMMEDIATE #P"},
    {"execute immediate \"SET PASSWORD = 's3\\\"cr\\\\et'\"", "execute immediate #P"},
    {"EXECUTE IMMEDIATE 'CREATE USER varo_hide_y ' 'IDENTIFIED BY \\'s3cret\\''", "EXECUTE IMMEDIATE #P"},
    {"PREPARE st FROM 'SET STATEMENT max_statement_time=5 FOR SET PASSWORD = ''s3cret'''", "PREPARE st FROM #P"},

    // A statement built in a variable or from pieces, a body without BEGIN, a handler, a CASE, a
    // FOR loop, and a password that is one of a SET's several assignments.
    {"SET @q = 'ALTER USER varo_hide_y IDENTIFIED BY ''s3cret'''", "SET @q = #P"},
    {"EXECUTE IMMEDIATE CONCAT('ALTER USER varo_hide_y IDENTIFIED BY ', '''s3cret''')", "EXECUTE IMMEDIATE CONCAT(#P, #P)"},
    {"EXECUTE IMMEDIATE CONCAT('ALTER USER varo_hide_y IDENTI', 'FIED BY ''s3cret''')", "EXECUTE IMMEDIATE CONCAT(#P, #P)"},
    {"EXECUTE IMMEDIATE 'ALTER USER varo_hide_y IDENTI\\FIED BY ''s3cret'''", "EXECUTE IMMEDIATE #P"},
    {"SET @p = 's3cret'; EXECUTE IMMEDIATE CONCAT('ALTER USER varo_hide_y IDENTIFIED BY ''', @p, '''')",
     "SET @p = #P; EXECUTE IMMEDIATE CONCAT(#P, @p, #P)"},
    {"CREATE PROCEDURE varo_hide_p() SET PASSWORD FOR varo_hide_y = 's3cret'",
     "CREATE PROCEDURE varo_hide_p() SET PASSWORD FOR varo_hide_y = #P"},
    {"CREATE PROCEDURE varo_hide_p() BEGIN DECLARE CONTINUE HANDLER FOR SQLEXCEPTION SET PASSWORD = 's3cret'; SELECT 1; END",
     "CREATE PROCEDURE varo_hide_p() BEGIN DECLARE CONTINUE HANDLER FOR SQLEXCEPTION SET PASSWORD = #P; SELECT 1; END"},
    {"BEGIN NOT ATOMIC DECLARE EXIT HANDLER FOR SQLEXCEPTION ALTER USER varo_hide_y IDENTIFIED BY s3cret; SELECT 1; END",
     "BEGIN NOT ATOMIC DECLARE EXIT HANDLER FOR SQLEXCEPTION ALTER USER varo_hide_y IDENTIFIED BY #P; SELECT 1; END"},
    {"BEGIN NOT ATOMIC CASE WHEN 1 THEN SET PASSWORD = 's3cret'; END CASE; END",
     "BEGIN NOT ATOMIC CASE WHEN 1 THEN SET PASSWORD = #P; END CASE; END"},
    {"BEGIN NOT ATOMIC FOR i IN 1..2 DO CHANGE MASTER TO MASTER_PASSWORD = 12345; END FOR; END",
     "BEGIN NOT ATOMIC FOR i IN 1..2 DO CHANGE MASTER TO MASTER_PASSWORD = #P; END FOR; END"},
    {"SET sql_mode='', PASSWORD='s3cret'", "SET sql_mode=#P, PASSWORD=#P"},
    {"SET sql_mode = '', PASSWORD FOR varo_hide_y = 12345", "SET sql_mode = #P, PASSWORD FOR varo_hide_y = #P"},
    // A literal after a character set's introducer, written apart from it, and hex and bit literals.
    {"CREATE USER varo_hide_y IDENTIFIED BY _utf8mb4 's3cret'", "CREATE USER varo_hide_y IDENTIFIED BY #P"},
    {"SET PASSWORD = _binary\n's3cret'", "SET PASSWORD = #P"},
    {"SET PASSWORD = _latin1 \"s3cret\" COLLATE latin1_bin", "SET PASSWORD = #P COLLATE latin1_bin"},
    {"CREATE USER varo_hide_y IDENTIFIED BY X'733363726574'", "CREATE USER varo_hide_y IDENTIFIED BY #P"},
    {"CREATE USER varo_hide_y IDENTIFIED BY 0x733363726574", "CREATE USER varo_hide_y IDENTIFIED BY #P"},
    {"CREATE USER varo_hide_y IDENTIFIED BY _binary 0x733363726574", "CREATE USER varo_hide_y IDENTIFIED BY #P"},
    {"SET @q = CONCAT('ALTER USER varo_hide_y IDENTIFIED BY ''', _latin1 X'733363726574', '''')", "SET @q = CONCAT(#P, #P, #P)"},
    {"SET PASSWORD = b'011100110011001101100011011100100110010101110100'", "SET PASSWORD = #P"},
    {"SET PASSWORD = 0b011100110011001101100011011100100110010101110100", "SET PASSWORD = #P"},
    {"SET @q = X'414C54455220555345522075204944454E5449464945442042592027733363726574'", "SET @q = #P"},
    // A PASSWORD( left open inside an executable comment keeps the comment's end.
    {"/*!40100 SELECT PASSWORD('s3cret' */ )", "/*!40100 SELECT PASSWORD(#P*/)"},
    {"/*!40100 SELECT PASSWORD('s3cret' */", "/*!40100 SELECT PASSWORD(#P */"},
    // A session under NO_BACKSLASH_ESCAPES ends 'a\' at its second quote, and the password that
    // the default reading takes for a bare word is a literal there: all from that literal on goes.
    {"ALTER USER varo_hide_y IDENTIFIED BY 'a\\', varo_hide_z IDENTIFIED BY 's3cret'", "ALTER USER varo_hide_y IDENTIFIED BY #P"},
    {"SET PASSWORD = 'a\\\\\\\\', @x = 'b'", "SET PASSWORD = #P, @x = #P"},
    // Strings joined across an executable comment's opening: the opening stays, apart from what follows.
    {"SET PASSWORD = 's3' /*!40100 'cret' */ ;SELECT 1", "SET PASSWORD = #P/*!40100  */ ;SELECT 1"},

    // Look-alikes: a password's word anywhere, as a column's name, in a literal or a comment, is
    // enough to hide the text's literals.
    {"SELECT * FROM users WHERE password = 's3cret'", "SELECT * FROM users WHERE password = #P"},
    {"SELECT 'IDENTIFIED BY x', \"PASSWORD('y')\" -- IDENTIFIED BY 'z'", "SELECT #P, #P -- IDENTIFIED BY 'z'"},
    {"SELECT password FROM t ORDER BY 'x'", "SELECT password FROM t ORDER BY #P"},
    {"EXECUTE IMMEDIATE 'SELECT ''password'' = ''s3'''", "EXECUTE IMMEDIATE #P"},
    {"SET STATEMENT max_statement_time=5 FOR UPDATE t SET password = 'x'",
     "SET STATEMENT max_statement_time=5 FOR UPDATE t SET password = #P"},
    {"BEGIN NOT ATOMIC UPDATE t SET password = 'x'; END", "BEGIN NOT ATOMIC UPDATE t SET password = #P; END"},
    {"CREATE TABLE t (password VARCHAR(20) DEFAULT 's3cret')", "CREATE TABLE t (password VARCHAR(20) DEFAULT #P)"},
    {"SELECT 'it''s', 'back\\'slash' /* PASSWORD('no') */", "SELECT #P, #P"},
    {"SELECT 'it''s', 'back\\\\slash' /* PASSWORD('no') */", "SELECT #P, #P /* PASSWORD('no') */"},
    {"SELECT 's3cret', 0x41 FROM user_passwords", "SELECT #P, #P FROM user_passwords"},
};

// Statements that speak of no password and stay as typed.
const Case kOther[] = {
    {"SELECT `identified` AS `by` FROM t", nullptr},
    {"ALTER USER varo_hide_y PASSWORD EXPIRE", nullptr},
    {"CREATE USER varo_hide_y IDENTIFIED BY RANDOM PASSWORD", nullptr},
    {"CREATE USER varo_hide_y IDENTIFIED VIA unix_socket", nullptr},
    {"CREATE USER varo_hide_y; SELECT 'a' AS x", nullptr},
    {"SELECT 'it''s', \"back\\\"slash\", X'41', 0x42, _utf8mb4 'c' /* secret */ FROM t WHERE pass = 's3cret'", nullptr},
    {"", nullptr},
};

} // namespace

TEST(QuerySecrets, PasswordsAreHiddenWhereverAStatementSetsOne) {
    for (const Case& c : kSetting) {
        SCOPED_TRACE(c.sql);
        const QString hidden = hidePasswords(QString::fromUtf8(c.sql));
        EXPECT_EQ(hidden, expected(c));
        EXPECT_FALSE(hidden.contains("s3") || hidden.contains("cret") || hidden.contains("0913BF") || hidden.contains("7333"));
    }
    for (const Case& c : kOther) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(hidePasswords(QString::fromUtf8(c.sql)), expected(c));
    }
}

// The file's history is hidden again at every start, so hiding what is hidden must change nothing.
TEST(QuerySecrets, HidingTwiceChangesNothing) {
    for (const auto& table : {std::span<const Case>(kSetting), std::span<const Case>(kOther)})
        for (const Case& c : table) {
            SCOPED_TRACE(c.sql);
            const QString once = hidePasswords(QString::fromUtf8(c.sql));
            EXPECT_EQ(hidePasswords(once), once);
        }
}

TEST(QuerySecrets, StoredQueriesFromEarlierRunsAreHidden) {
    QStringList history{"", "SELECT 1", "SET PASSWORD FOR x = PASSWORD('s3cret')"};
    QStringList favorites{"", makeQueryFavorite("new user", "CREATE USER y\nIDENTIFIED BY 's3cret'"),
                          makeQueryFavorite("PASSWORD('name')", "SELECT 2")};
    EXPECT_TRUE(hidePasswordsInStoredQueries(history, favorites));
    EXPECT_EQ(history, (QStringList{"", "SELECT 1", "SET PASSWORD FOR x = PASSWORD(" + P + ")"}));
    EXPECT_EQ(favorites, (QStringList{"", makeQueryFavorite("new user", "CREATE USER y\nIDENTIFIED BY " + P),
                                      makeQueryFavorite("PASSWORD('name')", "SELECT 2")}));
    EXPECT_FALSE(hidePasswordsInStoredQueries(history, favorites));
}

// A hidden statement chosen from the history and run again must not set a password: the server
// refuses the mark as a syntax error, and no account comes into being.
TEST(QuerySecrets, TheServerRefusesEveryHiddenStatement) {
    // In a database, so that a statement naming a table or a routine is read before it is refused.
    const test::ScratchDatabase scratch;
    const ServerPtr db = scratch.connect();
    for (const Case& c : kSetting) {
        SCOPED_TRACE(c.sql);
        const QString hidden = hidePasswords(QString::fromUtf8(c.sql));
        for (const QString& statement : hidden.split(';')) {
            if (!statement.contains(P)) continue;
            const Outcome o = db->run(statement);
            EXPECT_FALSE(o.ok);
            EXPECT_EQ(o.errorCode, 1064u) << o.errorText.toStdString();
        }
    }
    const Outcome users = db->run(QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User LIKE 'varo\\_hide\\_%'"));
    ASSERT_TRUE(users.ok && users.records);
    EXPECT_EQ(QString::fromUtf8(users.records->rows().cell(0, 0)), "0");
}
