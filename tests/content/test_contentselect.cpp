// The content SELECT: the LIMIT rules, the WHERE text of the search rows and the ORDER BY text,
// and a sweep that sends every form to the sandbox with hostile names and values and checks
// that each returns exactly the rows its meaning selects.
#include "content/contentselect.h"
#include "content/distinctvalues.h"
#include "content/searchrows.h"
#include "content/sortorder.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <functional>

using namespace varo;
using varo::test::ScratchDatabase;

namespace {

// Quoted names come back as UTF-8 bytes; this turns them into text that can be joined with the
// other QString pieces of a statement.
QString qi(const QString& name) { return QString::fromUtf8(quoteIdentifier(name)); }

// The first column of every row, as numbers; fails the test when the statement fails.
QList<int> ids(MySQLCommunityServer& db, const QByteArray& sql) {
    QList<int> out;
    Outcome o = db.run(QByteArrayView(sql));
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns a list.
    EXPECT_TRUE(o.ok) << o.errorText.toStdString() << "\n  in: " << sql.toStdString();
    // A failed statement, or one without a result set, gives an empty list. The caller's
    // comparison then runs on that list instead of reading missing records.
    if (!o.ok || !o.records) return out;
    for (qsizetype r = 0; r < o.records->RecordCount(); ++r)
        out << QString::fromUtf8(o.records->rows().cell(r, 0)).toInt();
    return out;
}

} // namespace

TEST(ContentSelect, LimitRulesTakeTheFirstThatHolds) {
    // The pair is whether the limit is switched on and how many rows it allows. The number is kept
    // while it is off, so the tests can check that it is then ignored.
    const RowLimit on{true, 1000}, off{false, 1000};
    PagingFields fields{QStringLiteral("1000"), QString()};
    struct Case {
        const char* what;
        bool where;
        PagingFlags flags;
        RowLimit limit;
        LimitChoice::Rule rule;
        PagingFlags after;
    };
    // Flags are listed as gettingall, gettinglastk, limitingrows, before and after the call. The
    // rule that applies clears its own flag and leaves later ones set: with all three on, Show All
    // leaves {false, true, true}, so the next load would be a last N.
    const Case cases[] = {
        {"a search takes no limit and consumes no flag", true, {true, true, true}, on, LimitChoice::Rule::None, {true, true, true}},
        {"Show All wins over later flags", false, {true, true, true}, on, LimitChoice::Rule::None, {false, true, true}},
        {"last N", false, {false, true, true}, off, LimitChoice::Rule::LastN, {false, false, true}},
        {"range", false, {false, false, true}, on, LimitChoice::Rule::Range, {false, false, false}},
        {"the limit preference", false, {}, on, LimitChoice::Rule::LastN, {}},
        {"nothing", false, {}, off, LimitChoice::Rule::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // chooseLimit changes the flags it is given, so each case works on a copy and its table
        // entry stays as written.
        PagingFlags flags = c.flags;
        LimitChoice choice = chooseLimit(c.where, flags, fields, c.limit);
        EXPECT_EQ(choice.rule, c.rule);
        EXPECT_EQ(flags.gettingall, c.after.gettingall);
        EXPECT_EQ(flags.gettinglastk, c.after.gettinglastk);
        EXPECT_EQ(flags.limitingrows, c.after.limitingrows);
    }
    PagingFlags lastk{false, true, false};
    EXPECT_EQ(chooseLimit(false, lastk, fields, RowLimit{true, 250}).n, 250) << "N is the query limit while it is on";
    // The call above used up the flag. Without setting it again, the limit being off would lead to
    // no rule and the check of N would mean nothing.
    lastk.gettinglastk = true;
    EXPECT_EQ(chooseLimit(false, lastk, fields, RowLimit{false, 250}).n, 1000) << "else 1000";
}

TEST(ContentSelect, LastNAndRangeClauses) {
    struct LastN { qint64 count, n; const char* clause; const char* rowCount; const char* start; };
    // The start is the row count minus N, but not below 0: 5000 - 1000 = 4000, 1001 - 1000 = 1,
    // and 600 - 1000 becomes 0. The count in the clause stays N even when the table holds fewer
    // rows.
    const LastN lastN[] = {
        {5000, 1000, " LIMIT 4000,1000", "1000", "4000"},
        {600, 1000, " LIMIT 0,1000", "1000", "0"},
        {1000, 1000, " LIMIT 0,1000", "1000", "0"},
        {1001, 1000, " LIMIT 1,1000", "1000", "1"},
        {2000, 5000, " LIMIT 0,5000", "5000", "0"},
        {500, 100, " LIMIT 400,100", "100", "400"},
    };
    for (const LastN& c : lastN) {
        // A last N choice is finished in two steps: the rule and N are set first, and the clause
        // and the new field texts follow once the number of rows is known.
        LimitChoice choice;
        choice.rule = LimitChoice::Rule::LastN;
        choice.n = c.n;
        applyRowCount(choice, c.count);
        EXPECT_EQ(choice.clause, QByteArray(c.clause));
        // The fields are optional, so this must stop the test before the next lines dereference
        // them.
        ASSERT_TRUE(choice.writeFields);
        EXPECT_EQ(choice.writeFields->rowCount, QString::fromLatin1(c.rowCount));
        EXPECT_EQ(choice.writeFields->start, QString::fromLatin1(c.start));
    }
    LimitChoice failed;
    failed.rule = LimitChoice::Rule::LastN;
    failed.n = 1000;
    applyRowCount(failed, std::nullopt);
    EXPECT_TRUE(failed.clause.isEmpty()) << "no count: the whole table, fields unchanged";
    EXPECT_FALSE(failed.writeFields);

    struct Range { const char* rows; const char* start; const char* clause; };
    // Just the leading number of each field reaches the SQL: " 25 rows" gives 25, "10.9" gives 10
    // and "1 OR 1" gives 1. A start of 0 or an empty one is left out, and a row count that reads
    // as 0 drops the whole clause.
    const Range ranges[] = {
        {"1000", "4000", " LIMIT 4000,1000"},
        {"1000", "0", " LIMIT 1000"},
        {"1000", "", " LIMIT 1000"},
        {"0", "50", ""},
        {"abc", "5", ""},
        {" 25 rows", "10.9", " LIMIT 10,25"},
        {"-5", "", " LIMIT -5"},  // the server refuses it, like any failing SELECT
        {"1000; DROP TABLE t", "1 OR 1", " LIMIT 1,1000"},
    };
    for (const Range& c : ranges)
        EXPECT_EQ(rangeClause(PagingFields{QString::fromLatin1(c.rows), QString::fromLatin1(c.start)}), QByteArray(c.clause))
            << c.rows << " / " << c.start;
}

TEST(ContentSelect, PagingArrowsAndGet) {
    // An arrow moves the start by the row count, and an empty start counts as 0, so the first step
    // up goes to 1000.
    EXPECT_EQ(pagingUp({"1000", ""}).start, "1000");
    EXPECT_EQ(pagingUp({"1000", "1000"}).start, "2000");
    // 1000 - 1000 is exactly 0 and still allowed. In the next case 500 - 1000 would be negative,
    // and the step is refused as a whole, not shortened to 0.
    EXPECT_EQ(pagingDown({"1000", "1000"}).start, "0");
    EXPECT_EQ(pagingDown({"1000", "500"}).start, "500") << "never below 0: the start stays";
    EXPECT_FALSE(getRange({"", "5"})) << "no row count: the page beeps and shows the message";
    EXPECT_FALSE(getRange({"rows", "5"}));
    // A start that is empty or not a number is written back as "0", so the page then shows the
    // offset that is really used.
    EXPECT_EQ(getRange({"10", ""})->start, "0");
    EXPECT_EQ(getRange({"10", "abc"})->start, "0");
    EXPECT_EQ(getRange({"10", "40"})->start, "40");
}

TEST(ContentSelect, WhereTextForms) {
    ServerPtr db = MySQLCommunityServer::create();  // escaping needs no session
    // The shorthand fixes the encoding to UTF-8 for the first group of cases; those in other
    // encodings call buildWhereText directly.
    auto where = [&](QList<SearchRow> rows) { return buildWhereText(rows, *db, encodingByName(u"UTF8")).text; };
    EXPECT_EQ(where({{"f", "=", "", ""}}), QByteArray(" where `f` = ''"));
    EXPECT_EQ(where({{"f", "is non empty", "ignored", ""}}), QByteArray(" where `f` <> ''"));
    EXPECT_EQ(where({{"f", "contains", "x", ""}}), QByteArray(" where instr(`f`,'x') <> 0"));
    EXPECT_EQ(where({{"f", "does not contain", "x", ""}}), QByteArray(" where instr(`f`,'x') = 0"));
    // The typed value has six characters and its escaped form seven. With 7 in left(), the server
    // would compare seven characters of the field with a text of six, and longer fields would not
    // match.
    EXPECT_EQ(where({{"f", "starts with", "it's a", ""}}), QByteArray(" where left(`f`,6) = 'it\\'s a'"))
        << "N counts the characters typed, not the escaped ones";
    EXPECT_EQ(where({{"f", "ends with", "a\\b", ""}}), QByteArray(" where right(`f`,3) = 'a\\\\b'"));
    // The value is two characters but three UTF-16 units, because the emoji is a surrogate pair,
    // and six UTF-8 bytes. The server counts characters, so QString's own size() would give the
    // wrong length. The comparator name is also matched without regard to letter case.
    EXPECT_EQ(where({{"f", "Starts With", "ü😀", ""}}), QByteArray(" where left(`f`,2) = '\xc3\xbc\xf0\x9f\x98\x80'"))
        << "characters, not UTF-16 units";
    EXPECT_EQ(where({{"f", "=", "a", ""}, {"", "=", "skipped", "OR"}, {"g", ">", "5", "OR"}}),
              QByteArray(" where `f` = 'a' OR `g` > '5'"))
        << "a row without a field adds nothing, not even its conjunction";
    // A backtick in a name is doubled so that it cannot end the quoted name. The conjunction is
    // not copied into the SQL: text other than a plain OR ends up as AND here, so the rest of it
    // is lost.
    EXPECT_EQ(where({{"a`b", "<=", "1", ""}, {"c", "<>", "2", "and; DROP"}}),
              QByteArray(" where `a``b` <= '1' AND `c` <> '2'"));

    // A value goes with the character set of the encoding it is written in; one that the encoding
    // cannot write goes as UTF-8, never changed. ASCII reads alike in all of them.
    const auto latin1 = encodingByName(u"ISO Latin 1");
    // Latin 1 writes é as the one byte E9. The hex form keeps the statement itself plain ASCII,
    // and the _latin1 prefix tells the server how to read those bytes.
    EXPECT_EQ(buildWhereText({{"f", "=", "café", ""}}, *db, latin1).text, QByteArray(" where `f` = _latin1 X'636166E9'"));
    EXPECT_EQ(buildWhereText({{"f", "=", "😀", ""}}, *db, latin1).text, QByteArray(" where `f` = '\xf0\x9f\x98\x80'"));
    EXPECT_EQ(buildWhereText({{"f", "ends with", "é", ""}}, *db, encodingByName(u"Win Greek")).text,
              QByteArray(" where right(`f`,1) = '\xc3\xa9'"))
        << "MySQL has no set for windows-1253: UTF-8";
    // All characters are ASCII, so neither prefix nor hex is needed and the value is escaped like
    // a UTF-8 one.
    EXPECT_EQ(buildWhereText({{"f", "contains", "it's", ""}}, *db, latin1).text, QByteArray(" where instr(`f`,'it\\'s') <> 0"));

    EXPECT_EQ(toggledConjunction("AND"), "OR");
    EXPECT_EQ(toggledConjunction("or"), "AND");
    // No keys give an empty text, so the result can be appended to a statement without a check.
    EXPECT_EQ(orderText({}), QByteArray());
    EXPECT_EQ(orderText({{"name", false}, {"a`ge", true}}), QByteArray(" ORDER by  `name`,`a``ge` DESC"));
    QList<SortKey> keys;
    EXPECT_TRUE(addSortKey(keys, "Name"));
    // A refused key leaves the list unchanged, which the size check after it confirms.
    EXPECT_FALSE(addSortKey(keys, "NAME")) << "one key per field, letter case ignored";
    EXPECT_EQ(keys.size(), 1);
}

namespace {

// A table whose name and columns are hostile, with rows whose values are too.
struct HostileTable {
    // The name mixes the characters that could end or bend a quoted name: a backtick, both quotes,
    // a backslash, blanks, a semicolon and a comment start.
    QString table = QStringLiteral("t`ab'le \"x\\ select; --");
    QString idCol = QStringLiteral("id");
    QString textCol = QStringLiteral("v`al'u\"e\\ from");
    QString numCol = QStringLiteral("n`um");
    struct Row { int id; std::optional<QString> text; int num; };
    // Each number equals its id, so the extra condition "greater than 5" picks ids 6 to 10 and
    // expected lists can be worked out by eye. Row 6 holds an empty text and row 7 NULL, which
    // conditions must tell apart.
    QList<Row> rows{
        {1, "apple", 1}, {2, "banana", 2}, {3, "it's", 3}, {4, "back\\slash", 4},
        {5, "' OR 1=1 --", 5}, {6, "", 6}, {7, std::nullopt, 7}, {8, QString::fromUtf8("Grüße 😀"), 8},
        {9, "50%_off", 9}, {10, "line\nbreak", 10},
    };

    // The ASSERT inside ends only this function on a failed insert, not the test that called it.
    void create(const ScratchDatabase& scratch, MySQLCommunityServer& db) const {
        // A binary collation without padding keeps comparisons exact, so the expectation below can
        // mirror them code point by code point.
        scratch.exec("CREATE TABLE " + qi(table) + " (" + qi(idCol) + " INT PRIMARY KEY, " + qi(textCol) +
                     " VARCHAR(40) CHARACTER SET utf8mb4 COLLATE utf8mb4_nopad_bin NULL, " + qi(numCol) + " INT)");
        for (const Row& r : rows) {
            // The values pass through the same escaping that the searches use; NULL must be
            // written bare, since in quotes it would be a four-letter text.
            QByteArray sql = "INSERT INTO " + quoteIdentifier(table) + " VALUES (" + QByteArray::number(r.id) + "," +
                             (r.text ? db.quoteString(*r.text) : QByteArray("NULL")) + "," + QByteArray::number(r.num) + ")";
            ASSERT_TRUE(db.run(QByteArrayView(sql)).ok);
        }
    }
};

// What a condition means, evaluated on the client: the server's answer must be the same.
bool matches(Comparator c, const std::optional<QString>& field, const QString& value) {
    if (!field) return false;  // NULL satisfies no condition
    // The lists compare code point by code point, as the binary collation does. Comparing the
    // QStrings would go by UTF-16 units, where an emoji's surrogates sort below some characters
    // with smaller code points.
    const QList<uint> f = field->toUcs4(), v = value.toUcs4();
    switch (c) {
    case Comparator::Equal: return f == v;
    case Comparator::NotEqual: return f != v;
    case Comparator::Greater: return f > v;
    case Comparator::GreaterOrEqual: return f >= v;
    case Comparator::Less: return f < v;
    case Comparator::LessOrEqual: return f <= v;
    // An empty value is contained in every text, and the server agrees, since instr() with an
    // empty search text returns 1.
    case Comparator::Contains: return field->contains(value);
    case Comparator::DoesNotContain: return !field->contains(value);
    // When the value is longer than the field, mid() returns the whole shorter field, which cannot
    // equal the value. An empty value matches every text.
    case Comparator::StartsWith: return f.mid(0, v.size()) == v;
    // The position is held at 0 because a value longer than the field would make it negative.
    case Comparator::EndsWith: return f.mid(std::max<qsizetype>(0, f.size() - v.size())) == v;
    case Comparator::IsEmpty: return f.isEmpty();
    case Comparator::IsNonEmpty: return !f.isEmpty();
    }
    return false;
}

} // namespace

TEST(ContentSelect, SweepOfEveryFormOnTheServer) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    HostileTable t;
    t.create(scratch, *db);
    const auto utf8 = encodingByName(u"UTF8");
    // The percent sign and the underscore are here to show that they are searched for literally
    // and not as LIKE wildcards. The empty value checks the edge of each comparator.
    const QStringList values{"apple", "it's", "back\\slash", "' OR 1=1 --", "", QString::fromUtf8("ü"), "%", "_",
                             "a", QString::fromUtf8("😀"), "\n", "x' OR 'a'='a", "\\'", "`", "\"", "b"};
    // Sorting by id downwards fixes the order of the answer, so the result can be compared as a
    // list and not just as a set.
    const QByteArray order = orderText({{t.idCol, true}});
    int statements = 0;
    for (const QString& comparatorName : comparatorItems()) {
        const std::optional<Comparator> c = comparatorFromText(comparatorName);
        if (!c) continue;  // the separator
        for (const QString& value : values) {
            // The empty conjunction sends the text condition alone; the other two add the number
            // condition in a second row.
            for (const char* conj : {"", "AND", "OR"}) {
                QList<SearchRow> rows{{t.textCol, comparatorName, value, ""}};
                if (*conj) rows << SearchRow{t.numCol, ">", "5", QString::fromLatin1(conj)};
                WhereText w = buildWhereText(rows, *db, utf8);
                ASSERT_TRUE(w);
                const QByteArray sql = contentSelect(t.table, QByteArrayView(w.text), QByteArrayView(order), {});
                QList<int> want;
                // The rows are walked backwards to build the expected ids in the same descending
                // order as the statement.
                for (auto it = t.rows.crbegin(); it != t.rows.crend(); ++it) {
                    // Counting NULL as false is enough here although SQL has a third state: NULL
                    // OR true is true, so row 7 is expected with OR, while NULL AND true selects
                    // nothing.
                    bool m = matches(*c, it->text, value);
                    if (QByteArray(conj) == "AND") m = m && it->num > 5;
                    if (QByteArray(conj) == "OR") m = m || it->num > 5;
                    if (m) want << it->id;
                }
                EXPECT_EQ(ids(*db, sql), want) << sql.toStdString();
                ++statements;
            }
        }
    }
    // 12 comparators, 16 values and 3 conjunctions make 576 statements. An item that
    // comparatorFromText does not recognise is skipped silently above, and this count is what
    // reveals it. Update it when any of the lists changes.
    EXPECT_EQ(statements, 12 * 16 * 3);

    // The paging modes on the same table, with and without the sort window's order.
    PagingFields fields;
    // The helper also stores the paging fields of the load in the outer variable, so a check of
    // those fields must follow its own load before the next one overwrites them.
    auto load = [&](PagingFlags flags, PagingFields f, RowLimit limit, QByteArrayView ordertext) {
        ContentSelect s = buildContentSelect(*db, t.table, {}, ordertext, flags, f, limit);
        fields = s.fields;
        return ids(*db, s.statement);
    };
    EXPECT_EQ(load({true, false, false}, {}, RowLimit{true, 3}, {}), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The table has 10 rows and N is 3, so the load starts at 10 - 3 = 7 and returns rows 8, 9 and
    // 10. The two checks that follow read these numbers from the fields.
    EXPECT_EQ(load({false, true, false}, {}, RowLimit{true, 3}, {}), (QList<int>{8, 9, 10}));
    EXPECT_EQ(fields.rowCount, "3");
    EXPECT_EQ(fields.start, "7");
    EXPECT_EQ(load({false, true, false}, {}, RowLimit{false, 3}, {}).size(), 10) << "N is 1000 without the limit";
    // The fields are row count first, then start: skip 2 rows and take 4, which gives ids 3 to 6.
    EXPECT_EQ(load({false, false, true}, {"4", "2"}, RowLimit{true, 3}, {}), (QList<int>{3, 4, 5, 6}));
    EXPECT_EQ(load({false, false, true}, {"4", ""}, RowLimit{true, 3}, {}), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(load({}, {}, RowLimit{true, 3}, {}), (QList<int>{8, 9, 10})) << "the limit preference";
    EXPECT_EQ(load({}, {}, RowLimit{false, 3}, {}).size(), 10);
    // Without a flag the limit acts as a last N, so 7 rows are skipped. In descending order these
    // are 10 down to 4, which leaves 3, 2, 1; limiting before sorting would have given 10, 9, 8.
    EXPECT_EQ(load({}, {}, RowLimit{true, 3}, QByteArrayView(order)), (QList<int>{3, 2, 1}))
        << "the order comes before the limit";
    EXPECT_EQ(load({false, false, true}, {"2", "1"}, RowLimit{true, 3},
                   QByteArrayView(orderText({{t.numCol, false}, {t.textCol, true}}))),
              (QList<int>{2, 3}));

    // The distinct values of a hostile column of a hostile table.
    DistinctValues dv = fetchDistinctValues(*db, t.table, t.textCol, utf8);
    ASSERT_TRUE(dv.offered);
    // Ten rows with ten different contents, where NULL and the empty text count as two separate
    // items.
    ASSERT_EQ(dv.values.size(), 10);
    EXPECT_TRUE(dv.values[0].isNull) << "NULL first, as the empty item";
    EXPECT_EQ(dv.values[0].text, "");
    EXPECT_EQ(dv.values[1].text, "") << "then the empty text";
    EXPECT_EQ(dv.values[2].text, "' OR 1=1 --");
    // The binary collation puts small letters after quotes, digits and capitals, so this text,
    // with the highest first letter, comes last.
    EXPECT_EQ(dv.values[9].text, QString::fromUtf8("line\nbreak"));
    // A value taken from the menu is searched for like a typed one.
    for (const DistinctValue& v : dv.values) {
        // NULL has the same shown text as the empty value, and a comparison with = never finds a
        // NULL row, so the item cannot be checked this way.
        if (v.isNull) continue;
        WhereText w = buildWhereText({{t.textCol, "=", v.text, ""}}, *db, utf8);
        EXPECT_EQ(ids(*db, contentSelect(t.table, QByteArrayView(w.text), {}, {})).size(), 1) << v.text.toStdString();
    }
}

TEST(ContentSelect, DistinctValueOffer) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    scratch.exec("CREATE TABLE d (few INT, many INT, nulls INT)");
    // few: 249 values and NULL; many: 250 values; nulls: NULL only.
    scratch.exec("INSERT INTO d WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 250) "
                 "SELECT IF(i = 250, NULL, i), i, NULL FROM s");
    const auto utf8 = encodingByName(u"UTF8");
    DistinctValues few = fetchDistinctValues(*db, "d", "few", utf8);
    ASSERT_TRUE(few.offered);
    // The list may hold 250 items here because NULL does not count towards the limit: 249 real
    // values are still below it, while the 250 of the next column are not.
    EXPECT_EQ(few.values.size(), 250) << "249 values and one empty item for NULL";
    EXPECT_EQ(few.values[1].text, "1");
    // The values are sorted as numbers. Sorted as texts, "99" would come last and not "249".
    EXPECT_EQ(few.values[249].text, "249");
    EXPECT_FALSE(fetchDistinctValues(*db, "d", "many", utf8).offered) << "250 values: nothing offered";
    DistinctValues nulls = fetchDistinctValues(*db, "d", "nulls", utf8);
    ASSERT_TRUE(nulls.offered);
    ASSERT_EQ(nulls.values.size(), 1);
    EXPECT_TRUE(nulls.values[0].isNull);
    EXPECT_FALSE(fetchDistinctValues(*db, "d", "Fieldname", utf8).offered) << "the placeholder does nothing";
    EXPECT_FALSE(fetchDistinctValues(*db, "d", "", utf8).offered);
    EXPECT_FALSE(fetchDistinctValues(*db, "d", "no_such_field", utf8).offered) << "a failure ends quietly";
}

TEST(ContentSelect, ValuesAreWrittenInTheChosenEncoding) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    // Bytes of an old latin1 application kept in a binary column: read and searched as latin1.
    scratch.exec("CREATE TABLE b (id INT, raw VARBINARY(20))");
    // The first value is Größe in Latin 1, with one byte each for ö and ß. The column is binary,
    // so the server has no character set to convert from and compares bytes.
    scratch.exec("INSERT INTO b VALUES (1, X'4772F6DF65'), (2, X'476F6F64')");
    const auto latin1 = encodingByName(u"ISO Latin 1");
    WhereText w = buildWhereText({{"raw", "=", QString::fromUtf8("Größe"), ""}}, *db, latin1);
    ASSERT_TRUE(w);
    EXPECT_EQ(ids(*db, contentSelect("b", QByteArrayView(w.text), {}, {})), QList<int>{1});
    // On a binary column left() counts bytes. The three characters typed are also three bytes in
    // Latin 1, so the lengths agree; as UTF-8 the same text would take four.
    w = buildWhereText({{"raw", "starts with", QString::fromUtf8("Grö"), ""}}, *db, latin1);
    EXPECT_EQ(ids(*db, contentSelect("b", QByteArrayView(w.text), {}, {})), QList<int>{1});
    DistinctValues dv = fetchDistinctValues(*db, "b", "raw", latin1);
    ASSERT_TRUE(dv.offered);
    // The column holds no NULL, so index 0 is already a real value: the second row's, whose second
    // byte 6F sorts before 72.
    EXPECT_EQ(dv.values[1].text, QString::fromUtf8("Größe"));
}

// The search finds the stored text on a latin1 table and a utf8mb4 one, whatever encoding it was
// typed in: the value goes with its encoding's character set and the server compares texts.
TEST(ContentSelect, SearchesFindTheStoredTextInEitherCharacterSet) {
    ScratchDatabase scratch;
    ServerPtr db = scratch.connect();
    for (const char* set : {"latin1", "utf8mb4"}) {
        // The one argument fills both places, so each table is named after its character set and
        // the loops below can use the set's name as the table name.
        scratch.exec(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, k VARCHAR(20) CHARACTER SET %1)").arg(set));
        scratch.exec(QString::fromUtf8("INSERT INTO %1 VALUES (1, 'café'), (2, 'thé'), (3, 'plain'), (4, 'it''s')").arg(set));
    }
    struct Case {
        const char* encoding;
        const char* comparator;
        const char* value;  // UTF-8
        // The expected ids are in ascending order because the statement sorts by id. They are
        // given once per case, since both tables hold the same texts and must answer alike.
        QList<int> ids;
    } cases[] = {
        {"UTF8", "=", "caf\xc3\xa9", {1}},
        {"ISO Latin 1", "=", "caf\xc3\xa9", {1}},
        {"Win Latin 1", "contains", "\xc3\xa9", {1, 2}},
        {"ISO Latin 1", "starts with", "caf", {1}},
        {"ISO Latin 1", "ends with", "h\xc3\xa9", {2}},
        {"ISO Latin 2", "<>", "th\xc3\xa9", {1, 3, 4}},
        {"Win Greek", "=", "th\xc3\xa9", {2}},  // no MySQL set for windows-1253: UTF-8
        {"ISO Latin 1", "=", "it's", {4}},
        {"ISO Latin 1", "does not contain", "\xc3\xa9' OR '1'='1", {1, 2, 3, 4}},
    };
    for (const char* table : {"latin1", "utf8mb4"}) {
        for (const Case& c : cases) {
            // The same line fails for many combinations, so the trace names the table, encoding,
            // comparator and value in the message.
            SCOPED_TRACE(std::string(table) + ", " + c.encoding + " " + c.comparator + " " + c.value);
            const WhereText w =
                buildWhereText({{"k", c.comparator, QString::fromUtf8(c.value), ""}}, *db, encodingByName(QString::fromLatin1(c.encoding)));
            ASSERT_TRUE(w);
            EXPECT_EQ(ids(*db, contentSelect(table, QByteArrayView(w.text), QByteArrayView(" ORDER BY id"), {})), c.ids)
                << w.text.toStdString();
        }
    }
}
