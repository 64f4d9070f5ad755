// The field list's rows from SHOW COLUMNS, column definitions split from SHOW CREATE TABLE, and
// the definitions built from a row; against the sandbox, that edits mean on the server what SHOW
// CREATE TABLE meant whatever the sql_mode, and what a copy of a field takes (the page's own
// sending is tested by the structure page's window test).
#include "structure/fielddefinition.h"
#include "structure/tablestructure.h"
#include "support/sandbox.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>

using namespace varo;

namespace {

// A string literal as a connection without NO_BACKSLASH_ESCAPES writes it.
QString quoted(const QString& text) {
    // Backslashes are doubled first. In the other order the backslash put before a quote would
    // itself be doubled, and it's would end its literal early.
    QString out = text;
    out.replace("\\", "\\\\").replace("'", "\\'");
    return "'" + out + "'";
}

// Lays out the ten cells in the order of the field list: name, type, length, unsigned, zerofill,
// binary, null, key, default, extra. The key cell stays empty, as a field being typed in has no
// key yet.
QStringList row(const QString& name, const QString& type, const QString& length, const QString& u, const QString& z,
                const QString& b, const QString& null, const QString& def, const QString& extra) {
    return {name, type, length, u, z, b, null, QString(), def, extra};
}

} // namespace

// Each case goes through fieldRow as a type text of SHOW COLUMNS. For "int(10) unsigned zerofill"
// the parentheses give Length 10, the two attributes become "1" in their own cells, and Type is
// left as "int".
TEST(FieldRow, TypeTextsBecomeCellsAndActiveCheckCells) {
    struct Case {
        const char* type;
        QStringList cells;  // Type, Length, Unsigned, Zerofill, Binary
        QStringList tags;
    };
    // The tag of a check cell that does not apply to the type. A number can be unsigned and
    // zerofill but not binary, a text can be binary alone, and enum, set, datetime and varchar
    // have all three inactive.
    const QString in = "inactive";
    // The comparison is exact, blanks included. A type without parentheses keeps one blank for
    // each attribute taken out: "double unsigned" leaves one after the name, "double unsigned
    // zerofill" two, and "tinytext binary" one. For varchar the word binary sets no cell.
    const Case cases[] = {
        {"int(11)", {"int", "11", "", "", ""}, {"", "", in}},
        {"int(10) unsigned zerofill", {"int", "10", "1", "1", ""}, {"", "", in}},
        {"decimal(10,2) unsigned", {"decimal", "10,2", "1", "", ""}, {"", "", in}},
        {"double unsigned", {"double ", "", "1", "", ""}, {"", "", in}},
        {"double unsigned zerofill", {"double  ", "", "1", "1", ""}, {"", "", in}},
        {"varchar(20) binary", {"varchar", "20", "", "", ""}, {in, in, in}},
        {"text", {"text", "", "", "", ""}, {in, in, ""}},
        {"tinytext binary", {"tinytext ", "", "", "", "1"}, {in, in, ""}},
        {"enum('a','b')", {"enum", "'a','b'", "", "", ""}, {in, in, in}},
        // A value holding a parenthesis, a comma or a quote keeps the list whole.
        {"enum('x)y','a,b','it''s')", {"enum", "'x)y','a,b','it''s'", "", "", ""}, {in, in, in}},
        {"set('(',')')", {"set", "'(',')'", "", "", ""}, {in, in, in}},
        {"datetime", {"datetime", "", "", "", ""}, {in, in, in}},
    };
    for (const Case& c : cases) {
        // The arguments follow the columns of SHOW COLUMNS: name, type, null, key, default, extra.
        // An SQL NULL default is passed as nullopt, which is not the same as an empty text.
        const TableField f = fieldRow("f", c.type, "YES", "", std::nullopt, "");
        // Cells 1 to 5 run from Type to Binary; the name before them and the cells from Null on
        // are left to the next test.
        EXPECT_EQ(f.cells.mid(1, 5), c.cells) << c.type;
        EXPECT_EQ(f.checkTags, c.tags) << c.type;
    }
}

// Looks at the last four cells: Null, Key, Default and Extra. An absent default shows as NULL in a
// nullable column and in the auto_increment primary key, but as an empty cell in a plain NOT NULL
// column, where NULL would be no possible default. An empty null text reads as NO and an empty
// extra as None.
TEST(FieldRow, NullDefaultAndExtra) {
    EXPECT_EQ(fieldRow("a", "int(11)", "YES", "", std::nullopt, "").cells.mid(6), (QStringList{"YES", "", "NULL", "None"}));
    EXPECT_EQ(fieldRow("a", "int(11)", "NO", "PRI", std::nullopt, "auto_increment").cells.mid(6),
              (QStringList{"NO", "PRI", "NULL", "auto_increment"}));
    EXPECT_EQ(fieldRow("a", "int(11)", "NO", "", std::nullopt, "").cells.mid(6), (QStringList{"NO", "", "", "None"}));
    EXPECT_EQ(fieldRow("a", "int(11)", "", "", QString("5"), "").cells.mid(6), (QStringList{"NO", "", "5", "None"}));
}

TEST(IndexRow, CellsFromTheServersColumns) {
    // The thirteen values stand in the order of SHOW INDEX. Non_unique "0" turns into the word
    // unique, an SQL NULL Sub_part into All (the whole column is indexed) and an SQL NULL Packed
    // into No. Null, Index_type and the last comment get no cell, so nine remain.
    const QList<std::optional<QString>> values{"t", "0", "PRIMARY", "1", "id", "A", "3", std::nullopt, std::nullopt, "", "BTREE", "c", ""};
    EXPECT_EQ(indexRow(values), (QStringList{"unique", "PRIMARY", "1", "id", "A", "3", "All", "No", "c"}));
    // The other side of each choice: Non_unique "1" leaves the first cell empty, and a prefix
    // length of 10 is shown as it is. A Packed value made of a single zero character counts as not
    // packed, like SQL NULL.
    const QList<std::optional<QString>> part{"t", "1", "k", "2", "n", "A", "", "10", QString(QChar(0)), "YES", "BTREE", "", ""};
    EXPECT_EQ(indexRow(part), (QStringList{"", "k", "2", "n", "A", "", "10", "No", ""}));
}

TEST(CreateTable, ColumnsSplitIntoTheirClauses) {
    // The table's name holds a parenthesis of its own, so the column list can't be found by the
    // first "(" in the text. The column names and literals hold commas, parentheses and doubled
    // quotes, so cutting at those characters without regard to quoting would break a column in
    // two.
    const QString create =
        "CREATE TABLE `we``ird (t)` (\n"
        "  `i``d` int(11) NOT NULL AUTO_INCREMENT,\n"
        "  `n,m` varchar(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL DEFAULT 'a, (b)' COMMENT 'it''s, x)',\n"
        "  `ts` timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(),\n"
        "  `e` enum('a,b','x)y') DEFAULT NULL,\n"
        "  `g` int(11) GENERATED ALWAYS AS (`i``d` + 1) VIRTUAL,\n"
        "  PRIMARY KEY (`i``d`),\n"
        "  CONSTRAINT `c` FOREIGN KEY (`e`) REFERENCES `p` (`x`)\n"
        ") ENGINE=InnoDB DEFAULT CHARSET=latin1";
    const auto columns = columnsOfCreateTable(create);
    // Seven lines stand between the parentheses; the key and the constraint are not columns.
    ASSERT_EQ(columns.size(), 5);
    using K = DefinitionClause::Kind;
    // Names come back unquoted, with the doubled backquote read as one, while the clauses keep the
    // server's spelling.
    EXPECT_EQ(columns[0].first, QString("i`d"));
    EXPECT_EQ(columns[0].second, (ColumnClauses{{K::Type, "int(11)"}, {K::Null, "NOT NULL"}, {K::AutoIncrement, "AUTO_INCREMENT"}}));
    EXPECT_EQ(columns[1].first, QString("n,m"));
    // A clause with no cell of its own, such as COMMENT, is kept as Other with its text untouched.
    // That is what lets a later change carry it along.
    EXPECT_EQ(columns[1].second,
              (ColumnClauses{{K::Type, "varchar(20)"}, {K::Charset, "CHARACTER SET utf8mb4"}, {K::Collate, "COLLATE utf8mb4_bin"},
                             {K::Null, "NOT NULL"}, {K::Default, "DEFAULT 'a, (b)'"}, {K::Other, "COMMENT 'it''s, x)'"}}));
    EXPECT_EQ(columns[2].second, (ColumnClauses{{K::Type, "timestamp"}, {K::Null, "NOT NULL"},
                                                {K::Default, "DEFAULT current_timestamp()"},
                                                {K::OnUpdate, "ON UPDATE current_timestamp()"}}));
    // The server writes no NULL for this nullable column, so there is no Null clause either; the
    // splitter does not invent one.
    EXPECT_EQ(columns[3].second, (ColumnClauses{{K::Type, "enum('a,b','x)y')"}, {K::Default, "DEFAULT NULL"}}));
    // The expression and the VIRTUAL after it are one clause, since neither means anything without
    // the other.
    EXPECT_EQ(columns[4].second, (ColumnClauses{{K::Type, "int(11)"}, {K::Generated, "GENERATED ALWAYS AS (`i``d` + 1) VIRTUAL"}}));
    for (const auto& [name, clauses] : columns) EXPECT_FALSE(joinClauses(clauses).isEmpty());
}

TEST(CreateTable, OtherServersFormsAndViews) {
    using K = DefinitionClause::Kind;
    // A default may be an expression in parentheses, and a version comment may stand among the
    // clauses. The COLLATE before GENERATED must stay a clause of its own.
    const auto columns = columnsOfCreateTable(
        "CREATE TABLE `t` (\n  `a` int NOT NULL DEFAULT (now() + 1) /*!80023 INVISIBLE */,\n"
        "  `b` varchar(5) COLLATE utf8mb4_0900_ai_ci GENERATED ALWAYS AS (concat(`a`,')')) STORED\n) ENGINE=InnoDB");
    ASSERT_EQ(columns.size(), 2);
    // The version comment has no kind of its own. Its opening, its word and its end become three
    // Other clauses, in their order.
    EXPECT_EQ(columns[0].second, (ColumnClauses{{K::Type, "int"}, {K::Null, "NOT NULL"}, {K::Default, "DEFAULT (now() + 1)"},
                                                {K::Other, "/*!80023"}, {K::Other, "INVISIBLE"}, {K::Other, "*/"}}));
    // The quoted parenthesis inside concat does not count towards the nesting; if it did, the
    // clause would end before STORED.
    EXPECT_EQ(columns[1].second, (ColumnClauses{{K::Type, "varchar(5)"}, {K::Collate, "COLLATE utf8mb4_0900_ai_ci"},
                                                {K::Generated, "GENERATED ALWAYS AS (concat(`a`,')')) STORED"}}));
    // A view's text has parentheses but no column list, and gives an empty result instead of
    // columns made from its select.
    EXPECT_TRUE(columnsOfCreateTable("CREATE ALGORITHM=UNDEFINED VIEW `v` AS select concat(`a`,`b`) AS `x` from `t`").isEmpty());
}

TEST(StatusPattern, MatchesTheNameAlone) {
    // In a LIKE pattern the underscore and the percent sign are wildcards and the backslash is the
    // escape, so each gets a backslash before it. Without that a_b would also match a table named
    // axb.
    EXPECT_EQ(likePatternFor("a_b%c\\d"), QString("a\\_b\\%c\\\\d"));
    // Here the name is an identifier and not a pattern, so the backquote alone is doubled.
    EXPECT_EQ(showColumnsStatement("we`ird"), QByteArray("Show columns from `we``ird`"));
}

// A row with nothing to measure against: a new field.
TEST(FieldDefinition, NewFieldsFollowTheTypeRules) {
    struct Case {
        QStringList row;
        const char* definition;
        // Expected when the definition had to leave out a length that the row holds, because the
        // type takes none or the text is no length.
        bool emptiedLength = false;
        // The same for the default: the row holds one that the type can't have, as with a text or
        // a date here.
        bool emptiedDefault = false;
    };
    // The rows go through the type's rules. A decimal length of "8" lacks its second number and
    // becomes 10,2, while "(8,3)" loses its parentheses. An empty default turns into 0 for numbers
    // and '' for texts. A default is quoted unless it is NULL or a whole time keyword, and an ON
    // UPDATE typed into the default cell is written unquoted as well. auto_increment leaves out
    // both the null clause and the default.
    const Case cases[] = {
        {row("n", "int", "11", "", "", "", "NO", "0", "None"), "int(11) NOT NULL DEFAULT '0'"},
        {row("n", "int", "11", "", "", "", "NO", "", "None"), "int(11) NOT NULL DEFAULT 0"},
        {row("n", "int", "11", "1", "1", "1", "YES", "NULL", "None"), "int(11) UNSIGNED ZEROFILL NULL DEFAULT NULL"},
        {row("n", "varchar", "30", "", "", "1", "NO", "it's", "None"), "varchar(30) BINARY NOT NULL DEFAULT 'it\\'s'"},
        {row("n", "decimal", "8", "", "", "", "NO", "1.5", "None"), "decimal(10,2) NOT NULL DEFAULT '1.5'"},
        {row("n", "decimal", "8,3", "", "", "", "NO", "", "None"), "decimal(8,3) NOT NULL DEFAULT 0"},
        {row("n", "decimal", "(8,3)", "", "", "", "NO", "", "None"), "decimal(8,3) NOT NULL DEFAULT 0"},
        {row("n", "double", "7,2", "1", "", "", "NO", "", "None"), "double UNSIGNED NOT NULL DEFAULT 0", true},
        {row("n", "text", "100", "", "", "", "NO", "x", "None"), "text NOT NULL DEFAULT ''", true, true},
        {row("n", "enum", "'a,b','x)y'", "", "", "", "NO", "a,b", "None"), "enum('a,b','x)y') NOT NULL DEFAULT 'a,b'"},
        {row("n", "set", "'a','b'", "", "", "", "YES", "a", "None"), "set('a','b') NULL DEFAULT 'a'"},
        {row("n", "date", "10", "", "", "", "NO", "2020-01-01", "None"), "date NOT NULL", true, true},
        {row("n", "datetime", "6", "", "", "", "YES", "NULL", "None"), "datetime(6) NULL"},
        {row("n", "timestamp", "", "", "", "", "NO", "current_timestamp", "None"), "timestamp NOT NULL DEFAULT current_timestamp"},
        {row("n", "timestamp", "", "", "", "", "NO", "CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP", "None"),
         "timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP"},
        {row("n", "timestamp", "", "", "", "", "NO", "ON UPDATE CURRENT_TIMESTAMP", "None"),
         "timestamp NOT NULL ON UPDATE CURRENT_TIMESTAMP"},
        // A fragment of a keyword is a text.
        {row("n", "varchar", "5", "", "", "", "NO", "ON", "None"), "varchar(5) NOT NULL DEFAULT 'ON'"},
        {row("n", "varchar", "5", "", "", "", "NO", "NOW", "None"), "varchar(5) NOT NULL DEFAULT 'NOW'"},
        {row("n", "int", "11", "", "", "", "NO", "", "auto_increment"), "int(11) AUTO_INCREMENT"},
        {row("n", "char", "abc", "", "", "", "NO", "", "None"), "char NOT NULL DEFAULT ''", true},
    };
    for (const Case& c : cases) {
        // Without a base field there are no clauses to keep, and the whole definition comes from
        // the cells.
        const FieldDefinition d = fielddefinition(c.row, nullptr, DefinitionKind::Add, quoted);
        EXPECT_FALSE(d.refused) << c.definition;
        EXPECT_EQ(d.text, QString(c.definition)) << c.row.join('|').toStdString();
        EXPECT_EQ(d.emptiedLength, c.emptiedLength) << c.definition;
        EXPECT_EQ(d.emptiedDefault, c.emptiedDefault) << c.definition;
    }
    // The last argument asks for the key in the same statement, as the server accepts an
    // AUTO_INCREMENT column only if it is a key.
    EXPECT_EQ(fielddefinition(row("n", "int", "11", "", "", "", "NO", "", "auto_increment"), nullptr, DefinitionKind::Add,
                              quoted, true)
                  .text,
              QString("int(11) AUTO_INCREMENT PRIMARY KEY"));
    // varchar can't do without a length, so a missing, unreadable or zero one refuses the row.
    // Compare char with "abc" above, which just loses its length, because char is valid without
    // one.
    for (const QString& length : {QString(), QString("x"), QString("0")})
        EXPECT_TRUE(fielddefinition(row("n", "varchar", length, "", "", "", "NO", "", "None"), nullptr, DefinitionKind::Add, quoted)
                        .refused);
}

// A row of a field the table has: only the clauses of the changed cells are rebuilt.
TEST(FieldDefinition, ChangesKeepTheClausesOfUnchangedCells) {
    // The cells are what the page shows. They have no place for the character set, the collation
    // or the comment.
    TableField f = fieldRow("n", "varchar(20)", "NO", "", QString("x"), "");
    // The clauses hold the full definition, including what the cells can't show. They must
    // describe the same field as the cells, since an unchanged cell means that its clause is used
    // as it stands.
    f.clauses = splitColumnDefinition(
        "varchar(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL DEFAULT 'x' COMMENT 'c, (d)'");
    // Copies the cells, changes one and builds the definition against f, so what counts as changed
    // is the difference between the row and f.cells.
    auto changed = [&f](int column, const QString& text) {
        QStringList r = f.cells;
        r[column] = text;
        return fielddefinition(r, &f, DefinitionKind::Change, quoted).text;
    };
    EXPECT_EQ(fielddefinition(f.cells, &f, DefinitionKind::Change, quoted).text, joinClauses(f.clauses));
    // The name is no part of the definition; the CHANGE statement carries it separately, so a
    // rename keeps each clause.
    EXPECT_EQ(changed(fieldcolumn::Field, "m"), joinClauses(f.clauses));
    EXPECT_EQ(changed(fieldcolumn::Length, "40"),
              QString("varchar(40) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL DEFAULT 'x' COMMENT 'c, (d)'"));
    // An int has no character set or collation, and keeping those clauses would make the statement
    // invalid. Length 20, the default and the comment are kept.
    EXPECT_EQ(changed(fieldcolumn::Type, "int"), QString("int(20) NOT NULL DEFAULT 'x' COMMENT 'c, (d)'"));
    EXPECT_EQ(changed(fieldcolumn::Null, "YES"),
              QString("varchar(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL DEFAULT 'x' COMMENT 'c, (d)'"));
    // An emptied default cell is a change too: it asks for the empty text, not for a column
    // without a default.
    EXPECT_EQ(changed(fieldcolumn::Default, ""),
              QString("varchar(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL DEFAULT '' COMMENT 'c, (d)'"));
    EXPECT_EQ(changed(fieldcolumn::Default, "it's"),
              QString("varchar(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL DEFAULT 'it\\'s' COMMENT 'c, (d)'"));

    // This field's time keywords are in two cells: the default in Default and the ON UPDATE part
    // in Extra.
    TableField t = fieldRow("ts", "timestamp", "NO", "", QString("current_timestamp()"), "on update current_timestamp()");
    t.clauses = splitColumnDefinition("timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp()");
    QStringList r = t.cells;
    // None in the Extra cell takes the ON UPDATE clause away and leaves the default alone. The
    // kind is Move here, so a moved field can be changed by the same statement.
    r[fieldcolumn::Extra] = "None";
    EXPECT_EQ(fielddefinition(r, &t, DefinitionKind::Move, quoted).text, QString("timestamp NOT NULL DEFAULT current_timestamp()"));
    r = t.cells;
    // The new default is no keyword and is therefore quoted. ON UPDATE stays, because the Extra
    // cell has not changed.
    r[fieldcolumn::Default] = "2020-01-01 00:00:00";
    EXPECT_EQ(fielddefinition(r, &t, DefinitionKind::Change, quoted).text,
              QString("timestamp NOT NULL DEFAULT '2020-01-01 00:00:00' ON UPDATE current_timestamp()"));

    TableField id = fieldRow("id", "int(11)", "NO", "PRI", std::nullopt, "");
    // The clauses hold a DEFAULT 3 that the row above does not show. It must still go when the
    // field becomes auto_increment, since the server refuses a default on such a column; NOT NULL
    // is kept.
    id.clauses = splitColumnDefinition("int(11) NOT NULL DEFAULT 3");
    r = id.cells;
    r[fieldcolumn::Extra] = "auto_increment";
    EXPECT_EQ(fielddefinition(r, &id, DefinitionKind::Change, quoted).text, QString("int(11) NOT NULL AUTO_INCREMENT"));
}

// A backslash inside a backquoted name is part of the name; in a quoted text it escapes.
TEST(CreateTable, BackslashesInNamesAndTexts) {
    using K = DefinitionClause::Kind;
    // The first column's name is a single backslash after the a. If that backslash escaped the
    // closing backquote, the name would run on into the next line and the columns after it would
    // be lost or mixed up.
    const auto columns = columnsOfCreateTable(
        "CREATE TABLE `b\\s(` (\n  `a\\` int(11) DEFAULT NULL COMMENT 'first',\n"
        "  `b` varchar(5) CHARACTER SET latin1 DEFAULT 'x\\'y' COMMENT 'keep me',\n  `c\\``)` int(11)\n)");
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[0].first, QString("a\\"));
    EXPECT_EQ(columns[1].first, QString("b"));
    // In the default the backslash does escape the quote, so the literal ends after the y and the
    // comment is still a clause of its own.
    EXPECT_EQ(columns[1].second, (ColumnClauses{{K::Type, "varchar(5)"}, {K::Charset, "CHARACTER SET latin1"},
                                                {K::Default, "DEFAULT 'x\\'y'"}, {K::Other, "COMMENT 'keep me'"}}));
    // After the backslash a doubled backquote stands for one, and the parenthesis still belongs to
    // the name.
    EXPECT_EQ(columns[2].first, QString("c\\`)"));
}

// A field whose definition could not be read is not rebuilt from its cells, which would drop
// its character set and comment: the change is refused.
TEST(FieldDefinition, AnUnreadDefinitionIsRefused) {
    TableField f = fieldRow("b", "varchar(5)", "YES", "", std::nullopt, "");
    // Set by hand here, with the clauses left empty. The flag is what tells a definition that
    // could not be read from one with nothing to keep.
    f.definitionUnread = true;
    QStringList r = f.cells;
    r[fieldcolumn::Length] = "6";
    // Moving and copying repeat the full definition just as a change does, so they are refused in
    // the same way.
    for (DefinitionKind kind : {DefinitionKind::Change, DefinitionKind::Move, DefinitionKind::Add}) {
        const FieldDefinition d = fielddefinition(r, &f, kind, quoted);
        EXPECT_TRUE(d.refused);
        EXPECT_TRUE(d.definitionUnread);
        EXPECT_EQ(d.refusedMessage, QString(kDefinitionUnreadMessage));
        // The text is empty as well, so a caller that overlooked the refusal would have no half
        // definition to send.
        EXPECT_TRUE(d.text.isEmpty());
    }
}

// Backquotes inside a name are doubled and a single quote is left alone. The last name, b with a
// backquote, ends in three: two for its own and one that closes it.
TEST(FieldStatements, NamesAreQuotedAsIdentifiers) {
    EXPECT_EQ(changeFieldStatement("t`1", "a`b", "A`B", "int"), QString("ALTER TABLE `t``1` CHANGE `a``b` `A``B` int"));
    EXPECT_EQ(addFieldStatement("t", "n'm", "int"), QString("ALTER TABLE `t` ADD `n'm` int"));
    // An empty name for the field before means the first place.
    EXPECT_EQ(moveFieldStatement("t", "a", "int", ""), QString("ALTER TABLE `t` MODIFY `a` int FIRST"));
    EXPECT_EQ(moveFieldStatement("t", "a", "int", "b`"), QString("ALTER TABLE `t` MODIFY `a` int AFTER `b```"));
    EXPECT_EQ(dropFieldStatement("t", "x y"), QString("ALTER TABLE `t` DROP `x y`"));
}

TEST(FieldNames, NewAndCopiedNames) {
    EXPECT_EQ(newFieldName({}), QString("newfield"));
    // Names are compared without regard to case, as the server does for columns. NEWFIELD takes
    // newfield, newfield1 is taken, so 2 is the first free number.
    EXPECT_EQ(newFieldName({"NEWFIELD", "newfield1"}), QString("newfield2"));
    EXPECT_EQ(newFieldName({"newfield1"}), QString("newfield"));
    // The first copy gets the word Copy and no number; a copy of a copy counts on instead of
    // adding the word again. An existing suffix is found in any case and written back as Copy, so
    // idcopy7 gives idCopy8.
    EXPECT_EQ(duplicateFieldName("id"), QString("idCopy"));
    EXPECT_EQ(duplicateFieldName("idCopy"), QString("idCopy1"));
    EXPECT_EQ(duplicateFieldName("idCopy1"), QString("idCopy2"));
    EXPECT_EQ(duplicateFieldName("idcopy7"), QString("idCopy8"));
    EXPECT_EQ(duplicateFieldName("Copyist"), QString("Copy1"));
    // A name the table or the list has already is passed over.
    EXPECT_EQ(duplicateFieldName("b", {"b", "bCopy"}), QString("bCopy1"));
    // BCOPY and bcopy1 block bCopy and bCopy1 in spite of their case. The first gap is taken, so
    // bCopy3 does not push the number to 4.
    EXPECT_EQ(duplicateFieldName("b", {"b", "BCOPY", "bcopy1", "bCopy3"}), QString("bCopy2"));
    // Counting starts from the source's own number: after 1 comes 2, which is taken, and then 3.
    EXPECT_EQ(duplicateFieldName("idCopy1", {"idCopy1", "idCopy2"}), QString("idCopy3"));
    EXPECT_EQ(duplicateFieldName("b", {"b", "c"}), QString("bCopy"));
}

namespace {

// Reads the server's own text for the table, which the tests below compare before and after an
// edit. A failure gives a text with the server's error, so a comparison with a real definition
// fails and shows the reason.
QString createTableOf(MySQLCommunityServer& db, const QString& table) {
    const Outcome o = db.run(QStringLiteral("SHOW CREATE TABLE ") + QString::fromUtf8(quoteIdentifier(table)));
    if (!o.ok || !o.records || o.records->RecordCount() < 1) return "<none: " + o.errorText + ">";
    o.records->MoveFirst();
    // Columns count from 1: the first is the table's name, the second its definition.
    return o.records->IdxField(2).StringValue();
}

// The line of SHOW CREATE TABLE that defines the column.
QString columnLine(const QString& create, const QString& column) {
    // The line must begin with the quoted name and a blank, so key lines that mention the column
    // are passed over. The comma at the line's end stays in the result.
    for (const QString& line : create.split(u'\n'))
        if (line.trimmed().startsWith(QString::fromUtf8(quoteIdentifier(column)) + u' ')) return line.trimmed();
    return "<no " + column + ">";
}

// Builds the definition of row against field base, as the structure page does, and sends it.
struct Editor {
    // A reference, so the connection must outlive the Editor. Its sql_mode is the one the
    // statements run under.
    MySQLCommunityServer& db;
    QString table;
    // Loads the structure anew on each call. An edit changes the clauses on the server, and a
    // definition built from an older copy would undo what came before it.
    TableField field(const QString& name) const {
        const TableStructure s = loadTableStructure(db, table);
        for (const TableField& f : s.fields)
            if (f.name == name) return f;
        // This marks the test as failed but does not stop it; the caller goes on with an empty
        // field.
        ADD_FAILURE() << "no field " << name.toStdString();
        return {};
    }
    QString definition(const QStringList& row, const TableField& base, DefinitionKind kind) const {
        // Literals are quoted by the same connection that will run the statement, so the quoting
        // and the reading of a backslash belong to one session.
        const FieldDefinition d = fielddefinition(row, &base, kind, [this](const QString& v) { return QString::fromUtf8(db.quoteString(v)); });
        EXPECT_FALSE(d.refused) << d.refusedMessage.toStdString();
        return d.text;
    }
    void run(const QString& sql) const {
        const Outcome o = db.run(sql);
        EXPECT_TRUE(o.ok) << sql.toStdString() << ": " << o.errorText.toStdString();
    }
    // The field's row with one cell changed, sent as a change of the field.
    void change(const QString& name, int column, const std::function<QString(const QString&)>& to) const {
        const TableField f = field(name);
        QStringList row = f.cells;
        // The function gets the cell's present text, so a test can extend or shorten it as well as
        // replace it.
        row[column] = to(row.at(column));
        // The field is addressed by its old name, and the new one comes from the Field cell.
        // Changing that cell is therefore a rename, and any other change repeats the same name
        // twice.
        run(changeFieldStatement(table, name, row.at(fieldcolumn::Field), definition(row, f, DefinitionKind::Change)));
    }
    void move(const QString& name, const QString& after) const {
        const TableField f = field(name);
        run(moveFieldStatement(table, name, definition(f.cells, f, DefinitionKind::Move), after));
    }
};

} // namespace

// SHOW CREATE TABLE writes a backslash in a literal as \\ whatever the sql_mode. Under
// NO_BACKSLASH_ESCAPES, in the session's mode or the server's, every kind of edit that ends where
// it began leaves the table as it was, and a copy of a field is defined as its source is.
TEST(FieldDefinition, EditsMeanWhatTheServerWroteWhateverTheSqlMode) {
    test::ScratchDatabase scratch;
    // A connection apart from the one under test, used for the server's global mode, so its own
    // session mode does not change.
    const ServerPtr admin = test::connectSandbox();
    const Outcome global = admin->run(QStringLiteral("SELECT @@GLOBAL.sql_mode"));
    ASSERT_TRUE(global.ok && global.records && global.records->RecordCount() == 1) << global.errorText.toStdString();
    global.records->MoveFirst();
    // Quoted once here, because it is put into a SET statement as a literal both by the loop and
    // by the guard.
    const QByteArray globalMode = admin->quoteString(global.records->IdxField(1).StringValue());
    // Unchecked: the guard runs whatever ends the test, also a failed assertion.
    const auto restore = qScopeGuard([&] { (void)admin->run(QByteArrayView(QByteArray("SET GLOBAL sql_mode = ") + globalMode)); });

    for (const bool inSession : {true, false}) {
        SCOPED_TRACE(inSession ? "NO_BACKSLASH_ESCAPES in the session" : "NO_BACKSLASH_ESCAPES in the server");
        scratch.exec("DROP TABLE IF EXISTS bs");
        // Each pass starts from a new table, made while backslashes still escape. A doubled
        // backslash is thus one in the stored value: the default of c is x, one backslash, y. The
        // generated column and the check hold such literals inside expressions as well.
        scratch.exec(R"(CREATE TABLE bs (
            id INT PRIMARY KEY,
            e ENUM('a', '\\', 'it''s', 'x\\\\y') DEFAULT '\\' COMMENT 'e\\c',
            c VARCHAR(10) NOT NULL DEFAULT 'x\\y' COMMENT 'co\\m''t\nline',
            g VARCHAR(30) AS (CONCAT(c, '\\')) VIRTUAL COMMENT 'g\\',
            p INT DEFAULT 1 CHECK (p <> 92 OR c <> '\\')))");
        ServerPtr db;
        if (inSession) {
            db = scratch.connect();
            ASSERT_TRUE(db->run(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')")).ok);
        } else {
            // A session copies the global mode when it connects. So the mode is set, the
            // connection opened and the old mode put back at once, which db no longer notices.
            ASSERT_TRUE(admin->run(QStringLiteral("SET GLOBAL sql_mode = CONCAT(@@GLOBAL.sql_mode, ',NO_BACKSLASH_ESCAPES')")).ok);
            db = scratch.connect();
            ASSERT_TRUE(admin->run(QByteArrayView(QByteArray("SET GLOBAL sql_mode = ") + globalMode)).ok);
        }
        // Makes sure that the mode has taken hold. Under the usual mode the edits below could
        // succeed without showing anything about this one.
        const Outcome mode = db->run(QStringLiteral("SELECT @@SESSION.sql_mode LIKE '%NO_BACKSLASH_ESCAPES%'"));
        ASSERT_TRUE(mode.ok && mode.records);
        mode.records->MoveFirst();
        ASSERT_EQ(mode.records->IdxField(1).StringValue(), QString("1"));

        const Editor edit{*db, QStringLiteral("bs")};
        const QString before = createTableOf(*db, "bs");
        // The whole table is compared, so damage to a column other than the edited one is noticed
        // too.
        auto same = [&](const char* what) { EXPECT_EQ(createTableOf(*db, "bs").toStdString(), before.toStdString()) << what; };
        for (const QString name : {"e", "c", "g", "p"}) {
            SCOPED_TRACE(name.toStdString());
            // Nothing differs, yet the CHANGE still sends the full definition, and the server
            // reads each literal in it again.
            edit.change(name, fieldcolumn::Field, [](const QString& v) { return v; });
            same("unchanged");
        }
        for (const QString name : {"e", "c", "g"}) {
            SCOPED_TRACE(name.toStdString());
            edit.change(name, fieldcolumn::Field, [](const QString& v) { return v + "2"; });
            // The field now goes by the longer name and must be looked up by it; chopping one
            // character takes the added 2 off again.
            edit.change(name + "2", fieldcolumn::Field, [](const QString& v) { return v.chopped(1); });
            same("renamed and back");
        }
        // Moved to the front and then behind e, its place in the CREATE TABLE above.
        edit.move("c", QString());
        edit.move("c", "e");
        same("moved and back");
        edit.change("c", fieldcolumn::Null, [](const QString&) { return QStringLiteral("YES"); });
        edit.change("c", fieldcolumn::Null, [](const QString&) { return QStringLiteral("NO"); });
        same("null and back");
        const QString cDefault = edit.field("c").cells.at(fieldcolumn::Default);
        // The cell holds the value itself, with one backslash, and not the server's literal with
        // two.
        EXPECT_EQ(cDefault, QString("x\\y"));
        edit.change("c", fieldcolumn::Default, [](const QString&) { return QStringLiteral("z"); });
        // Unlike the edits above, this default is written from the cell and not kept as a clause,
        // so the connection's quoting is what must bring the backslash back.
        edit.change("c", fieldcolumn::Default, [&](const QString&) { return cDefault; });
        same("default and back");
        edit.change("c", fieldcolumn::Length, [](const QString&) { return QStringLiteral("12"); });
        edit.change("c", fieldcolumn::Length, [](const QString&) { return QStringLiteral("10"); });
        same("length and back");
        // The Length cell of an enum is its value list as SQL text, quotes included. A backslash
        // in it thus has to be read the same way on the way out and back.
        const QString values = edit.field("e").cells.at(fieldcolumn::Length);
        edit.change("e", fieldcolumn::Length, [](const QString& v) { return v + ",'n'"; });
        edit.change("e", fieldcolumn::Length, [&](const QString&) { return values; });
        same("value list and back");

        // p is left out: its check names p itself, and a copy does not take such a check, as the
        // next test shows.
        for (const QString name : {"e", "c", "g"}) {
            SCOPED_TRACE(name.toStdString());
            const TableField f = edit.field(name);
            QStringList row = f.cells;
            row[fieldcolumn::Field] = name + "Copy";
            edit.run(addFieldStatement("bs", name + "Copy", edit.definition(row, f, DefinitionKind::Add)));
            const QString create = createTableOf(*db, "bs");
            // Cuts the quoted name off both lines, so that type and clauses are compared. For e,
            // `eCopy` takes 7 characters, which is 1 + 6, and `e` takes 3, which is 1 + 2.
            EXPECT_EQ(columnLine(create, name + "Copy").mid(name.size() + 6).toStdString(),
                      columnLine(create, name).mid(name.size() + 2).toStdString());
            // The copy goes before the next one is made, and the last comparison needs the table
            // as it was.
            edit.run(dropFieldStatement("bs", name + "Copy"));
        }
        same("copied");
    }
}

// A copy of a field takes the field's CHECK only when the check is about the copy alone: one that
// names the source would test the source on every write to the copy.
TEST(FieldDefinition, ACopyLeavesOutAChecksOfOtherColumns) {
    test::ScratchDatabase scratch;
    // Three kinds of check: one on its own column, one that also names another column, and one
    // that names no column at all.
    scratch.exec("CREATE TABLE pc (price INT COMMENT 'p' CHECK (price >= 0), "
                 "q INT CHECK (q > 0 AND q <> price), k INT CHECK (1 = 1))");
    const ServerPtr db = scratch.connect();
    const Editor edit{*db, QStringLiteral("pc")};
    for (const QString name : {"price", "q", "k"}) {
        const TableField f = edit.field(name);
        QStringList row = f.cells;
        row[fieldcolumn::Field] = name + "Copy";
        edit.run(addFieldStatement("pc", name + "Copy", edit.definition(row, f, DefinitionKind::Add)));
    }
    const QString create = createTableOf(*db, "pc");
    // The comment is copied though the check is not, so leaving out a check takes away nothing
    // else.
    EXPECT_EQ(columnLine(create, "priceCopy").toStdString(), "`priceCopy` int(11) DEFAULT NULL COMMENT 'p',");
    EXPECT_EQ(columnLine(create, "qCopy").toStdString(), "`qCopy` int(11) DEFAULT NULL,");
    // The check without a column holds for the copy as it stands and is kept. This is the table's
    // last line, hence no comma.
    EXPECT_EQ(columnLine(create, "kCopy").toStdString(), "`kCopy` int(11) DEFAULT NULL CHECK (1 = 1)");
    // The copy takes what the original refuses; the original still refuses it.
    EXPECT_TRUE(db->run(QStringLiteral("INSERT INTO pc (price, q, priceCopy, qCopy) VALUES (1, 2, -1, -1)")).ok);
    // The row breaks the check on price, with -1 against 0, while its q of 1 is allowed, so the
    // refusal comes from the source's own check.
    EXPECT_FALSE(db->run(QStringLiteral("INSERT INTO pc (price, q) VALUES (-1, 1)")).ok);
}

// What counts as a keyword is written into DEFAULT without quotes, so the whole text has to match.
// Case does not matter, and a precision such as (6) is allowed.
TEST(DefaultKeywords, WholeKeywordsOnly) {
    for (const char* k : {"CURRENT_TIMESTAMP", "current_timestamp()", "now()", "CURRENT_TIMESTAMP(6)", "curdate()", "LOCALTIME"})
        EXPECT_TRUE(isDefaultKeyword(k)) << k;
    // NOW needs its parentheses, while CURRENT_TIMESTAMP and LOCALTIME do not. A keyword with more
    // text behind it is no keyword, and neither is the empty text.
    for (const char* k : {"ON", "N", "NOW", "CURRENT", "current_timestamp(); DROP TABLE t", "1", ""})
        EXPECT_FALSE(isDefaultKeyword(k)) << k;
}
