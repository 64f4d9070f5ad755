// The gremlin removal on texts, and the cleaning of a read table on the sandbox.
#include "servertools/gremlins.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace varo;

TEST(Gremlins, RemovesControlsAndCharactersAboveTheBound) {
    struct Case {
        QString text;
        QString cleaned;
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const Case cases[] = {
        {QStringLiteral("a\tb\nc\rd"), QStringLiteral("a\tb\nc\rd")},
        {QString(QChar(0)) + "x" + QChar(7) + QChar(11) + QChar(12) + QChar(27) + QChar(31), QStringLiteral("x")},
        {QString(QChar(32)) + QChar(255) + QChar(256), QString(QChar(32)) + QChar(255)},
        {QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC") + emoji, QString::fromUtf8("caf\xC3\xA9 ")},
        {QString(), QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(ZapGremlins(c.text, 32, 255), c.cleaned) << c.text.toStdString();
    // Both bounds are kept.
    EXPECT_EQ(ZapGremlins(QStringLiteral("ABCD"), 'B', 'C'), QStringLiteral("BC"));
}

// Which characters are gremlins depends on the column's character set: above 255 only in latin1,
// where Windows' quotes, dashes and euro sign are what the command removes.
TEST(Gremlins, CharactersAbove255GoOnlyFromLatin1Columns) {
    struct Case {
        const char* charset;
        QString text;
        QString cleaned;
    };
    const QString bell(QChar(7));
    const QString unicode = QString::fromUtf8("\xC3\x9Cn\xC3\xAF""c\xC3\xB8""d\xC3\xA9 \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE2\x9C\x93ok");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80 na\xC3\xAFve");
    const QString curly = QString::fromUtf8("\xE2\x80\x9C""caf\xC3\xA9\xE2\x80\x9D \xE2\x80\x93 5\xE2\x82\xAC");
    const QString cyrillic = QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    const Case cases[] = {
        {"latin1", curly + bell, QString::fromUtf8("caf\xC3\xA9  5")},
        {"LATIN1", QString::fromUtf8("\xC3\xBF\xC2\xA0\x7F"), QString::fromUtf8("\xC3\xBF\xC2\xA0\x7F")},
        {"utf8mb4", unicode + bell, unicode},
        {"utf8mb4", emoji + "\t" + QChar(0) + "\r\n", emoji + "\t\r\n"},
        {"utf8mb3", curly, curly},
        {"ucs2", unicode, unicode},
        {"utf16", emoji + QChar(31), emoji},
        {"cp1251", cyrillic + QChar(27), cyrillic},
        {"sjis", QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"), QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC")},
    };
    for (const Case& c : cases) EXPECT_EQ(removeGremlins(c.text, c.charset), c.cleaned) << c.charset << " " << c.text.toStdString();
}

TEST(Gremlins, CleanedRowsWrittenBackByKeyLeavingTheRestAlone) {
    test::ScratchDatabase db;
    db.exec("CREATE TABLE `sel ect` (id INT PRIMARY KEY, t VARCHAR(40), n INT, b VARBINARY(8), z TEXT)");
    db.exec("INSERT INTO `sel ect` VALUES (1, CONCAT('a', CHAR(7), 'b', CHAR(9), 'c'), 5, 0x4101, NULL),"
            "(2, 'clean', NULL, NULL, CONCAT('x', CHAR(27 USING utf8mb4), _utf8mb4 0xE282AC)), (3, '', 0, 0x00, 'ok')");
    ServerPtr s = db.connect();
    Outcome o = s->SQLSelect("Select * from `sel ect`");
    ASSERT_TRUE(o.records);
    qsizetype rows = 0;
    EXPECT_EQ(cleanRecordSet(*o.records, textColumnCharsets(*s, "sel ect"), [&](qsizetype done) { rows = done; }), 0);
    EXPECT_EQ(rows, 3);
    Outcome after = s->SQLSelect("SELECT CONCAT_WS('|', id, HEX(t), IFNULL(n, 'N'), IFNULL(HEX(b), 'N'), IFNULL(HEX(z), 'N')) "
                                 "FROM `sel ect` ORDER BY id");
    QStringList got;
    for (after.records->MoveFirst(); !after.records->isEOF(); after.records->MoveNext())
        got << after.records->IdxField(1).StringValue();
    // The euro sign is text in a utf8mb4 column.
    EXPECT_EQ(got, QStringList({"1|61620963|5|4101|N", "2|636C65616E|N|N|78E282AC", "3||0|00|6F6B"}));

    // Without a primary key no row can be named: each changed row counts as failed.
    db.exec("CREATE TABLE loose (t VARCHAR(10))");
    db.exec("INSERT INTO loose VALUES (CONCAT('a', CHAR(1))), ('fine')");
    Outcome l = s->SQLSelect("Select * from `loose`");
    EXPECT_EQ(cleanRecordSet(*l.records, textColumnCharsets(*s, "loose")), 1);
}

// Each column is cleaned by the rule of its own character set, whatever the session reads it in;
// the stored bytes show what went.
TEST(Gremlins, EachColumnByItsOwnCharacterSet) {
    test::ScratchDatabase db;
    db.exec("CREATE TABLE mixed (id INT PRIMARY KEY, U VARCHAR(40) CHARACTER SET utf8mb4, "
            "l VARCHAR(40) CHARACTER SET latin1, c VARCHAR(40) CHARACTER SET cp1251, "
            "w VARCHAR(40) CHARACTER SET ucs2, j VARCHAR(40) CHARACTER SET sjis)");
    // U: "Ünïcødé ✓ 日本語 ✓ok" with a bell; l: “café” – 5€ with a bell (cp1252's specials as
    // latin1 stores them); c: "Привет" and an escape; w: an emoji-free Unicode text; j: "日本".
    db.exec("INSERT INTO mixed VALUES (1, CONCAT(_utf8mb4 0xC39C6EC3AF63C3B864C3A920E29C9320E697A5E69CACE8AA9E20E29C936F6B, CHAR(7)), "
            "CONCAT(_latin1 0x93636166E9942096203580, CHAR(7)), CONCAT(_cp1251 0xCFF0E8E2E5F2, CHAR(27)), _utf8mb4 0xC3A92DE2809C, _sjis 0x93FA967B)");
    ServerPtr s = db.connect();
    Outcome o = s->SQLSelect("Select * from `mixed`");
    ASSERT_TRUE(o.records);
    EXPECT_EQ(cleanRecordSet(*o.records, textColumnCharsets(*s, "mixed")), 0);
    Outcome after = s->SQLSelect("SELECT CONCAT_WS('|', HEX(U), HEX(l), HEX(c), HEX(w), HEX(j)) FROM mixed");
    EXPECT_EQ(after.records->IdxField(1).StringValue(),
              QString("C39C6EC3AF63C3B864C3A920E29C9320E697A5E69CACE8AA9E20E29C936F6B|636166E9202035|CFF0E8E2E5F2|00E9002D201C|93FA967B"));
}
