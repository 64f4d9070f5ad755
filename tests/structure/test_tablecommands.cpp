// Whole-table statements, tried on the sandbox with a hostile table name: the engine change, the
// status of one table only, creating, duplicating (same columns, keys and rows) and dropping.
#include "structure/indexstatements.h"
#include "structure/tablecommands.h"

#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace varo;

namespace {

// The backquote, the blanks and the dash need quoting as an identifier, and the underscore is a
// wildcard in a LIKE pattern.
const QString kHostile = QStringLiteral("we`ird - ta_ble");

// The first row's value in the given column, counted from 1. A failed statement or an empty result
// gives a marked text that carries the server's error, so a comparison with a real value fails
// readably.
QString one(MySQLCommunityServer& s, const QString& sql, int column = 1) {
    Outcome o = s.run(sql);
    if (!o.ok || !o.records || o.records->RecordCount() == 0) return QStringLiteral("<none: %1>").arg(o.errorText);
    o.records->MoveFirst();
    return o.records->IdxField(column).StringValue();
}

QString engineOf(MySQLCommunityServer& s, const QString& table) {
    // The name is compared as a string here, so it is quoted as a literal and not as an
    // identifier. DATABASE() limits the search to the connection's own database.
    return one(s, "SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = " +
                      QString::fromUtf8(s.quoteString(table)));
}

QString createText(MySQLCommunityServer& s, const QString& table) {
    return createTableText(s, table).value_or(QStringLiteral("<none>"));
}

QString checksum(MySQLCommunityServer& s, const QString& table) {
    // CHECKSUM TABLE gives the table's name first and the sum second. The name differs between a
    // table and its copy, so the sum alone is compared.
    return one(s, "CHECKSUM TABLE " + QString::fromUtf8(quoteIdentifier(table)), 2);
}

// A definition with the table's name everywhere it may stand: a column, a comment, a key, a
// foreign key and its constraint.
void makeHostileTable(const test::ScratchDatabase& db) {
    // The parent comes first, because the foreign key below refers to it, and its rows 1 and 2 are
    // the ones the child rows use.
    db.exec("CREATE TABLE parent (id INT PRIMARY KEY) ENGINE=InnoDB");
    db.exec("INSERT INTO parent VALUES (1), (2)");
    // The table also has a virtual column, which can't be given values, and an invisible one,
    // which SELECT * leaves out. A copy of the rows has to name its columns with both in mind.
    db.exec("CREATE TABLE `we``ird - ta_ble` ("
            " id INT NOT NULL AUTO_INCREMENT,"
            " `we``ird - ta_ble` VARCHAR(20) COLLATE utf8mb4_unicode_ci COMMENT 'we`ird - ta_ble',"
            " pid INT,"
            " twice INT AS (id * 2) VIRTUAL,"
            " secret INT INVISIBLE,"
            " PRIMARY KEY (id),"
            " UNIQUE KEY `we``ird - ta_ble` (`we``ird - ta_ble`),"
            " CONSTRAINT `we``ird - ta_ble_fk` FOREIGN KEY (pid) REFERENCES parent (id) ON DELETE CASCADE"
            ") ENGINE=InnoDB COMMENT='CREATE TABLE `we``ird - ta_ble`'");
    // secret is set only because it is named. Its values 7, 8 and 9 add up to 24, which the
    // duplicate test asks for; the third row has no parent.
    db.exec("INSERT INTO `we``ird - ta_ble` (`we``ird - ta_ble`, pid, secret) VALUES ('one', 1, 7), ('two', 2, 8), ('three', NULL, 9)");
}

} // namespace

TEST(TableCommands, EngineInnoDBToAriaAndBack) {
    test::ScratchDatabase db;
    makeHostileTable(db);
    db.exec("CREATE TABLE plain (id INT) ENGINE=InnoDB");
    ServerPtr s = db.connect();
    // Taken before the first change, so the round trip through Aria can be checked for lost or
    // altered rows.
    const QString sum = checksum(*s, "plain");
    for (const QString& engine : {QStringLiteral("Aria"), QStringLiteral("InnoDB")}) {
        const Outcome o = s->run(QByteArrayView(engineStatement("plain", engine)));
        ASSERT_TRUE(o.ok) << o.errorText.toStdString();
        EXPECT_EQ(engineOf(*s, "plain"), engine);
    }
    EXPECT_EQ(checksum(*s, "plain"), sum);
    // The hostile name: InnoDB to InnoDB is accepted; an engine the server refuses leaves it.
    const QString before = createText(*s, kHostile);
    EXPECT_TRUE(s->run(QByteArrayView(engineStatement(kHostile, "InnoDB"))).ok);
    const Outcome refused = s->run(QByteArrayView(engineStatement(kHostile, "NoSuchEngine")));
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.errorText.isEmpty());
    // A refused change must leave the definition as it was, the engine included.
    EXPECT_EQ(createText(*s, kHostile), before);
}

// This table has no foreign key, so the hostile name can go through a real change to Aria and
// back, and not just from InnoDB to itself.
TEST(TableCommands, AHostileNameInTheEngineStatementIsOneName) {
    test::ScratchDatabase db;
    db.exec("CREATE TABLE `we``ird - ta_ble` (id INT) ENGINE=InnoDB");
    ServerPtr s = db.connect();
    const Outcome o = s->run(QByteArrayView(engineStatement(kHostile, "Aria")));
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    EXPECT_EQ(engineOf(*s, kHostile), QString("Aria"));
    ASSERT_TRUE(s->run(QByteArrayView(engineStatement(kHostile, "InnoDB"))).ok);
    EXPECT_EQ(engineOf(*s, kHostile), QString("InnoDB"));
}

TEST(TableCommands, RenameKeepsEverything) {
    test::ScratchDatabase db;
    makeHostileTable(db);
    ServerPtr s = db.connect();
    const QString sum = checksum(*s, kHostile);
    const QString to = QStringLiteral("re`named ta_ble");
    ASSERT_TRUE(s->run(QByteArrayView(renameTableStatement(kHostile, to))).ok);
    // Asked under the new name, so this shows both that the table is found there and that its rows
    // came along.
    EXPECT_EQ(checksum(*s, to), sum);
    EXPECT_TRUE(createText(*s, to).contains("FOREIGN KEY"));
    // A rename onto a table that exists is refused and does not replace it.
    EXPECT_FALSE(s->run(QByteArrayView(renameTableStatement(to, "parent"))).ok);
}

TEST(TableCommands, DuplicateDefinitionRenamesTheHeadAlone) {
    // The table's name also stands as a column, as a key and inside two comments, and one column
    // is called CONSTRAINT. A plain search and replace would change all of these.
    const QString text = QStringLiteral(
        "CREATE TABLE `t` (\n"
        "  `t` int(11) NOT NULL COMMENT 'CONSTRAINT `t` FOREIGN KEY, ( `t`',\n"
        "  `CONSTRAINT` int(11) DEFAULT NULL,\n"
        "  KEY `t` (`t`),\n"
        "  CONSTRAINT `t_ibfk_1` FOREIGN KEY (`t`) REFERENCES `t` (`t`),\n"
        "  CONSTRAINT `chk` CHECK (`t` > 0)\n"
        ") ENGINE=InnoDB COMMENT='CREATE TABLE `t`'");
    // Besides the head, two things change in the foreign key line. Its constraint name goes, as
    // InnoDB wants those names unique in the database, and its reference to the table itself now
    // names the copy. The check keeps its name.
    EXPECT_EQ(duplicateDefinition(text, "n`ew"),
              QStringLiteral("CREATE TABLE `n``ew` (\n"
                             "  `t` int(11) NOT NULL COMMENT 'CONSTRAINT `t` FOREIGN KEY, ( `t`',\n"
                             "  `CONSTRAINT` int(11) DEFAULT NULL,\n"
                             "  KEY `t` (`t`),\n"
                             "  FOREIGN KEY (`t`) REFERENCES `n``ew` (`t`),\n"
                             "  CONSTRAINT `chk` CHECK (`t` > 0)\n"
                             ") ENGINE=InnoDB COMMENT='CREATE TABLE `t`'"));
    // A view has no head of the expected form, and the result is empty instead of a text that has
    // not been renamed.
    EXPECT_FALSE(duplicateDefinition("CREATE ALGORITHM=UNDEFINED VIEW `v` AS select 1", "n"));
}

TEST(TableCommands, DuplicateWithRowsKeepsColumnsKeysAndRows) {
    test::ScratchDatabase db;
    makeHostileTable(db);
    ServerPtr s = db.connect();
    const QString copy = QStringLiteral("we`ird - ta_bleCopy");
    const Outcome o = duplicateTable(*s, kHostile, copy, true);
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    EXPECT_EQ(checksum(*s, copy), checksum(*s, kHostile));
    // Asks for the invisible column by name: 7 + 8 + 9 is 24, and NULL would mean that the copy
    // left its values out.
    EXPECT_EQ(one(*s, "SELECT SUM(secret) FROM `we``ird - ta_bleCopy`"), QString("24"));
    // The same definition but for the head and the foreign key's name, which the server chose.
    QString source = createText(*s, kHostile);
    QString copied = createText(*s, copy);
    // The head is matched together with its opening parenthesis. The table's comment holds the
    // same words without one and so stays in the comparison.
    source.replace("CREATE TABLE `we``ird - ta_ble` (", "CREATE TABLE `X` (")
        .replace("CONSTRAINT `we``ird - ta_ble_fk`", "CONSTRAINT `FK`");
    // The server names an unnamed foreign key after its table, with _ibfk_ and a number.
    copied.replace("CREATE TABLE `we``ird - ta_bleCopy` (", "CREATE TABLE `X` (")
        .replace("CONSTRAINT `we``ird - ta_bleCopy_ibfk_1`", "CONSTRAINT `FK`");
    EXPECT_EQ(copied, source);
    // The copy's foreign key works: a row of a missing parent is refused.
    EXPECT_FALSE(s->run(QStringLiteral("INSERT INTO `we``ird - ta_bleCopy` (pid) VALUES (99)")).ok);
    // A second copy of the same table does too, its keys named anew.
    ASSERT_TRUE(duplicateTable(*s, kHostile, "second", true).ok);
    // The source now has two copies in one database, which would fail if their foreign keys shared
    // a name.
    EXPECT_EQ(checksum(*s, "second"), checksum(*s, kHostile));
}

TEST(TableCommands, DuplicateWithoutRowsCountsFrom1000) {
    test::ScratchDatabase db;
    makeHostileTable(db);
    ServerPtr s = db.connect();
    ASSERT_TRUE(duplicateTable(*s, kHostile, "empty copy", false).ok);
    EXPECT_EQ(one(*s, "SELECT COUNT(*) FROM `empty copy`"), QString("0"));
    // The copy of the definition alone does not continue the source's count, which stood just past
    // its three rows.
    EXPECT_TRUE(createText(*s, "empty copy").contains("AUTO_INCREMENT=1000"));
    // Onto an existing name: refused, and nothing changes.
    const QString sum = checksum(*s, "parent");
    // The failure must come before any row is copied, or rows would end up in the existing table;
    // the checksum taken before shows that none did.
    const Outcome refused = duplicateTable(*s, kHostile, "parent", true);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.errorText.isEmpty());
    EXPECT_EQ(checksum(*s, "parent"), sum);
}

TEST(TableCommands, ASelfReferenceNamesTheCopy) {
    test::ScratchDatabase db;
    db.exec("CREATE TABLE parent (id INT PRIMARY KEY) ENGINE=InnoDB");
    db.exec("INSERT INTO parent VALUES (1)");
    // Two keys on the table itself (one of them named like the table) and one on another table;
    // the child rows come before their parents, as a copy in key order meets them.
    db.exec("CREATE TABLE `we``ird - ta_ble` (id INT PRIMARY KEY, up INT, again INT, p INT, KEY (up), KEY (again), KEY (p),"
            " CONSTRAINT `we``ird - ta_ble` FOREIGN KEY (up) REFERENCES `we``ird - ta_ble` (id),"
            " FOREIGN KEY (again) REFERENCES `we``ird - ta_ble` (id) ON DELETE CASCADE,"
            " FOREIGN KEY (p) REFERENCES parent (id)) ENGINE=InnoDB");
    // Row 3 comes first and refers to itself, then rows 2 and 1 find their parents already there.
    // A copy in key order starts with row 1, whose parents 3 and 2 are not in the copy yet, so it
    // works only with the key checks off.
    db.exec("INSERT INTO `we``ird - ta_ble` VALUES (3, NULL, 3, 1), (2, 3, NULL, NULL), (1, 3, 2, 1)");
    ServerPtr s = db.connect();
    const QString before = createText(*s, kHostile);
    const QString copy = QStringLiteral("co`py - it");
    const Outcome o = duplicateTable(*s, kHostile, copy, true);
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    EXPECT_EQ(checksum(*s, copy), checksum(*s, kHostile));
    const QString copied = createText(*s, copy);
    // Both keys on the table itself must follow the copy. Had they kept the source's name, the
    // copy would depend on rows of another table.
    EXPECT_EQ(copied.count("REFERENCES `co``py - it` (`id`)"), 2) << copied.toStdString();
    EXPECT_EQ(copied.count("REFERENCES `parent` (`id`)"), 1) << copied.toStdString();
    EXPECT_FALSE(copied.contains("REFERENCES `we``ird - ta_ble`")) << copied.toStdString();
    // Duplicating must not touch the source, whose name is replaced only in the text for the copy.
    EXPECT_EQ(createText(*s, kHostile), before);
    // The copy's own key works on the copy: a parent of the copy can be referenced, one missing can't.
    EXPECT_TRUE(s->run(QStringLiteral("INSERT INTO `co``py - it` (id, up) VALUES (4, 2)")).ok);
    // Row 2 exists in the copy and was accepted as a parent above; 99 does not and is refused.
    EXPECT_FALSE(s->run(QStringLiteral("INSERT INTO `co``py - it` (id, up) VALUES (5, 99)")).ok);
    // The session checks keys again afterwards.
    EXPECT_EQ(one(*s, "SELECT @@SESSION.foreign_key_checks"), QString("1"));
}

TEST(TableCommands, CreateTakesTheFirstTablesOptions) {
    test::ScratchDatabase db;
    ServerPtr s = db.connect();
    // An empty database: the shown engine.
    ASSERT_TRUE(createTable(*s, "new`table", {}, "Aria").ok);
    EXPECT_EQ(engineOf(*s, "new`table"), QString("Aria"));
    EXPECT_TRUE(createText(*s, "new`table").contains("AUTO_INCREMENT=1000"));
    // A table whose engine and character set both differ from what is passed below, with
    // partitions as a further part after its options.
    db.exec("CREATE TABLE part (id INT PRIMARY KEY) ENGINE=MyISAM DEFAULT CHARSET=latin1 PARTITION BY HASH(id) PARTITIONS 2");
    ASSERT_TRUE(createTable(*s, "from part", "part", "Aria").ok);
    // The engine of the existing table wins over the Aria passed in, which counts where there are
    // no options to take.
    EXPECT_EQ(engineOf(*s, "from part"), QString("MyISAM"));
    EXPECT_TRUE(createText(*s, "from part").contains("CHARSET=latin1"));
    // Partitions name a column of the old table, so they are not taken over as an option.
    EXPECT_FALSE(createText(*s, "from part").contains("PARTITION"));
    db.exec("CREATE VIEW v AS SELECT 1 AS one");
    // A view has no table options, so the engine passed in is used, as for an empty database.
    ASSERT_TRUE(createTable(*s, "from view", "v", "InnoDB").ok);
    EXPECT_EQ(engineOf(*s, "from view"), QString("InnoDB"));
    // The same name a second time: the server's refusal reaches the caller.
    EXPECT_FALSE(createTable(*s, "from view", "v", "InnoDB").ok);
}

// SHOW CREATE TABLE writes a backslash as two whatever the sql_mode; under NO_BACKSLASH_ESCAPES a
// copy of a table, and a table made with the first table's options, still mean what it meant.
TEST(TableCommands, CopiesKeepBackslashesUnderNoBackslashEscapes) {
    test::ScratchDatabase db;
    // Made before the mode is set, so each doubled backslash is stored as one, in the value list,
    // the defaults, the expression and the comments.
    db.exec(R"(CREATE TABLE bs (e ENUM('a', '\\') DEFAULT '\\' COMMENT 'e\\m', c VARCHAR(9) DEFAULT 'x\\y',)"
            R"( g VARCHAR(12) AS (CONCAT(c, '\\')) VIRTUAL) COMMENT='t\\c')");
    ServerPtr s = db.connect();
    ASSERT_TRUE(s->run(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')")).ok);
    const QString source = createText(*s, "bs");
    ASSERT_TRUE(duplicateTable(*s, "bs", "copy", false).ok);
    // Takes out the two differences that are meant to be there: the copy's starting count and the
    // name in the head. What remains has to be equal, backslashes included.
    EXPECT_EQ(createText(*s, "copy").replace("AUTO_INCREMENT=1000 ", "").toStdString(),
              QString(source).replace("CREATE TABLE `bs`", "CREATE TABLE `copy`").toStdString());
    ASSERT_TRUE(createTable(*s, "new", "bs", "InnoDB").ok);
    // Only the table's options come from bs, so its comment is the place where a backslash could
    // change.
    EXPECT_TRUE(createText(*s, "new").endsWith(R"(COMMENT='t\\c')")) << createText(*s, "new").toStdString();
}

TEST(TableCommands, DropOnlyTheNamedTable) {
    test::ScratchDatabase db;
    makeHostileTable(db);
    // Its name is the beginning of the hostile one, so a drop that cut the name short would hit
    // this table.
    db.exec("CREATE TABLE `we``ird` (i INT)");
    ServerPtr s = db.connect();
    ASSERT_TRUE(s->run(QByteArrayView(dropTableStatement(kHostile))).ok);
    // Both other tables are still there, the parent of the dropped table's foreign key among them.
    EXPECT_EQ(s->TableSchema(), (QStringList{"parent", "we`ird"}));
    EXPECT_EQ(dropTablesQuestion({"a"}), QString("Are you sure you want to delete table: a"));
    EXPECT_EQ(dropTablesQuestion({"a", "b"}), QString("Are you sure you want to delete tables: a, b"));
}

TEST(IndexStatements, EveryKindOnAHostileColumn) {
    test::ScratchDatabase db;
    db.exec("CREATE TABLE `we``ird - ta_ble` (`co``l` VARCHAR(20) NOT NULL, other TEXT) ENGINE=InnoDB");
    ServerPtr s = db.connect();
    // The last text is what SHOW CREATE TABLE must contain afterwards. An index without a name is
    // given its column's name by the server, and a primary key has no name of its own, so the one
    // passed is ignored.
    struct Case { KeyKind kind; QString name; QString column; QString shown; } cases[] = {
        {KeyKind::Index, "", "co`l", "KEY `co``l` (`co``l`)"},
        {KeyKind::Index, "i`dx", "co`l", "KEY `i``dx` (`co``l`)"},
        {KeyKind::Unique, "u`q", "co`l", "UNIQUE KEY `u``q` (`co``l`)"},
        {KeyKind::FullText, "", "other", "FULLTEXT KEY `other` (`other`)"},
        {KeyKind::Primary, "ignored", "co`l", "PRIMARY KEY (`co``l`)"},
    };
    for (const Case& c : cases) {
        const Outcome o = s->run(QByteArrayView(createIndexStatement(c.kind, kHostile, c.name, c.column)));
        ASSERT_TRUE(o.ok) << o.errorText.toStdString();
        EXPECT_TRUE(createText(*s, kHostile).contains(c.shown)) << c.shown.toStdString();
    }
    // The primary key is dropped by the name PRIMARY, through the same call as any other key.
    for (const QString& key : {QStringLiteral("PRIMARY"), QStringLiteral("i`dx")}) {
        ASSERT_TRUE(s->run(QByteArrayView(dropIndexStatement(kHostile, key))).ok);
    }
    const QString after = createText(*s, kHostile);
    EXPECT_FALSE(after.contains("PRIMARY KEY"));
    EXPECT_FALSE(after.contains("`i``dx`"));
    // The unique key is on the same column as the two that were dropped and must survive them.
    EXPECT_TRUE(after.contains("UNIQUE KEY `u``q`"));
    EXPECT_FALSE(s->run(QByteArrayView(createIndexStatement(KeyKind::Index, kHostile, "", "nosuch"))).ok);
    EXPECT_EQ(keyKindFromName("full text"), KeyKind::FullText);
    // A word that names no kind gives an empty result and does not fall back to a plain index.
    EXPECT_FALSE(keyKindFromName("KEY"));
}
