// Prepared statements and row-by-row reading against the sandbox server.
#include "platform/mysqlserver.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

using namespace varo;
using varo::test::ScratchDatabase;

namespace {

// A failed ASSERT_TRUE returns from must alone: the test is marked as failed, but the caller's
// next line still runs.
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
    // Strict mode turns a value that does not fit its column into an error. Without it the server
    // would store "not a number" as 0 with a warning, and the third execution would succeed.
    must(db, "SET SESSION sql_mode = 'STRICT_ALL_TABLES'");
    must(db, "CREATE TABLE t (id INT PRIMARY KEY, l VARCHAR(20) CHARACTER SET latin1, u VARCHAR(20) CHARACTER SET utf8mb4)");
    Outcome err;
    auto st = db->prepare(QByteArrayView("INSERT INTO t (id, l, u) VALUES (?, ?, ?)"), &err);
    ASSERT_TRUE(st) << err.errorText.toStdString();
    EXPECT_EQ(st->paramCount(), 3);
    // Seven bytes: c, a, f, E9, space, quote, backslash. E9 followed by a space is not valid
    // UTF-8, so a conversion from the session's character set could not leave it intact.
    const QByteArray latin("caf\xE9 '\\", 7);
    const QByteArray utf8("caf\xC3\xA9 \"x\"");
    Outcome o = st->execute({QByteArrayView("1"), QByteArrayView(latin), QByteArrayView(utf8)});
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    o = st->execute({QByteArrayView("2"), std::nullopt, QByteArrayView("")});
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    // The id is refused, so this execution adds no row and the count below stays at 2.
    o = st->execute({QByteArrayView("not a number"), QByteArrayView("a"), QByteArrayView("b")});
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(o.errorText.isEmpty());
    // HEX() answers in capital ASCII digits, here 636166E920275C, so the session's character set
    // cannot alter the result. Qt's toHex gives small letters, hence toUpper.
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
    // ROLLBACK TO SAVEPOINT only takes rows back in a transactional engine, so the test names
    // InnoDB instead of relying on the server's default.
    must(db, "CREATE TABLE t (id INT PRIMARY KEY, v TEXT) ENGINE=InnoDB");
    auto st = db->prepare(QByteArrayView("INSERT INTO t (id, v) VALUES (?, ?)"));
    ASSERT_TRUE(st);
    ASSERT_TRUE(st->supportsBulk());
    // Owns the bytes that the views in values point at, so it has to live until executeBulk
    // returns.
    std::vector<QByteArray> keep;
    // One flat list, row after row. With two parameters, row r (from 1) has its id at 2*(r-1) and
    // its v at 2*(r-1)+1: index 3 is the v of row 2, and 500 rows need 1000 entries.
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
    // Row 501 is new, but id 1 is already taken, so the exchange fails on its second row. Whether
    // 501 went in before that is left open; the count after the rollback must be 500 either way.
    o = st->executeBulk(2, {QByteArrayView(a), QByteArrayView(v), QByteArrayView(b), QByteArrayView(v)});
    EXPECT_FALSE(o.ok);
    // A duplicate key must not end the transaction, or the savepoint would be gone and the
    // rollback to it would fail.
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
    // Connecting again gives the same object a new session, while st still belongs to the old one.
    // The count of 0 below shows that the insert did not slip through on the new session.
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
    // The literal is sent as UTF-8 (C3 A9); the server converts it and stores the single latin1
    // byte E9.
    must(db, "INSERT INTO t VALUES (1, 'caf\xC3\xA9'), (2, NULL), (3, 'x')");
    std::vector<QByteArray> seen;
    int columns = 0;
    // The final argument, true, asks for the bytes as stored, so row 1 arrives as the four bytes
    // 63 61 66 E9 and not as five bytes of UTF-8.
    Outcome o = db->runEachRow(
        QByteArrayView("SELECT id, l FROM t ORDER BY id"), [&](const std::vector<FieldInfo>& f) { columns = int(f.size()); },
        [&](const char* const* v, const unsigned long* len) {
            // A null pointer stands for SQL NULL. The length comes separately, so the value is not
            // cut at a zero byte.
            seen.push_back(v[1] ? QByteArray(v[1], qsizetype(len[1])) : QByteArray("NULL"));
            // Row 1 leaves one entry and asks for more; row 2 leaves two and returns false, so row
            // 3 is never handed over. Such a stop still counts as success.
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
    // An ordinary query on the same column gives UTF-8 again, so the raw reading did not stay
    // switched on.
    EXPECT_EQ(hexOf(db, "SELECT l FROM t WHERE id = 1"), QByteArray("caf\xC3\xA9"));
    o = db->runEachRow(QByteArrayView("SELECT * FROM nosuch"), {}, [](const char* const*, const unsigned long*) { return true; });
    EXPECT_FALSE(o.ok);
}

namespace {

using Rows = std::vector<std::vector<std::optional<QByteArray>>>;

// Collects a whole result through either protocol, with nullopt for NULL so that it differs from
// an empty value. The row callback gets no column count: it relies on onFields having run first,
// since with columns still 0 each row would come out empty.
Rows readEachRow(const ServerPtr& db, const QByteArray& sql, bool binary) {
    Rows rows;
    int columns = 0;
    auto onFields = [&](const std::vector<FieldInfo>& f) { columns = int(f.size()); };
    auto onRow = [&](const char* const* v, const unsigned long* len) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < columns; ++c)
            row.push_back(v[c] ? std::optional<QByteArray>(QByteArray(v[c], qsizetype(len[c]))) : std::nullopt);
        return true;
    };
    const Outcome o = binary ? db->runEachRowBinary(QByteArrayView(sql), onFields, onRow)
                             : db->runEachRow(QByteArrayView(sql), onFields, onRow);
    EXPECT_TRUE(o.ok) << o.errorText.toStdString() << " in " << sql.toStdString();
    return rows;
}

// The size checks must be fatal because the loops index both sides by the text result's sizes. The
// optionals themselves are compared, so NULL and the word "NULL" differ even though the message
// prints them alike. Cutting to 80 bytes keeps a mismatch in a huge value readable.
void expectSameRows(const Rows& text, const Rows& binary) {
    ASSERT_EQ(text.size(), binary.size());
    for (size_t r = 0; r < text.size(); ++r) {
        ASSERT_EQ(text[r].size(), binary[r].size());
        for (size_t c = 0; c < text[r].size(); ++c)
            EXPECT_EQ(text[r][c], binary[r][c]) << "row " << r << " column " << c << ": text "
                                                << text[r][c].value_or("NULL").left(80).toStdString() << ", binary "
                                                << binary[r][c].value_or("NULL").left(80).toStdString();
    }
}

} // namespace

// Read through the binary protocol, every kind of column gives the bytes the text protocol gives:
// the limits of each number, dates with and without fractions, zero dates, values longer than
// any before them, NULL in every column.
TEST(RunEachRow, TheBinaryProtocolGivesTheTextProtocolsBytes) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    // The TIMESTAMP values below sit at the ends of that type's range in UTC. In a zone ahead of
    // UTC, '1970-01-01 00:00:01' would fall before the range.
    must(db, "SET SESSION sql_mode = '', SESSION time_zone = '+00:00'");
    // Some types need more than the bare number to match the text: INT(6) ZEROFILL shows 123 as
    // 000123, and DOUBLE(12,3) shows a fixed three decimals.
    must(db, "CREATE TABLE k (id INT PRIMARY KEY, ti TINYINT, tu TINYINT UNSIGNED, si SMALLINT, mi MEDIUMINT UNSIGNED, "
             "i INT, iz INT(6) ZEROFILL, bi BIGINT, bu BIGINT UNSIGNED, de DECIMAL(30,10), fl FLOAT, dbl DOUBLE, "
             "dd DOUBLE(12,3), bt BIT(10), dt DATE, dtm DATETIME, dtm3 DATETIME(3), dtm6 DATETIME(6), ts TIMESTAMP NULL, "
             "ts2 TIMESTAMP(2) NULL, tm TIME, tm4 TIME(4), yr YEAR, ch CHAR(5), vc VARCHAR(300), bn BINARY(4), "
             "vb VARBINARY(300), tx MEDIUMTEXT, lb LONGBLOB, en ENUM('a','b c'), st SET('x','y'), js JSON, g POINT NULL)");
    // The low end of the numbers and dates. The TIME '-00:00:01.5' has zero hours, so its minus
    // sign cannot be carried by the hour figure.
    must(db, "INSERT INTO k VALUES (1, -128, 0, -32768, 0, -2147483648, 0, -9223372036854775808, 0, "
             "-99999999999999999999.9999999999, -3.40282e38, -1.7976931348623157e308, -999999999.999, b'0', '1000-01-01', "
             "'1000-01-01 00:00:00', '1000-01-01 00:00:00.001', '1000-01-01 00:00:00.000001', '1970-01-01 00:00:01', "
             "'1970-01-01 00:00:01.01', '-838:59:59', '-00:00:01.5', 1901, '', '', x'00', x'', '', x'', 'a', '', '[]', POINT(0, 0))");
    // The high end, and values far longer than those of row 1: tx takes 100000 bytes and lb
    // 210000, so space sized for the first row would not hold them.
    must(db, "INSERT INTO k VALUES (2, 127, 255, 32767, 16777215, 2147483647, 123, 9223372036854775807, 18446744073709551615, "
             "12345.6789, 1.17549e-38, 5e-324, 0.001, b'1111111111', '9999-12-31', '9999-12-31 23:59:59', "
             "'2024-02-29 12:34:56.789', '2024-02-29 12:34:56.999999', '2038-01-19 03:14:07', '2001-02-03 04:05:06.07', "
             "'838:59:59', '12:00:00.0001', 2155, 'h\xC3\xA9llo', CONCAT(REPEAT('''\"\\\\', 70), 'end'), x'ff00ff00', "
             "x'00275c22', REPEAT('long text ', 10000), REPEAT(x'00ff27', 70000), 'b c', 'x,y', '{\"a\": [1, \"b\"]}', "
             "POINT(1.5, -2.25))");
    // The 16 bytes in tx follow 100000 in the row before, so a length or content left over from
    // that row would show.
    must(db, "INSERT INTO k (id, dt, dtm, dtm3, ts, tm, yr, tx) VALUES (3, '0000-00-00', '0000-00-00 00:00:00', "
             "'0000-00-00 00:00:00.000', '0000-00-00 00:00:00', '00:00:00', 0, 'short after long')");
    must(db, "INSERT INTO k (id) VALUES (4)");
    expectSameRows(readEachRow(db, "SELECT * FROM k ORDER BY id", false), readEachRow(db, "SELECT * FROM k ORDER BY id", true));

    // Doubles: the limits, the places where the text changes from fixed to exponent, and random
    // bit patterns, each read back as its shortest digits.
    must(db, "CREATE TABLE d (id INT AUTO_INCREMENT PRIMARY KEY, v DOUBLE)");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; it becomes 9007199254740992.
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.1, 1e14, 1e15, -1e15, 999999999999999.9, 1.5e15, 1e-15, 1e-16,
                                  1.2345e-15, 1.5e-7, 2.2250738585072014e-308, 4.9e-324, 1.7976931348623157e308,
                                  9007199254740993.0, 123456789012345.67, 0.12345678901234567, 100.0, 1e22, 1e100, 1e-100};
    // A fixed seed gives the same values on each run, so a mismatch can be repeated.
    std::mt19937_64 random(20261219);
    // Each turn adds a random bit pattern, if finite, and a number from -1000 to 1000 in steps of
    // 0.001. As a turn can add two, the list may end with 4001 values.
    while (values.size() < 4000) {
        const std::uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // Infinities and NaN are skipped because a DOUBLE column cannot store them.
        if (std::isfinite(v)) values.push_back(v);
        values.push_back(double(std::int64_t(random() % 2000001) - 1000000) / 1000.0);
    }
    for (size_t at = 0; at < values.size(); at += 500) {
        QByteArray insert = "INSERT INTO d (v) VALUES ";
        for (size_t i = at; i < std::min(values.size(), at + 500); ++i) {
            char text[40];
            // to_chars writes the shortest digits that read back as the same double. It adds no
            // terminating zero, so the length is taken from r.ptr.
            const auto r = std::to_chars(text, text + sizeof text, values[i]);
            insert += (i > at ? ",(" : "(") + QByteArray(text, qsizetype(r.ptr - text)) + ')';
        }
        must(db, insert);
    }
    const Rows text = readEachRow(db, "SELECT id, v FROM d ORDER BY id", false);
    // Comparing the two readings alone would not notice rows missing from both, so the count is
    // first checked against what was inserted.
    ASSERT_EQ(text.size(), values.size());
    expectSameRows(text, readEachRow(db, "SELECT id, v FROM d ORDER BY id", true));

    // A statement that makes no rows runs, and one that fails says why.
    EXPECT_TRUE(db->runEachRowBinary(QByteArrayView("DO 1"), {}, [](const char* const*, const unsigned long*) { return true; }).ok);
    const Outcome missing =
        db->runEachRowBinary(QByteArrayView("SELECT * FROM nosuch"), {}, [](const char* const*, const unsigned long*) { return true; });
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.errorText.contains(QStringLiteral("nosuch"))) << missing.errorText.toStdString();
}

// A sibling is a second session with the same parameters; one that cannot connect is none.
TEST(Sibling, IsASecondSessionOnTheSameDatabase) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    must(db, "CREATE TABLE t (id INT)");
    ServerPtr side = db->sibling();
    ASSERT_TRUE(side);
    EXPECT_NE(side->threadId(), db->threadId());
    // The table is named without its database, so finding it shows that the sibling has the same
    // default database.
    EXPECT_EQ(hexOf(side, "SELECT COUNT(*) FROM t"), "0");
    ServerPtr lost = MySQLCommunityServer::create();
    lost->Host = "127.0.0.1";
    lost->Port = 1;
    // Limits the wait should the connection to port 1 be neither accepted nor refused.
    lost->connectTimeoutSeconds = 2;
    EXPECT_FALSE(lost->sibling());
}
