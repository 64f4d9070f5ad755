// A window's first connection straight into a database of 50,000 tables (made on the first run
// and kept, see below): the longest the window does not answer, from the set-up after connecting
// until the three table lists hold every table.
// A window switched to that database:
//   - the longest the window does not answer, from the choice of the database in the database
//     button's menu until all three table lists hold every table (and a short while after, for
//     the painting that follows), and the time that takes against the mariadb client listing the
//     same tables in batch mode (`mariadb -e 'SHOW TABLES'`, a whole process);
//   - the longest the window does not answer while the content page's table chooser opens its
//     list of the 50,000 names.
//
// How "does not answer" is measured: a thread of its own posts an event to the window's thread
// every 2 ms, stamped with the time it was posted; the longest wait of any of them before the
// window's thread handled it is the longest stall, the longest over several runs; the time is a
// median.
#include "windowbench.h"
#include "app/prefsmodule.h"
#include "content/ui/contentpage.h"
#include "controls/ui/toolbar1.h"
#include "mainwindow/ui/tablebrowser.h"
#include "support/connectedwindow.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace varo;

namespace {

constexpr int kTables = 50000;
constexpr int kRuns = 5;

using Clock = std::chrono::steady_clock;

// Events posted at a fixed cadence from another thread; the longest any of them waited.
class StallWatch : public QObject {
public:
    struct Stamp : QEvent {
        explicit Stamp(Clock::time_point t) : QEvent(QEvent::User), posted(t) {}
        Clock::time_point posted;
    };

    StallWatch() {
        poster_ = std::thread([this] {
            while (!stop_) {
                if (watching_) QCoreApplication::postEvent(this, new Stamp(Clock::now()));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~StallWatch() override {
        stop_ = true;
        poster_.join();
        QCoreApplication::removePostedEvents(this);
    }
    void start() {
        QCoreApplication::removePostedEvents(this);
        longest_ = 0;
        watching_ = true;
    }
    // The longest wait in ms since start().
    double stop() {
        watching_ = false;
        QCoreApplication::sendPostedEvents(this, QEvent::User);
        return longest_;
    }

protected:
    void customEvent(QEvent* e) override {
        if (e->type() != QEvent::User) return;
        const double waited = std::chrono::duration<double, std::milli>(Clock::now() - static_cast<Stamp*>(e)->posted).count();
        longest_ = std::max(longest_, waited);
    }

private:
    std::thread poster_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> watching_{false};
    double longest_ = 0;
};

// The database of many tables is made once and kept for later runs: making (and dropping) 50,000
// tables takes the server minutes. "tablelist_bench --drop" drops it.
const QString kBigDatabase = QStringLiteral("varo_bench_50000_tables");

int tableCount(const QString& database) {
    ServerPtr admin = bench::connect({});
    const Outcome o = admin->run("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = " +
                                 QString::fromUtf8(admin->quoteString(database)));
    if (!o.ok || !o.records || o.records->RecordCount() != 1) return -1;
    o.records->MoveFirst();
    return o.records->IdxField(1).StringValue().toInt();
}

void makeTables(const QString& database) {
    if (tableCount(database) == kTables) return;
    std::fprintf(stderr, "tablelist_bench: making %d tables in %s (once; it is kept for later runs)\n", kTables,
                 qPrintable(database));
    const QString name = QString::fromUtf8(quoteIdentifier(database));
    {
        ServerPtr admin = bench::connect({});
        bench::must(*admin, "DROP DATABASE IF EXISTS " + name);
        bench::must(*admin, "CREATE DATABASE " + name);
    }
    ServerPtr db = bench::connect(database);
    // Made on the server, a slice of them on each of several connections at once, since each
    // table waits for its definition to reach the disk; MEMORY tables are only their definitions.
    bench::must(*db, QStringLiteral(
        "CREATE PROCEDURE make_tables(first INT, after INT) BEGIN DECLARE i INT DEFAULT first; WHILE i < after DO "
        "SET @s = CONCAT('CREATE TABLE t', LPAD(i, 5, '0'), ' (id INT) ENGINE=MEMORY'); "
        "PREPARE st FROM @s; EXECUTE st; DEALLOCATE PREPARE st; SET i = i + 1; END WHILE; END"));
    constexpr int kMakers = 10;
    std::vector<std::thread> makers;
    std::atomic<int> failures{0};
    for (int m = 0; m < kMakers; ++m)
        makers.emplace_back([&, m] {
            ServerPtr c = bench::connect(database);
            const int first = kTables / kMakers * m;
            const int after = m == kMakers - 1 ? kTables : first + kTables / kMakers;
            if (!c->run(QStringLiteral("CALL make_tables(%1, %2)").arg(first).arg(after)).ok) ++failures;
        });
    for (std::thread& t : makers) t.join();
    bench::must(*db, QStringLiteral("DROP PROCEDURE make_tables"));
    if (failures || tableCount(database) != kTables) bench::fail(QStringLiteral("the tables could not be made"));
}

void waitFor(const std::function<bool()>& done, const char* what) {
    if (!QTest::qWaitFor(done, 120000)) bench::fail(QStringLiteral("waited in vain for %1").arg(QLatin1String(what)));
}

QAction* menuItem(TableBrowser& w, const QString& database) {
    if (QMenu* menu = w.ToolItem2->menu())
        for (QAction* a : menu->actions())
            if (a->data().toString() == database) return a;
    bench::fail("no menu item for " + database);
}

// Lets what was queued run, painting included, for ms.
void runFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char** argv) {
    bench::WindowBench setup("tablelist_bench", argc, argv);
    Prefsmodule.loadrecsimmediately = false;

    if (QCoreApplication::arguments().contains(QStringLiteral("--drop"))) {
        bench::must(*bench::connect({}), "DROP DATABASE IF EXISTS " + QString::fromUtf8(quoteIdentifier(kBigDatabase)));
        return 0;
    }
    makeTables(kBigDatabase);
    bench::BenchDatabase small;
    bench::must(*bench::connect(small.name()), QStringLiteral("CREATE TABLE only_one (id INT)"));

    const test::SandboxSettings s = bench::settings();
    // A shown window connected to database, its set-up after connecting still to come.
    const auto connectedWindow = [&s](const QString& database) {
        TableBrowser* w = App::instance()->newWindow();
        const QString refused = test::connectToSandbox(*w, database, s);
        if (!refused.isEmpty()) bench::fail("cannot connect: " + refused);
        w->show();
        if (!QTest::qWaitForWindowExposed(w)) bench::fail(QStringLiteral("the window did not show"));
        return w;
    };

    StallWatch watch;
    // A first connection straight into the big database: from the set-up after connecting
    // until the lists hold every table.
    std::vector<double> firstStalls;
    for (int run = 0; run < kRuns; ++run) {
        TableBrowser* first = connectedWindow(kBigDatabase);
        runFor(100);
        watch.start();
        first->windowopen = true;
        first->opentheconnection();
        QComboBox* names = ContentPage::in(*first).PopupMenu1();
        waitFor([&] { return !first->tableNamesPending() && names->count() == kTables + 1; }, "the first connection's tables");
        runFor(200);
        firstStalls.push_back(watch.stop());
        first->close();
        runFor(50);
    }

    TableBrowser* w = connectedWindow(small.name());
    w->windowopen = true;
    w->opentheconnection();
    QComboBox* chooser = ContentPage::in(*w).PopupMenu1();

    std::vector<double> stalls, times, peers, chooserStalls;
    for (int run = 0; run < kRuns; ++run) {
        menuItem(*w, small.name())->trigger();
        waitFor([&] { return !w->tableNamesPending() && chooser->count() == 2; }, "the small database's tables");
        runFor(100);

        watch.start();
        QElapsedTimer clock;
        clock.start();
        menuItem(*w, kBigDatabase)->trigger();
        waitFor([&] { return !w->tableNamesPending() && chooser->count() == kTables + 1; }, "the big database's tables");
        times.push_back(bench::seconds(clock));
        runFor(200);
        stalls.push_back(watch.stop());

        w->showPage(0);
        runFor(50);
        watch.start();
        chooser->showPopup();
        runFor(200);
        chooserStalls.push_back(watch.stop());
        chooser->hidePopup();
        runFor(50);

        const double peer = bench::clientSeconds(kBigDatabase, "SHOW TABLES");
        if (peer <= 0) bench::fail(QStringLiteral("the mariadb client failed"));
        peers.push_back(peer);
    }
    std::fprintf(stderr, "tablelist_bench: switch %.3f s, mariadb -e 'SHOW TABLES' %.3f s\n", bench::median(times),
                 bench::median(peers));
    const auto longest = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    bench::verdict("first connection into 50,000 tables: longest stall", longest(firstStalls), "ms", 50);
    bench::verdict("database switch to 50,000 tables: longest stall", longest(stalls), "ms", 50);
    bench::verdict("database switch to 50,000 tables: time / mariadb SHOW TABLES", bench::median(times) / bench::median(peers), "x",
                   2.0);
    bench::verdict("table chooser of 50,000 tables opened: longest stall", longest(chooserStalls), "ms", 50);
    w->close();
    runFor(50);
    return 0;
}
