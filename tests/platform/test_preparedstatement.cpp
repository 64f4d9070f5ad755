// Prepared statements and row-by-row reading against the sandbox server.
#include "platform/mysqlserver.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace varo;
using varo::test::ScratchDatabase;

namespace {

void must(const ServerPtr& db, const QByteArray& sql) {
    const Outcome o = db->run(QByteArrayView(sql));
    ASSERT_TRUE(o.ok) << o.errorText.toStdString() << " in " << sql.toStdString();
}

QByteArray hexOf(const ServerPtr& db, const QByteArray& sql) {
    const Outcome o = db->run(QByteArrayView(sql));
    EXPECT_TRUE(o.ok) << o.errorText.toStdString();
    if (!o.ok || !o.records || o.records->RecordCount() == 0) return "<none>";
    return o.records->rows().isNull(0, 0) ? QByteArray("NULL") : o.records->rows().cell(0, 0).toByteArray();
}

} // namespace

// Bound values reach a column as their bytes: a latin1 column takes latin1 bytes although the
// session speaks utf8mb4, a quote or backslash is data, NULL is NULL, and a value a column refuses
// fails that execution alone.
TEST(PreparedStatement, BindsBytesAsTheyAre) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    must(db, "SET SESSION sql_mode = 'STRICT_ALL_TABLES'");
    must(db, "CREATE TABLE t (id INT PRIMARY KEY, l VARCHAR(20) CHARACTER SET latin1, u VARCHAR(20) CHARACTER SET utf8mb4)");
    Outcome err;
    auto st = db->prepare(QByteArrayView("INSERT INTO t (id, l, u) VALUES (?, ?, ?)"), &err);
    ASSERT_TRUE(st) << err.errorText.toStdString();
    EXPECT_EQ(st->paramCount(), 3);
    const QByteArray latin("caf\xE9 '\\", 7);
    const QByteArray utf8("caf\xC3\xA9 \"x\"");
    Outcome o = st->execute({QByteArrayView("1"), QByteArrayView(latin), QByteArrayView(utf8)});
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    o = st->execute({QByteArrayView("2"), std::nullopt, QByteArrayView("")});
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    o = st->execute({QByteArrayView("not a number"), QByteArrayView("a"), QByteArrayView("b")});
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(o.errorText.isEmpty());
    EXPECT_EQ(hexOf(db, "SELECT HEX(l) FROM t WHERE id = 1"), latin.toHex().toUpper());
    EXPECT_EQ(hexOf(db, "SELECT HEX(u) FROM t WHERE id = 1"), utf8.toHex().toUpper());
    EXPECT_EQ(hexOf(db, "SELECT l FROM t WHERE id = 2"), "NULL");
    EXPECT_EQ(hexOf(db, "SELECT COUNT(*) FROM t"), "2");
}

// Many rows in one exchange: all go in; a bad row fails the exchange, and a savepoint takes
// back what it did.
TEST(PreparedStatement, BulkRunsManyRowsAtOnce) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    must(db, "CREATE TABLE t (id INT PRIMARY KEY, v TEXT) ENGINE=InnoDB");
    auto st = db->prepare(QByteArrayView("INSERT INTO t (id, v) VALUES (?, ?)"));
    ASSERT_TRUE(st);
    ASSERT_TRUE(st->supportsBulk());
    std::vector<QByteArray> keep;
    std::vector<std::optional<QByteArrayView>> values;
    for (int i = 1; i <= 500; ++i) {
        keep.push_back(QByteArray::number(i));
        keep.push_back("v" + QByteArray::number(i));
    }
    for (const QByteArray& k : keep) values.emplace_back(QByteArrayView(k));
    values[3] = std::nullopt;  // row 2's value is NULL
    Outcome o = st->executeBulk(500, values);
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    EXPECT_EQ(o.affectedRows, 500u);
    EXPECT_EQ(hexOf(db, "SELECT COUNT(*) FROM t"), "500");
    EXPECT_EQ(hexOf(db, "SELECT v FROM t WHERE id = 2"), "NULL");
    EXPECT_EQ(hexOf(db, "SELECT v FROM t WHERE id = 500"), "v500");

    must(db, "START TRANSACTION");
    must(db, "SAVEPOINT s");
    const QByteArray a = "501", b = "1", v = "x";
    o = st->executeBulk(2, {QByteArrayView(a), QByteArrayView(v), QByteArrayView(b), QByteArrayView(v)});
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(db->inTransaction());
    must(db, "ROLLBACK TO SAVEPOINT s");
    must(db, "COMMIT");
    EXPECT_EQ(hexOf(db, "SELECT COUNT(*) FROM t"), "500");
}

// A statement of a session that has ended says so instead of running on another session.
TEST(PreparedStatement, DoesNotOutliveItsSession) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    must(db, "CREATE TABLE t (id INT)");
    auto st = db->prepare(QByteArrayView("INSERT INTO t (id) VALUES (?)"));
    ASSERT_TRUE(st);
    ASSERT_TRUE(db->Connect());
    EXPECT_FALSE(st->execute({QByteArrayView("1")}).ok);
    EXPECT_EQ(hexOf(db, "SELECT COUNT(*) FROM t"), "0");
    Outcome err;
    EXPECT_FALSE(db->prepare(QByteArrayView("INSERT INTO nosuch (id) VALUES (?)"), &err));
    EXPECT_FALSE(err.errorText.isEmpty());
}

// Rows come one at a time; a stop reads the rest away so the next statement works; stored bytes
// come as the column holds them.
TEST(RunEachRow, HandsRowsOverAndStopsCleanly) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    must(db, "CREATE TABLE t (id INT, l VARCHAR(5) CHARACTER SET latin1)");
    must(db, "INSERT INTO t VALUES (1, 'caf\xC3\xA9'), (2, NULL), (3, 'x')");
    std::vector<QByteArray> seen;
    int columns = 0;
    Outcome o = db->runEachRow(
        QByteArrayView("SELECT id, l FROM t ORDER BY id"), [&](const std::vector<FieldInfo>& f) { columns = int(f.size()); },
        [&](const char* const* v, const unsigned long* len) {
            seen.push_back(v[1] ? QByteArray(v[1], qsizetype(len[1])) : QByteArray("NULL"));
            return seen.size() < 2;
        },
        true);
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    EXPECT_EQ(columns, 2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], QByteArray("caf\xE9"));
    EXPECT_EQ(seen[1], "NULL");
    // The session converts again afterwards.
    EXPECT_EQ(hexOf(db, "SELECT HEX(CONVERT(l USING utf8mb4)) FROM t WHERE id = 1"), "636166C3A9");
    EXPECT_EQ(hexOf(db, "SELECT l FROM t WHERE id = 1"), QByteArray("caf\xC3\xA9"));
    o = db->runEachRow(QByteArrayView("SELECT * FROM nosuch"), {}, [](const char* const*, const unsigned long*) { return true; });
    EXPECT_FALSE(o.ok);
}

// A sibling is a second session with the same parameters; one that cannot connect is none.
TEST(Sibling, IsASecondSessionOnTheSameDatabase) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    must(db, "CREATE TABLE t (id INT)");
    ServerPtr side = db->sibling();
    ASSERT_TRUE(side);
    EXPECT_NE(side->threadId(), db->threadId());
    EXPECT_EQ(hexOf(side, "SELECT COUNT(*) FROM t"), "0");
    ServerPtr lost = MySQLCommunityServer::create();
    lost->Host = "127.0.0.1";
    lost->Port = 1;
    lost->connectTimeoutSeconds = 2;
    EXPECT_FALSE(lost->sibling());
}
