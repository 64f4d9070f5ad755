// The relationships table's statements and the list's row rules.
#include "relationships/relationshipstable.h"

#include <gtest/gtest.h>

using namespace varo;

namespace {
// Stands in for the connection's quoting: enough to see where a value goes.
QByteArray fakeQuote(QByteArrayView v) { return "'" + QByteArray(v.data(), v.size()).replace("'", "''") + "'"; }
} // namespace

// The size check is an ASSERT so that a shorter statement ends the test before `at(10)` reads past
// the end of the list. Index 10 is the eleventh line, just before the closing one.
TEST(RelationshipsTable, CreateStatementIsTheTwelveLines) {
    const QString sql = createRelationshipsTableStatement();
    const QStringList lines = sql.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.first(), "CREATE TABLE `relationships` (");
    EXPECT_EQ(lines.at(10), "PRIMARY KEY  (`serial`)");
    EXPECT_EQ(lines.last(), ") ENGINE=MyISAM");
    EXPECT_FALSE(sql.contains(QLatin1Char('\r')));
    EXPECT_FALSE(sql.endsWith(QLatin1Char(';')));
}

TEST(RelationshipsTable, ListStatements) {
    EXPECT_EQ(relationshipsListStatement("view ALL", fakeQuote), "SELECT * FROM `relationships` ORDER BY `table1`, `field1`");
    // The name goes into both conditions through the quoting function, so the quote in `o'rders`
    // arrives doubled in each.
    EXPECT_EQ(relationshipsListStatement("o'rders", fakeQuote),
              "SELECT * FROM `relationships` WHERE `table1` = 'o''rders' OR `table2` = 'o''rders'");
    // An empty name is not the same as "view ALL": it still filters, and looks for rows whose
    // table name is empty.
    EXPECT_EQ(relationshipsListStatement("", fakeQuote),
              "SELECT * FROM `relationships` WHERE `table1` = '' OR `table2` = ''");
    // The plain comparison may ignore case, depending on the server's collation; the BINARY one
    // holds the match to exact lower case.
    EXPECT_EQ(relationshipsTableCheckStatement(fakeQuote),
              "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
              "TABLE_NAME = 'relationships' AND BINARY TABLE_NAME = 'relationships'");
    EXPECT_EQ(selectRelationshipStatement(42, fakeQuote), "SELECT * FROM `relationships` WHERE `serial` = '42'");
    // The serial is quoted as text, so the quote after the 7 is doubled and the rest stays inside
    // the literal instead of becoming a condition.
    EXPECT_EQ(deleteRelationshipStatement("7' OR 1=1", fakeQuote),
              "DELETE FROM `relationships` WHERE `serial` = '7'' OR 1=1'");
}

TEST(RelationshipsTable, RowsUnderAFilter) {
    struct Case {
        const char* filter;
        const char* t1;
        const char* t2;
        ListedAs as;
    };
    // Matching ignores case but not a trailing space. When both sides match, the first table wins:
    // "orders" with orders/orders is Normal, while invoices/orders is Swapped. An empty filter
    // matches just an empty table name.
    const Case cases[] = {
        {"View All", "a", "b", ListedAs::Normal},     {"orders", "orders", "customers", ListedAs::Normal},
        {"orders", "invoices", "orders", ListedAs::Swapped}, {"orders", "orders", "orders", ListedAs::Normal},
        {"ORDERS", "Orders", "x", ListedAs::Normal},  {"orders", "x", "ORDERS", ListedAs::Swapped},
        {"orders", "orders ", "x", ListedAs::Omitted}, {"", "", "x", ListedAs::Normal},
        {"", "x", "y", ListedAs::Omitted},
    };
    for (const Case& c : cases) EXPECT_EQ(listedAs(c.filter, c.t1, c.t2), c.as) << c.filter << " " << c.t1 << " " << c.t2;

    // Swapping exchanges the first three cells with the next three, so each key mark travels with
    // its own table and field. The description "d" and the serial 5 stay at the end.
    RelationshipRecord rec{5, "invoices", "order_id", 0, "orders", "id", 1, "d", {}};
    EXPECT_EQ(listRow(rec, false), QStringList({"invoices", "order_id", "", "orders", "id", "Yes", "d", "5"}));
    EXPECT_EQ(listRow(rec, true), QStringList({"orders", "id", "Yes", "invoices", "order_id", "", "d", "5"}));
}

TEST(RelationshipsTable, MarksAndSerials) {
    EXPECT_EQ(keyMark("1"), "Yes");
    EXPECT_EQ(keyMark("0"), "");
    EXPECT_EQ(keyMark("2"), "");
    // The text is matched without regard to case; "No" and an empty cell both become "0".
    EXPECT_EQ(keyColumnValue("YES"), "1");
    EXPECT_EQ(keyColumnValue("No"), "0");
    EXPECT_EQ(keyColumnValue(""), "0");
}
