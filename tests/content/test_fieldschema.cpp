// The field schema of a table: the Type text cut into its parts, and a real table of every
// common type read from the sandbox.
#include "content/fieldschema.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace varo;
using varo::test::ScratchDatabase;

namespace {

// Pins down how column descriptions become field records, and how a whole table's schema is loaded
// for a grid of a given width. The early tests feed hand-written Type and Extra texts to free
// functions and need no server. The last two create tables in a scratch database, pass a
// connection to loadFieldSchema and compare the result with what the CREATE TABLE said.
// Throughout, slot 0 of idxfield is a placeholder: column k of the grid is slot k + 1, and
// forColumn does that shift.
struct TypeCase {
    const char* text;
    const char* type;
    const char* length;
    bool isunsigned, iszerofill, isbinary, isnumeric, rjustified;
};

} // namespace

// The unsigned and zerofill flags are expected just for a Type without a parenthesis: "tinyint
// unsigned zerofill" sets both, while "int(10) unsigned zerofill" gives length "10" and leaves
// both false. Right justification is expected for decimal and dec, not for numeric types in
// general.
TEST(FieldSchema, TypeTextIsCutIntoWordLengthAndFlags) {
    const TypeCase cases[] = {
        {"int(11)", "int", "11", false, false, false, true, false},
        {"int(11) unsigned", "int", "11", false, false, false, true, false},
        {"int unsigned", "int", "", true, false, false, true, false},
        {"int(10) unsigned zerofill", "int", "10", false, false, false, true, false},
        {"tinyint unsigned zerofill", "tinyint", "", true, true, false, true, false},
        {"decimal(10,2)", "decimal", "10,2", false, false, false, true, true},
        {"double", "double", "", false, false, false, true, false},
        {"float", "float", "", false, false, false, true, false},
        {"bigint(20)", "bigint", "20", false, false, false, true, false},
        {"tinyint(1)", "tinyint", "1", false, false, false, true, false},
        {"varbinary(16)", "varbinary", "16", false, false, false, false, false},
        {"enum('a','b')", "enum", "'a','b'", false, false, false, false, false},
        {"bit(1)", "bit", "1", false, false, false, false, false},
        {"year", "year", "", false, false, false, false, false},
        {"date", "date", "", false, false, false, false, false},
        {"longtext", "longtext", "", false, false, false, false, false},
        {"dec", "dec", "", false, false, false, true, true},  // a piece of the list counts
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A new record for every case, so a flag set by one text cannot pass for the result of the
        // next.
        mysqlFieldClass f;
        cutFieldType(QString::fromLatin1(c.text), f);
        EXPECT_EQ(f.type, QString::fromLatin1(c.type));
        EXPECT_EQ(f.length, QString::fromLatin1(c.length));
        EXPECT_EQ(f.isunsigned, c.isunsigned);
        EXPECT_EQ(f.iszerofill, c.iszerofill);
        EXPECT_EQ(f.isbinary, c.isbinary);
        EXPECT_EQ(f.isnumeric, c.isnumeric);
        EXPECT_EQ(f.rjustified, c.rjustified);
    }
}

TEST(FieldSchema, NullDefaultAndExtraRules) {
    // The arguments stand in the order of a SHOW FIELDS row: name, type, null, key, default,
    // extra. A nullable field with an empty default gets the text "NULL", which the insert rules
    // later compare with what a cell holds.
    auto f = fieldFromShowFieldsRow("a", "int", "YES", "", "", "");
    EXPECT_TRUE(f.canbenull);
    EXPECT_EQ(f.defaultvalue, "NULL") << "a nullable field with no default";
    f = fieldFromShowFieldsRow("a", "int", "NO", "", "", "");
    EXPECT_EQ(f.defaultvalue, "") << "a field that is not nullable keeps the empty default";
    // The lower-case "no" must read like "NO"; a comparison that minds letter case could take the
    // field for nullable.
    f = fieldFromShowFieldsRow("a", "int", "no", "PRI", "7", "AUTO_INCREMENT");
    EXPECT_FALSE(f.canbenull);
    EXPECT_TRUE(f.isprimary);
    EXPECT_EQ(f.defaultvalue, "7");
    EXPECT_TRUE(f.isautoincrement) << "any letter case";
    f = fieldFromShowFieldsRow("a", "timestamp", "NO", "", "current_timestamp()", "on update current_timestamp()");
    EXPECT_FALSE(f.isautoincrement);

    // A schema that was never loaded already has its placeholder slot, so the size is 1 while
    // fieldcount is 0, and asking for column 0 gives a null pointer instead of the placeholder.
    FieldSchemaClass fresh;
    EXPECT_EQ(fresh.fieldcount, 0);
    EXPECT_EQ(fresh.idxfield.size(), 1u);
    EXPECT_EQ(fresh.forColumn(0), nullptr);
}

// A search for the bare word GENERATED would also hit DEFAULT_GENERATED, which marks a column with
// an expression default that can be written normally. The VIRTUAL, STORED and PERSISTENT rows must
// match and the two DEFAULT_GENERATED rows must not.
TEST(FieldSchema, ExtraTellsInvisibleAndGeneratedFieldsAndTheSelectNamesThem) {
    struct Case {
        const char* extra;
        bool invisible, generated;
    } cases[] = {
        {"INVISIBLE", true, false},
        {"VIRTUAL GENERATED", false, true},
        {"STORED GENERATED", false, true},
        {"PERSISTENT GENERATED", false, true},
        {"VIRTUAL GENERATED, INVISIBLE", true, true},
        {"on update current_timestamp(), INVISIBLE", true, false},
        {"DEFAULT_GENERATED", false, false},  // an expression default: written like any other
        {"DEFAULT_GENERATED on update CURRENT_TIMESTAMP", false, false},
        {"auto_increment", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        const mysqlFieldClass f = fieldFromShowFieldsRow("f", "int", "YES", "", "", c.extra);
        EXPECT_EQ(isInvisibleField(f), c.invisible) << c.extra;
        EXPECT_EQ(isGeneratedField(f), c.generated) << c.extra;
    }
    FieldSchemaClass schema;
    // Fills slots 1 to 3 behind the placeholder; the field named g is the generated one.
    for (const char* name : {"id", "we`ird", "g"})
        schema.idxfield.push_back(fieldFromShowFieldsRow(name, "int", "YES", "", "", name[0] == 'g' ? "VIRTUAL GENERATED" : ""));
    // A generated field alone does not change the select, since the star returns it. A null schema
    // falls back to the star as well.
    EXPECT_EQ(selectList(&schema), QByteArray("*"));
    EXPECT_EQ(selectList(nullptr), QByteArray("*"));
    // Slot 2 is the field we`ird, the second one pushed. A server leaves invisible columns out of
    // a star, so one such field is enough to make the list name all the fields, with the backquote
    // inside a name doubled.
    schema.idxfield[2].extra = "INVISIBLE";
    EXPECT_EQ(selectList(&schema), QByteArray("`id`,`we``ird`,`g`"));
}

TEST(FieldSchema, ColumnWidthRule) {
    // A grid 836 pixels wide: the test compares with (n - 1) x 125, not n x 125.
    EXPECT_EQ(fieldColumnWidth(1, 836), 836);
    // 5 x 125 = 625 is within 836, so the fields share the grid: 836 / 6 = 139, the fraction
    // dropped.
    EXPECT_EQ(fieldColumnWidth(6, 836), 139);
    // 6 x 125 = 750 still fits, so seven fields share the width and come out narrower than 125:
    // 836 / 7 = 119.
    EXPECT_EQ(fieldColumnWidth(7, 836), 119);
    // 7 x 125 = 875 is past 836, so the fixed width of 125 takes over.
    EXPECT_EQ(fieldColumnWidth(8, 836), 125);
}

// What the table chooser shows when it names no table: its prompt, or nothing at all when the
// database has no tables.
TEST(FieldSchema, NoTableInTheChooser) {
    EXPECT_TRUE(isNoTable(""));
    EXPECT_TRUE(isNoTable("Table Name"));
    EXPECT_TRUE(isNoTable("table name"));
    EXPECT_FALSE(isNoTable("people"));
}

TEST(FieldSchema, ReadsEveryCommonTypeFromTheServer) {
    ScratchDatabase scratch;
    // A name with a blank, a backquote and a reserved word: the statement quotes it.
    const QString table = QStringLiteral("all `types` select");
    // The key columns are not neighbours: id is column 0 and code is column 2. That makes the
    // position list "0,2" differ from a plain count of key fields.
    scratch.exec("CREATE TABLE " + QString::fromUtf8(quoteIdentifier(table)) + " ("
                 "id INT NOT NULL AUTO_INCREMENT, "
                 "`na``me` VARCHAR(40) NULL, "
                 "code CHAR(3) NOT NULL DEFAULT 'abc', "
                 "ti TINYINT(1) NULL, si SMALLINT UNSIGNED NOT NULL DEFAULT 0, bi BIGINT NULL, "
                 "de DECIMAL(12,4) NULL DEFAULT 1.5, fl FLOAT NULL, do DOUBLE NULL, "
                 "da DATE NULL, dt DATETIME NULL, tm TIME NULL, ts TIMESTAMP NULL, ye YEAR NULL, "
                 "tx TEXT NULL, bl LONGBLOB NULL, vb VARBINARY(16) NULL, en ENUM('a','b') NULL, "
                 "bt BIT(3) NULL, "
                 "PRIMARY KEY (id, code))");
    ServerPtr db = scratch.connect();
    FieldSchemaLoad load = loadFieldSchema(db, table, 836);
    // Stops the test here, because the lines below dereference load.schema.
    ASSERT_TRUE(load.ok) << load.errorText.toStdString();
    ASSERT_EQ(load.schema->fieldcount, 19);
    EXPECT_EQ(load.schema->table, table);
    EXPECT_EQ(load.schema->databasename, scratch.name());
    EXPECT_EQ(load.contentprimkeyname, "id,code");
    EXPECT_EQ(load.contentprimcolumn, "0,2");
    EXPECT_EQ(load.heading.first(), "id");
    EXPECT_EQ(load.heading[1], "na`me") << "names come back as the server spells them";

    struct Expect { const char* name; const char* type; bool numeric; bool rjust; bool nullable; const char* def; };
    // Listed in the order of the CREATE TABLE, as the loop pairs the entries with columns by
    // position. The default 1.5 of the DECIMAL(12,4) column is expected as "1.5000", since the
    // server spells it with the column's four decimals.
    const Expect expect[] = {
        {"id", "int", true, false, false, ""},
        {"na`me", "varchar", false, false, true, "NULL"},
        {"code", "char", false, false, false, "abc"},
        {"ti", "tinyint", true, false, true, "NULL"},
        {"si", "smallint", true, false, false, "0"},
        {"bi", "bigint", true, false, true, "NULL"},
        {"de", "decimal", true, true, true, "1.5000"},
        {"fl", "float", true, false, true, "NULL"},
        {"do", "double", true, false, true, "NULL"},
        {"da", "date", false, false, true, "NULL"},
        {"dt", "datetime", false, false, true, "NULL"},
        {"tm", "time", false, false, true, "NULL"},
        {"ts", "timestamp", false, false, true, "NULL"},
        {"ye", "year", false, false, true, "NULL"},
        {"tx", "text", false, false, true, "NULL"},
        {"bl", "longblob", false, false, true, "NULL"},
        {"vb", "varbinary", false, false, true, "NULL"},
        {"en", "enum", false, false, true, "NULL"},
        {"bt", "bit", false, false, true, "NULL"},
    };
    for (int k = 0; k < 19; ++k) {
        const mysqlFieldClass* f = load.schema->forColumn(k);
        ASSERT_NE(f, nullptr);
        SCOPED_TRACE(expect[k].name);
        EXPECT_EQ(f->name, QString::fromUtf8(expect[k].name));
        EXPECT_EQ(f->type, QString::fromLatin1(expect[k].type));
        EXPECT_EQ(f->isnumeric, expect[k].numeric);
        EXPECT_EQ(f->rjustified, expect[k].rjust);
        EXPECT_EQ(f->canbenull, expect[k].nullable);
        EXPECT_EQ(f->defaultvalue, QString::fromLatin1(expect[k].def));
        // 18 x 125 = 2250 is far past 836, so the fixed width applies.
        EXPECT_EQ(f->width, 125) << "19 fields do not fit 836 pixels";
        EXPECT_EQ(load.fieldTypes[k], f->type);
    }
    EXPECT_TRUE(load.schema->forColumn(0)->isautoincrement);
    EXPECT_TRUE(load.schema->forColumn(0)->isprimary);
    EXPECT_TRUE(load.schema->forColumn(2)->isprimary);
    // For an enum the length member holds the raw list between the parentheses, quotes included.
    EXPECT_EQ(load.schema->forColumn(17)->length, "'a','b'");
    // MariaDB lists "smallint(5) unsigned": the flag is looked for only in a Type without "(".
    EXPECT_EQ(load.schema->forColumn(4)->length, "5");
    EXPECT_FALSE(load.schema->forColumn(4)->isunsigned);
    // Names are looked up without regard to letter case.
    EXPECT_EQ(load.schema->columnOf("NA`ME"), 1);
    EXPECT_EQ(load.columnwidths.split(',').size(), 19);
    ASSERT_EQ(load.columns.size(), 19u);
    // The grid's own column objects are numbered like forColumn, from 0 without a placeholder:
    // entry 6 is the decimal field de and entry 18 is the last one, bt.
    EXPECT_TRUE(load.columns[0]->isprimarykey && load.columns[0]->isautoincrement);
    EXPECT_TRUE(load.columns[6]->rjustified);
    EXPECT_EQ(load.columns[6]->type, "decimal");
    EXPECT_EQ(load.columns[18]->widthactual, 125);
}

TEST(FieldSchema, FailedStatementKeepsTheServerText) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    FieldSchemaLoad load = loadFieldSchema(db, "no_such_table", 836);
    EXPECT_FALSE(load.ok);
    // Compares a fragment, as the server's full message also holds the database name, which
    // belongs to the scratch database.
    EXPECT_TRUE(load.errorText.contains("doesn't exist")) << load.errorText.toStdString();
    EXPECT_FALSE(load.hasFields());

    scratch.exec("CREATE TABLE plain (a INT, b TEXT)");
    load = loadFieldSchema(db, "plain", 836);
    ASSERT_TRUE(load.ok);
    EXPECT_EQ(load.contentprimkeyname, "") << "no primary key";
    EXPECT_EQ(load.contentprimcolumn, "");
    // With two fields 1 x 125 fits, so each gets 836 / 2 = 418.
    EXPECT_EQ(load.columnwidth, 418);
}
