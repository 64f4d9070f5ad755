// Character sets on the connection, against the sandbox: rows read as the tables store them while
// the session's other statements stay converted, and the literals of bytes in a column's set and
// of text typed in an encoding, each stored and found again byte for byte.
#include "platform/encodings.h"
#include "platform/mysqlserver.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace varo;
using varo::test::ScratchDatabase;

namespace {

QByteArray hexOf(const QByteArray& bytes) { return bytes.toHex().toUpper(); }

QByteArray scalar(MySQLCommunityServer& db, const QByteArray& sql) {
    const Outcome o = db.run(QByteArrayView(sql));
    EXPECT_TRUE(o.ok) << o.errorText.toStdString() << " in " << sql.toStdString();
    if (!o.ok || !o.records || o.records->RecordCount() != 1) return "<no row>";
    if (o.records->rows().isNull(0, 0)) return "<null>";
    return o.records->rows().cell(0, 0).toByteArray();
}

// One column of each kind the content page meets, with a value whose bytes differ between sets.
struct Column {
    const char* name;
    const char* type;
    const char* charset;  // what the field says its bytes are in
    const char* hex;      // the stored bytes
};
const Column columns[] = {
    {"la", "VARCHAR(20) CHARACTER SET latin1", "latin1", "636166E9"},                       // café
    {"u8", "VARCHAR(20) CHARACTER SET utf8mb4", "utf8mb4", "F09F9880206E61C3AF7665"},       // 😀 naïve
    {"u3", "VARCHAR(20) CHARACTER SET utf8mb3", "utf8mb3", "6361C3A9"},                     // caé
    {"bi", "VARBINARY(20)", "binary", "E9005C27"},                                          // bytes
    {"uc", "VARCHAR(20) CHARACTER SET ucs2", "ucs2", "00E90027"},                           // é'
    {"gr", "VARCHAR(20) CHARACTER SET greek", "greek", "E1E2"},                             // αβ
    {"sj", "VARCHAR(20) CHARACTER SET sjis", "sjis", "835C27"},                             // ソ' (a backslash byte inside)
    {"nu", "INT", "binary", "3432"},                                                        // 42
};

void createColumns(MySQLCommunityServer& db) {
    QByteArray create = "CREATE TABLE c (id INT PRIMARY KEY";
    QByteArray values = "INSERT INTO c VALUES (1";
    for (const Column& c : columns) {
        create += QByteArray(", ") + c.name + " " + c.type;
        values += QByteArray(", ") + (QByteArray(c.type) == "INT" ? QByteArray("42") : "X'" + QByteArray(c.hex) + "'");
    }
    ASSERT_TRUE(db.run(QByteArrayView(create + ")")).ok);
    const Outcome o = db.run(QByteArrayView(values + ")"));
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
}

} // namespace

TEST(StoredBytes, RowsComeAsStoredAndTheSessionStaysConverted) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    createColumns(*db);

    const Outcome stored = db->runStoredBytes(QByteArrayView("SELECT * FROM c"));
    ASSERT_TRUE(stored.ok && stored.records) << stored.errorText.toStdString();
    for (size_t i = 0; i < std::size(columns); ++i) {
        const Column& c = columns[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hexOf(stored.records->rows().cell(0, int(i) + 1).toByteArray()), QByteArray(c.hex));
        EXPECT_EQ(stored.records->fieldInfo(int(i) + 1).characterSet(), QByteArray(c.charset));
    }
    // The next statement, whoever sends it, reads text in the session's set again.
    EXPECT_EQ(scalar(*db, "SELECT @@character_set_results"), QByteArray("utf8mb4"));
    const Outcome converted = db->run(QByteArrayView("SELECT la, uc FROM c"));
    ASSERT_TRUE(converted.ok);
    EXPECT_EQ(hexOf(converted.records->rows().cell(0, 0).toByteArray()), QByteArray("636166C3A9"));
    EXPECT_EQ(hexOf(converted.records->rows().cell(0, 1).toByteArray()), QByteArray("C3A927"));
    EXPECT_EQ(converted.records->fieldInfo(0).characterSet(), QByteArray("utf8mb4"));

    // A statement the server refuses gives its text and leaves the session converted too.
    const Outcome refused = db->runStoredBytes(QByteArrayView("SELECT n\xc3\xb6pe FROM c"));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.errorText.contains(QString::fromUtf8("n\xc3\xb6pe"))) << refused.errorText.toStdString();
    EXPECT_EQ(scalar(*db, "SELECT @@character_set_results"), QByteArray("utf8mb4"));
}

// The three statements of a stored read take one turn: a statement of another thread never lands
// between them and never reads unconverted text.
TEST(StoredBytes, AnotherThreadNeverReadsUnconvertedText) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    createColumns(*db);
    std::atomic<int> wrong{0}, failed{0};
    std::thread reader([&] {
        for (int i = 0; i < 150; ++i) {
            const Outcome o = db->runStoredBytes(QByteArrayView("SELECT la FROM c"));
            if (!o.ok) ++failed;
            else if (o.records->rows().cell(0, 0) != QByteArrayView("caf\xe9")) ++wrong;
        }
    });
    for (int i = 0; i < 150; ++i) {
        const Outcome o = db->run(QByteArrayView("SELECT la FROM c"));
        if (!o.ok) ++failed;
        else if (o.records->rows().cell(0, 0) != QByteArrayView("caf\xc3\xa9")) ++wrong;
    }
    reader.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
}

// Stored bytes go back as exactly those bytes, into a column of their set, and find their row; in
// the ordinary session and under NO_BACKSLASH_ESCAPES.
TEST(Literals, StoredBytesGoBackAsTheyAre) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    createColumns(*db);
    // Their forms: readable where the bytes read the same in the session's set, hexadecimal with
    // their set's introducer elsewhere.
    EXPECT_EQ(db->quoteBytes("caf\xe9", "latin1"), QByteArray("_latin1 X'636166E9'"));
    EXPECT_EQ(db->quoteBytes("it's", "latin1"), QByteArray("'it\\'s'"));
    EXPECT_EQ(db->quoteBytes("caf\xc3\xa9", "utf8mb4"), QByteArray("'caf\xc3\xa9'"));
    EXPECT_EQ(db->quoteBytes("caf\xc3\xa9", "utf8mb3"), QByteArray("'caf\xc3\xa9'"));
    EXPECT_EQ(db->quoteBytes(QByteArrayView("\0a", 2), "ucs2"), QByteArray("_ucs2 X'0061'")) << "ASCII is not ASCII in ucs2";
    EXPECT_EQ(db->quoteBytes("\xe9", "binary"), QByteArray("_binary X'E9'"));
    EXPECT_EQ(db->quoteBytes("caf\xc3\xa9", ""), QByteArray("'caf\xc3\xa9'")) << "no set: the session's";
    EXPECT_EQ(db->quoteBytes("\xe9", "x' OR 1=1 --"), QByteArray("X'E9'")) << "no name but a set's goes in";

    const Outcome stored = db->runStoredBytes(QByteArrayView("SELECT * FROM c"));
    ASSERT_TRUE(stored.ok);
    for (const char* mode : {"", ",NO_BACKSLASH_ESCAPES"}) {
        ASSERT_TRUE(db->run(QByteArrayView(QByteArray("SET SESSION sql_mode = CONCAT(@@sql_mode, '") + mode + "')")).ok);
        for (size_t i = 0; i < std::size(columns); ++i) {
            const Column& c = columns[i];
            SCOPED_TRACE(std::string(c.name) + mode);
            const FieldInfo& f = stored.records->fieldInfo(int(i) + 1);
            const QByteArray literal = db->quoteBytes(stored.records->rows().cell(0, int(i) + 1), f.characterSet());
            ASSERT_TRUE(db->run(QByteArrayView("UPDATE c SET " + QByteArray(c.name) + " = " + literal)).ok);
            EXPECT_EQ(scalar(*db, "SELECT HEX(CAST(" + QByteArray(c.name) + " AS BINARY)) FROM c"), QByteArray(c.hex))
                << literal.toStdString();
            EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM c WHERE " + QByteArray(c.name) + " = " + literal), QByteArray("1"));
        }
    }
}

// Typed text reaches each column as that text in the column's own set, whatever encoding it was
// typed in: in the encoding's own set where MySQL has it, else as UTF-8, which the server converts.
TEST(Literals, TypedTextIsStoredAsThatTextInTheColumnsSet) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    struct Case {
        const char* encoding;
        const char* text;  // UTF-8
        const char* column;
        const char* hex;   // what the column then holds
    } cases[] = {
        {"ISO Latin 1", "th\xc3\xa9", "latin1", "7468E9"},
        {"ISO Latin 1", "th\xc3\xa9", "utf8mb4", "7468C3A9"},
        {"UTF8", "th\xc3\xa9", "latin1", "7468E9"},
        {"UTF8", "\xf0\x9f\x98\x80 na\xc3\xafve", "utf8mb4", "F09F9880206E61C3AF7665"},
        {"ISO Latin 1", "\xf0\x9f\x98\x80", "utf8mb4", "F09F9880"},  // no ISO Latin 1 byte: UTF-8
        {"Win Latin 1", "\xe2\x82\xac", "latin1", "80"},
        {"Win Latin 1", "\xe2\x82\xac", "utf8mb4", "E282AC"},
        {"Win Cyrillic", "\xd0\x96\xd1\x83\xd0\xba", "cp1251", "C6F3EA"},
        {"Win Cyrillic", "\xd0\x96\xd1\x83\xd0\xba", "utf8mb4", "D096D183D0BA"},
        {"Win Greek", "\xce\xa9", "greek", "D9"},  // MySQL has no windows-1253: UTF-8, converted
        {"K018-R", "\xd0\xb0", "koi8r", "C1"},
        {"Shift-JIS", "\xe3\x82\xbd'", "sjis", "835C27"},  // a second byte that is a backslash
        {"Shift-JIS", "\xe3\x82\xbd'", "utf8mb4", "E382BD27"},
        {"ISO Latin 2", "\xc5\xa0", "latin2", "A9"},
        {"ISO Hebrew", "\xd7\x90", "hebrew", "E0"},
        {"ISO Latin 1", "\xc3\xa9", "binary", "E9"},  // a binary column takes the encoding's bytes
        {"ISO Latin 1", "\xc2\x85", "utf8mb4", "C285"},  // a C1 control, which MySQL's latin1 reads as "…"
        {"ISO Latin 1", "it's \\", "ucs2", "00690074002700730020005C"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + " into " + c.column);
        const QByteArray table = "t" + QByteArray::number(++n);
        const QByteArray type = QByteArray(c.column) == "binary" ? QByteArray("VARBINARY(40)")
                                                                 : "VARCHAR(40) CHARACTER SET " + QByteArray(c.column);
        ASSERT_TRUE(db->run(QByteArrayView("CREATE TABLE " + table + " (v " + type + ")")).ok);
        const QByteArray literal = db->quoteText(QString::fromUtf8(c.text), *encodingByName(QString::fromLatin1(c.encoding)));
        const Outcome o = db->run(QByteArrayView("INSERT INTO " + table + " VALUES (" + literal + ")"));
        ASSERT_TRUE(o.ok) << o.errorText.toStdString() << " for " << literal.toStdString();
        EXPECT_EQ(o.warnings, 0u) << literal.toStdString();
        EXPECT_EQ(scalar(*db, "SELECT HEX(v) FROM " + table), QByteArray(c.hex)) << literal.toStdString();
        EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM " + table + " WHERE v = " + literal), QByteArray("1"));
    }
}
