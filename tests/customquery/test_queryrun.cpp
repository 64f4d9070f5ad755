// The query page's rules without a window: telling a query from a command, the cell texts of the
// result list, the column widths, the sum row's totals, the stored history and the favourites'
// parts; and, against the sandbox, runs of one window reaching the server in the order pushed.
#include "app/connectionfavorite.h"
#include "customquery/queryhistory.h"
#include "customquery/queryresult.h"
#include "customquery/queryrun.h"
#include "platform/encodings.h"
#include "support/sandbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace varo;

TEST(QueryClassification, LeadingWordsThenContainedWords) {
    struct Case {
        const char* sql;
        QueryKind kind;
    };
    const Case cases[] = {
        {"SELECT * FROM t", QueryKind::Select},
        {"SHOW PROCESSLIST", QueryKind::Select},
        {"   \t\nupdate t set a = 1", QueryKind::Execute},
        // Leading words win over contained ones.
        {"INSERT INTO t SELECT * FROM u", QueryKind::Execute},
        {"SELECT 'update me'", QueryKind::Select},
        // Contained words count inside names.
        {"REPLACE INTO Showcase VALUES (1)", QueryKind::Select},
        {"DESC t", QueryKind::Execute},
        {"CALL p()", QueryKind::Execute},
        {"/* note */ SELECT 1", QueryKind::Select},
        {"/* note */ UPDATE t SET a = 1", QueryKind::Execute},
        {"   ", QueryKind::Execute},
        {"check table t", QueryKind::Select},
        {"set @x = (select 1)", QueryKind::Execute},
        {"TRUNCATE TABLE t", QueryKind::Execute},
        {"help 'contents'", QueryKind::Select},
        {"DO 1", QueryKind::Execute},
    };
    for (const Case& c : cases) EXPECT_EQ(classifyQuery(QString::fromUtf8(c.sql)), c.kind) << c.sql;
}

TEST(QueryClassification, KillStatements) {
    EXPECT_TRUE(isKillStatement(u"KILL 12"));
    EXPECT_TRUE(isKillStatement(u"  kill query 12"));
    EXPECT_TRUE(isKillStatement(u"KILL"));
    EXPECT_FALSE(isKillStatement(u"UPDATE skills SET a = 1"));
    EXPECT_FALSE(isKillStatement(u"KILLER"));
}

TEST(ResultCells, NumbersTextAndNulls) {
    struct Case {
        const char* value;
        int column;
        bool twoDecimals;
        const char* shown;
    };
    const Case cases[] = {
        {"5.000", 0, false, "5.00"},
        {"5.000", 1, false, "5"},
        {"2.5", 0, false, "2.50"},
        {"2.5", 1, false, "2.50"},
        {"42", 0, false, "42"},
        {"42", 1, false, "42"},
        {"3.14159", 1, true, "3.14"},
        {"5.000", 1, true, "5.00"},
        {"3.14159", 0, false, "3.14159"},
        {"0.12345678901234567", 1, false, "0.1234567890123"},
        {"-1.005", 1, true, "-1.01"},
        {"-0.001", 1, true, "0.00"},
        // Zero-filled: its text in the first column, a number after it.
        {"00042", 0, false, "00042"},
        {"00042", 1, false, "42"},
        // Every digit the server sent, beyond what a double holds.
        {"9007199254740993", 1, false, "9007199254740993"},
        {"123456789012345678.125", 1, false, "123456789012345678.125"},
        {"99.995", 1, true, "100.00"},
        {"1.5e3", 1, false, "1500"},
        {"1e3", 1, false, "1000"},
        {"5.", 0, false, "5."},
        {"5.", 1, false, "5"},
        {"NaN", 1, false, "NaN"},
        {"nan", 0, false, "nan"},
        {"12 apples", 1, false, "12 apples"},
        {"", 1, false, ""},
        {"-", 1, false, "-"},
        {"+7", 1, false, "7"},
    };
    ResultCellRule rule;
    for (const Case& c : cases) {
        rule.twoDecimals = c.twoDecimals;
        EXPECT_EQ(resultCellText(QByteArrayView(c.value), false, c.column, rule), QString::fromUtf8(c.shown))
            << c.value << " column " << c.column;
        // What the column fit measures without making a string: the same text.
        NumberText number;
        const QString quick = resultNumberText(QByteArrayView(c.value), c.column, rule, number)
                                  ? QString::fromLatin1(number.data(), number.size())
                                  : QString::fromUtf8(c.value);
        EXPECT_EQ(quick, QString::fromUtf8(c.shown)) << c.value << " column " << c.column;
    }
    EXPECT_EQ(resultCellText("anything", true, 0, rule), QString());
    EXPECT_EQ(resultCellText("anything", true, 3, rule), QString());
}

TEST(ResultCells, TextDecodedWithTheChosenEncodingInEveryColumn) {
    const QByteArray latin1("Caf\xE9", 4);
    ResultCellRule rule;
    rule.encoding = encodingByName(u"Win Latin 1");
    ASSERT_TRUE(rule.encoding);
    EXPECT_EQ(resultCellText(latin1, false, 0, rule), QString::fromUtf8("Café"));
    EXPECT_EQ(resultCellText(latin1, false, 2, rule), QString::fromUtf8("Café"));
    rule.encoding = std::nullopt;  // no encoding: UTF-8
    EXPECT_EQ(resultCellText(QByteArray("Caf\xC3\xA9"), false, 1, rule), QString::fromUtf8("Café"));
}

TEST(ResultWidths, WhileTheRowsArrive) {
    EXPECT_EQ(arrivalColumnWidths(816, 4), QList<int>(4, 200));   // 4 x 125 < 800
    EXPECT_EQ(arrivalColumnWidths(816, 7), QList<int>(7, 125));   // 875 > 800
    EXPECT_EQ(arrivalColumnWidths(516, 4), QList<int>(4, 125));   // 500 == 500
    EXPECT_EQ(arrivalColumnWidths(816, 3), QList<int>(3, 266));   // 800 / 3 rounded down
    EXPECT_EQ(widthListText({196, 196}), QString("196,196"));
}

TEST(ResultWidths, FittedToTheTexts) {
    const auto fit = [](int heading, std::vector<int> cells) {
        return fittedColumnWidth(heading, int(cells.size()), [&](int j) { return cells.at(size_t(j)); });
    };
    EXPECT_EQ(fit(40, {900, 100, 300}), 53);    // a too-wide cell stops the scan
    EXPECT_EQ(fit(40, {100, 500, 20}), 513);
    EXPECT_EQ(fit(600, {700}), 613);            // the heading counts whatever it is
    EXPECT_EQ(fit(40, {60, 120, 80}), 133);
    EXPECT_EQ(fit(40, {}), 53);
    // Once 500 is reached nothing further is measured.
    int measured = 0;
    fittedColumnWidth(10, 5, [&](int) {
        ++measured;
        return 500;
    });
    EXPECT_EQ(measured, 1);
}

TEST(ResultTotals, TwoDecimalsWithTheZerosCut) {
    EXPECT_EQ(columnTotal({"10", "5"}), QString("15"));
    EXPECT_EQ(columnTotal({"1.25", "1.25"}), QString("2.50"));
    EXPECT_EQ(columnTotal({"4", "-7"}), QString("-3"));
    EXPECT_EQ(columnTotal({"Ann", "Bob"}), QString("0"));
    EXPECT_EQ(columnTotal({"Total", "*", "3"}), QString("3"));
    EXPECT_EQ(columnTotal({}), QString("0"));
    EXPECT_EQ(columnTotal({"-0.001"}), QString("0"));
}

TEST(StatusTexts, AsThePageShowsThem) {
    EXPECT_EQ(affectedRowsText(0), QString("Affected Rows: 0"));
    EXPECT_EQ(affectedRowsText(5000000000ULL), QString("Affected Rows: 5000000000"));
    EXPECT_EQ(lastErrorText("boom"), QString("Last Error Message: boom"));
}

TEST(QueryHistory, StoredNewestFirstOnceAndCapped) {
    QStringList stored{QString()};
    addToStoredHistory(stored, "SELECT 1", 3);
    addToStoredHistory(stored, "select 1", 3);  // the same as the newest: not again
    EXPECT_EQ(stored, (QStringList{"", "SELECT 1"}));
    addToStoredHistory(stored, "SELECT 2", 3);
    addToStoredHistory(stored, "SELECT 3", 3);
    addToStoredHistory(stored, "SELECT 4", 3);
    EXPECT_EQ(stored, (QStringList{"", "SELECT 4", "SELECT 3", "SELECT 2"}));
    // A lowered setting cuts down to the newest at the next entry.
    addToStoredHistory(stored, "SELECT 5", 1);
    EXPECT_EQ(stored, (QStringList{"", "SELECT 5"}));
    addToStoredHistory(stored, "SELECT 6", 0);
    EXPECT_EQ(stored, QStringList{QString()});
    // Line ends become blanks, so the words stay apart.
    addToStoredHistory(stored, "SELECT *\nFROM t\r\nWHERE a\r= 1", 5);
    EXPECT_EQ(stored.value(1), QString("SELECT * FROM t WHERE a = 1"));
    addToStoredHistory(stored, "SELECT * FROM t where a = 1", 5);  // its stored form is the newest
    EXPECT_EQ(stored.size(), 2);
}

TEST(QueryHistory, PopupRowsCompareInAnyCase) {
    const QStringList rows{"Select query from history...", "SELECT 1"};
    EXPECT_TRUE(historyHasRow(rows, "select 1"));
    EXPECT_TRUE(historyHasRow(rows, "select query from history..."));
    EXPECT_FALSE(historyHasRow(rows, "SELECT 2"));
}

TEST(QueryFavorites, NameAndQueryKeepTheirSeparatorsAndLineBreaks) {
    const QString piped = makeQueryFavorite("a|b", "SELECT 'x|y'\nFROM t");
    EXPECT_EQ(queryFavoriteName(piped), QString("a|b"));
    EXPECT_EQ(queryFavoriteQuery(piped), QString("SELECT 'x|y'\nFROM t"));
    EXPECT_EQ(queryFavoriteQuery(makeQueryFavorite("empty", "")), QString());
    // The plain form an earlier version wrote.
    EXPECT_EQ(queryFavoriteName("count|SELECT COUNT(*) FROM t"), QString("count"));
    EXPECT_EQ(queryFavoriteQuery("count|SELECT COUNT(*) FROM t"), QString("SELECT COUNT(*) FROM t"));
    EXPECT_EQ(queryFavoriteName("no separator"), QString("no separator"));

    const QStringList favs{"", "Mine|SELECT 1", "mine|SELECT 2", piped};
    EXPECT_EQ(findQueryFavorite(favs, "MINE"), 1);
    EXPECT_EQ(findQueryFavorite(favs, "a|b"), 3);
    EXPECT_EQ(findQueryFavorite(favs, "other"), -1);
}

// ---- Against the sandbox --------------------------------------------------------------------------

namespace {

// Waits (running the event loop) until done() holds.
bool waitFor(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

TEST(QueryRunOrder, RunsOfOneWindowReachTheServerInTheOrderStarted) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    test::SandboxSettings::fromEnvironment();
    ServerPtr db = test::connectSandbox();

    // The first run waits behind a turn held closed, so the second one's thread asks the
    // connection first; it must still wait for the first.
    auto held = std::make_shared<StatementTurn>();
    auto* first = new SpecialQueryThreadRB(db, "SELECT @v := 'first'", 1, held);
    auto* second = new SpecialQueryThreadRB(db, "SELECT @v", 2, first->turn());
    SPECIALQUERYCOMPLETIONTIMER a(first, nullptr), b(second, nullptr);
    EXPECT_EQ(a.querytype(), QString("select"));
    first->begin();
    second->begin();
    // Once the second's thread runs, nothing but the turn keeps it from the connection: had it
    // gone first, @v would be NULL below.
    const QPointer<SpecialQueryThreadRB> secondThread(second);
    EXPECT_TRUE(waitFor([&] { return !secondThread || secondThread->isRunning() || b.finished(); }));
    EXPECT_FALSE(b.finished());
    held->finish();
    ASSERT_TRUE(waitFor([&] { return a.finished() && b.finished(); }));
    ASSERT_TRUE(b.rs());
    EXPECT_EQ(b.rs()->rows().cell(0, 0), QByteArrayView("first"));

    // A command gives the page no record set, even one whose statement returns rows.
    auto* update = new SpecialQueryThreadRB(db, "DESC mysql.db", 3, nullptr);
    SPECIALQUERYCOMPLETIONTIMER c(update, nullptr);
    update->begin();
    ASSERT_TRUE(waitFor([&] { return c.finished(); }));
    EXPECT_EQ(c.querytype(), QString("execute"));
    EXPECT_TRUE(c.errmessage().isEmpty());
    EXPECT_FALSE(c.rs());
    EXPECT_TRUE(c.outcome().records);
    EXPECT_TRUE(PreemptiveThreadRB::waitForAll(QDeadlineTimer(30000)));
}
