// Writing content rows back: the statements (names and values quoted, plain numbers bare, the
// key of the row), and their effect on the sandbox server: an update changes the typed columns
// of the one row its key finds and leaves every other byte alone, a row that has gone or a value
// the server refuses leaves the edit standing, a new row is inserted in strict mode and read back
// by the key the server gave it, and a summary row is never sent.
#include "content/contentgrid.h"
#include "content/contentselect.h"
#include "content/fieldschema.h"
#include "content/rowwriteback.h"
#include "content/rowwriter.h"
#include "support/fakequote.h"
#include "support/coreapp.h"
#include "platform/encodings.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace varo;
using varo::test::ScratchDatabase;
using varo::test::fakeQuote;

namespace {

FieldSchemaClass schemaOf(std::initializer_list<std::pair<const char*, const char*>> fields) {
    FieldSchemaClass s;
    for (const auto& [name, type] : fields) {
        mysqlFieldClass f = fieldFromShowFieldsRow(QString::fromUtf8(name), QString::fromUtf8(type), "NO", "", "", "");
        s.idxfield.push_back(f);
    }
    // Leaves out the placeholder in slot 0: three fields make four slots and a fieldcount of 3.
    s.fieldcount = int(s.idxfield.size()) - 1;
    return s;
}

} // namespace

// ---- Statements -------------------------------------------------------------------------------------

TEST(WriteBackStatements, KeyConditionQuotesNamesAndValuesAndKeepsNumbersExact) {
    // The field types decide the form of a value in the condition: bigint and decimal values may
    // stand bare, varchar values are quoted.
    const FieldSchemaClass schema = schemaOf({{"id", "bigint(20)"}, {"na`me", "varchar(20)"}, {"d", "decimal(30,10)"}});
    // Names and values are parallel lists. 9007199254740993 is 2^53 + 1, which a double cannot
    // hold; a key that passed through one would come out as ...992 and name another row. The bytes
    // therefore have to reach the statement unchanged.
    RowKey key{{"id", "na`me", "d"}, {QByteArray("9007199254740993"), QByteArray("O'Brien\\"), QByteArray("3.14159")}};
    EXPECT_EQ(keyCondition(fakeQuote, key, &schema),
              QByteArray("`id` = 9007199254740993 AND `na``me` = 'O\\'Brien\\\\' AND `d` = 3.14159"));
    // A numeric field's value that is no plain number is quoted, never left bare.
    key.values[0] = QByteArray("1 OR 1=1");
    EXPECT_TRUE(keyCondition(fakeQuote, key, &schema).startsWith("`id` = '1 OR 1=1' AND"));
    // A missing value stands for NULL. It needs IS NULL, because a comparison with = NULL is true
    // for no row.
    key.values[1] = std::nullopt;
    EXPECT_TRUE(keyCondition(fakeQuote, key, &schema).contains("`na``me` IS NULL"));
    // Without all its values a key finds nothing, so no statement is built.
    key.values.pop_back();
    EXPECT_TRUE(keyCondition(fakeQuote, key, &schema).isEmpty());
    // The key now has three names and two values. Even with a proper change to write, an
    // incomplete key must give an empty statement; an UPDATE without its full condition could
    // change some other row.
    EXPECT_TRUE(updateRowStatement(fakeQuote, "t", {{"id", QByteArray("1")}}, key, &schema).isEmpty());
    EXPECT_TRUE(deleteRowStatement(fakeQuote, "t", key, &schema).isEmpty());
}

TEST(WriteBackStatements, UpdateNamesOnlyTheChangedColumnsOfOneRow) {
    const FieldSchemaClass schema = schemaOf({{"id", "int(11)"}, {"v", "varchar(10)"}, {"n", "int(11)"}});
    const RowKey key{{"id"}, {QByteArray("7")}};
    // An empty byte array and a missing value are different edits: the first writes '' and the
    // second writes NULL. The column id was not changed, so it appears in the condition but not in
    // the SET list.
    EXPECT_EQ(updateRowStatement(fakeQuote, "my table", {{"v", QByteArray("")}, {"n", std::nullopt}}, key, &schema),
              QByteArray("UPDATE `my table` SET `v` = '', `n` = NULL WHERE `id` = 7 LIMIT 1"));
    EXPECT_EQ(deleteRowStatement(fakeQuote, "t`x", key, &schema), QByteArray("DELETE FROM `t``x` WHERE `id` = 7 LIMIT 1"));
    // The written column "ID" replaces the key value of "id" whatever the letter case, turning 7
    // into 8. The column v is not part of the key, so the result still has one value.
    const RowKey after = keyAfterUpdate(key, {{"ID", QByteArray("8")}, {"v", QByteArray("x")}});
    ASSERT_EQ(after.values.size(), 1u);
    EXPECT_EQ(*after.values[0], QByteArray("8"));
}

TEST(WriteBackStatements, PlainNumbers) {
    // A sign, a leading or trailing point and a signed exponent are accepted, as long as there is
    // at least one digit.
    for (const char* yes : {"0", "-12", "+3.5", "9007199254740993", ".5", "5.", "1e10", "-2.5E-3"})
        EXPECT_TRUE(isPlainNumber(QByteArrayView(yes))) << yes;
    // The whole text must be a number: blanks, hexadecimal, a decimal comma, an exponent without
    // digits or anything after the digits rules it out. The key condition quotes a numeric field's
    // value that fails this test.
    for (const char* no : {"", "-", ".", "1e", "1 ", " 1", "0x10", "1,5", "1;drop", "NaN", "inf", "1e+"})
        EXPECT_FALSE(isPlainNumber(QByteArrayView(no))) << no;
}

// Each cell of a new row is left out, sent as a value, sent as a bare expression or sent as NULL.
// The table shows that the field's type, its default, its auto-increment flag and whether the user
// typed the cell all take part in the choice.
TEST(WriteBackStatements, InsertChoicePerCell) {
    auto field = [](const char* type, bool canbenull, const char* def, const char* extra = "") {
        return fieldFromShowFieldsRow("c", type, canbenull ? "YES" : "NO", "", def, extra);
    };
    const mysqlFieldClass autoinc = field("int(11)", false, "", "auto_increment");
    const mysqlFieldClass ts = field("timestamp", false, "current_timestamp()");
    const mysqlFieldClass date = field("date", true, "curdate()");
    const mysqlFieldClass textNotNull = field("text", false, "");
    const mysqlFieldClass intNotNull = field("int(11)", false, "");
    // The empty default of a nullable field becomes the text "NULL". A cell reading "NULL" thus
    // equals the default and is left out, whereas "null" in the field plain differs in letter case
    // and is sent as an explicit NULL. Both end as NULL here, but for a field with another
    // default, such as withDefault, the difference matters.
    const mysqlFieldClass intNull = field("int(11)", true, "");
    const mysqlFieldClass withDefault = field("varchar(10)", false, "abc");
    const mysqlFieldClass plain = field("varchar(10)", true, "");
    struct Case {
        const mysqlFieldClass* field;
        bool typed;
        const char* text;
        InsertChoice expected;
    } cases[] = {
        {&autoinc, true, "", InsertChoice::Omit},
        {&autoinc, true, "NULL", InsertChoice::Omit},
        {&autoinc, true, "42", InsertChoice::Value},        // a number the user chose
        {&autoinc, false, "", InsertChoice::Omit},          // a duplicated row's number would clash
        {&ts, true, "current_timestamp()", InsertChoice::Omit},  // the default the add command filled in
        {&ts, true, "CURRENT_TIMESTAMP", InsertChoice::Expression},
        {&ts, true, "now()", InsertChoice::Expression},
        {&ts, true, "2024-01-02 03:04:05", InsertChoice::Value},
        {&date, true, "curdate()", InsertChoice::Omit},
        {&date, true, "current_date", InsertChoice::Expression},
        {&date, true, "now(); drop table t", InsertChoice::Value},
        {&textNotNull, true, "", InsertChoice::Value},      // strict mode refuses to leave it out
        {&intNotNull, true, "", InsertChoice::Omit},
        {&intNull, true, "NULL", InsertChoice::Omit},       // its default text: the server's NULL
        {&intNull, true, "", InsertChoice::Omit},
        {&plain, true, "null", InsertChoice::Null},
        {&withDefault, true, "abc", InsertChoice::Omit},
        {&withDefault, true, "ABC", InsertChoice::Value},   // not the default: letter case counts
        {&withDefault, true, "null", InsertChoice::Null},
        {&withDefault, true, " NULL", InsertChoice::Value},
        {&plain, true, "current_timestamp", InsertChoice::Value},  // only a date or time field takes it
        {&plain, false, "", InsertChoice::Value},           // a copied value
    };
    for (const Case& c : cases) {
        NewRowCell cell;
        cell.name = "c";
        cell.field = c.field;
        cell.typed = c.typed;
        cell.text = QString::fromUtf8(c.text);
        // Text and bytes carry the same content, so the outcome depends on the field and the typed
        // flag and not on a mismatch between the two.
        cell.bytes = QByteArray(c.text);
        EXPECT_EQ(insertChoice(cell), c.expected) << c.field->type.toStdString() << " '" << c.text << "'";
    }
}

// Takes the bare list as well as the full enum(...) or set(...) text. A doubled quote stands for
// one quote and a doubled backslash for one backslash, while commas and parentheses inside quotes
// belong to the value. A list that does not close properly gives no value at all, not the part
// read so far.
TEST(WriteBackStatements, EnumValuesAreTheValuesThemselves) {
    struct Case {
        const char* text;
        std::optional<QStringList> expected;
    } cases[] = {
        {"'a','b','c'", QStringList{"a", "b", "c"}},
        {"'only'", QStringList{"only"}},
        {"enum('it''s','b,c','x)y','back\\\\slash')", QStringList{"it's", "b,c", "x)y", "back\\slash"}},
        {"set('a', 'b')", QStringList{"a", "b"}},
        {"'x", std::nullopt},              // the field record's list cut at a ")" inside a value
        {"'a','b", std::nullopt},
        {"enum('a'", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(enumValues(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// ---- Against the server ------------------------------------------------------------------------------

namespace {

// GoogleTest builds a new fixture object for every test, so each starts with its own scratch
// database, connection and empty grid. The key names and key positions that load() finds are kept
// beside the grid, because the write functions take them as separate arguments.
class WriteBack : public ::testing::Test {
protected:
    void SetUp() override {
        varo::test::coreApp();
        db = scratch.connect();
    }

    // The table shown in the grid as the content page loads it.
    void load(const QString& table) {
        const FieldSchemaLoad schema = loadFieldSchema(db, table, 836);
        // A failed ASSERT in a helper leaves the helper alone; the calling test continues. That is
        // why many tests check the row number before they use it.
        ASSERT_TRUE(schema.ok) << schema.errorText.toStdString();
        // The columns are set up before the rows are filled in, and the key names and positions
        // come from the same schema load, so they match the column numbers of this grid.
        setUpGridColumns(grid, schema);
        primkeyname = schema.contentprimkeyname;
        primcolumn = schema.contentprimcolumn;
        // The select takes its column list from the schema. If the table had an invisible column,
        // a star would skip it and the columns after it would no longer line up with the schema.
        const Outcome o =
            db->runStoredBytes(QByteArrayView(contentSelect(table, {}, {}, {}, QByteArrayView(selectList(schema.schema.get())))));
        ASSERT_TRUE(o.ok && o.records) << o.errorText.toStdString();
        ContentResult result;
        result.ok = true;
        result.fields = o.records->fields();
        result.rows = o.records->shareRows();
        fillGrid(grid, result);
    }
    // Looks at the first key column only and returns the first match, or -1. For a composite key
    // this can be the wrong row, and a table without a key has no column to look at.
    int rowOf(const QString& keyText) const {
        const int keyColumn = keyColumns(primcolumn).at(0);
        for (int r = 0; r < grid.listcount(); ++r)
            if (grid.cell(r, keyColumn) == keyText) return r;
        return -1;
    }
    int columnOf(const QString& name) const { return grid.myfieldschema->columnOf(name); }
    // The row whose column v reads text, or -1.
    int rowWhereV(const QString& text) const {
        for (int r = 0; r < grid.listcount(); ++r)
            if (grid.cell(r, columnOf("v")) == text) return r;
        return -1;
    }
    // What the user does: types into cells of a row, which marks their columns edited.
    void type(int row, const QString& column, const QString& text) {
        const int c = columnOf(column);
        grid.setcell(row, c, text);
        // The search starts at index 1 because slot 0 of the list is a placeholder; a 0 there
        // could otherwise pass for an edit of column 0 and leave it unmarked. Typing twice into
        // one column adds it once.
        if (grid.dirtycols.indexOf(c, 1) < 0) grid.dirtycols.append(c);
    }
    RowKey keyOf(int row) const {
        const CapturedKey k = capturekey(grid, row, primkeyname, primcolumn);
        // EXPECT and not ASSERT, since an ASSERT cannot be used in a function that returns a
        // value. After a failure the returned key may be unusable.
        EXPECT_TRUE(k.ok);
        return k.key;
    }
    // Every column of the rows the condition finds, as hexadecimal bytes (NULL as "NULL"), read
    // on a connection of its own.
    std::vector<QStringList> hexRows(const QString& table, const QString& where) const {
        ServerPtr other = scratch.connect();
        // SHOW FIELDS lists the columns in table order, so position k of a returned row is column
        // k of the grid, and callers can index by columnOf.
        const Outcome fields = other->run("SHOW FIELDS FROM " + QString::fromUtf8(quoteIdentifier(table)));
        QStringList expressions;
        for (qsizetype r = 0; r < fields.records->RecordCount(); ++r) {
            const QString name = QString::fromUtf8(quoteIdentifier(fields.records->rows().cell(r, 0)));
            // The cast makes HEX work on the characters of a number too: the integer 12 gives
            // "3132", where HEX(12) would give "C". NULL becomes a word that is no hexadecimal
            // text, which keeps it apart from an empty string.
            expressions << QStringLiteral("IFNULL(HEX(CAST(%1 AS BINARY)), 'NULL')").arg(name);
        }
        const Outcome o = other->run("SELECT " + expressions.join(",") + " FROM " + QString::fromUtf8(quoteIdentifier(table)) +
                                     " WHERE " + where);
        std::vector<QStringList> rows;
        for (qsizetype r = 0; r < o.records->RecordCount(); ++r) {
            QStringList row;
            for (int c = 0; c < o.records->FieldCount(); ++c) row << QString::fromUtf8(o.records->rows().cell(r, c));
            rows.push_back(row);
        }
        return rows;
    }
    QString stored(const QString& sql) const {
        const Outcome o = scratch.connect()->run(sql);
        if (!o.ok || !o.records || o.records->RecordCount() == 0) return QStringLiteral("<none>");
        return o.records->rows().isNull(0, 0) ? QStringLiteral("<null>") : QString::fromUtf8(o.records->rows().cell(0, 0));
    }

    ScratchDatabase scratch;
    // Declared after scratch and therefore destroyed before it: the fixture lets go of its
    // connection before the scratch database is torn down.
    ServerPtr db;
    listboxcanvasData grid;
    QString primkeyname, primcolumn;
};

} // namespace

TEST_F(WriteBack, UpdateOfEachTypeLeavesEveryOtherByteAlone) {
    scratch.exec("CREATE TABLE t (id BIGINT PRIMARY KEY, d DECIMAL(20,10), big BIGINT UNSIGNED, n INT NULL, "
                 "f DOUBLE, txt LONGTEXT, bin VARBINARY(8), lat VARCHAR(10) CHARACTER SET latin1, "
                 "dt DATETIME(6), ts TIMESTAMP NULL, e ENUM('a','it''s','b'), j VARCHAR(20), "
                 "v VARCHAR(20)) ENGINE=InnoDB");
    // The two ids are 2^53 + 1 and 2^53, which are the same number once turned into a double. The
    // other values are ones that a trip through text or floating point could damage: a 64-bit
    // maximum, 200,000 characters of text, bytes with a zero among them, microseconds, a latin1
    // accent and a four-byte character.
    scratch.exec("INSERT INTO t VALUES (9007199254740993, 3.14159, 18446744073709551615, NULL, 0.1, "
                 "REPEAT('long text ', 20000), 0x00FF80, 'caf\xc3\xa9', '2024-02-29 23:59:59.123456', NULL, "
                 "'it''s', 'emoji \xf0\x9f\x98\x80', 'x'), "
                 "(9007199254740992, 1, 1, 1, 1, 'b', 0x01, 'b', '2000-01-01', NULL, 'a', 'b', 'b')");
    const QString rowWhere = "id = 9007199254740993";
    const QString otherWhere = "id = 9007199254740992";
    struct Case {
        const char* column;
        const char* typed;
        const char* stored;  // what the column holds afterwards, when the test knows it exactly
    } cases[] = {
        {"d", "2.5", "2.5000000000"},
        {"big", "18446744073709551614", "18446744073709551614"},
        {"n", "12", "12"},
        {"f", "1e300", nullptr},
        {"txt", "short", "short"},
        {"lat", "na\xc3\xafve", "na\xefve"},
        {"dt", "1999-12-31 00:00:00", "1999-12-31 00:00:00.000000"},
        {"e", "b", "b"},
        {"j", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"v", "O'Brien \\ `x`", "O'Brien \\ `x`"},
        {"v", "", ""},
        {"v", "NULL", "NULL"},  // the four letters: an update writes what was typed
    };
    // The table is loaded again for every case, because the case before has changed the row, and
    // the bytes to compare with are taken just before the edit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        load("t");
        const std::vector<QStringList> before = hexRows("t", rowWhere);
        const std::vector<QStringList> otherBefore = hexRows("t", otherWhere);
        const int row = rowOf("9007199254740993");
        ASSERT_GE(row, 0);
        // Captured before the cell is typed into, as the real grid does on entering a row.
        const RowKey key = keyOf(row);
        type(row, c.column, QString::fromUtf8(c.typed));
        const RowWriteOutcome o = updatecontentrow(*db, grid, row, "t", key);
        ASSERT_EQ(o.status, RowWriteOutcome::Written) << o.message.toStdString();
        EXPECT_TRUE(o.reread);
        const std::vector<QStringList> after = hexRows("t", rowWhere);
        ASSERT_EQ(after.size(), 1u);
        const int changed = columnOf(c.column);
        for (int k = 0; k < after[0].size(); ++k) {
            if (k == changed) {
                // HEX returns capitals, hence toUpper. The expected string holds the column's own
                // bytes, so in the latin1 column the typed two-byte letter is stored as the single
                // byte EF. The DOUBLE case gives no exact text and checks just the other columns.
                if (c.stored) { EXPECT_EQ(after[0][k], QString::fromLatin1(QByteArray(c.stored).toHex().toUpper())); }
            } else {
                EXPECT_EQ(after[0][k], before[0][k]) << "column " << k << " changed";
            }
        }
        // Had the key lost precision on the way, the row with id 2^53 would have been hit instead.
        EXPECT_EQ(hexRows("t", otherWhere), otherBefore) << "the neighbouring key 2^53 was touched";
        // The grid shows what the server stored, as the server's bytes.
        EXPECT_EQ(grid.cellvalue(row, changed).kind, CellMatrix::Kind::Server);
        EXPECT_TRUE(grid.cellisnull(row, columnOf("ts"))) << "a NULL read back stays NULL";
        // Clears the edit marks, so the next case writes its own column and not this one as well.
        grid.dirtycols.redim(0);
    }
}

TEST_F(WriteBack, RowDeletedElsewhereIsNotWrittenAndTheEditStays) {
    scratch.exec("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(10))");
    scratch.exec("INSERT INTO t VALUES (1, 'one'), (2, 'two')");
    load("t");
    const int row = rowOf("1");
    const RowKey key = keyOf(row);
    type(row, "v", "typed");
    // Deletes the row while the grid still shows it, so the captured key finds nothing.
    scratch.exec("DELETE FROM t WHERE id = 1");
    const RowWriteOutcome o = updatecontentrow(*db, grid, row, "t", key);
    EXPECT_EQ(o.status, RowWriteOutcome::NotFound);
    EXPECT_FALSE(o.done());
    EXPECT_FALSE(o.message.isEmpty());
    // The typed text has to survive, as it is the one place where the user's work still exists.
    EXPECT_EQ(grid.cell(row, columnOf("v")), "typed");
    EXPECT_EQ(stored("SELECT v FROM t WHERE id = 2"), "two");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM t"), "1");
}

TEST_F(WriteBack, RefusedValueSaysWhyAndKeepsTheText) {
    scratch.exec("CREATE TABLE t (id INT PRIMARY KEY, n INT)");
    scratch.exec("INSERT INTO t VALUES (1, 5)");
    load("t");
    const RowKey key = keyOf(0);
    type(0, "n", "many");
    const RowWriteOutcome o = updatecontentrow(*db, grid, 0, "t", key);
    EXPECT_EQ(o.status, RowWriteOutcome::Refused);
    // The message is the server's own. It depends on strict mode: without it MySQL stores 0 for
    // such a text and gives a mere warning, and the update would count as written.
    EXPECT_TRUE(o.message.contains("Incorrect integer value")) << o.message.toStdString();
    EXPECT_EQ(grid.cell(0, columnOf("n")), "many");
    EXPECT_EQ(stored("SELECT n FROM t"), "5");
}

TEST_F(WriteBack, EditedKeyIsFoundByItsOldValueAndThenByItsNewOne) {
    scratch.exec("CREATE TABLE t (code VARCHAR(10) PRIMARY KEY, v VARCHAR(10))");
    scratch.exec("INSERT INTO t VALUES ('A1', 'x'), ('B2', 'y')");
    load("t");
    const int row = rowOf("A1");
    const RowKey key = keyOf(row);  // taken when the row was entered
    type(row, "code", "Z9");
    type(row, "v", "changed");
    // The condition uses the old key A1 while the SET list writes Z9. The read-back afterwards has
    // to look for Z9, since A1 no longer exists, and reread shows that it found the row.
    RowWriteOutcome o = updatecontentrow(*db, grid, row, "t", key);
    ASSERT_EQ(o.status, RowWriteOutcome::Written);
    EXPECT_TRUE(o.reread);
    EXPECT_EQ(stored("SELECT v FROM t WHERE code = 'Z9'"), "changed");
    EXPECT_EQ(stored("SELECT v FROM t WHERE code = 'B2'"), "y");
    // The next edit of the row finds it by the key it has now.
    grid.dirtycols.redim(0);
    type(row, "v", "again");
    // Passes the key that the first write returned. The old key would give NotFound here. The
    // argument is used before the new outcome replaces o.
    o = updatecontentrow(*db, grid, row, "t", o.key);
    EXPECT_EQ(o.status, RowWriteOutcome::Written);
    EXPECT_EQ(stored("SELECT v FROM t WHERE code = 'Z9'"), "again");
}

TEST_F(WriteBack, BitKeysFindTheirRows) {
    // A BIT column compared with a quoted string finds nothing (the string is read as a number).
    scratch.exec("CREATE TABLE btk (k BIT(8), k2 BIT(12), v INT, PRIMARY KEY (k, k2))");
    // b'101000000001' is hexadecimal A01, a value of two bytes, and the third row has a key part
    // of zero. Both have to be written as numbers of the right size for the condition to match.
    scratch.exec("INSERT INTO btk VALUES (b'1', b'101000000001', 1), (b'10', b'1', 2), (b'11111111', b'0', 3)");
    load("btk");
    // The row is found through v, because the key columns hold raw bit bytes and no readable
    // digits.
    const int row = rowWhereV("1");
    ASSERT_GE(row, 0);
    type(row, "v", "9");
    const RowWriteOutcome o = updatecontentrow(*db, grid, row, "btk", keyOf(row));
    ASSERT_EQ(o.status, RowWriteOutcome::Written) << o.message.toStdString() << " " << o.statement.toStdString();
    EXPECT_TRUE(o.reread);
    EXPECT_EQ(stored("SELECT GROUP_CONCAT(CONCAT(HEX(k), '/', HEX(k2), '=', v) ORDER BY k) FROM btk"), "1/A01=9,2/1=2,FF/0=3");
    // Deletes the row FF/0, which checks that a key part made of zero bytes is neither dropped nor
    // taken for NULL.
    const RowWriteOutcome gone = deletecontentrow(*db, grid, rowWhereV("3"), "btk", primkeyname, primcolumn);
    EXPECT_EQ(gone.status, RowWriteOutcome::Written) << gone.message.toStdString();
    EXPECT_EQ(stored("SELECT GROUP_CONCAT(HEX(k) ORDER BY k) FROM btk"), "1,2");
}

TEST_F(WriteBack, KeyThatHoldsANullFindsItsRow) {
    // A unique key over a nullable column identifies the rows here; NULL is found by IS NULL.
    scratch.exec("CREATE TABLE nk (a INT NOT NULL, b VARCHAR(10) NULL, v VARCHAR(10), UNIQUE KEY ab (a, b))");
    scratch.exec("INSERT INTO nk VALUES (1, NULL, 'one'), (1, 'x', 'two'), (2, NULL, 'three')");
    load("nk");
    // load() finds no primary key in this table, so the test names the two columns of the unique
    // key itself, with their positions in the same order.
    primkeyname = "a,b";
    primcolumn = QString("%1,%2").arg(columnOf("a")).arg(columnOf("b"));
    const int row = rowWhereV("one");
    ASSERT_GE(row, 0);
    const RowKey key = keyOf(row);
    // The NULL must arrive as a missing value, not as an empty string, or the condition would
    // compare b with ''.
    ASSERT_FALSE(key.values.at(1).has_value());
    type(row, "v", "uno");
    const RowWriteOutcome o = updatecontentrow(*db, grid, row, "nk", key);
    ASSERT_EQ(o.status, RowWriteOutcome::Written) << o.message.toStdString();
    EXPECT_TRUE(o.reread);
    // The row (1, 'x') shares the value of a with the edited row and must keep "two". "two" sorts
    // before "uno", which gives the order of the first two entries.
    EXPECT_EQ(stored("SELECT GROUP_CONCAT(CONCAT_WS('/', a, IFNULL(b, 'null'), v) ORDER BY a, v) FROM nk"),
              "1/x/two,1/null/uno,2/null/three");
    const RowWriteOutcome gone = deletecontentrow(*db, grid, rowWhereV("three"), "nk", primkeyname, primcolumn);
    EXPECT_EQ(gone.status, RowWriteOutcome::Written) << gone.message.toStdString();
    EXPECT_EQ(stored("SELECT GROUP_CONCAT(v ORDER BY v) FROM nk"), "two,uno");
}

TEST_F(WriteBack, CompositeKeyWithHostileNamesAndValues) {
    scratch.exec("CREATE TABLE `odd ``name'` (`k 1` INT, `k'2` VARCHAR(20), `v\"` VARCHAR(40), "
                 "PRIMARY KEY (`k'2`, `k 1`))");
    scratch.exec("INSERT INTO `odd ``name'` VALUES (1, 'O''Brien\\\\', 'a'), (1, 'other', 'b'), (2, 'O''Brien\\\\', 'c')");
    const QString table = "odd `name'";
    load(table);
    // The names come in column order, although the PRIMARY KEY clause lists them the other way
    // round.
    EXPECT_EQ(primkeyname, "k 1,k'2");
    int row = -1;
    // Compares both key parts, as rowOf would stop at the first row whose k 1 matches.
    for (int r = 0; r < grid.listcount(); ++r)
        if (grid.cell(r, columnOf("k 1")) == "1" && grid.cell(r, columnOf("k'2")) == "O'Brien\\") row = r;
    ASSERT_GE(row, 0);
    const RowKey key = keyOf(row);
    // Quotes, a parenthesis, a semicolon and a comment sign in one value: it has to be stored
    // letter for letter and not end the string early.
    type(row, "v\"", "'); DROP TABLE x; --");
    const RowWriteOutcome o = updatecontentrow(*db, grid, row, table, key);
    ASSERT_EQ(o.status, RowWriteOutcome::Written) << o.message.toStdString();
    EXPECT_EQ(stored("SELECT `v\"` FROM `odd ``name'` WHERE `k 1` = 1 AND `k'2` = 'O''Brien\\\\'"), "'); DROP TABLE x; --");
    EXPECT_EQ(stored("SELECT GROUP_CONCAT(`v\"` ORDER BY `v\"`) FROM `odd ``name'` WHERE `v\"` IN ('b','c')"), "b,c");

    // The edit did not touch the key columns, so the same grid row still identifies the row to
    // delete.
    const RowWriteOutcome d = deletecontentrow(*db, grid, row, table, primkeyname, primcolumn);
    EXPECT_EQ(d.status, RowWriteOutcome::Written) << d.message.toStdString();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM `odd ``name'`"), "2");
}

TEST_F(WriteBack, DeleteThatMatchesNothingOrIsRefusedSaysSo) {
    scratch.exec("CREATE TABLE p (id INT PRIMARY KEY) ENGINE=InnoDB");
    // Both tables name InnoDB because the engine has to enforce the foreign key for the second
    // delete to be refused.
    scratch.exec("CREATE TABLE c (id INT PRIMARY KEY, p INT, FOREIGN KEY (p) REFERENCES p(id)) ENGINE=InnoDB");
    scratch.exec("INSERT INTO p VALUES (1), (2)");
    scratch.exec("INSERT INTO c VALUES (10, 1)");
    load("p");
    scratch.exec("DELETE FROM p WHERE id = 2");
    // Row 2 is still in the grid but already gone from the table. A delete that removes nothing
    // must be told apart from one that worked.
    RowWriteOutcome o = deletecontentrow(*db, grid, rowOf("2"), "p", primkeyname, primcolumn);
    EXPECT_EQ(o.status, RowWriteOutcome::NotFound);
    EXPECT_FALSE(o.message.isEmpty());
    o = deletecontentrow(*db, grid, rowOf("1"), "p", primkeyname, primcolumn);
    EXPECT_EQ(o.status, RowWriteOutcome::Refused);
    EXPECT_TRUE(o.message.contains("foreign key constraint")) << o.message.toStdString();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM p"), "1");
}

TEST_F(WriteBack, TableWithoutPrimaryKeyIsNeverWritten) {
    scratch.exec("CREATE TABLE t (a INT, b INT)");
    // Two identical rows: no condition could tell them apart, so a write to "the" row has no
    // meaning here.
    scratch.exec("INSERT INTO t VALUES (1, 1), (1, 1)");
    load("t");
    EXPECT_TRUE(primkeyname.isEmpty());
    type(0, "b", "5");
    RowWriteOutcome o = updatecontentrow(*db, grid, 0, "t", RowKey{});
    EXPECT_EQ(o.status, RowWriteOutcome::NoPrimaryKey);
    EXPECT_EQ(o.message, kNoPrimaryKeyMessage);
    // An empty statement shows that nothing was built, not merely that the server turned it down.
    EXPECT_TRUE(o.statement.isEmpty());
    o = deletecontentrow(*db, grid, 0, "t", primkeyname, primcolumn);
    EXPECT_EQ(o.status, RowWriteOutcome::NoPrimaryKey);
    // 1 + 1 = 2 means that both rows are untouched; one changed row would give 5 + 1 = 6.
    EXPECT_EQ(stored("SELECT SUM(b) FROM t"), "2");
}

TEST_F(WriteBack, SummaryRowIsNeverSentOrUsedAsAKey) {
    scratch.exec("CREATE TABLE t (id INT PRIMARY KEY, n INT)");
    scratch.exec("INSERT INTO t VALUES (1, 5), (2, 7)");
    load("t");
    // What the Total command does: a row under the loaded ones, marked.
    const int sum = grid.listcount();
    grid.redimcell(sum, grid.columncount);
    grid.lastindex = sum - 1;
    // addrow supplies the text of column 0, and the following setcell fills column 1. The mark set
    // afterwards is what makes the row a summary row, not its text.
    grid.addrow("Total");
    grid.setcell(sum, 1, "12");
    grid.setsummaryrow(sum);
    grid.setcell(sum, 0, "1");  // even a text equal to a real key
    type(sum, "n", "99");
    EXPECT_FALSE(capturekey(grid, sum, primkeyname, primcolumn).ok);
    // All three calls run while the list is being built, before the first check. The update is
    // given a complete key of a real row, so it is the mark that must stop it and not a missing
    // key.
    for (const RowWriteOutcome& o : {updatecontentrow(*db, grid, sum, "t", RowKey{{"id"}, {QByteArray("1")}}),
                                     insertcontentrow(*db, grid, sum, "t", primkeyname, true),
                                     deletecontentrow(*db, grid, sum, "t", primkeyname, primcolumn)}) {
        EXPECT_EQ(o.status, RowWriteOutcome::NothingToWrite);
        EXPECT_TRUE(o.statement.isEmpty());
    }
    EXPECT_EQ(stored("SELECT GROUP_CONCAT(n ORDER BY id) FROM t"), "5,7");
    // The mark goes with the row: a sort that moves it, and a reload that replaces the rows.
    grid.sortRecordsetDesc(0, true);
    int marked = -1;
    for (int r = 0; r < grid.listcount(); ++r)
        if (grid.issummaryrow(r)) marked = r;
    // The sort may place the row anywhere, so the test looks for the mark and then checks that the
    // typed 99 is still on that row, which proves that mark and cells moved together.
    EXPECT_NE(marked, -1);
    EXPECT_EQ(grid.cell(marked, 1), "99");
    load("t");
    for (int r = 0; r < grid.listcount(); ++r) EXPECT_FALSE(grid.issummaryrow(r));
}

// Whatever the text encoding: a cell shows the stored bytes read in it, a typed value is stored as
// that text in the column's own set, the key finds exactly the row read, and the cells nobody
// typed into keep their bytes; on a latin1 table and a utf8mb4 one.
TEST_F(WriteBack, EachEncodingOnLatin1AndUtf8Tables) {
    struct Case {
        const char* table;
        const char* encoding;
        const char* key;    // hex of the row's key
        const char* shows;  // its key's text in the grid, UTF-8
        const char* typed;  // UTF-8
        const char* hex;    // what the typed column holds afterwards
    } cases[] = {
        {"lat", "ISO Latin 1", "636166E9", "caf\xc3\xa9", "th\xc3\xa9", "7468E9"},
        {"lat", "UTF8", "636166E9", "caf\xef\xbf\xbd", "th\xc3\xa9", "7468E9"},
        {"lat", "Win Latin 1", "636166E9", "caf\xc3\xa9", "\xe2\x82\xac", "80"},
        {"lat", "Win Cyrillic", "636166E9", "caf\xd0\xb9", "th\xc3\xa9", "7468E9"},
        {"uni", "UTF8", "F09F9880206E61C3AF7665", "\xf0\x9f\x98\x80 na\xc3\xafve", "th\xc3\xa9", "7468C3A9"},
        {"uni", "ISO Latin 1", "F09F9880206E61C3AF7665", "\xc3\xb0\xc2\x9f\xc2\x98\xc2\x80 na\xc3\x83\xc2\xafve",
         "th\xc3\xa9", "7468C3A9"},
        {"uni", "ISO Latin 1", "F09F9880206E61C3AF7665", "\xc3\xb0\xc2\x9f\xc2\x98\xc2\x80 na\xc3\x83\xc2\xafve",
         "\xf0\x9f\x98\x80", "F09F9880"},
        {"uni", "Win Greek", "636166C3A9", "caf\xce\x93\xc2\xa9", "\xce\xa9", "CEA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " under " + c.encoding + ", typed " + c.typed);
        // Both tables are built anew for each case, because the case ends by deleting the row it
        // worked on.
        scratch.exec("DROP TABLE IF EXISTS lat, uni");
        scratch.exec("CREATE TABLE lat (k VARCHAR(10) CHARACTER SET latin1 PRIMARY KEY, v VARCHAR(20) CHARACTER SET latin1, "
                     "keep VARCHAR(20) CHARACTER SET latin1)");
        scratch.exec("INSERT INTO lat VALUES (X'636166E9', 'x', X'E920686572'), ('plain', 'y', X'E9')");
        scratch.exec("CREATE TABLE uni (k VARCHAR(30) CHARACTER SET utf8mb4 PRIMARY KEY, "
                     "v VARCHAR(20) CHARACTER SET utf8mb4, keep VARCHAR(20) CHARACTER SET utf8mb4)");
        scratch.exec("INSERT INTO uni VALUES (X'F09F9880206E61C3AF7665', 'x', X'C3A920F09F9880'), "
                     "(X'636166C3A9', 'y', X'C3A9')");
        load(c.table);
        // Set after the load: the cells keep the server's bytes, and the encoding decides how
        // showncell reads them. The byte E9 shows as an accented e in ISO Latin 1, as a Cyrillic
        // letter in Win Cyrillic and as the replacement character in UTF8.
        grid.textencoding = encodingByName(QString::fromLatin1(c.encoding));
        const QByteArray key = QByteArray::fromHex(c.key);
        int row = -1;
        // Matches the raw bytes, since the shown text changes with the encoding and in the UTF8
        // case on the latin1 table has lost the original byte.
        for (int r = 0; r < grid.listcount(); ++r)
            if (grid.cellvalue(r, 0).bytes == key) row = r;
        ASSERT_GE(row, 0);
        EXPECT_EQ(grid.showncell(row, 0), QString::fromUtf8(c.shows));
        // Selects by the hexadecimal form, so the check itself depends on no character set or
        // collation.
        const QString where = QStringLiteral("HEX(k) = '%1'").arg(QString::fromLatin1(c.key));
        const std::vector<QStringList> before = hexRows(c.table, where);
        const std::vector<QStringList> others = hexRows(c.table, "NOT (" + where + ")");
        type(row, "v", QString::fromUtf8(c.typed));
        // The key can be taken after typing here, because the edited column v is not part of it.
        const RowWriteOutcome o = updatecontentrow(*db, grid, row, c.table, keyOf(row));
        ASSERT_EQ(o.status, RowWriteOutcome::Written) << o.message.toStdString() << " " << o.statement.toStdString();
        const std::vector<QStringList> after = hexRows(c.table, where);
        ASSERT_EQ(after.size(), 1u) << "the row the key found";
        // The result depends on the typed character and the column's set, not on the grid's
        // encoding. Under Win Cyrillic, which has no accented e, the latin1 column still receives
        // 7468E9.
        EXPECT_EQ(after[0][1], QString::fromLatin1(c.hex));
        EXPECT_EQ(after[0][0], before[0][0]);
        EXPECT_EQ(after[0][2], before[0][2]) << "the cell nobody typed into";
        EXPECT_EQ(hexRows(c.table, "NOT (" + where + ")"), others);
        EXPECT_EQ(grid.cellvalue(row, 1).bytes, QByteArray::fromHex(c.hex)) << "read back as stored";
        // The row is deleted by the same key.
        const RowWriteOutcome d = deletecontentrow(*db, grid, row, c.table, primkeyname, primcolumn);
        EXPECT_EQ(d.status, RowWriteOutcome::Written) << d.message.toStdString();
        EXPECT_TRUE(hexRows(c.table, where).empty());
        EXPECT_EQ(hexRows(c.table, "NOT (" + where + ")"), others);
        grid.dirtycols.redim(0);
    }
}

// Two keys that the session's set reads as one text (0x98 has no character in cp1251, and reads
// as "?" there): each row is found by its own bytes, never by its neighbour's.
TEST_F(WriteBack, KeysThatReadAlikeInTheSessionFindTheirOwnRows) {
    scratch.exec("CREATE TABLE t (k VARCHAR(10) CHARACTER SET cp1251 COLLATE cp1251_bin PRIMARY KEY, n INT)");
    // C6 is a letter in cp1251, 98 is unassigned and 3F is a real question mark, so both keys read
    // as that letter followed by "?". The binary collation keeps them as two different keys.
    scratch.exec("INSERT INTO t VALUES (X'C698', 1), (X'C63F', 2)");
    load("t");
    ASSERT_EQ(grid.listcount(), 2);
    for (int row = 0; row < 2; ++row) {
        // Copies the bytes out of the grid, because the cell is replaced when the row is read back
        // and a view into it could be left dangling.
        const QByteArray key = grid.cellvalue(row, 0).bytes.toByteArray();
        type(row, "n", QString::number(10 + row));
        const RowWriteOutcome o = updatecontentrow(*db, grid, row, "t", keyOf(row));
        ASSERT_EQ(o.status, RowWriteOutcome::Written) << o.message.toStdString();
        EXPECT_EQ(stored("SELECT n FROM t WHERE HEX(k) = '" + QString::fromLatin1(key.toHex().toUpper()) + "'"),
                  QString::number(10 + row));
        grid.dirtycols.redim(0);
    }
    // Row 0 of the grid is C63F, as 3F sorts before 98 in the primary key, so it received 10 and
    // C698 received 11. Swapped numbers would mean that a key had found its neighbour.
    EXPECT_EQ(stored("SELECT GROUP_CONCAT(CONCAT(HEX(k), '=', n) ORDER BY k) FROM t"), "C63F=10,C698=11");
}

TEST_F(WriteBack, TextTheEncodingCannotHoldIsWrittenAsThatText) {
    scratch.exec("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(10) CHARACTER SET utf8mb4, "
                 "l VARCHAR(10) CHARACTER SET latin1)");
    scratch.exec("INSERT INTO t VALUES (1, 'a', 'b')");
    load("t");
    grid.textencoding = encodingByName(u"ISO Latin 1");
    const RowKey key = keyOf(0);
    // The euro sign has no ISO Latin 1 byte; it goes as UTF-8, and the server stores it in each
    // column's own set (MySQL's latin1 has it at 0x80).
    type(0, "v", QString::fromUtf8("\xe2\x82\xac"));
    // Both columns are edited with the same character and go out in one statement, although they
    // end as different bytes: three in the utf8mb4 column and one in the latin1 column.
    type(0, "l", QString::fromUtf8("\xe2\x82\xac"));
    const RowWriteOutcome o = updatecontentrow(*db, grid, 0, "t", key);
    ASSERT_EQ(o.status, RowWriteOutcome::Written) << o.message.toStdString();
    EXPECT_EQ(stored("SELECT HEX(v) FROM t"), "E282AC");
    EXPECT_EQ(stored("SELECT HEX(l) FROM t"), "80");
}

// ---- New rows ------------------------------------------------------------------------------------------

namespace {

// The add-record command's new row: each cell holds its field's default text.
int addRow(listboxcanvasData& grid) {
    const int row = grid.listcount();
    // redimcell takes the highest row index and not a count, so passing the old row count makes
    // room for one more row. lastindex still names the last existing row when addrow is called.
    grid.redimcell(row, grid.columncount);
    grid.lastindex = row - 1;
    grid.addrow(grid.myfieldschema->idxfield[1].defaultvalue);
    // addrow has filled column 0 from slot 1; column c takes slot c + 1, again because of the
    // placeholder in slot 0.
    for (int c = 1; c < grid.columncount; ++c) grid.setcell(row, c, grid.myfieldschema->idxfield[size_t(c) + 1].defaultvalue);
    return row;
}

} // namespace

TEST_F(WriteBack, StrictModeInsertWithExpressionDefaultsIsReadBackByItsInsertId) {
    // Sets the mode on db, the session that performs the insert. Strict mode refuses a statement
    // that leaves out a NOT NULL column without a default, so the choice of columns to omit really
    // matters.
    ASSERT_TRUE(db->run(QByteArrayView("SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ZERO_DATE'")).ok);
    scratch.exec("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, created TIMESTAMP NOT NULL DEFAULT current_timestamp(), "
                 "day DATE DEFAULT (curdate()), notes TEXT NOT NULL, name VARCHAR(20) NOT NULL, qty INT NOT NULL, "
                 "opt INT NULL, label VARCHAR(10) NOT NULL DEFAULT 'none')");
    scratch.exec("INSERT INTO t (notes, name, qty) VALUES ('', 'first', 1)");
    load("t");
    // notes stays empty and is not filled in by the test. As a NOT NULL text without a default it
    // has to be sent as '', while the empty id is left for the server to number.
    const int row = addRow(grid);
    grid.setcell(row, columnOf("name"), "new");
    grid.setcell(row, columnOf("qty"), "3");
    const RowWriteOutcome o = insertcontentrow(*db, grid, row, "t", primkeyname, true);
    ASSERT_EQ(o.status, RowWriteOutcome::Written) << o.message.toStdString() << " / " << o.statement.toStdString();
    // The new number has to come from the server's insert id; asking for the highest id could
    // return a row that another session added.
    EXPECT_FALSE(o.statement.toUpper().contains("MAX("));
    // The cell still holds the default text, so the column is left out and the server evaluates
    // the expression itself.
    EXPECT_FALSE(o.statement.contains("`created`"));
    ASSERT_TRUE(o.reread);
    EXPECT_EQ(grid.cell(row, columnOf("name")), "new");
    const QString id = grid.cell(row, columnOf("id"));
    EXPECT_EQ(id, "2");
    EXPECT_EQ(stored("SELECT name FROM t WHERE id = " + id), "new");
    EXPECT_EQ(stored("SELECT label FROM t WHERE id = " + id), "none");
    EXPECT_EQ(stored("SELECT opt FROM t WHERE id = " + id), "<null>");
    EXPECT_EQ(stored("SELECT day = CURDATE() AND created > NOW() - INTERVAL 1 HOUR FROM t WHERE id = " + id), "1");
    EXPECT_FALSE(grid.cell(row, columnOf("created")).isEmpty()) << "the server's default is shown";
    // The outcome must carry a complete key, so that the next edit of this row can find it. The
    // check comes before the value is dereferenced.
    ASSERT_TRUE(o.key.complete());
    EXPECT_EQ(*o.key.values[0], id.toUtf8());
}

TEST_F(WriteBack, InsertThatTheServerRefusesStaysAnInsert) {
    scratch.exec("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, qty INT NOT NULL)");
    load("t");
    const int row = addRow(grid);
    // qty is NOT NULL, has no default and its cell is empty, so the column is left out and the
    // server's complaint names it.
    RowWriteOutcome o = insertcontentrow(*db, grid, row, "t", primkeyname, true);
    EXPECT_EQ(o.status, RowWriteOutcome::Refused);
    EXPECT_TRUE(o.message.contains("qty")) << o.message.toStdString();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM t"), "0");
    // The user fills the cell in and commits the row again: it is inserted, once.
    grid.setcell(row, columnOf("qty"), "4");
    // The same grid row goes through insert again. The refused attempt must not have turned it
    // into a row that counts as stored, or an update would look for a key that does not exist.
    o = insertcontentrow(*db, grid, row, "t", primkeyname, true);
    EXPECT_EQ(o.status, RowWriteOutcome::Written) << o.message.toStdString();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM t"), "1");
    // Compares with the stored id and not with 1, since a refused insert may already have used up
    // a number.
    EXPECT_EQ(grid.cell(row, columnOf("id")), stored("SELECT id FROM t"));
}

TEST_F(WriteBack, InsertIsReadBackByTheKeyValuesWritten) {
    scratch.exec("CREATE TABLE t (region CHAR(2), num INT, v VARCHAR(10) DEFAULT 'dflt', PRIMARY KEY (region, num))");
    scratch.exec("INSERT INTO t VALUES ('EU', 1, 'old')");
    load("t");
    const int row = addRow(grid);
    grid.setcell(row, columnOf("region"), "EU");
    grid.setcell(row, columnOf("num"), "2");
    // Nothing is numbered by the server here, so the read-back has to use the typed values EU and
    // 2. The existing row EU, 1 shares the region and would be a wrong match.
    const RowWriteOutcome o = insertcontentrow(*db, grid, row, "t", primkeyname, true);
    ASSERT_EQ(o.status, RowWriteOutcome::Written) << o.message.toStdString();
    EXPECT_TRUE(o.reread);
    EXPECT_EQ(grid.cell(row, columnOf("v")), "dflt");
    // addRow had already put "dflt" into the cell, so the text alone proves nothing; the cell's
    // kind shows that the value now comes from the server.
    EXPECT_EQ(grid.cellvalue(row, columnOf("v")).kind, CellMatrix::Kind::Server);
}

TEST_F(WriteBack, AutoIncrementOutsideTheKeyOrWithoutAKey) {
    // The number is in a later column and the key is composite.
    scratch.exec("CREATE TABLE k (tag VARCHAR(5), n INT AUTO_INCREMENT, v INT, PRIMARY KEY (tag, n), KEY (n))");
    load("k");
    int row = addRow(grid);
    grid.setcell(row, columnOf("tag"), "q");
    grid.setcell(row, columnOf("v"), "7");
    // The read-back needs both sources of the key: the typed tag and the number that the server
    // gave n.
    RowWriteOutcome o = insertcontentrow(*db, grid, row, "k", primkeyname, true);
    ASSERT_EQ(o.status, RowWriteOutcome::Written) << o.message.toStdString();
    EXPECT_TRUE(o.reread);
    EXPECT_EQ(grid.cell(row, columnOf("n")), stored("SELECT n FROM k WHERE tag = 'q'"));

    // No primary key at all: found by its auto-increment number, but never updated.
    scratch.exec("CREATE TABLE u (n INT AUTO_INCREMENT, v INT, UNIQUE KEY (n))");
    load("u");
    row = addRow(grid);
    grid.setcell(row, columnOf("v"), "8");
    o = insertcontentrow(*db, grid, row, "u", primkeyname, true);
    ASSERT_EQ(o.status, RowWriteOutcome::Written) << o.message.toStdString();
    EXPECT_TRUE(o.reread);
    EXPECT_EQ(grid.cell(row, columnOf("n")), stored("SELECT n FROM u"));

    // No key and no number: inserted, not read back, and said so.
    scratch.exec("CREATE TABLE w (v INT)");
    load("w");
    row = addRow(grid);
    grid.setcell(row, 0, "9");
    o = insertcontentrow(*db, grid, row, "w", primkeyname, true);
    // The insert counts as written even though a message is set, so a message by itself is no sign
    // of failure. Without a key or a number there is nothing to find the new row by, and reread
    // stays false.
    EXPECT_EQ(o.status, RowWriteOutcome::Written);
    EXPECT_FALSE(o.reread);
    EXPECT_EQ(o.message, kNoPrimaryKeyMessage);
    EXPECT_EQ(stored("SELECT v FROM w"), "9");
}

TEST_F(WriteBack, DuplicatedRowTakesTheServerValuesButNotTheNumber) {
    scratch.exec("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, d DECIMAL(30,20), big BIGINT, n INT NULL)");
    scratch.exec("INSERT INTO t VALUES (1, 3.14159265358979323846, 9223372036854775807, NULL)");
    load("t");
    // The duplicate command copies the server's values into the new row.
    const int row = grid.listcount();
    grid.redimcell(row, grid.columncount);
    grid.lastindex = row - 1;
    grid.addrow(QString());
    // Copies the cells as they are, not as texts, so the NULL stays a NULL and the long numbers
    // keep all their digits. The id is copied too; since it was not typed, the insert leaves it
    // out, where sending it would clash with row 1.
    for (int c = 0; c < grid.columncount; ++c) grid.copycell(0, c, row, c);
    const RowWriteOutcome o = insertcontentrow(*db, grid, row, "t", primkeyname, true);
    ASSERT_EQ(o.status, RowWriteOutcome::Written) << o.message.toStdString();
    // mid(1) skips the id, the one column that has to differ. The new row is expected under 2, the
    // number after the inserted 1; if it were missing, at(0) would throw instead of reading past
    // the end.
    EXPECT_EQ(hexRows("t", "id = 2").at(0).mid(1), hexRows("t", "id = 1").at(0).mid(1));
}
