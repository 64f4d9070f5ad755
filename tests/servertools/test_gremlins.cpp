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

TEST(Gremlins, CleanedRowsWrittenBackByKeyLeavingTheRestAlone) {
    test::ScratchDatabase db;
    db.exec("CREATE TABLE `sel ect` (id INT PRIMARY KEY, t VARCHAR(40), n INT, b VARBINARY(8), z TEXT)");
    db.exec("INSERT INTO `sel ect` VALUES (1, CONCAT('a', CHAR(7), 'b', CHAR(9), 'c'), 5, 0x4101, NULL),"
            "(2, 'clean', NULL, NULL, CONCAT('x', CHAR(27 USING utf8mb4), _utf8mb4 0xE282AC)), (3, '', 0, 0x00, 'ok')");
    ServerPtr s = db.connect();
    Outcome o = s->SQLSelect("Select * from `sel ect`");
    ASSERT_TRUE(o.records);
    qsizetype rows = 0;
    EXPECT_EQ(cleanRecordSet(*o.records, [&](qsizetype done) { rows = done; }), 0);
    EXPECT_EQ(rows, 3);
    Outcome after = s->SQLSelect("SELECT CONCAT_WS('|', id, HEX(t), IFNULL(n, 'N'), IFNULL(HEX(b), 'N'), IFNULL(HEX(z), 'N')) "
                                 "FROM `sel ect` ORDER BY id");
    QStringList got;
    for (after.records->MoveFirst(); !after.records->isEOF(); after.records->MoveNext())
        got << after.records->IdxField(1).StringValue();
    EXPECT_EQ(got, QStringList({"1|61620963|5|4101|N", "2|636C65616E|N|N|78", "3||0|00|6F6B"}));

    // Without a primary key no row can be named: each changed row counts as failed.
    db.exec("CREATE TABLE loose (t VARCHAR(10))");
    db.exec("INSERT INTO loose VALUES (CONCAT('a', CHAR(1))), ('fine')");
    Outcome l = s->SQLSelect("Select * from `loose`");
    EXPECT_EQ(cleanRecordSet(*l.records), 1);
}
