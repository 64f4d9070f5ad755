// What a user waits for in the real window, on tables of 1,000,000 and 4,000,000 rows x 10
// columns with two ~100-byte TEXT columns, made for this run in a database of its own and
// dropped at the end:
//   - the content page: from the press of "Show All" to the grid painted with every row, against
//     the plain reader (a bare Connector/C program that sends the same SELECT, streams the rows
//     with mysql_use_result and reads every byte of every field, keeping and writing nothing) and
//     against the mariadb client streaming the rows (--quick -B -N); the longest wait of a key
//     press sent to the window every 10 ms from another thread meanwhile;
//   - the query page: from the press of "Run Query" on a SELECT of the whole table to the row
//     count shown (the page idle again, the column fit done), against the same two peers; the
//     statement is a new one to the history, as a user's is; the longest key-press wait;
//   - both pages once with the server's pages as its own pool keeps them ("default_pool" in the
//     lines' names) and once with the table held in the pool ("table_in_pool", see
//     PoolHoldingTable);
//   - peak memory of both pages' loads against the result's field bytes;
//   - at 4M, the longest key-press wait while a loaded grid is replaced by another "Show All";
//   - the content grid's heading sort on an INT, a DECIMAL, a VARCHAR and a TEXT column (and the
//     INT and VARCHAR columns of the 4M table), three clicks each (ascending, descending,
//     ascending again, as the heading click does), each from the click to the grid repainted in
//     the new order, against `LC_ALL=C sort` (-f for text, -n for numbers, -r for the descending
//     click) of the column's values written to a file in the order the grid shows before the
//     click, and the second and third clicks (which only turn the order round) against `tac` of
//     that file; the longest key-press wait meanwhile;
//   - "Show All" of 1,001 columns x 1,000 rows against the client, and its longest key wait;
//   - the peak memory of "Show All" of 1M rows of five small integers, less 16 bytes a row,
//     against its field bytes;
//   - the query page's run of one 100 MB LONGTEXT: its longest key wait and its peak memory over
//     the cell's bytes.
//
// How the peers run: every load of ours and every plain reader run is a fresh process of this
// program, timed inside that process from the press (ours) or from sending the SELECT (the
// reader) to the end, so both sides are in-process figures over an open connection, and each
// process's peak memory is its own. The mariadb client, sort and tac are timed as whole processes
// (start, connect, read, print to /dev/null, exit). Each ratio is ours / peer, the median of
// several runs; each stall line is the longest wait over all its runs.
//
//   window_bench                           all of it; prints the verdict lines
//   window_bench --content DB TABLE ROWS   one "Show All" in a window; prints
//                                          "<seconds> <peak bytes> <field bytes> <rows> <key wait ms>"
//   window_bench --replace DB TABLE ROWS   "Show All" twice in a window; prints the second's "<key wait ms>"
//   window_bench --query DB TABLE ROWS     one query run in a window; prints "<seconds to painted>
//                                          <seconds to count shown> <peak bytes> <field bytes> <rows> <key wait ms>"
//   window_bench --floor DB TABLE ROWS     one plain reader run; prints "<seconds> <peak bytes> <rows>"
//   window_bench --sorts DB TABLE ROWS F,..  the heading clicks on fields F in a window; prints one
//                                          "<field> <click> <ours s> <sort s> <tac s>" line a click (tac 0
//                                          for the first), then "wait <ms>"
//   window_bench --make DB                 makes database DB with the 1M table, for trying single runs
//
// VAROMYSQL_BENCH_SCALE (a fraction) makes every table that much smaller, and VAROMYSQL_BENCH_ONLY
// (some of "content,query,sorts,replace,wide,narrow,bigcell", each of the first four also as e.g.
// "query_4m") runs only those parts, for a quick look while developing; the lines keep their
// names. The connection settings come from the sandbox's VAROMYSQL_TEST_* variables (through the
// tests' sandbox fixture); the password reaches the client through its MYSQL_PWD variable, never
// on a command line.
#include "app/prefsmodule.h"
#include "content/contentselect.h"
#include "content/contentloader.h"
#include "content/ui/contentpage.h"
#include "content/ui/gridediting.h"
#include "controls/gridsort.h"
#include "controls/listboxcanvasdata.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/listboxcanvas.h"
#include "customquery/ui/queryrunner.h"
#include "controls/ui/resultlistbox.h"
#include "customquery/ui/querypage.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/mysqlserver.h"
#include "platform/ui/messagebox.h"
#include "benchsupport.h"
#include "support/connectedwindow.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <mysql.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <chrono>
#include <thread>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

using namespace varo;

namespace {

constexpr int kRuns = 5;
constexpr int kLongRuns = 3;  // at 4M rows

// The table a child works on, from its command line.
QString gTable = QStringLiteral("wide_1m");
int gRows = 1000000;

// Rows of a table of `rows` nominal rows: fewer under VAROMYSQL_BENCH_SCALE.
int scaled(int rows) {
    bool ok = false;
    const double scale = qEnvironmentVariable("VAROMYSQL_BENCH_SCALE").toDouble(&ok);
    return ok && scale > 0 && scale < 1 ? std::max(1000, int(rows * scale)) : rows;
}

using varo::test::SandboxSettings;

using bench::BenchDatabase;
using bench::clientSeconds;
using bench::connect;
using bench::fail;
using bench::median;
using bench::must;
using bench::seconds;
using bench::settings;
using bench::statusBytes;
using bench::verdict;

// Integers (one with ten rows to every value), big integers, decimals, doubles, a short text, a
// date, a datetime, a 100-character text and a 100-character text that is NULL in 30% of the
// rows; made on the server, a tenth of the rows a statement. The sorted columns (n, amount, code,
// body) hold their values in no particular order of the rows.
void makeTable(const QString& database, const QString& table, int rows) {
    std::fprintf(stderr, "window_bench: making %s.%s (%d rows)\n", qPrintable(database), qPrintable(table), rows);
    ServerPtr db = connect(database);
    bench::makeContentTable(*db, table, rows);
}

// The first value of a one-value statement, or fails.
QByteArray value(MySQLCommunityServer& db, const QString& sql) {
    const Outcome o = db.run(sql);
    if (!o.ok || !o.records || o.records->RecordCount() < 1) fail(o.errorText + "\n  in " + sql);
    o.records->MoveFirst();
    return o.records->IdxField(1).value;
}

// The sandbox's buffer pool is sized for the tests (256 MB), a fraction of the 4M table (and of
// the 1M one): the server then reads the table's pages in again on every run, its one thread is
// the slowest part of either peer, and the ratio measures the sandbox's page reads, not the
// clients. For its runs on a table the pool is made to hold it with room to spare (within half
// the memory the machine has free), and one untimed pass of the client reads it in; the pool gets
// its size back afterwards.
class PoolHoldingTable {
public:
    PoolHoldingTable(const QString& database, const QString& table) {
        ServerPtr db = connect(database);
        before_ = value(*db, QStringLiteral("SELECT @@innodb_buffer_pool_size")).toLongLong();
        // A table just filled has its size in the statistics only once they are taken again.
        must(*db, "ANALYZE TABLE " + QString::fromUtf8(quoteIdentifier(table)));
        const qint64 bytes = value(*db, "SELECT data_length + index_length FROM information_schema.tables WHERE table_schema = DATABASE() AND table_name = " +
                                                QString::fromUtf8(db->quoteString(table)))
                                 .toLongLong();
        constexpr qint64 kChunk = qint64(128) << 20;
        const qint64 wanted = (bytes + bytes / 2 + kChunk) / kChunk * kChunk;
        const qint64 room = statusBytes("MemAvailable:", "/proc/meminfo") / 2;
        if (wanted > before_) {
            const qint64 size = std::min(wanted, std::max(before_, room / kChunk * kChunk));
            must(*db, QStringLiteral("SET GLOBAL innodb_buffer_pool_size = %1").arg(size));
            // The pool grows in the background; a minute is ample for a few gigabytes.
            const auto growing = [&] {
                return value(*db, QStringLiteral("SELECT @@innodb_buffer_pool_size")).toLongLong() != size ||
                       value(*db, QStringLiteral("SELECT variable_value FROM information_schema.global_status WHERE "
                                                 "variable_name = 'INNODB_BUFFER_POOL_RESIZE_STATUS'"))
                           .contains("esizing");
            };
            for (int i = 0; i < 600 && growing(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            resized_ = true;
            std::fprintf(stderr, "  buffer pool %lld MB for the table's %lld MB%s\n", (long long)(size >> 20), (long long)(bytes >> 20),
                         size < wanted ? " (all the machine's memory allows)" : "");
        }
        (void)clientSeconds(database, "SELECT * FROM " + quoteIdentifier(table), true);  // reads it in
    }
    ~PoolHoldingTable() {
        if (!resized_) return;
        ServerPtr db = connect({});
        (void)db->run(QStringLiteral("SET GLOBAL innodb_buffer_pool_size = %1").arg(before_));
    }

private:
    qint64 before_ = 0;
    bool resized_ = false;
};

// Key presses sent to the window through its event queue at a steady pace from a thread of
// their own, as a user's come, each stamped when sent; the longest any of them waited to be
// answered is how long the window did not answer.
class KeyProbe : public QObject {
public:
    explicit KeyProbe(QWidget* target, int everyMs = 10) : target_(target) {
        target->installEventFilter(this);
        // The first key event makes the keyboard device, a QObject that belongs on this thread.
        (void)QKeyEvent(QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier);
        sender_ = std::thread([this, everyMs] {
            auto next = std::chrono::steady_clock::now();
            for (quint32 seq = 0; !stop_.load(); ++seq) {
                next += std::chrono::milliseconds(everyMs);
                std::this_thread::sleep_until(next);
                sent_[seq % kSlots].store(now());
                QCoreApplication::postEvent(target_, new QKeyEvent(QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier, QString::number(seq)));
            }
        });
    }
    ~KeyProbe() override { stop(); }
    void stop() {
        stop_ = true;
        if (sender_.joinable()) sender_.join();
    }
    // Milliseconds, since the last restart.
    double longestWait() const { return double(longest_) / 1e6; }
    void restart() { longest_ = 0; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != target_ || e->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_F35) return false;
        const qint64 waited = now() - sent_[key->text().toUInt() % kSlots].load();
        longest_ = std::max(longest_, waited);
        return true;
    }

private:
    static qint64 now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    static constexpr size_t kSlots = 4096;
    QWidget* target_;
    std::atomic<qint64> sent_[kSlots] = {};
    std::atomic<bool> stop_{false};
    qint64 longest_ = 0;
    std::thread sender_;
};

// The first paint of a widget after ready() holds, measured to its end: the paint event starts
// it, and a zero timer queued then fires once the paint is over.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* target, std::function<bool()> ready) : ready_(std::move(ready)) { target->installEventFilter(this); }
    bool painted() const { return painted_; }
    std::function<void()> onPainted;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !seen_ && ready_()) {
            seen_ = true;
            QTimer::singleShot(0, this, [this] {
                painted_ = true;
                if (onPainted) onPainted();
            });
        }
        return false;
    }

private:
    std::function<bool()> ready_;
    bool seen_ = false;
    bool painted_ = false;
};

struct WindowDeleter {
    void operator()(TableBrowser* w) const { delete w; }
};
using Window = std::unique_ptr<TableBrowser, WindowDeleter>;

Window openWindow(const QString& database) {
    const SandboxSettings s = settings();
    Window w(new TableBrowser);
    const QString refused = test::connectToSandbox(*w, database, s);
    if (!refused.isEmpty()) fail("cannot connect: " + refused);
    w->windowopen = true;
    return w;
}

// One turn of the event loop, asleep until something comes, as a window's own loop is (with a
// time limit, processEvents never sleeps: it would keep this thread busy, and on a loaded machine
// a busy thread waits for the processor longer than a sleeping one that wakes).
void waitForEvents() {
    static QTimer* wake = [] {
        auto* t = new QTimer(QCoreApplication::instance());
        t->start(50);  // the callers' conditions are looked at again at least this often
        return t;
    }();
    (void)wake;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Messages a page would show go to the error output, so no dialog waits for an answer.
void quietMessages() {
    Presenter p;
    p.messageBox = [](const QString& m, QWidget*) { std::fprintf(stderr, "window_bench: message: %s\n", qPrintable(m)); };
    p.beep = [] {};
    setPresenter(p);
}

// The content page of a shown window with the table chosen: its fields, no rows yet.
Window openContentWindow(const QString& database) {
    quietMessages();
    Prefsmodule.loadrecsimmediately = false;
    Window w = openWindow(database);
    attachGridEditing(*w);
    attachContentPage(*w);
    w->show();
    {
        const QSignalBlocker quiet(ContentPage::in(*w).PopupMenu1());
        ContentPage::in(*w).PopupMenu1()->addItem(gTable);
    }
    ContentPage::in(*w).PopupMenu1()->setCurrentIndex(ContentPage::in(*w).PopupMenu1()->findText(gTable));
    return w;
}

int runContent(const QString& database) {
    varo::test::TempHome home;
    Window w = openContentWindow(database);
    settle(300);

    listboxcanvasClass* grid = ContentPage::in(*w).Contentlistbox();
    PaintWatch watch(grid, [grid] { return grid->listcount() == gRows; });
    QEventLoop loop;
    watch.onPainted = [&loop] { loop.quit(); };
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);  // 4M rows on a busy machine take a while
    QWidget keys(w.get());
    const qint64 before = statusBytes("VmRSS:");
    KeyProbe probe(&keys);
    QElapsedTimer clock;
    clock.start();
    ContentPage::in(*w).PushButton3()->click();  // "Show All"
    loop.exec();
    const double took = seconds(clock);
    settle(300);  // what follows the paint answers the keys too
    probe.stop();
    if (!watch.painted()) fail(QStringLiteral("the grid never showed the rows (%1)").arg(grid->listcount()));
    const qint64 peak = statusBytes("VmHWM:");
    const qint64 fieldBytes = grid->data().matrix().store() ? grid->data().matrix().store()->contentBytes() : 0;
    std::printf("%.6f %lld %lld %d %.1f\n", took, (long long)(peak - before), (long long)fieldBytes, grid->listcount(),
                probe.longestWait());
    return 0;
}

// A grid of the table's rows replaced by another "Show All" of them: the longest wait of a key
// press from the press until the new rows are painted and a while after.
int runReplace(const QString& database) {
    varo::test::TempHome home;
    Window w = openContentWindow(database);
    settle(300);
    listboxcanvasClass* grid = ContentPage::in(*w).Contentlistbox();
    const auto showAll = [&](const RowStore* old) {
        PaintWatch painted(grid, [grid, old] {
            return grid->listcount() == gRows && grid->data().matrix().store() && grid->data().matrix().store().get() != old;
        });
        ContentPage::in(*w).PushButton3()->click();  // "Show All"
        QElapsedTimer wait;
        wait.start();
        while (!painted.painted() && wait.elapsed() < 300000) waitForEvents();
        if (!painted.painted()) fail(QStringLiteral("the grid never showed the rows (%1)").arg(grid->listcount()));
    };
    showAll(nullptr);
    settle(700);
    QWidget keys(w.get());
    KeyProbe probe(&keys);
    showAll(grid->data().matrix().store().get());
    settle(300);
    probe.stop();
    std::printf("%.1f\n", probe.longestWait());
    return 0;
}

int runQuery(const QString& database) {
    varo::test::TempHome home;
    quietMessages();
    Window w = openWindow(database);
    attachQueryRunner(*w);
    w->show();
    w->showPage(1);
    settle(300);
    QueryRunner& runner = *QueryRunner::of(*w);
    ResultListbox* list = QueryPage::in(*w).ListBox2();
    const QString sql = "SELECT * FROM " + QString::fromUtf8(quoteIdentifier(gTable));
    QueryPage::in(*w).EditField2()->setPlainText(sql);

    PaintWatch watch(list->viewport(), [list] { return list->ListCount() == gRows; });
    double paintedAt = -1, shownAt = -1;
    QElapsedTimer clock;
    watch.onPainted = [&] { paintedAt = seconds(clock); };
    QWidget keys(w.get());
    const qint64 before = statusBytes("VmRSS:");
    KeyProbe probe(&keys);
    clock.start();
    QueryPage::in(*w).RunQuerybutton()->push();  // "Run Query"
    // Until the row count is shown (the page idle, the fit done), and a while after.
    while (clock.elapsed() < 300000 && (shownAt < 0 || seconds(clock) < shownAt + 0.3)) {
        waitForEvents();
        if (shownAt < 0 && paintedAt >= 0 && !runner.isBusy()) shownAt = seconds(clock);
    }
    probe.stop();
    if (paintedAt < 0 || shownAt < 0) fail(QStringLiteral("the result list never showed the rows (%1)").arg(list->ListCount()));
    const qint64 peak = statusBytes("VmHWM:");
    const qint64 fieldBytes = list->cells().store() ? list->cells().store()->contentBytes() : 0;
    std::printf("%.6f %.6f %lld %lld %d %.1f\n", paintedAt, shownAt, (long long)(peak - before), (long long)fieldBytes,
                list->ListCount(), probe.longestWait());
    return 0;
}

int runFloor(const QString& database) {
    const SandboxSettings s = settings();
    MYSQL* m = mysql_init(nullptr);
    if (!mysql_real_connect(m, s.host.toUtf8().constData(), s.user.toUtf8().constData(), s.password.toUtf8().constData(),
                            database.toUtf8().constData(), unsigned(s.port), nullptr, 0))
        fail(QString::fromUtf8(mysql_error(m)));
    mysql_set_character_set(m, "utf8mb4");
    const QByteArray sql = contentSelect(gTable, {}, {}, {});
    const qint64 before = statusBytes("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    if (mysql_real_query(m, sql.constData(), (unsigned long)sql.size())) fail(QString::fromUtf8(mysql_error(m)));
    MYSQL_RES* res = mysql_use_result(m);
    if (!res) fail(QString::fromUtf8(mysql_error(m)));
    const unsigned fields = mysql_num_fields(res);
    quint64 touched = 0, rows = 0;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* lengths = mysql_fetch_lengths(res);
        for (unsigned f = 0; f < fields; ++f) {
            if (!row[f]) continue;
            // Every byte read, nothing kept or written.
            for (unsigned long i = 0; i < lengths[f]; ++i) touched += uchar(row[f][i]);
        }
        ++rows;
    }
    if (mysql_errno(m)) fail(QString::fromUtf8(mysql_error(m)));
    const double took = seconds(clock);
    const qint64 peak = statusBytes("VmHWM:");
    mysql_free_result(res);
    mysql_close(m);
    std::fprintf(stderr, "%llu", (unsigned long long)(touched % 2));  // keeps the walk
    std::printf("%.6f %lld %llu\n", took, (long long)(peak - before), (unsigned long long)rows);
    return 0;
}

// The heading clicks on the named fields of the shown table, in a window: each click from the
// press to the grid painted in its new order, and before it `LC_ALL=C sort` of the column's
// values as the grid then shows them, written to a file.
int runSorts(const QString& database, const QStringList& fieldNames) {
    varo::test::TempHome home;
    Window w = openContentWindow(database);
    settle(300);
    listboxcanvasClass* grid = ContentPage::in(*w).Contentlistbox();
    {
        PaintWatch loaded(grid, [grid] { return grid->listcount() == gRows; });
        ContentPage::in(*w).PushButton3()->click();  // "Show All"
        QElapsedTimer wait;
        wait.start();
        while (!loaded.painted() && wait.elapsed() < 300000) waitForEvents();
        if (!loaded.painted()) fail(QStringLiteral("the grid never showed the rows (%1)").arg(grid->listcount()));
    }
    settle(700);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("column.txt"));
    QWidget keys(w.get());
    KeyProbe probe(&keys);
    double longestWait = 0;
    for (const QString& name : fieldNames) {
        int c = -1;
        for (int i = 0; i < grid->data().columncount; ++i)
            if (grid->data().heading(i) == name) c = i;
        if (c < 0) fail("no column " + name);
        const mysqlFieldClass* field = grid->data().myfieldschema->forColumn(c);
        const bool numeric = field && field->isnumeric;
        grid->change()->scrollpositionX = c;  // the column first, its heading under the press
        settle(100);
        const QPoint heading(std::min(grid->columnrecord(c).widthactual / 2, 40), 8);
        for (int click = 0; click < 3; ++click) {
            const bool descending = click == 1;
            {
                QFile out(file);
                if (!out.open(QIODevice::WriteOnly)) fail("cannot write " + file);
                QByteArray chunk;
                for (int r = 0; r < grid->listcount(); ++r) {
                    const CellMatrix::Cell v = grid->cellvalue(r, c);
                    if (v.kind == CellMatrix::Kind::Server) chunk.append(v.bytes);
                    else if (v.kind == CellMatrix::Kind::Typed) chunk.append(v.text.toUtf8());
                    chunk.append('\n');
                    if (chunk.size() > (1 << 20)) {
                        out.write(chunk);
                        chunk.clear();
                    }
                }
                out.write(chunk);
            }
            QProcess sorter;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
            sorter.setProcessEnvironment(env);
            QStringList args{numeric ? QStringLiteral("-n") : QStringLiteral("-f")};
            if (descending) args << QStringLiteral("-r");
            args << QStringLiteral("-o") << QStringLiteral("/dev/null") << file;
            QElapsedTimer peerClock;
            peerClock.start();
            sorter.start(QStringLiteral("sort"), args);
            sorter.waitForFinished(-1);
            const double peer = seconds(peerClock);
            if (sorter.exitCode() != 0) fail("sort failed: " + QString::fromLocal8Bit(sorter.readAllStandardError()));
            // A click that only turns the order round is held to reversing the values.
            double reverser = 0;
            if (click > 0) {
                QProcess tac;
                tac.setStandardOutputFile(QProcess::nullDevice());
                QElapsedTimer tacClock;
                tacClock.start();
                tac.start(QStringLiteral("tac"), {file});
                tac.waitForFinished(-1);
                reverser = seconds(tacClock);
                if (tac.exitCode() != 0) fail("tac failed: " + QString::fromLocal8Bit(tac.readAllStandardError()));
            }
            QFile::remove(file);
            settle(200);

            // The rows sorted (the matrix changed) and painted; key presses that waited for
            // the peer's run above have been answered by now.
            bool pressed = false;
            const quint64 before = grid->data().matrix().revision();
            PaintWatch repainted(grid, [&] { return pressed && !grid->sorting() && grid->data().matrix().revision() != before; });
            probe.restart();
            QElapsedTimer clock;
            clock.start();
            pressed = true;
            QTest::mouseClick(grid, Qt::LeftButton, {}, heading);
            while (!repainted.painted() && clock.elapsed() < 300000) waitForEvents();
            const double ours = seconds(clock);
            longestWait = std::max(longestWait, probe.longestWait());
            if (!repainted.painted()) fail("the grid never showed the sort of " + name);
            if (grid->data().lastsortcolumn != c || grid->data().lastsortdirection != (descending ? "D" : "A"))
                fail("the click did not sort " + name);
            std::printf("%s %d %.6f %.6f %.6f\n", qPrintable(name), click + 1, ours, peer, reverser);
            std::fflush(stdout);
            settle(700);  // the next press no double click
        }
    }
    probe.stop();
    std::printf("wait %.1f\n", longestWait);
    return 0;
}

// One child run of this program on a table; its output split into lines, each split at blanks.
QList<QList<QByteArray>> childLines(const QString& mode, const QString& database, const QString& table, int rows,
                                    const QStringList& extra = {}) {
    QProcess one;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    one.setProcessEnvironment(env);
    one.start(QCoreApplication::applicationFilePath(), QStringList{mode, database, table, QString::number(rows)} + extra);
    one.waitForFinished(-1);
    QList<QList<QByteArray>> lines;
    for (const QByteArray& line : one.readAllStandardOutput().trimmed().split('\n')) lines << line.trimmed().split(' ');
    if (one.exitCode() != 0) {
        std::fprintf(stderr, "window_bench: %s failed: %s\n", qPrintable(mode), one.readAllStandardError().constData());
        return {};
    }
    return lines;
}

QList<QByteArray> child(const QString& mode, const QString& database, const QString& table, int rows, int fieldsExpected) {
    const QList<QList<QByteArray>> lines = childLines(mode, database, table, rows);
    if (lines.size() != 1 || lines[0].size() != fieldsExpected) {
        if (!lines.isEmpty()) std::fprintf(stderr, "window_bench: %s gave no line of %d fields\n", qPrintable(mode), fieldsExpected);
        return {};
    }
    return lines[0];
}

struct Table {
    QString name;
    int rows;
    const char* label;  // "1m", "4m"
};

double longest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// One round of a load of ours (mode, a child line of `fields` fields) and its two peers, which
// go first every other round, so neither side always meets a warm server. Empty when one failed.
struct Round {
    QList<QByteArray> ours, reader;
    double client = -1;
};
Round round(const QString& mode, int fields, const QString& database, const Table& t, const QByteArray& sql, int run) {
    Round r;
    const auto peers = [&] {
        r.client = clientSeconds(database, sql, true);
        r.reader = child(QStringLiteral("--floor"), database, t.name, t.rows, 3);
    };
    if (run % 2) peers();
    r.ours = child(mode, database, t.name, t.rows, fields);
    if (run % 2 == 0) peers();
    if (r.ours.isEmpty() || r.reader.isEmpty() || r.client < 0 || r.reader[2].toLongLong() != t.rows) return {};
    return r;
}

// pool: "table_in_pool" or "default_pool", in the lines' names. withMemory: the peak memory line
// too (the pool changes nothing of it).
void benchContent(const QString& database, const Table& t, int runs, const char* pool, bool withMemory) {
    const QByteArray sql = contentSelect(t.name, {}, {}, {});
    std::vector<double> overFloor, overClient, memory, waits;
    for (int run = 0; run < runs; ++run) {
        const Round r = round(QStringLiteral("--content"), 5, database, t, sql, run);
        if (r.ours.isEmpty() || r.ours[3].toLongLong() != t.rows) return;
        const QList<QByteArray>& a = r.ours;
        const QList<QByteArray>& b = r.reader;
        const double c = r.client;
        overFloor.push_back(a[0].toDouble() / b[0].toDouble());
        overClient.push_back(a[0].toDouble() / c);
        memory.push_back(a[1].toDouble() / a[2].toDouble());
        waits.push_back(a[4].toDouble());
        std::fprintf(stderr, "  content %s %s run %d: Show All to painted %.3f s, plain reader %.3f s, client --quick %.3f s, "
                             "peak/field bytes %.3f (field bytes %.0f MB), longest key wait %.0f ms\n",
                     t.label, pool, run + 1, a[0].toDouble(), b[0].toDouble(), c, memory.back(), a[2].toDouble() / 1e6,
                     waits.back());
    }
    const QByteArray prefix = QByteArray("content_show_all_") + t.label + "_rows_" + pool + "_";
    verdict((prefix + "to_painted_over_plain_reader").constData(), median(overFloor), "x", 1.1);
    verdict((prefix + "to_painted_over_mariadb_quick").constData(), median(overClient), "x", 1.0);
    verdict((prefix + "longest_key_press_wait").constData(), longest(waits), "ms", 50.0);
    if (withMemory) verdict((QByteArray("content_show_all_") + t.label + "_rows_peak_memory_over_field_bytes").constData(), median(memory), "x", 1.3);
}

// The query run's median seconds to the row count shown (for the time per row), -1 when failed.
double benchQuery(const QString& database, const Table& t, int runs, const char* pool, bool withMemory) {
    const QByteArray sql = "SELECT * FROM " + quoteIdentifier(t.name);
    std::vector<double> shownOverClient, shownOverFloor, shown, memory, waits;
    for (int run = 0; run < runs; ++run) {
        const Round r = round(QStringLiteral("--query"), 6, database, t, sql, run);
        if (r.ours.isEmpty() || r.ours[4].toLongLong() != t.rows) return -1;
        const QList<QByteArray>& a = r.ours;
        const QList<QByteArray>& b = r.reader;
        const double c = r.client;
        shownOverClient.push_back(a[1].toDouble() / c);
        shownOverFloor.push_back(a[1].toDouble() / b[0].toDouble());
        shown.push_back(a[1].toDouble());
        memory.push_back(a[2].toDouble() / a[3].toDouble());
        waits.push_back(a[5].toDouble());
        std::fprintf(stderr, "  query %s %s run %d: Run to painted %.3f s, to row count shown %.3f s, plain reader %.3f s, "
                             "client --quick %.3f s, peak/field bytes %.3f, longest key wait %.0f ms\n",
                     t.label, pool, run + 1, a[0].toDouble(), a[1].toDouble(), b[0].toDouble(), c, memory.back(), waits.back());
    }
    const QByteArray prefix = QByteArray("query_run_") + t.label + "_rows_" + pool + "_";
    verdict((prefix + "to_row_count_shown_over_plain_reader").constData(), median(shownOverFloor), "x", 1.1);
    verdict((prefix + "to_row_count_shown_over_mariadb_quick").constData(), median(shownOverClient), "x", 1.0);
    verdict((prefix + "longest_key_press_wait").constData(), longest(waits), "ms", 50.0);
    if (withMemory) verdict((QByteArray("query_run_") + t.label + "_rows_peak_memory_over_field_bytes").constData(), median(memory), "x", 1.5);
    return median(shown);
}

// A loaded grid replaced by another load of the same rows.
void benchReplace(const QString& database, const Table& t, int runs) {
    std::vector<double> waits;
    for (int run = 0; run < runs; ++run) {
        const QList<QByteArray> a = child(QStringLiteral("--replace"), database, t.name, t.rows, 1);
        if (a.isEmpty()) return;
        waits.push_back(a[0].toDouble());
        std::fprintf(stderr, "  content %s grid replaced, run %d: longest key wait %.0f ms\n", t.label, run + 1, waits.back());
    }
    verdict((QByteArray("content_") + t.label + "_rows_grid_replaced_by_a_load_longest_key_press_wait").constData(), longest(waits), "ms", 50.0);
}

// ---- Heading sorts ----------------------------------------------------------------------------

void benchSorts(const QString& database, const Table& t, int runs, const QStringList& fields, const QStringList& labels) {
    std::map<QByteArray, std::vector<double>> ratios, reversals;  // "field click" -> ours / sort, ours / tac
    std::vector<double> waits;
    for (int run = 0; run < runs; ++run) {
        const QList<QList<QByteArray>> lines = childLines(QStringLiteral("--sorts"), database, t.name, t.rows, {fields.join(',')});
        if (lines.isEmpty()) return;
        for (const QList<QByteArray>& f : lines) {
            if (f.size() == 2 && f[0] == "wait") waits.push_back(f[1].toDouble());
            if (f.size() != 5) continue;
            ratios[f[0] + ' ' + f[1]].push_back(f[2].toDouble() / f[3].toDouble());
            if (f[4].toDouble() > 0) reversals[f[0] + ' ' + f[1]].push_back(f[2].toDouble() / f[4].toDouble());
            std::fprintf(stderr, "  sort %s %s click %s: ours %.3f s, LC_ALL=C sort %.3f s, tac %.3f s\n", t.label, f[0].constData(),
                         f[1].constData(), f[2].toDouble(), f[3].toDouble(), f[4].toDouble());
        }
    }
    for (int i = 0; i < fields.size(); ++i) {
        for (int click = 1; click <= 3; ++click) {
            const QByteArray key = fields[i].toUtf8() + ' ' + QByteArray::number(click);
            const std::vector<double>& r = ratios[key];
            if (r.empty()) continue;
            const bool text = labels[i] == "varchar" || labels[i] == "text";
            const QByteArray name = "grid_sort_" + labels[i].toUtf8() + "_" + t.label + "_rows_click" + QByteArray::number(click);
            verdict((name + (text ? "_over_sort_f" : "_over_sort_n")).constData(), median(r), "x", text ? 1.5 : 1.0);
            if (!reversals[key].empty()) verdict((name + "_over_tac").constData(), median(reversals[key]), "x", 1.0);
        }
    }
    if (!waits.empty())
        verdict((QByteArray("grid_sort_") + t.label + "_rows_longest_key_press_wait").constData(), longest(waits), "ms", 50.0);
}

// ---- Tables of other shapes -------------------------------------------------------------------

// 1,001 columns (an id and 1,000 integers) x 1,000 rows.
void makeWideTable(MySQLCommunityServer& db, const QString& table, int columns, int rows) {
    QStringList defs{QStringLiteral("id INT NOT NULL PRIMARY KEY")}, values{QStringLiteral("seq")};
    for (int c = 1; c < columns; ++c) {
        defs << QStringLiteral("c%1 INT NOT NULL").arg(c);
        values << QStringLiteral("(seq * %1) % 100000").arg(c);
    }
    const QString t = QString::fromUtf8(quoteIdentifier(table));
    must(db, "CREATE TABLE " + t + " (" + defs.join(',') + ") ENGINE=InnoDB");
    must(db, QStringLiteral("INSERT INTO %1 SELECT %2 FROM seq_1_to_%3").arg(t, values.join(',')).arg(rows));
}

void benchWide(const QString& database, int runs) {
    const QString table = QStringLiteral("wide_1001_columns");
    const int rows = 1000;
    makeWideTable(*connect(database), table, 1001, rows);
    const QByteArray sql = contentSelect(table, {}, {}, {});
    std::vector<double> overClient, waits;
    for (int run = 0; run < runs; ++run) {
        const double c0 = run % 2 ? clientSeconds(database, sql, true) : 0;
        const QList<QByteArray> a = child(QStringLiteral("--content"), database, table, rows, 5);
        const double c = run % 2 ? c0 : clientSeconds(database, sql, true);
        if (a.isEmpty() || c < 0 || a[3].toInt() != rows) return;
        overClient.push_back(a[0].toDouble() / c);
        waits.push_back(a[4].toDouble());
        std::fprintf(stderr, "  content 1,001 columns x 1,000 rows run %d: Show All to painted %.3f s, client --quick %.3f s, "
                             "longest key wait %.0f ms\n", run + 1, a[0].toDouble(), c, waits.back());
    }
    verdict("content_show_all_1001_columns_1000_rows_to_painted_over_mariadb_quick", median(overClient), "x", 2.0);
    verdict("content_show_all_1001_columns_1000_rows_longest_key_press_wait", longest(waits), "ms", 50.0);
}

// Five small integers a row: the rows' bookkeeping weighs most against their few bytes.
void benchNarrow(const QString& database, int rows, int runs) {
    const QString table = QStringLiteral("narrow_1m");
    const QString t = QString::fromUtf8(quoteIdentifier(table));
    ServerPtr db = connect(database);
    must(*db, "CREATE TABLE " + t + " (id INT NOT NULL PRIMARY KEY, a INT NOT NULL, b INT NOT NULL, c INT NOT NULL, d INT NULL) ENGINE=InnoDB");
    must(*db, QStringLiteral("INSERT INTO %1 SELECT seq, seq % 10, seq % 1000, (seq * 7) % 100, IF(seq % 4 = 0, NULL, seq % 7) FROM seq_1_to_%2").arg(t).arg(rows));
    std::vector<double> memory;
    for (int run = 0; run < runs; ++run) {
        const QList<QByteArray> a = child(QStringLiteral("--content"), database, table, rows, 5);
        if (a.isEmpty() || a[3].toInt() != rows) return;
        // What a row may cost beyond twice its bytes.
        memory.push_back((a[1].toDouble() - 16.0 * rows) / a[2].toDouble());
        std::fprintf(stderr, "  content narrow 1m run %d: peak %.1f MB, field bytes %.1f MB\n", run + 1, a[1].toDouble() / 1e6,
                     a[2].toDouble() / 1e6);
    }
    verdict("content_show_all_narrow_1m_rows_peak_memory_less_16_bytes_a_row_over_field_bytes", median(memory), "x", 2.0);
}

// One LONGTEXT of 100 MB on the query page. The server and the client are given room for it.
void benchBigCell(const QString& database, int runs) {
    const QString table = QStringLiteral("bigcell");
    constexpr qint64 kBytes = 104857600;
    qint64 packetBefore = 0;
    {
        ServerPtr admin = connect({});
        packetBefore = value(*admin, QStringLiteral("SELECT @@global.max_allowed_packet")).toLongLong();
        must(*admin, QStringLiteral("SET GLOBAL max_allowed_packet = %1").arg(qint64(1) << 30));
    }
    {
        ServerPtr db = connect(database);
        must(*db, "CREATE TABLE " + QString::fromUtf8(quoteIdentifier(table)) + " (v LONGTEXT) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
        must(*db, QStringLiteral("INSERT INTO %1 SELECT REPEAT('Lorem ipsum dolor sit amet, consectetur adipiscing ', %2)")
                      .arg(QString::fromUtf8(quoteIdentifier(table)))
                      .arg(kBytes / 52));
    }
    std::vector<double> waits, memory;
    for (int run = 0; run < runs; ++run) {
        const QList<QByteArray> a = child(QStringLiteral("--query"), database, table, 1, 6);
        if (a.isEmpty() || a[4].toInt() != 1) break;
        waits.push_back(a[5].toDouble());
        memory.push_back(a[2].toDouble() / a[3].toDouble());
        std::fprintf(stderr, "  query 100 MB cell run %d: to row count shown %.3f s, peak/cell bytes %.3f, longest key wait %.0f ms\n",
                     run + 1, a[1].toDouble(), memory.back(), waits.back());
    }
    (void)connect({})->run(QStringLiteral("SET GLOBAL max_allowed_packet = %1").arg(packetBefore));
    if (waits.empty()) return;
    verdict("query_run_100mb_cell_longest_key_press_wait", longest(waits), "ms", 50.0);
    verdict("query_run_100mb_cell_peak_memory_over_cell_bytes", median(memory), "x", 3.0);
}

} // namespace

int main(int argc, char** argv) {
    bench::tool() = "window_bench";
    const QStringList args = [&] {
        QStringList a;
        for (int i = 1; i < argc; ++i) a << QString::fromLocal8Bit(argv[i]);
        return a;
    }();
    if (args.size() >= 4 && args[0].startsWith("--") && args[0] != "--make") {
        gTable = args[2];
        gRows = args[3].toInt();
    }
    if (args.size() == 4 && (args[0] == "--content" || args[0] == "--query" || args[0] == "--replace")) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        if (args[0] == "--replace") return runReplace(args[1]);
        return args[0] == "--content" ? runContent(args[1]) : runQuery(args[1]);
    }
    if (args.size() == 5 && args[0] == "--sorts") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return runSorts(args[1], args[4].split(','));
    }
    QCoreApplication app(argc, argv);
    if (args.size() == 4 && args[0] == "--floor") return runFloor(args[1]);
    if (args.size() == 2 && args[0] == "--make") {  // a database of one's own to try single runs on
        must(*connect({}), "CREATE DATABASE " + QString::fromUtf8(quoteIdentifier(args[1])));
        makeTable(args[1], QStringLiteral("wide_1m"), scaled(1000000));
        return 0;
    }

    settings();
    // VAROMYSQL_BENCH_ONLY (some of "content,query,sorts,replace,wide,narrow,bigcell", or e.g.
    // "query_4m") runs only those parts, for a look while developing; bench/run runs them all.
    const QStringList only = qEnvironmentVariable("VAROMYSQL_BENCH_ONLY").split(',', Qt::SkipEmptyParts);
    auto part = [&only](const char* name, const Table& t) {
        return only.isEmpty() || only.contains(QLatin1String(name)) || only.contains(QLatin1String(name) + '_' + QLatin1String(t.label));
    };
    BenchDatabase database;
    const Table million{QStringLiteral("wide_1m"), scaled(1000000), "1m"};
    const Table four{QStringLiteral("wide_4m"), scaled(4000000), "4m"};
    double shown1m = -1, shown4m = -1;
    for (const Table& t : {million, four}) {
        const bool large = qstrcmp(t.label, four.label) == 0;
        const int runs = large ? kLongRuns : kRuns;
        if (!part("content", t) && !part("query", t) && !part("sorts", t) && !(large && part("replace", t))) continue;
        makeTable(database.name(), t.name, t.rows);
        // First as the server keeps its pages, then with the table held in the pool.
        if (part("content", t)) benchContent(database.name(), t, runs, "default_pool", false);
        if (part("query", t)) (void)benchQuery(database.name(), t, runs, "default_pool", false);
        const PoolHoldingTable pool(database.name(), t.name);
        if (part("content", t)) benchContent(database.name(), t, runs, "table_in_pool", true);
        if (part("query", t)) (large ? shown4m : shown1m) = benchQuery(database.name(), t, runs, "table_in_pool", true);
        if (large && part("replace", t)) benchReplace(database.name(), t, runs);
        if (part("sorts", t)) {
            if (large) benchSorts(database.name(), t, kLongRuns, {"n", "code"}, {"int", "varchar"});
            else benchSorts(database.name(), t, kLongRuns, {"n", "amount", "code", "body"}, {"int", "decimal", "varchar", "text"});
        }
    }
    if (shown1m > 0 && shown4m > 0)
        verdict("query_run_time_per_row_4m_over_1m", (shown4m / four.rows) / (shown1m / million.rows), "x", 1.2);
    const Table none{QString(), 0, ""};
    if (part("wide", none)) benchWide(database.name(), kRuns);
    if (part("narrow", none)) benchNarrow(database.name(), scaled(1000000), kLongRuns);
    if (part("bigcell", none)) benchBigCell(database.name(), kLongRuns);
    return 0;
}
