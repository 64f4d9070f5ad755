// The content page's rules that need no server: the shown text of a cell, the summary row,
// the scroll range and fitting, the encoding popup, the history and the query favourite.
#include "app/connectionfavorite.h"
#include "content/cellformat.h"
#include "content/contentloader.h"
#include "content/contentquery.h"
#include "content/contentview.h"
#include "content/summaryrow.h"

#include <gtest/gtest.h>

using namespace varo;

TEST(CellFormat, NumbersAreShownWithoutLosingDigits) {
    // Decimals are shown when a digit follows the point in the input: "100." stays "100", "1.1000"
    // is trimmed to two places and "3.14159" is rounded at the fourth. A round-up carries into the
    // whole part, so "0.99995" gives "1.00". A value that rounds to zero loses its minus sign.
    // With an exponent the mantissa decides, so "1.5e3" has decimals and "1e3" has none.
    const std::pair<const char*, const char*> cases[] = {
        {"12.5", "12.50"}, {"3.14159", "3.1416"}, {"-0.5", "-0.50"}, {"100", "100"}, {"100.", "100"},
        {"1.10", "1.10"}, {"1.1000", "1.10"}, {"1.23456789", "1.2346"}, {"1.12345", "1.1235"},
        {"2.00005", "2.0001"}, {"-2.00005", "-2.0001"}, {"0.99995", "1.00"}, {"9.99999", "10.00"},
        {"-0.00001", "0.00"}, {".5", "0.50"},
        {"9007199254740993", "9007199254740993"},          // 2^53 + 1, which a double cannot hold
        {"-9223372036854775808", "-9223372036854775808"},
        {"18446744073709551615", "18446744073709551615"},
        {"12345678901234567890.123456", "12345678901234567890.1235"},
        {"1.5e3", "1500.00"}, {"1e3", "1000"}, {"-2.5e-7", "0.00"},
        {"007", "7"}, {"-0", "0"}, {"12abc", "12"}, {"abc", "0"}, {"", "0"}, {"  42", "42"},
    };
    // The input is added to the failure text because one loop runs the whole table, and EXPECT
    // lets the later pairs run after a mismatch.
    for (const auto& [in, out] : cases) EXPECT_EQ(formatNumberText(in), QString::fromLatin1(out)) << in;
}

TEST(CellFormat, ShownTextByKindOfColumn) {
    mysqlFieldClass numeric, time, text;
    cutFieldType("decimal(10,4)", numeric);
    cutFieldType("time", time);
    cutFieldType("varchar(20)", text);
    const auto utf8 = encodingByName(u"UTF8");
    // A format joins the kind of the column with the encoding its bytes are read in, so the same
    // bytes can give different texts under two formats.
    const CellFormat n = cellFormatFor(&numeric, utf8), t = cellFormatFor(&time, utf8), x = cellFormatFor(&text, utf8);
    EXPECT_EQ(n.kind, CellFormat::Kind::Number);
    EXPECT_EQ(t.kind, CellFormat::Kind::Time);
    EXPECT_EQ(x.kind, CellFormat::Kind::Text);
    // Without a field description the cell falls back to plain text instead of failing.
    EXPECT_EQ(cellFormatFor(nullptr, utf8).kind, CellFormat::Kind::Text);

    EXPECT_EQ(shownText("", true, n), "") << "a NULL is not shown as 0";
    EXPECT_EQ(shownText("", true, x), "");
    EXPECT_EQ(shownText("12:30:00", false, t), "12:30:00");
    // A time column drops a date that stands in front of the time, so both forms give the same
    // text.
    EXPECT_EQ(shownText("1904-01-01 12:30:00", false, t), "12:30:00");
    EXPECT_EQ(shownText("   ", false, x), "") << "blanks only";
    EXPECT_EQ(shownText(" a ", false, x), " a ") << "otherwise the text as it is";
    // The literal is split before the "e" because a hexadecimal escape takes every hex digit that
    // follows; unsplit, the compiler would read \x9fe as one character.
    EXPECT_EQ(shownText("Gr\xc3\xb6\xc3\x9f" "e", false, x), QString::fromUtf8("Größe"));
    const QByteArray longText(100000, 'x');
    EXPECT_EQ(shownText(longText, false, x, 50).size(), 50) << "a long text is cut for showing";

    // The same bytes read in another encoding and back: nothing of them changed.
    const QByteArray latin1("Gr\xf6\xdf" "e");
    // The format is copied from x so that the encoding is the one difference between the two
    // readings.
    CellFormat l = x;
    l.encoding = encodingByName(u"ISO Latin 1");
    EXPECT_EQ(shownText(latin1, false, l), QString::fromUtf8("Größe"));
    // The bytes F6 and DF do not form valid UTF-8 here, so this reading cannot give the word. The
    // call after it repeats the first one to show that the failed reading left the bytes alone.
    EXPECT_NE(shownText(latin1, false, x), QString::fromUtf8("Größe"));
    EXPECT_EQ(shownText(latin1, false, l), QString::fromUtf8("Größe"));
}

TEST(SummaryRow, TotalsAndAverages) {
    RowStore rows(4);
    auto add = [&](std::optional<QByteArray> a, std::optional<QByteArray> b, std::optional<QByteArray> c,
                   std::optional<QByteArray> d) { rows.appendRow({a, b, c, d}); };
    // The totals below come from these three rows: 1 + 2 + 3.5 = 6.5, then 4 + 8 + 0 = 12, and 10
    // + 0 - 30.25 = -20.25. The third column is switched off in the mask, so its cell stays empty.
    add("1", "4", "x", "10");
    add("2", "8", "y", "abc");
    add("3.5", std::nullopt, "z", "-30.25");
    const std::vector<bool> part{true, true, false, true};
    EXPECT_EQ(summaryCells(rows, 3, part, SummaryKind::Total),
              (QStringList{"6.50", "12", "", "-20.25"}))
        << "the first column's result replaces the label; NULL and non-numbers count 0";
    // The divisor is the number of rows, including those with NULL or text: 6.5 / 3 is shown as
    // 2.17 and 12 / 3 as 4, not 12 / 2.
    EXPECT_EQ(summaryCells(rows, 3, part, SummaryKind::Average), (QStringList{"2.17", "4", "", "-6.75"}));
    // The row count of 2 leaves the third row out, giving (4 + 8) / 2 = 6. The first column takes
    // no part here, so its cell is free for the label.
    EXPECT_EQ(summaryCells(rows, 2, {false, true, false, false}, SummaryKind::Average),
              (QStringList{"Average", "6", "", ""}));
    EXPECT_EQ(summaryCells(rows, 1, {false, false, false, false}, SummaryKind::Total),
              (QStringList{"Total", "", "", ""}));
    // A totals row under the data counts neither in a sum nor in a divisor.
    add("Total", "12", "", "-20.25");
    // Rows are counted from 0, so index 3 is the totals row just added.
    const auto totalsRow = [](qsizetype r) { return r == 3; };
    // Four rows are passed but the divisor stays 3. Counting the totals row would turn 4 into (12
    // + 12) / 4 = 6.
    EXPECT_EQ(summaryCells(rows, 4, part, SummaryKind::Average, totalsRow), (QStringList{"2.17", "4", "", "-6.75"}));
    EXPECT_EQ(summaryCells(rows, 4, part, SummaryKind::Total, totalsRow), (QStringList{"6.50", "12", "", "-20.25"}));
    EXPECT_EQ(summaryValue(SummaryKind::Average, 4, [](qsizetype) { return 5.0; }, [](qsizetype) { return true; }), 0)
        << "only summary rows: nothing to average";
    EXPECT_TRUE(takesPartInSummary(true, "amount"));
    // The name is compared without regard to letter case or is listed in capitals; either way this
    // text keeps a column out even though the first argument allows it.
    EXPECT_FALSE(takesPartInSummary(true, "SERIAL"));
    EXPECT_FALSE(takesPartInSummary(false, "amount"));
    EXPECT_EQ(summaryResultText(-3), "-3");
    EXPECT_EQ(summaryResultText(2.5), "2.50");
    // The value rounds to zero and is then written as a plain 0, with neither a sign nor the two
    // decimals that 2.5 gets.
    EXPECT_EQ(summaryResultText(-0.001), "0");
    EXPECT_EQ(leadingValue("0x1A", false), 0) << "no hexadecimal";
    // A real not-a-number would spread through every sum it entered, so the word counts as 0 like
    // other text.
    EXPECT_EQ(leadingValue("nan", false), 0);
    EXPECT_EQ(leadingValue(" 7.5kg", false), 7.5);
}

TEST(ContentView, ScrollRangeFittingEncodingPopupAndKeys) {
    // 435 / 18 gives 24 whole rows, and one fewer, 23, counts as visible. The maximum is what
    // remains: 24 - 23 = 1 and 100 - 23 = 77, and never below 0.
    EXPECT_EQ(scrollMaximum(435, 18, 0), 0);
    EXPECT_EQ(scrollMaximum(435, 18, 23), 0);
    EXPECT_EQ(scrollMaximum(435, 18, 24), 1);
    EXPECT_EQ(scrollMaximum(435, 18, 100), 77);
    EXPECT_FALSE(isFittedColumnType("text"));
    EXPECT_FALSE(isFittedColumnType("LONGBLOB"));
    EXPECT_TRUE(isFittedColumnType("varchar"));
    // The margin depends on which of the two widths is larger: equal widths give 40 + 21 = 61,
    // while a larger second width gives 41 + 15 = 56.
    EXPECT_EQ(fittedColumnWidth(40, 40), 61);
    EXPECT_EQ(fittedColumnWidth(40, 41), 56);

    // The index is a position in this list, so adding or moving an item shifts the numbers
    // expected below. Names are found whatever their letter case, and -1 means no such item.
    EXPECT_EQ(encodingPopupItems().size(), 20);
    EXPECT_EQ(encodingPopupIndex("iso latin 1"), 18);
    EXPECT_EQ(encodingPopupIndex("UTF8"), 0);
    EXPECT_EQ(encodingPopupIndex("Win Korean"), -1) << "known to the lookup, not offered";
    EXPECT_EQ(encodingPopupIndex("-"), -1);
    EXPECT_EQ(encodingPopupIndex(""), -1);

    // The key list is split at the commas and whole names are compared, ignoring letter case.
    EXPECT_TRUE(isKeyField("ID", "id,code"));
    EXPECT_TRUE(isKeyField("code", "id,code"));
    EXPECT_FALSE(isKeyField("order", "orderid")) << "a piece of a key name is no key";
    // Two empty texts are equal, so this case needs to be refused explicitly or by skipping empty
    // names.
    EXPECT_FALSE(isKeyField("", ""));

    EXPECT_EQ(rowCountText(0), "0 Rows returned");
    EXPECT_EQ(rowCountText(1), "1 Row returned");
    EXPECT_EQ(rowCountText(1234), "1,234 Rows returned");
    EXPECT_EQ(rowCountText(1234567), "1,234,567 Rows returned");
}

TEST(ContentQuery, HistoryGivesBackWhatWasTyped) {
    // The middle row has no field and should vanish along with its AND, which leaves the OR of the
    // last row as the conjunction to restore.
    const QList<SearchRow> search{{"a b", "=", "x' AND y", ""}, {"", "=", "no field", "AND"},
                                  {"c`d", "contains", "50%", "OR"}};
    // The statement is a dummy that names neither table nor fields, so whatever comes back must
    // have been stored beside it and not parsed out of the SQL.
    ContentQuery q = makeContentQuery("Select ...", "UTF8", "my table", search, {}, LimitChoice{}, PagingFields{});
    ASSERT_EQ(q.search.size(), 2) << "only the rows that took part";
    RestoredQuery r = restoreContentQuery(q);
    EXPECT_EQ(r.table, "my table");
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].field, "a b");
    EXPECT_EQ(r.rows[0].value, "x' AND y") << "the value as typed, not as escaped";
    EXPECT_EQ(r.rows[1].field, "c`d");
    EXPECT_EQ(r.rows[1].comparator, "contains") << "the comparator itself, not a reading of instr()";
    EXPECT_EQ(r.rows[1].value, "50%");
    EXPECT_EQ(r.conjunction, "OR");
    EXPECT_FALSE(r.paging);

    // The paging fields a query with a limit gives back: (rule, clause, fields after the load).
    struct Paging { LimitChoice::Rule rule; const char* clause; PagingFields after; const char* start; const char* rows; };
    // In the clause the offset stands before the count, so " LIMIT 40,10" gives start 40 and 10
    // rows. A clause without an offset, loaded with an empty start field, comes back with start
    // "0".
    const Paging paging[] = {
        {LimitChoice::Rule::Range, " LIMIT 1000", {"1000", ""}, "0", "1000"},
        {LimitChoice::Rule::Range, " LIMIT 40,10", {"10", "40"}, "40", "10"},
        {LimitChoice::Rule::LastN, " LIMIT 1500,1000", {"1000", "1500"}, "1500", "1000"},
    };
    for (const Paging& p : paging) {
        // A fresh choice for each case keeps the rule and clause of the previous one from leaking
        // in.
        LimitChoice limit;
        limit.rule = p.rule;
        limit.clause = p.clause;
        r = restoreContentQuery(makeContentQuery("s", "UTF8", "t", {}, {}, limit, p.after));
        ASSERT_TRUE(r.paging) << p.clause;
        EXPECT_EQ(r.paging->start, QString::fromLatin1(p.start)) << p.clause;
        EXPECT_EQ(r.paging->rowCount, QString::fromLatin1(p.rows)) << p.clause;
    }

    // Names are UTF-8 whatever the encoding; a value in another set is hexadecimal.
    ContentQuery latin;
    // The hex value is plain ASCII, so the whole statement can be read as UTF-8. Read in its
    // stated encoding, the ö and ß of the table name would each become two characters.
    latin.statement = "Select * from `Gr\xc3\xb6\xc3\x9f" "e` where `a` = _latin1 X'4772F6DF65'";
    latin.encodingName = "ISO Latin 1";
    EXPECT_EQ(latin.text(), QString::fromUtf8("Select * from `Größe` where `a` = _latin1 X'4772F6DF65'"));
}

TEST(ContentQuery, FavouriteKeepsEachPartWhole) {
    // The bar separates the parts of a favourite, and both the name and the statement contain one
    // here. The count of 2 further down shows that the inner bars are not taken as separators.
    const QString fav = contentQueryFavorite("my|name", "Select * from `t` where `a` = 'x|y'\r\nAND\n");
    EXPECT_EQ(ConnectionFavorite::field(fav, 1), "my|name");
    // The line break inside the statement becomes one blank, even when it is a CR and LF pair, and
    // the one at the end disappears.
    EXPECT_EQ(ConnectionFavorite::field(fav, 2), "Select * from `t` where `a` = 'x|y' AND");
    EXPECT_EQ(ConnectionFavorite::fieldCount(fav), 2);
    EXPECT_EQ(contentQueryFavorite("", "..."), "|...") << "a plain favourite keeps the plain form";
}
