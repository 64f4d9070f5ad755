// What a user waits for in the real window, on a table of 1,000,000 rows x 10 columns with two
// ~100-byte TEXT columns, made for this run in a database of its own and dropped at the end:
//   - the content page: from the press of "Show All" to the grid painted with every row, against
//     a bare Connector/C program that sends the same SELECT, stores the result and walks every
//     field (the floor), and against the mariadb client in batch mode;
//   - the query page: from the press of "Run Query" on a SELECT of the whole table to the result
//     list painted with every row, against the mariadb client in batch mode; the longest gap
//     between the ticks of a 10 ms timer from the press until the page is idle again (the
//     column fit included) and a while after. The statement is one the history already holds,
//     so the run's end saves no preferences file;
//   - peak memory of both pages' loads against the result's field bytes;
//   - the content grid's heading sort on an INT, a DECIMAL, a VARCHAR and a TEXT column, three
//     clicks each (ascending, descending, ascending again, as the heading click does), each
//     against std::stable_sort of an index over the same keys held in a plain array.
//
// How the peers run: every load of ours and every floor run is a fresh process of this program,
// timed inside that process from the press (ours) or from sending the SELECT (the floor) to the
// end, so both sides are in-process figures over an open connection, and each process's peak
// memory is its own. The mariadb client is timed as a whole process (start, connect, read, print
// to /dev/null, exit). The sorts run in this process on the rows as the content load leaves
// them. Medians of several runs; each ratio is ours / peer.
//
//   window_bench                      all of it; prints the verdict lines
//   window_bench --content DB         one "Show All" in a window; prints
//                                     "<seconds> <peak bytes> <field bytes> <rows>"
//   window_bench --query DB           one query run in a window; prints "<seconds to painted>
//                                     <seconds to idle> <peak bytes> <field bytes> <rows> <stall ms>"
//   window_bench --floor DB           one bare Connector/C load; prints "<seconds> <peak bytes> <rows>"
//   window_bench --make DB            makes database DB with the table, for trying single runs
//   window_bench --sorts DB           the sort figures alone, on the table in DB
//
// The connection settings come from the sandbox's VAROMYSQL_TEST_* variables (through the tests'
// sandbox fixture); the password reaches the client through its MYSQL_PWD variable, never on a
// command line.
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
#include "mainwindow/ui/resultlistbox.h"
#include "customquery/ui/querypage.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/mysqlserver.h"
#include "platform/ui/messagebox.h"
#include "benchsupport.h"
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

#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

using namespace varo;

namespace {

const QString kTable = QStringLiteral("wide_1m");
constexpr int kRows = 1000000;
constexpr int kRuns = 5;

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
void makeTable(const QString& database) {
    std::fprintf(stderr, "window_bench: making %s.%s (%d rows)\n", qPrintable(database), qPrintable(kTable), kRows);
    ServerPtr db = connect(database);
    bench::makeContentTable(*db, kTable, kRows);
}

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
    ServerPtr db = MySQLCommunityServer::create();
    db->Host = w->dbhost = s.host;
    db->Port = w->dbport = s.port;
    db->UserName = w->dbusername = s.user;
    db->Password = w->dbpassword = s.password;
    db->DatabaseName = w->dbname = database;
    if (!db->Connect()) fail("cannot connect: " + db->ErrorMessage());
    w->mysqldb = db;
    w->netconnected = true;
    w->windowopen = true;
    return w;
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

int runContent(const QString& database) {
    varo::test::TempHome home;
    quietMessages();
    Prefsmodule.loadrecsimmediately = false;
    Window w = openWindow(database);
    attachGridEditing(*w);
    attachContentPage(*w);
    w->show();
    {
        const QSignalBlocker quiet(ContentPage::in(*w).PopupMenu1());
        ContentPage::in(*w).PopupMenu1()->addItem(kTable);
    }
    ContentPage::in(*w).PopupMenu1()->setCurrentIndex(ContentPage::in(*w).PopupMenu1()->findText(kTable));  // the table's fields, no rows
    settle(300);

    listboxcanvasClass* grid = ContentPage::in(*w).Contentlistbox();
    PaintWatch watch(grid, [grid] { return grid->listcount() == kRows; });
    QEventLoop loop;
    watch.onPainted = [&loop] { loop.quit(); };
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    const qint64 before = statusBytes("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    ContentPage::in(*w).PushButton3()->click();  // "Show All"
    loop.exec();
    const double took = seconds(clock);
    if (!watch.painted()) fail(QStringLiteral("the grid never showed the rows (%1)").arg(grid->listcount()));
    const qint64 peak = statusBytes("VmHWM:");
    const qint64 fieldBytes = grid->data().matrix().store() ? grid->data().matrix().store()->contentBytes() : 0;
    std::printf("%.6f %lld %lld %d\n", took, (long long)(peak - before), (long long)fieldBytes, grid->listcount());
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
    const QString sql = "SELECT * FROM " + QString::fromUtf8(quoteIdentifier(kTable));
    QueryPage::in(*w).EditField2()->setPlainText(sql);
    // A statement already in the history: a new one's entry saves the preferences file at the
    // run's end, a disk write that is no part of showing the rows.
    QueryPage::in(*w).PopupMenu5()->addItem(sql);

    PaintWatch watch(list->viewport(), [list] { return list->ListCount() == kRows; });
    double paintedAt = -1, idleAt = -1;
    qint64 longestGap = 0;
    QElapsedTimer clock, tick;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = tick.restart();
        longestGap = std::max(longestGap, gap);
        if (idleAt < 0 && paintedAt >= 0 && !runner.isBusy()) idleAt = seconds(clock);
    });
    watch.onPainted = [&] { paintedAt = seconds(clock); };
    const qint64 before = statusBytes("VmRSS:");
    clock.start();
    tick.start();
    ticker.start();
    QueryPage::in(*w).RunQuerybutton()->push();  // "Run Query"
    // Until the page is idle (the fit done), and a while after.
    while (clock.elapsed() < 120000 && (idleAt < 0 || seconds(clock) < idleAt + 0.3)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ticker.stop();
    if (paintedAt < 0 || idleAt < 0) fail(QStringLiteral("the result list never showed the rows (%1)").arg(list->ListCount()));
    const qint64 peak = statusBytes("VmHWM:");
    const qint64 fieldBytes = list->cells().store() ? list->cells().store()->contentBytes() : 0;
    std::printf("%.6f %.6f %lld %lld %d %lld\n", paintedAt, idleAt, (long long)(peak - before), (long long)fieldBytes,
                list->ListCount(), (long long)longestGap);
    return 0;
}

int runFloor(const QString& database) {
    const SandboxSettings s = settings();
    MYSQL* m = mysql_init(nullptr);
    if (!mysql_real_connect(m, s.host.toUtf8().constData(), s.user.toUtf8().constData(), s.password.toUtf8().constData(),
                            database.toUtf8().constData(), unsigned(s.port), nullptr, 0))
        fail(QString::fromUtf8(mysql_error(m)));
    mysql_set_character_set(m, "utf8mb4");
    const QByteArray sql = contentSelect(kTable, {}, {}, {});
    const qint64 before = statusBytes("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    if (mysql_real_query(m, sql.constData(), (unsigned long)sql.size())) fail(QString::fromUtf8(mysql_error(m)));
    MYSQL_RES* res = mysql_store_result(m);
    if (!res) fail(QString::fromUtf8(mysql_error(m)));
    const unsigned fields = mysql_num_fields(res);
    quint64 bytes = 0, touched = 0, rows = 0;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* lengths = mysql_fetch_lengths(res);
        for (unsigned f = 0; f < fields; ++f) {
            if (!row[f]) continue;
            bytes += lengths[f];
            if (lengths[f]) touched += uchar(row[f][0]) + uchar(row[f][lengths[f] - 1]);
        }
        ++rows;
    }
    const double took = seconds(clock);
    const qint64 peak = statusBytes("VmHWM:");
    mysql_free_result(res);
    mysql_close(m);
    std::fprintf(stderr, "%llu", (unsigned long long)(touched % 2));  // keeps the walk
    std::printf("%.6f %lld %llu\n", took, (long long)(peak - before), (unsigned long long)rows);
    return 0;
}

// One child run of this program; its output line split at blanks.
QList<QByteArray> child(const QString& mode, const QString& database, int fieldsExpected) {
    QProcess one;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    one.setProcessEnvironment(env);
    one.start(QCoreApplication::applicationFilePath(), {mode, database});
    one.waitForFinished(-1);
    const QList<QByteArray> f = one.readAllStandardOutput().trimmed().split(' ');
    if (one.exitCode() != 0 || f.size() != fieldsExpected) {
        std::fprintf(stderr, "window_bench: %s failed: %s\n", qPrintable(mode), one.readAllStandardError().constData());
        return {};
    }
    return f;
}

void benchContent(const QString& database) {
    const QByteArray sql = contentSelect(kTable, {}, {}, {});
    std::vector<double> ours, floor, client, memory;
    for (int run = 0; run < kRuns; ++run) {
        const QList<QByteArray> a = child(QStringLiteral("--content"), database, 4);
        const QList<QByteArray> b = child(QStringLiteral("--floor"), database, 3);
        const double c = clientSeconds(database, sql);
        if (a.isEmpty() || b.isEmpty() || c < 0 || a[3].toLongLong() != kRows || b[2].toLongLong() != kRows) return;
        ours.push_back(a[0].toDouble());
        memory.push_back(a[1].toDouble() / a[2].toDouble());
        floor.push_back(b[0].toDouble());
        client.push_back(c);
        std::fprintf(stderr, "  content run %d: Show All to painted %.3f s, floor %.3f s (peak %.0f MB), client %.3f s, "
                             "peak/field bytes %.3f (field bytes %.0f MB)\n",
                     run + 1, ours.back(), floor.back(), b[1].toDouble() / 1e6, client.back(), memory.back(), a[2].toDouble() / 1e6);
    }
    std::vector<double> overFloor, overClient;
    for (size_t i = 0; i < ours.size(); ++i) {
        overFloor.push_back(ours[i] / floor[i]);
        overClient.push_back(ours[i] / client[i]);
    }
    verdict("content_show_all_to_painted_over_connector_floor", median(overFloor), "x", 1.2);
    verdict("content_show_all_to_painted_over_mariadb_batch", median(overClient), "x", 1.0);
    verdict("content_show_all_peak_memory_over_field_bytes", median(memory), "x", 1.5);
}

void benchQuery(const QString& database) {
    const QByteArray sql = "SELECT * FROM " + quoteIdentifier(kTable);
    std::vector<double> overClient, idleOverClient, memory, stalls;
    for (int run = 0; run < kRuns; ++run) {
        const QList<QByteArray> a = child(QStringLiteral("--query"), database, 6);
        const double c = clientSeconds(database, sql);
        if (a.isEmpty() || c < 0 || a[4].toLongLong() != kRows) return;
        overClient.push_back(a[0].toDouble() / c);
        idleOverClient.push_back(a[1].toDouble() / c);
        memory.push_back(a[2].toDouble() / a[3].toDouble());
        stalls.push_back(a[5].toDouble());
        std::fprintf(stderr, "  query run %d: Run to painted %.3f s, to idle (columns fitted) %.3f s, client %.3f s, "
                             "peak/field bytes %.3f, longest tick gap %.0f ms\n",
                     run + 1, a[0].toDouble(), a[1].toDouble(), c, memory.back(), stalls.back());
    }
    verdict("query_run_to_painted_over_mariadb_batch", median(overClient), "x", 1.0);
    verdict("query_run_peak_memory_over_field_bytes", median(memory), "x", 1.5);
    verdict("query_run_longest_event_loop_stall", median(stalls), "ms", 50.0);
}

// ---- Heading sorts ----------------------------------------------------------------------------

template <typename Less>
double stableSortSeconds(size_t n, Less less) {
    std::vector<quint32> index(n);
    std::iota(index.begin(), index.end(), 0u);
    QElapsedTimer clock;
    clock.start();
    std::stable_sort(index.begin(), index.end(), less);
    return seconds(clock);
}

void benchSorts(const QString& database) {
    ServerPtr db = connect(database);
    const QByteArray sql = contentSelect(kTable, {}, {}, {});
    const Outcome o = db->run(QByteArrayView(sql));
    if (!o.ok || !o.records) fail(o.errorText);
    const std::shared_ptr<const RowStore> rows = o.records->shareRows();
    const std::vector<FieldInfo> fields = o.records->fields();
    listboxcanvasData grid;
    grid.columncount = int(fields.size());
    grid.setrows(rows);
    grid.lastindex = grid.listcount() - 1;
    grid.selected.redim(grid.listcount());
    const TextEncoding utf8 = *encodingByName(u"UTF8");

    struct Column {
        const char* name;
        QByteArray field;
        bool numeric;
    };
    const Column columns[] = {{"int", "n", true}, {"decimal", "amount", true}, {"varchar", "code", false}, {"text", "body", false}};
    for (const Column& col : columns) {
        const int c = o.records->fieldIndex(col.field);
        // The peer's keys: the same values in a plain array, in the store's order.
        std::vector<double> numbers;
        std::vector<QString> texts;
        for (qsizetype r = 0; r < rows->rowCount(); ++r) {
            if (col.numeric) numbers.push_back(rows->isNull(r, c) ? 0.0 : textvalue(rows->cell(r, c)));
            else texts.push_back(rows->isNull(r, c) ? QString() : utf8.decode(rows->cell(r, c)));
        }
        const size_t n = size_t(rows->rowCount());
        std::vector<double> ratios[3];
        for (int run = 0; run < 3; ++run) {
            grid.setrows(rows);  // the load's order; then three clicks as they come
            for (int click = 0; click < 3; ++click) {
                const bool descending = click == 1;
                QElapsedTimer clock;
                clock.start();
                if (descending) grid.sortRecordsetDesc(c, col.numeric);
                else grid.sortRecordsetAsc(c, col.numeric);
                const double ours = seconds(clock);
                double peer;
                if (col.numeric)
                    peer = descending ? stableSortSeconds(n, [&](quint32 a, quint32 b) { return numbers[a] > numbers[b]; })
                                      : stableSortSeconds(n, [&](quint32 a, quint32 b) { return numbers[a] < numbers[b]; });
                else
                    peer = descending ? stableSortSeconds(n, [&](quint32 a, quint32 b) { return textcompare(texts[a], texts[b]) > 0; })
                                      : stableSortSeconds(n, [&](quint32 a, quint32 b) { return textcompare(texts[a], texts[b]) < 0; });
                ratios[click].push_back(ours / peer);
                std::fprintf(stderr, "  sort %s click %d: ours %.3f s, stable_sort of an index %.3f s\n", col.name, click + 1, ours, peer);
            }
        }
        for (int click = 0; click < 3; ++click) {
            const QByteArray name = QByteArray("grid_sort_") + col.name + "_1m_rows_click" + QByteArray::number(click + 1) + "_over_stable_sort";
            verdict(name.constData(), median(ratios[click]), "x", 2.0);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    bench::tool() = "window_bench";
    const QStringList args = [&] {
        QStringList a;
        for (int i = 1; i < argc; ++i) a << QString::fromLocal8Bit(argv[i]);
        return a;
    }();
    if (args.size() == 2 && (args[0] == "--content" || args[0] == "--query")) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return args[0] == "--content" ? runContent(args[1]) : runQuery(args[1]);
    }
    QCoreApplication app(argc, argv);
    if (args.size() == 2 && args[0] == "--floor") return runFloor(args[1]);
    if (args.size() == 2 && args[0] == "--sorts") {
        benchSorts(args[1]);
        return 0;
    }
    if (args.size() == 2 && args[0] == "--make") {  // a database of one's own to try single runs on
        must(*connect({}), "CREATE DATABASE " + QString::fromUtf8(quoteIdentifier(args[1])));
        makeTable(args[1]);
        return 0;
    }

    settings();
    BenchDatabase database;
    makeTable(database.name());
    benchContent(database.name());
    benchQuery(database.name());
    benchSorts(database.name());
    return 0;
}
