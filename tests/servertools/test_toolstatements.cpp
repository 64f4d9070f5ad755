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
    EXPECT_EQ(bulkOutcomeMessage("Optimize All", {{"a", ""}, {"b", ""}}), QString("There were errors optimizing: a,b"));
    EXPECT_EQ(bulkOutcomeMessage("Repair All", {{"a", "no, not this"}, {"b c", "nor that"}}),
              QString("There were errors repairing: a (no, not this),b c (nor that)"));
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

// What the server answers to a maintenance statement, read row by row: an error row or a note
// that the engine cannot do it leaves the table untreated, even though the statement succeeded.
TEST(ToolStatements, MaintenanceAnswersReadRowByRow) {
    test::ScratchDatabase db;
    db.exec("CREATE TABLE inno (id INT PRIMARY KEY) ENGINE=InnoDB");
    db.exec("CREATE TABLE isam (id INT PRIMARY KEY) ENGINE=MyISAM");
    db.exec("CREATE TABLE mem (id INT PRIMARY KEY) ENGINE=MEMORY");
    db.exec("CREATE VIEW `a view` AS SELECT 1 AS one");
    ServerPtr s = db.connect();
    struct Case {
        const char* item;
        const char* table;
        const char* failure;  // a part of the reason, or null when the table was treated
    };
    const Case cases[] = {
        {"Repair All", "inno", "doesn't support repair"},
        {"Repair All", "isam", nullptr},
        {"Repair All", "mem", "doesn't support repair"},
        {"Repair All", "a view", "is not of type 'BASE TABLE'"},
        // InnoDB recreates the table instead and says OK at the end.
        {"Optimize All", "inno", nullptr},
        {"Optimize All", "isam", nullptr},
        {"Optimize All", "mem", "doesn't support optimize"},
        {"Optimize All", "a view", "is not of type 'BASE TABLE'"},
        {"Optimize All", "gone", "doesn't exist"},
        {"Convert Charset All to utf8", "isam", nullptr},
        {"Convert Charset All to utf8", "a view", "BASE TABLE"},
    };
    for (const Case& c : cases) {
        const QByteArray sql = *bulkTableStatement(c.item, c.table);
        const Outcome o = s->run(QByteArrayView(sql));
        const std::optional<QString> failure = maintenanceFailure(o);
        if (!c.failure) {
            EXPECT_FALSE(failure) << sql.toStdString() << ": " << failure.value_or("").toStdString();
        } else {
            ASSERT_TRUE(failure) << sql.toStdString();
            EXPECT_TRUE(failure->contains(c.failure)) << sql.toStdString() << ": " << failure->toStdString();
            // The server's words only, not its closing "Operation failed".
            EXPECT_FALSE(failure->contains("Operation failed")) << failure->toStdString();
        }
    }
}
