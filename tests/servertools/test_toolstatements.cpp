// The tool strip's statements: their forms, and the server taking them for a table whose name
// needs quoting.
#include "servertools/toolstatements.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace varo;

TEST(ToolStatements, Forms) {
    EXPECT_EQ(oneTableStatement("Optimize...", "a`b"), QByteArray("Optimize table `a``b`"));
    EXPECT_EQ(oneTableStatement("Analyze", "t"), QByteArray("Analyze table `t`"));
    EXPECT_EQ(oneTableStatement("Repair...", "t"), QByteArray("Repair table `t`"));
    EXPECT_EQ(*bulkTableStatement("Optimize All", "x y"), QByteArray("Optimize table `x y`"));
    EXPECT_EQ(*bulkTableStatement("Convert Charset All to utf8", "t"),
              QByteArray("ALTER table `t` CONVERT TO CHARACTER SET utf8mb4"));
    EXPECT_FALSE(bulkTableStatement("Check", "t"));
    for (const QString& item : maintenanceItems())
        EXPECT_EQ(actsOnEveryTable(item), bool(bulkTableStatement(item, "t"))) << item.toStdString();
    EXPECT_EQ(bulkOutcomeMessage("Repair All", {}), QString("All tables were successfully repaired."));
    EXPECT_EQ(bulkOutcomeMessage("Optimize All", {"a", "b"}), QString("There were errors optimizing: a,b"));
    EXPECT_EQ(*killStatement(" 42 "), QByteArray("KILL 42"));
    EXPECT_FALSE(killStatement("42; DROP TABLE t"));
    EXPECT_FALSE(killStatement("Id"));
}

TEST(ToolStatements, TheServerTakesThem) {
    test::ScratchDatabase db;
    const QString table = "we`ird - name";
    db.exec("CREATE TABLE `we``ird - name` (id INT PRIMARY KEY, t VARCHAR(10)) CHARACTER SET latin1");
    db.exec("INSERT INTO `we``ird - name` VALUES (1, 'caf\xC3\xA9')");
    ServerPtr s = db.connect();
    for (const QString& item : maintenanceItems()) {
        const QByteArray sql = actsOnEveryTable(item) ? *bulkTableStatement(item, table) : oneTableStatement(item, table);
        const Outcome o = s->run(QByteArrayView(sql));
        EXPECT_TRUE(o.ok) << sql.toStdString() << ": " << o.errorText.toStdString();
    }
    // The conversion kept the text and gave the table utf8mb4.
    EXPECT_EQ(s->SQLSelect("SELECT t FROM `we``ird - name`").records->IdxField(1).StringValue(), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_TRUE(s->SQLSelect("SHOW CREATE TABLE `we``ird - name`").records->IdxField(2).StringValue().contains("utf8mb4"));
    for (const QString& item : flushItems()) {
        const Outcome o = s->run(item);
        EXPECT_TRUE(o.ok) << item.toStdString() << ": " << o.errorText.toStdString();
    }
}
