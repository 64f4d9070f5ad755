// Content loads off the main thread: each result comes back with its number, a load that was
// replaced or given up never delivers, a failed load carries the server's text, and the rows
// reach the grid's store with the server's bytes untouched.
#include "content/cellformat.h"
#include "content/contentgrid.h"
#include "content/contentloader.h"
#include "content/contentselect.h"
#include "content/fieldschema.h"
#include "content/searchrows.h"
#include "support/coreapp.h"
#include "support/sandbox.h"
#include "support/waits.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace varo;
using varo::test::ScratchDatabase;

namespace {

// Builds the request by hand, so a test can send SQL that the content select would not build, such
// as one that sleeps. The paging part is left as it is by default.
ContentQuery query(const QString& table, const QByteArray& statement) {
    ContentQuery q;
    q.table = table;
    q.statement = statement;
    q.encodingName = QStringLiteral("UTF8");
    return q;
}

// Lets every worker end and every event it posted be handled (deferred deletes included).
void settle() {
    // The wait comes first because a worker posts its outcome before it ends; events handled
    // earlier could miss a late one. On a timeout the ASSERT leaves this helper at once, with the
    // events unhandled.
    ASSERT_TRUE(PreemptiveThreadRB::waitForAll(QDeadlineTimer(30000)));
    varo::test::handlePendingEvents();
}

// Gives each test a database of its own with three rows, the number that the row counts and the
// sleep times below depend on.
class ContentLoad : public ::testing::Test {
protected:
    void SetUp() override {
        varo::test::coreApp();
        db = scratch.connect();
        scratch.exec("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(10))");
        scratch.exec("INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three')");
    }
    // Runs before the members are destroyed, so no worker is still using the database when it goes
    // away.
    void TearDown() override { settle(); }

    ScratchDatabase scratch;
    // Declared after the scratch database and therefore destroyed before it, so the fixture lets
    // go of its connection first.
    ServerPtr db;
};

} // namespace

TEST_F(ContentLoad, DeliversItsRowsWithItsNumber) {
    ContentLoader loader;
    QSignalSpy spy(&loader, &ContentLoader::loaded);
    const quint64 token = loader.start(db, query("t", contentSelect("t", {}, {}, {})));
    // Holds right after the start however fast the server is: the outcome is handled by this
    // thread's event loop, which does not run until the wait below.
    EXPECT_TRUE(loader.isLoading());
    ASSERT_TRUE(spy.wait(varo::test::kPatienceMs));
    ASSERT_EQ(spy.count(), 1);
    const auto r = spy.at(0).at(0).value<ContentResult>();
    EXPECT_EQ(r.token, token);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.rowCount(), 3);
    EXPECT_EQ(r.query.table, "t");
    ASSERT_EQ(r.fields.size(), 2u);
    EXPECT_EQ(r.rows->cell(2, 1).toByteArray(), QByteArray("three"));
    EXPECT_FALSE(loader.isLoading());
    EXPECT_EQ(loader.CLTaskTimer(), nullptr) << "the finished pair is let go";
}

TEST_F(ContentLoad, ReplacedLoadNeverDelivers) {
    ContentLoader loader;
    QSignalSpy spy(&loader, &ContentLoader::loaded);
    // The first load takes a while on the server; the second is started before it ends and
    // waits for it on the connection, so the first's outcome arrives first, and is dropped.
    const quint64 first = loader.start(db, query("t", "Select * from `t` where sleep(0.2) = 0"));
    // The sleep in the first statement is evaluated for each row, so three rows at 0.2 s hold the
    // connection for about 0.6 s, long enough for this start to overtake it.
    const quint64 second = loader.start(db, query("t", "Select * from `t` where `id` = 2"));
    EXPECT_NE(first, second);
    ASSERT_TRUE(spy.wait(varo::test::kPatienceMs));
    // The wait returns at the first signal. Settling gives a wrongly delivered outcome of the
    // other load time to arrive, so that a count of 1 means something.
    settle();
    ASSERT_EQ(spy.count(), 1);
    const auto r = spy.at(0).at(0).value<ContentResult>();
    EXPECT_EQ(r.token, second);
    EXPECT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.rows->cell(0, 1).toByteArray(), QByteArray("two"));

    // A replaced load that had already ended, its outcome queued for the main thread.
    loader.start(db, query("t", "Select * from `t` where `id` = 1"));
    // Waits for the thread without running the event loop. The outcome is thus already posted but
    // not yet handled when the next start makes its number stale.
    ASSERT_TRUE(PreemptiveThreadRB::waitForAll(QDeadlineTimer(varo::test::kPatienceMs)));
    const quint64 third = loader.start(db, query("t", "Select * from `t` where `id` = 3"));
    ASSERT_TRUE(spy.wait(varo::test::kPatienceMs));
    settle();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).value<ContentResult>().token, third);
}

TEST_F(ContentLoad, LoadOfAnAbandonedTableNeverDelivers) {
    ContentLoader loader;
    QSignalSpy spy(&loader, &ContentLoader::loaded);
    loader.start(db, query("t", "Select * from `t` where sleep(0.1) = 0"));
    loader.forget();  // the user chose another table
    EXPECT_FALSE(loader.isLoading());
    // Without this the zero below would prove nothing, as the statement still sleeps for about 0.3
    // s after the load was given up.
    settle();
    EXPECT_EQ(spy.count(), 0);

    // A load that has already ended but whose result is still on its way is dropped as well.
    loader.start(db, query("t", "Select * from `t`"));
    ASSERT_TRUE(PreemptiveThreadRB::waitForAll(QDeadlineTimer(varo::test::kPatienceMs)));
    // Called between the worker's end and the handling of its event, so stopping the worker would
    // not be enough here: the queued outcome itself has to be recognised as stale.
    loader.forget();
    settle();
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ContentLoad, FailedLoadReportsTheServerText) {
    ContentLoader loader;
    QSignalSpy spy(&loader, &ContentLoader::loaded);
    loader.start(db, query("gone", contentSelect("gone", {}, {}, {})));
    ASSERT_TRUE(spy.wait(varo::test::kPatienceMs));
    const auto r = spy.at(0).at(0).value<ContentResult>();
    // A failure arrives through the same signal as a success, so a receiver must look at ok before
    // it touches the rows, which are null here.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorCode, 1146u);
    EXPECT_TRUE(r.errorText.contains("doesn't exist")) << r.errorText.toStdString();
    EXPECT_EQ(r.rows, nullptr);

    // Started on the same loader: a failed load must not block the next one. The spy still holds
    // the first failure, so this outcome is at index 1.
    loader.start(db, query("t", "Select * from `t` LIMIT -5"));
    ASSERT_TRUE(spy.wait(varo::test::kPatienceMs));
    EXPECT_FALSE(spy.at(1).at(0).value<ContentResult>().ok) << "a negative row count is the server's to refuse";
}

TEST_F(ContentLoad, WindowClosingDuringALoadIsSafe) {
    QPointer<ContentlistboxThreadRB> worker;
    {
        auto* loader = new ContentLoader;
        loader->start(db, query("t", "Select * from `t` where sleep(0.1) = 0"));
        // A QPointer turns null by itself when its object is destroyed, which lets the test see
        // the worker's end without owning it.
        worker = loader->CLPreemptiveTask();
        delete loader;  // the window has gone
    }
    // A weak pointer observes the connection without prolonging its life. Once db is reset, the
    // worker's reference is what keeps it from expiring.
    std::weak_ptr<MySQLCommunityServer> held = db;
    db.reset();  // and with it the window's connection
    EXPECT_FALSE(held.expired()) << "the worker keeps the connection until its statement ends";
    settle();
    EXPECT_TRUE(held.expired());
    (void)QTest::qWaitFor([&] { return worker.isNull(); }, varo::test::kPatienceMs);
    EXPECT_TRUE(worker.isNull()) << "the worker deletes itself";
}

TEST_F(ContentLoad, ResultCarriesItsQueryForTheHistory) {
    ContentLoader loader;
    QSignalSpy spy(&loader, &ContentLoader::loaded);
    ContentSearch search;
    // The middle row names no field and drops out together with its AND, so the first and third
    // rows are joined by OR. No row holds "it's two", but ids 2 and 3 are greater than 1, hence
    // two rows.
    search.rows = {{"v", "=", "it's two", ""}, {"", "=", "", "AND"}, {"id", ">", "1", "OR"}};
    search.where = buildWhereText(search.rows, *db, encodingByName(u"UTF8")).text;
    PagingFlags flags;
    flags.gettingall = true;  // kept: a search takes no limit
    const quint64 token = loader.startContentSelect(db, "t", search, {{"id", true}}, flags, PagingFields{},
                                                    RowLimit{true, 1000}, "UTF8");
    EXPECT_TRUE(flags.gettingall);
    ASSERT_TRUE(spy.wait(varo::test::kPatienceMs));
    const auto r = spy.at(0).at(0).value<ContentResult>();
    EXPECT_EQ(r.token, token);
    EXPECT_EQ(r.rowCount(), 2);
    // The sort entry's true becomes DESC, the quote is escaped, and there is no LIMIT although a
    // limit of 1000 was passed.
    EXPECT_EQ(r.query.statement, QByteArray("Select * from `t` where `v` = 'it\\'s two' OR `id` > '1' ORDER by  `id` DESC"));
    EXPECT_FALSE(r.pagingFields) << "a search leaves the paging fields";
    // Works back from the query the result carries: the escaped quote is plain again, and the
    // fieldless row does not return, leaving two rows.
    const RestoredQuery back = restoreContentQuery(r.query);
    EXPECT_EQ(back.table, "t");
    ASSERT_EQ(back.rows.size(), 2);
    EXPECT_EQ(back.rows[0].value, "it's two");
    EXPECT_EQ(back.rows[1].field, "id");
    EXPECT_EQ(back.conjunction, "OR");

    // A plain load under the row limit writes the paging fields and records them; its count
    // runs on the load's worker, not on this thread.
    loader.startContentSelect(db, "t", {}, {}, flags, PagingFields{}, RowLimit{true, 2}, "UTF8");
    // Checked before any event is handled, so the flag is cleared by the start itself and not by
    // the delivery. The next call, given the same flags, therefore falls under the row limit.
    EXPECT_FALSE(flags.gettingall) << "Show All consumed";
    const quint64 lastN = loader.startContentSelect(db, "t", {}, {}, flags, PagingFields{}, RowLimit{true, 2}, "UTF8");
    EXPECT_TRUE(loader.isLoading());
    ASSERT_TRUE(spy.wait(varo::test::kPatienceMs));
    settle();
    ASSERT_EQ(spy.count(), 2) << "the replaced Show All never delivered";
    const auto last = spy.at(1).at(0).value<ContentResult>();
    EXPECT_EQ(last.token, lastN);
    // LIMIT 1,2 skips one row and takes two, which is the tail of the three-row table.
    EXPECT_EQ(last.query.statement, QByteArray("Select * from `t` LIMIT 1,2"));
    ASSERT_TRUE(last.pagingFields);
    EXPECT_EQ(last.pagingFields->start, "1");
    EXPECT_EQ(last.pagingFields->rowCount, "2");
    ASSERT_TRUE(last.query.paging);
    EXPECT_EQ(last.query.paging->start, "1");
    EXPECT_EQ(last.rowCount(), 2);
}

TEST_F(ContentLoad, GridColumnsShowTheirOwnFieldsAfterTheTableChanged) {
    FieldSchemaLoad schema = loadFieldSchema(db, "t", 836);
    listboxcanvasData grid;
    grid.shownvalue = contentShownValue(grid);
    setUpGridColumns(grid, schema);
    ASSERT_EQ(grid.columncount, 2);
    // Another session puts a column in front after the schema was read.
    scratch.exec("ALTER TABLE t ADD COLUMN extra VARCHAR(5) DEFAULT 'x' FIRST");
    ContentLoader loader;
    QSignalSpy spy(&loader, &ContentLoader::loaded);
    loader.start(db, query("t", contentSelect("t", {}, {}, {})));
    ASSERT_TRUE(spy.wait(varo::test::kPatienceMs));
    const auto r = spy.at(0).at(0).value<ContentResult>();
    // The result now has extra, id and v, while the schema still has id and v.
    EXPECT_FALSE(r.matches(*schema.schema));
    // Columns have to be paired by field and not by position; by position the grid would show "x"
    // under id and "1" under v.
    fillGrid(grid, r);
    EXPECT_EQ(grid.showncell(0, 0), "1") << "id under id";
    EXPECT_EQ(grid.showncell(0, 1), "one") << "v under v";

    // The grid still has two columns from the earlier schema, so this also checks that a failed
    // load clears them and their headings.
    setUpGridColumns(grid, loadFieldSchema(db, "gone", 836));
    EXPECT_EQ(grid.columncount, 0) << "a failed schema load leaves no columns to mismatch";
    EXPECT_EQ(grid.heading.size(), 0);
}

TEST_F(ContentLoad, ValuesSurviveUntouched) {
    // The column types are ones whose values are easily damaged on the way: long decimals,
    // integers beyond a double's precision, NULL, a long text and bytes that are not UTF-8.
    scratch.exec("CREATE TABLE v (id INT PRIMARY KEY, de DECIMAL(30,10), bi BIGINT UNSIGNED, "
                 "dn DOUBLE NULL, tx LONGTEXT, l1 VARCHAR(20) CHARACTER SET latin1, raw VARBINARY(20), tm TIME)");
    scratch.exec("INSERT INTO v VALUES (1, 3.14159, 9007199254740993, NULL, REPEAT('0123456789', 50000), "
                 "'Gr\u00f6\u00dfe', X'4772F6DF65', '12:30:00'), "
                 "(2, -0.5, 18446744073709551615, 1.5, '', NULL, NULL, NULL)");
    FieldSchemaLoad schema = loadFieldSchema(db, "v", 836);
    ASSERT_TRUE(schema.ok);

    ContentLoader loader;
    QSignalSpy spy(&loader, &ContentLoader::loaded);
    loader.start(db, query("v", contentSelect("v", {}, {}, {})));
    ASSERT_TRUE(spy.wait(varo::test::kPatienceMs));
    const auto r = spy.at(0).at(0).value<ContentResult>();
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.matches(*schema.schema));
    const RowStore& s = *r.rows;
    EXPECT_EQ(s.cell(0, 1).toByteArray(), QByteArray("3.1415900000"));
    // This is 2^53 + 1, which a double cannot hold; a detour through floating point would give
    // ...992. The next value, 2^64 - 1, would not fit a signed 64-bit integer either.
    EXPECT_EQ(s.cell(0, 2).toByteArray(), QByteArray("9007199254740993"));
    EXPECT_EQ(s.cell(1, 2).toByteArray(), QByteArray("18446744073709551615"));
    EXPECT_TRUE(s.isNull(0, 3));
    EXPECT_EQ(s.cell(0, 4).size(), 500000);
    // The literal is split before the e because e is a hex digit and would otherwise be read as
    // part of the \xdf escape.
    EXPECT_EQ(s.cell(0, 5).toByteArray(), QByteArray("Gr\xf6\xdf" "e")) << "a latin1 column as it is stored";
    EXPECT_EQ(s.cell(0, 6).toByteArray(), QByteArray("Gr\xf6\xdf" "e")) << "raw latin1 bytes as they are stored";
    EXPECT_EQ(r.fields[5].characterSet(), QByteArray("latin1")) << "the column's own set, not the session's";
    EXPECT_EQ(r.fields[6].characterSet(), QByteArray("binary"));
    EXPECT_EQ(r.fields[4].characterSet(), db->sessionCharacterSet()) << "the scratch database's default";
    // The session's other statements still read converted text.
    const Outcome converted = db->run(QByteArrayView("SELECT l1 FROM v WHERE id = 1"));
    ASSERT_TRUE(converted.ok);
    // Here ö and ß take two bytes each, so the text has seven bytes against five in the load's
    // store. The unconverted reading must stay confined to the content load.
    EXPECT_EQ(converted.records->rows().cell(0, 0).toByteArray(), QByteArray("Gr\xc3\xb6\xc3\x9f" "e"));
    EXPECT_FALSE(s.isNull(1, 4));
    EXPECT_EQ(s.cell(1, 4).size(), 0) << "an empty text is not NULL";

    // Into the grid as the window puts it there.
    listboxcanvasData grid;
    grid.shownvalue = contentShownValue(grid);
    grid.textencoding = encodingByName(u"UTF8");
    setUpGridColumns(grid, schema);
    fillGrid(grid, r);
    ASSERT_EQ(grid.listcount(), 2);
    EXPECT_EQ(grid.lastindex, 1);
    // Compares the pointers, not the contents: the rows, with their 500000-byte text, are shared
    // and not copied.
    EXPECT_EQ(grid.matrix().store().get(), r.rows.get()) << "the grid draws from the load's own store";
    // Rounding happens in the shown text alone: 3.1415900000 reads 3.1416 and -0.5000000000 reads
    // -0.50, while the BIGINT columns keep every digit.
    EXPECT_EQ(grid.showncell(0, 1), "3.1416");
    EXPECT_EQ(grid.showncell(1, 1), "-0.50");
    EXPECT_EQ(grid.showncell(0, 2), "9007199254740993");
    EXPECT_EQ(grid.showncell(1, 2), "18446744073709551615");
    EXPECT_EQ(grid.showncell(0, 3), "");
    // NULL and an empty text both show as nothing, so code that must tell them apart has to ask
    // this.
    EXPECT_TRUE(grid.cellisnull(0, 3));
    EXPECT_EQ(grid.showncell(1, 3), "1.50");
    // The third argument caps the length, so drawing a cell need not produce all 500000
    // characters.
    EXPECT_EQ(grid.showncell(0, 4, 80).size(), 80);
    // The grid's encoding decides how the bytes are read, not the column's own latin1. F6 and DF
    // form no valid UTF-8 here, so each becomes a replacement character.
    EXPECT_EQ(grid.showncell(0, 5), QString::fromUtf8("Gr\uFFFD\uFFFDe")) << "latin1 bytes read as UTF-8";
    EXPECT_EQ(grid.showncell(0, 6), QString::fromUtf8("Gr\uFFFD\uFFFDe"));
    EXPECT_EQ(grid.showncell(0, 7), "12:30:00");
    EXPECT_EQ(grid.myfieldschema->forColumn(5)->charset, QByteArray("latin1"));
    grid.textencoding = encodingByName(u"ISO Latin 1");
    // The rows were not filled in again: the same stored bytes yield the new text as soon as the
    // grid's encoding changes.
    EXPECT_EQ(grid.showncell(0, 5), QString::fromUtf8("Größe"));
    EXPECT_EQ(grid.showncell(0, 6), QString::fromUtf8("Größe"));
    grid.textencoding = encodingByName(u"UTF8");
    EXPECT_EQ(grid.showncell(0, 6), QString::fromUtf8("Gr\uFFFD\uFFFDe"));
    // A column moved in the grid keeps its own field's format.
    ASSERT_TRUE(grid.reorderthecellarray(1, 0));
    // The decimal column now stands first and id second. Had the formats stayed in place, the id
    // would be formatted as a decimal.
    EXPECT_EQ(grid.showncell(0, 0), "3.1416");
    EXPECT_EQ(grid.showncell(0, 1), "1");
    // What a write-back takes is the server's value.
    EXPECT_EQ(grid.cellvalue(0, 0).bytes.toByteArray(), QByteArray("3.1415900000"));
    // Showing changed nothing of the store.
    EXPECT_EQ(s.cell(0, 1).toByteArray(), QByteArray("3.1415900000"));
    EXPECT_EQ(s.cell(0, 6).toByteArray(), QByteArray("Gr\xf6\xdf" "e"));
}
