// ENUM and SET value lists: read as the string literals they are made of, and sent back through
// the connection's quoting, so values holding a comma, a parenthesis or a quote stay whole.
#include "structure/enumlist.h"

#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace varo;

TEST(EnumList, ReadsValuesAsLiterals) {
    struct Case {
        const char* text;
        std::optional<QStringList> values;
    } cases[] = {
        {"'small','medium','large'", QStringList{"small", "medium", "large"}},
        {"'a,b','it''s','x)y'", QStringList{"a,b", "it's", "x)y"}},
        {"'it\\'s','back\\\\slash'", QStringList{"it's", "back\\slash"}},
        {"''", QStringList{""}},
        {"'a','b',", std::nullopt},       // a comma with nothing after it
        {"'a', 'b'", std::nullopt},       // a blank outside the quotes
        {"'a','b'\n", std::nullopt},      // a line end after the last value
        {"'a'\n'b'", std::nullopt},       // one value a line
        {"a,b", std::nullopt},            // unquoted
        {"'a'b'", std::nullopt},          // a lone quote inside a value
        {"'", std::nullopt},              // a quote alone
        {"'open", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseValueList(QString::fromUtf8(c.text)), c.values) << c.text;
}

// The values reach the server whole: the column's definition lists exactly them.
TEST(EnumList, RequotedListIsWhatTheServerStores) {
    test::ScratchDatabase db;
    ServerPtr s = db.connect();
    db.exec("CREATE TABLE `we``ird - ta_ble` (id INT PRIMARY KEY, e ENUM('x'))");
    const QString typed = QStringLiteral("'a,b','it''s','x)y','back\\\\slash'");
    const std::optional<QByteArray> list = requoteValueList(typed, [&](const QString& v) { return s->quoteString(v); });
    ASSERT_TRUE(list);
    const Outcome o = s->run(QByteArrayView("ALTER TABLE `we``ird - ta_ble` MODIFY e ENUM(" + *list + ")"));
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    for (const QString& v : {QStringLiteral("a,b"), QStringLiteral("it's"), QStringLiteral("x)y"), QStringLiteral("back\\slash")}) {
        const Outcome ins = s->run(QByteArrayView("INSERT INTO `we``ird - ta_ble` (id, e) SELECT COUNT(*) + 1, " +
                                                  s->quoteString(v) + " FROM `we``ird - ta_ble`"));
        ASSERT_TRUE(ins.ok) << ins.errorText.toStdString();
    }
    Outcome col = s->run(QByteArrayView("SHOW COLUMNS FROM `we``ird - ta_ble` LIKE 'e'"));
    ASSERT_TRUE(col.ok && col.records && col.records->RecordCount() == 1);
    col.records->MoveFirst();
    const QString type = col.records->Field("Type").StringValue();
    // What the server shows between the parentheses reads back as the same four values.
    const QString inner = type.mid(type.indexOf(u'(') + 1, type.lastIndexOf(u')') - type.indexOf(u'(') - 1);
    EXPECT_EQ(parseValueList(inner), (QStringList{"a,b", "it's", "x)y", "back\\slash"})) << type.toStdString();
    Outcome rows = s->run(QByteArrayView("SELECT e FROM `we``ird - ta_ble` ORDER BY id"));
    ASSERT_TRUE(rows.ok);
    QStringList stored;
    for (rows.records->MoveFirst(); !rows.records->isEOF(); rows.records->MoveNext())
        stored << rows.records->IdxField(1).StringValue();
    EXPECT_EQ(stored, (QStringList{"a,b", "it's", "x)y", "back\\slash"}));
}

// The editor's height over a main window 621 pixels high, by the wrapped height of its text.
TEST(EnumList, EditorHeightFollowsTheText) {
    const std::pair<int, int> cases[] = {{20, 228}, {165, 228}, {166, 234}, {559, 627}, {560, 621}, {2000, 621}};
    for (const auto& [text, height] : cases) EXPECT_EQ(enumEditorHeight(text, 621), height) << text;
}
