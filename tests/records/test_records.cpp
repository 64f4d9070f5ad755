// The record commands' rules without a window: the bulk set's new values, assignments and row
// conditions; the block of dragged cells and its clipboard text; the INSERT of a duplicate; the
// rows a bulk set may change; and every statement form sent to the sandbox with hostile names
// and values.
#include "content/fieldschema.h"
#include "records/bulkset.h"
#include "records/recordrows.h"
#include "support/fakequote.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace varo;
using varo::test::ScratchDatabase;
using varo::test::fakeQuote;

namespace {

std::shared_ptr<FieldSchemaClass> schemaOf(std::initializer_list<std::array<const char*, 3>> fields) {
    auto s = std::make_shared<FieldSchemaClass>();
    for (const auto& [name, type, extra] : fields)
        s->idxfield.push_back(fieldFromShowFieldsRow(QString::fromUtf8(name), QString::fromUtf8(type), "YES", "", "",
                                                     QString::fromUtf8(extra)));
    s->fieldcount = int(s->idxfield.size()) - 1;
    return s;
}

// A grid of the schema's fields holding rows of texts; texts[r][c] == nullptr is a NULL the
// server sent.
void fill(listboxcanvasData& grid, std::shared_ptr<FieldSchemaClass> schema,
          const std::vector<std::vector<const char*>>& rows) {
    grid.myfieldschema = schema;
    grid.columncount = schema->fieldcount;
    grid.heading.redim(grid.columncount - 1);
    grid.column.redim(grid.columncount - 1);
    for (int c = 0; c < grid.columncount; ++c) {
        grid.heading(c) = schema->forColumn(c)->name;
        grid.column(c) = std::make_shared<ColumnClass>();
    }
    grid.redimcell(int(rows.size()) - 1, grid.columncount - 1);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < grid.columncount; ++c) {
            const char* text = rows[r][size_t(c)];
            grid.setcellvalue(int(r), c, text ? std::optional<QByteArray>(QByteArray(text)) : std::nullopt);
        }
    grid.lastindex = int(rows.size()) - 1;
}

RowKey key1(const char* name, const char* value) { return RowKey{{QString::fromUtf8(name)}, {QByteArray(value)}}; }

} // namespace

// ---- The bulk set's rules ------------------------------------------------------------------------

TEST(BulkSet, NewValueOfEveryMethod) {
    const std::optional<QByteArray> abc = QByteArray("abc");
    struct Case {
        BulkMethod method;
        const char* value;
        std::optional<QByteArray> present;
        bool newline;
        QByteArray result;
    } cases[] = {
        {BulkMethod::Replace, "new", abc, true, "new"},
        {BulkMethod::Replace, "", abc, false, ""},
        {BulkMethod::AppendEnd, "v", abc, true, "abc\r\nv"},
        {BulkMethod::AppendEnd, "v", abc, false, "abc v"},
        {BulkMethod::AppendStart, "v", abc, false, "v abc"},
        {BulkMethod::AppendStart, "", abc, false, " abc"},
        {BulkMethod::AppendStart, "v", abc, true, "v\r\nabc"},
        // A NULL present value reads as the empty text.
        {BulkMethod::AppendEnd, "v", std::nullopt, false, " v"},
        {BulkMethod::Replace, "it's \\ x", std::nullopt, false, "it's \\ x"},
        // The value takes part exactly as passed.
        {BulkMethod::AppendEnd, "  padded  ", abc, false, "abc   padded  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bulkNewValue(c.method, c.value, c.present, c.newline), c.result) << c.value << int(c.method);
}

TEST(BulkSet, MethodNamesAndClosingMessage) {
    EXPECT_EQ(bulkMethod("replace"), BulkMethod::Replace);
    EXPECT_EQ(bulkMethod("AppendStart"), BulkMethod::AppendStart);
    EXPECT_EQ(bulkMethod("APPENDEND"), BulkMethod::AppendEnd);
    EXPECT_FALSE(bulkMethod("append"));
    EXPECT_FALSE(bulkMethod(""));
    EXPECT_EQ(bulkSetCountMessage(1), QString("1 records were updated."));
    EXPECT_EQ(bulkSetCountMessage(0), QString("0 records were updated."));
    EXPECT_EQ(bulkSetCountMessage(12345), QString("12345 records were updated."));
}

TEST(BulkSet, StatementsQuoteNamesAndValuesAndNameEveryRow) {
    auto schema = schemaOf({{"id", "int(11)", ""}, {"na`me", "varchar(20)", ""}, {"qty", "int(11)", ""}});
    const std::vector<RowKey> keys{key1("id", "1"), key1("id", "2 OR 1=1"), key1("id", "3")};
    EXPECT_EQ(bulkUpdateStatement(fakeQuote, "t`x", "na`me", BulkMethod::Replace, "it's \\", false, keys, schema.get()),
              QByteArray("UPDATE `t``x` SET `na``me` = 'it\\'s \\\\' WHERE `id` IN (1,'2 OR 1=1',3)"));
    EXPECT_EQ(bulkAssignment(fakeQuote, "na`me", BulkMethod::AppendStart, "v", true, nullptr),
              QByteArray("`na``me` = CONCAT('v', '\r\n', IFNULL(`na``me`, ''))"));
    EXPECT_EQ(bulkAssignment(fakeQuote, "c", BulkMethod::AppendEnd, "v'", false, nullptr),
              QByteArray("`c` = CONCAT(IFNULL(`c`, ''), ' ', 'v\\'')"));
    // A plain number goes bare into a numeric column, anything else quoted.
    EXPECT_EQ(bulkAssignment(fakeQuote, "qty", BulkMethod::Replace, "12", false, schema->forColumn(2)), QByteArray("`qty` = 12"));
    EXPECT_EQ(bulkAssignment(fakeQuote, "qty", BulkMethod::Replace, "1;drop", false, schema->forColumn(2)),
              QByteArray("`qty` = '1;drop'"));

    // Keys of two fields: each row's comparison, joined by OR.
    auto two = schemaOf({{"a", "int(11)", ""}, {"b", "varchar(5)", ""}});
    const std::vector<RowKey> pairs{RowKey{{"a", "b"}, {QByteArray("1"), QByteArray("x'")}},
                                    RowKey{{"a", "b"}, {QByteArray("2"), QByteArray("y")}}};
    EXPECT_EQ(rowsCondition(fakeQuote, pairs, two.get()), QByteArray("(`a` = 1 AND `b` = 'x\\'') OR (`a` = 2 AND `b` = 'y')"));

    // No statement without a condition: no keys, or only keys that are not complete.
    EXPECT_TRUE(bulkUpdateStatement(fakeQuote, "t", "c", BulkMethod::Replace, "v", false, {}, schema.get()).isEmpty());
    EXPECT_TRUE(bulkUpdateStatement(fakeQuote, "t", "c", BulkMethod::Replace, "v", false, {RowKey{{"id"}, {}}},
                                    schema.get())
                    .isEmpty());
    EXPECT_EQ(rowsCondition(fakeQuote, {RowKey{{"id"}, {std::nullopt}}}, schema.get()), QByteArray("`id` IS NULL"));
    EXPECT_EQ(showOneFieldStatement(fakeQuote, "t`", "it's"), QByteArray("SHOW FIELDS FROM `t``` WHERE `Field` = 'it\\'s'"));
}

// ---- Copying cells ----------------------------------------------------------------------------------

TEST(CopyCells, TheDraggedBlockWhicheverWayAndOnlyWhatExists) {
    listboxcanvasData grid;
    fill(grid, schemaOf({{"a", "int", ""}, {"b", "int", ""}, {"c", "int", ""}, {"d", "int", ""}}),
         {{"0a", "0b", "0c", "0d"}, {"1a", "1b", "1c", "1d"}, {"2a", "2b", "2c", "2d"}});
    grid.justdragged = true;
    grid.editrow = 2, grid.editcolumn = 3, grid.draggedtorow = 1, grid.draggedtocolumn = 1;
    std::optional<CellBlock> up = draggedBlock(grid);
    ASSERT_TRUE(up);
    grid.editrow = 1, grid.editcolumn = 1, grid.draggedtorow = 2, grid.draggedtocolumn = 3;
    std::optional<CellBlock> down = draggedBlock(grid);
    ASSERT_TRUE(down);
    EXPECT_EQ(std::tie(up->r1, up->r2, up->c1, up->c2), std::tie(down->r1, down->r2, down->c1, down->c2));
    EXPECT_EQ(std::tie(down->r1, down->r2, down->c1, down->c2), std::make_tuple(1, 2, 1, 3));

    // A corner beyond the grid is brought back to its last row and column.
    grid.draggedtorow = 40, grid.draggedtocolumn = 9;
    std::optional<CellBlock> beyond = draggedBlock(grid);
    ASSERT_TRUE(beyond);
    EXPECT_EQ(std::tie(beyond->r2, beyond->c2), std::make_tuple(2, 3));
    grid.draggedtorow = -7;
    EXPECT_EQ(draggedBlock(grid)->r1, 0);

    // No block: a press without a drag, no anchor, no far row, an empty grid.
    grid.draggedtorow = 2;
    grid.justdragged = false;
    EXPECT_FALSE(draggedBlock(grid));
    grid.justdragged = true;
    grid.editrow = -1;
    EXPECT_FALSE(draggedBlock(grid));
    grid.editrow = 1;
    grid.draggedtorow = -1;
    EXPECT_FALSE(draggedBlock(grid));
    listboxcanvasData empty;
    fill(empty, schemaOf({{"a", "int", ""}}), {});
    empty.justdragged = true;
    empty.editrow = empty.draggedtorow = 0;
    EXPECT_FALSE(draggedBlock(empty));
}

TEST(CopyCells, TabDelimitedLinesWithOrWithoutHeadings) {
    listboxcanvasData grid;
    fill(grid, schemaOf({{"a", "int", ""}, {"b", "int", ""}, {"c", "int", ""}}),
         {{"x", "tab\there", "two\nlines"}, {"", nullptr, ""}, {"", "y", "z"}, {"1", "2", "3"}});
    EXPECT_EQ(copiedCellsText(grid, {0, 0, 0, 0}, false), QString("x"));
    EXPECT_EQ(copiedCellsText(grid, {0, 1, 0, 2}, true), QString("a\tb\tc\nx\ttab\there\ttwo\nlines\n\t\t"));
    // An empty first cell begins its line with a TAB; an all-empty row of one column is an
    // empty line, also the last.
    EXPECT_EQ(copiedCellsText(grid, {2, 2, 0, 2}, false), QString("\ty\tz"));
    EXPECT_EQ(copiedCellsText(grid, {0, 1, 0, 0}, false), QString("x\n"));
    // Cells as the server sent them, not as a number format shows them.
    grid.shownvalue = [](QByteArrayView, bool, int, qsizetype) { return QStringLiteral("shown"); };
    EXPECT_EQ(copiedCellsText(grid, {3, 3, 0, 2}, false), QString("1\t2\t3"));
}

// ---- Duplicating a row ----------------------------------------------------------------------------

TEST(Duplicate, EveryColumnButTheAutoIncrementOneAsTheServerGaveIt) {
    listboxcanvasData grid;
    fill(grid, schemaOf({{"id", "int(11)", "auto_increment"}, {"na`me", "varchar(20)", ""}, {"note", "text", ""},
                         {"score", "decimal(30,2)", ""}}),
         {{"7", "O'Brien \\", nullptr, "12345678901234567890.25"}});
    DuplicateInsert d = duplicateRowInsert(fakeQuote, grid, 0, "t`x");
    EXPECT_EQ(d.insert.sql, QByteArray("INSERT INTO `t``x` \n(`na``me`,`note`,`score`) VALUES "
                                       "('O\\'Brien \\\\',NULL,12345678901234567890.25)"));

    // A pending edit's typed text goes in as typed, also one that reads NULL.
    grid.setcell(0, 2, QStringLiteral("NULL"));
    grid.setcell(0, 0, QStringLiteral("99"));  // an edited number is still left to the server
    d = duplicateRowInsert(fakeQuote, grid, 0, "t");
    EXPECT_EQ(d.insert.sql, QByteArray("INSERT INTO `t` \n(`na``me`,`note`,`score`) VALUES "
                                       "('O\\'Brien \\\\','NULL',12345678901234567890.25)"));

    // A table whose only column is auto_increment: the server numbers a new row.
    listboxcanvasData only;
    fill(only, schemaOf({{"id", "int(11)", "auto_increment"}}), {{"3"}});
    EXPECT_EQ(duplicateRowInsert(fakeQuote, only, 0, "t").insert.sql, QByteArray("INSERT INTO `t` \n() VALUES ()"));

    // A copied value keeps its column's character set; a typed text goes in the set the grid's
    // encoding writes it in, or as UTF-8 where that has no form for a character.
    grid.myfieldschema->forColumn(3)->charset = "binary";
    grid.setcellvalue(0, 3, QByteArray("5"));
    grid.myfieldschema->forColumn(1)->charset = "latin1";
    grid.setcellvalue(0, 1, QByteArray("caf\xe9"));
    grid.textencoding = encodingByName(u"ISO Latin 1");
    grid.setcell(0, 2, QStringLiteral("th\u00e9"));
    EXPECT_EQ(duplicateRowInsert(fakeQuote, grid, 0, "t").insert.sql,
              QByteArray("INSERT INTO `t` \n(`na``me`,`note`,`score`) VALUES (_latin1'caf\xe9',_latin1'th\xe9',5)"));
    grid.setcell(0, 2, QStringLiteral("snow \u2603"));
    EXPECT_EQ(duplicateRowInsert(fakeQuote, grid, 0, "t").insert.sql,
              QByteArray("INSERT INTO `t` \n(`na``me`,`note`,`score`) VALUES (_latin1'caf\xe9','snow \xe2\x98\x83',5)"));
    EXPECT_EQ(deleteAllStatement("a`b"), QByteArray("DELETE FROM `a``b`"));
}

TEST(BulkSet, TargetRowsAreTableRowsWithAKey) {
    listboxcanvasData grid;
    fill(grid, schemaOf({{"k1", "int", ""}, {"v", "varchar(5)", ""}, {"k2", "varchar(5)", ""}}),
         {{"1", "a", "x"}, {"2", "b", "y'"}, {"3", "c", "z"}, {"", "sum", ""}});
    grid.setsummaryrow(3);
    const std::vector<TargetRow> t = targetRows(grid, {0, 1, 2, 3, 9, -1}, "k2,k1", "2,0", 2);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].row, 0);
    EXPECT_EQ(t[1].row, 1);
    EXPECT_EQ(t[1].key.names, QStringList({"k2", "k1"}));
    EXPECT_EQ(t[1].key.values[0], QByteArray("y'"));
    EXPECT_EQ(t[1].key.values[1], QByteArray("2"));
    EXPECT_TRUE(targetRows(grid, {0, 1}, "", "", -1).empty());
}

// ---- On the server --------------------------------------------------------------------------------

TEST(RecordStatementsOnTheServer, HostileNamesAndValuesArriveExactly) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    const QString table = "we`ird 't\\able";
    const QString column = "va`l 'x";
    const QByteArray t = quoteIdentifier(table);
    const QByteArray c = quoteIdentifier(column);
    scratch.exec("CREATE TABLE " + QString::fromUtf8(t) + " (`i``d` INT AUTO_INCREMENT PRIMARY KEY, " +
                 QString::fromUtf8(c) + " TEXT, n INT)");
    scratch.exec("INSERT INTO " + QString::fromUtf8(t) + " VALUES (1,'a',1),(2,NULL,2),(3,'c',3),(4,'d',4)");
    const QuoteString quote = [&](QByteArrayView v, QByteArrayView cs) { return db->quoteBytes(v, cs); };
    auto run = [&](const QByteArray& statement) { return db->run(QByteArrayView(statement)); };
    auto schema = schemaOf({{"i`d", "int(11)", "auto_increment"}, {"va`l 'x", "text", ""}, {"n", "int(11)", ""}});
    auto value = [&](int id) {
        const Outcome o = run("SELECT IFNULL(HEX(" + c + "), 'NULL') FROM " + t + " WHERE `i``d` = " + QByteArray::number(id));
        return o.ok && o.records->RecordCount() ? QByteArray::fromHex(o.records->rows().cell(0, 0).toByteArray()) : QByteArray("<none>");
    };
    const QByteArray hostile = "x' OR '1'='1 \\' -- ;";
    std::vector<RowKey> keys{key1("i`d", "1"), key1("i`d", "2")};
    Outcome o = run(bulkUpdateStatement(quote, table, column, BulkMethod::AppendEnd, hostile, true, keys, schema.get()));
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    EXPECT_EQ(o.affectedRows, 2u);
    EXPECT_EQ(value(1), "a\r\n" + hostile);
    EXPECT_EQ(value(2), "\r\n" + hostile);  // NULL counts as the empty text
    EXPECT_EQ(value(3), QByteArray("c"));   // a row not named stays
    o = run(bulkUpdateStatement(quote, table, column, BulkMethod::AppendStart, "pre", false, {key1("i`d", "3")}, schema.get()));
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    EXPECT_EQ(value(3), QByteArray("pre c"));
    // The connection's quoting holds under NO_BACKSLASH_ESCAPES too.
    ASSERT_TRUE(db->run(QByteArrayView("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')")).ok);
    o = run(bulkUpdateStatement(quote, table, column, BulkMethod::Replace, hostile, false, {key1("i`d", "4")}, schema.get()));
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    EXPECT_EQ(value(4), hostile);
    // Composite keys.
    scratch.exec("CREATE TABLE pairs (a INT, b VARCHAR(10), v VARCHAR(20), PRIMARY KEY (a, b))");
    scratch.exec("INSERT INTO pairs VALUES (1,'x''','one'),(1,'y','two'),(2,'x''','three')");
    auto pairschema = schemaOf({{"a", "int(11)", ""}, {"b", "varchar(10)", ""}, {"v", "varchar(20)", ""}});
    o = run(bulkUpdateStatement(quote, "pairs", "v", BulkMethod::Replace, "set", false,
                                    {RowKey{{"a", "b"}, {QByteArray("1"), QByteArray("x'")}},
                                     RowKey{{"a", "b"}, {QByteArray("2"), QByteArray("x'")}}},
                                    pairschema.get()));
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    EXPECT_EQ(o.affectedRows, 2u);
    o = db->run(QByteArrayView("SELECT GROUP_CONCAT(v ORDER BY a, b) FROM pairs"));
    EXPECT_EQ(o.records->rows().cell(0, 0).toByteArray(), QByteArray("set,two,set"));

    // The duplicate's INSERT and the ENUM field's listing.
    listboxcanvasData grid;
    fill(grid, schema, {{"4", hostile.constData(), nullptr}});
    const DuplicateInsert d = duplicateRowInsert(quote, grid, 0, table);
    o = db->run(QByteArrayView(d.insert.sql));
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    EXPECT_EQ(o.insertId, 5u);
    EXPECT_EQ(value(5), hostile);
    scratch.exec("CREATE TABLE e (`s'z` ENUM('a,b','it''s','c'))");
    o = db->run(QByteArrayView(showOneFieldStatement(quote, "e", "s'z")));
    ASSERT_TRUE(o.ok && o.records->RecordCount() == 1) << o.errorText.toStdString();
    EXPECT_EQ(enumValues(QString::fromUtf8(o.records->rows().cell(0, 1))), QStringList({"a,b", "it's", "c"}));

    o = db->run(QByteArrayView(deleteAllStatement(table)));
    ASSERT_TRUE(o.ok) << o.errorText.toStdString();
    EXPECT_EQ(run("SELECT COUNT(*) FROM " + t).records->rows().cell(0, 0).toByteArray(), QByteArray("0"));
}
