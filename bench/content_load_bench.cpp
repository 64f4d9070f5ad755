// Loading a table of 1,000,000 rows x 10 columns with the content page's "Show All" SELECT into
// the grid's store, against the mariadb client reading the same SELECT in batch mode.
//
//   content_load_bench            runs both several times and prints the verdict lines
//   content_load_bench --one      one load of ours in this process; prints
//                                 "<seconds> <peak bytes> <field bytes> <rows>"
//
// Each of our loads runs in a fresh process, so its peak memory is its own. The connection
// settings come from the sandbox's VAROMYSQL_TEST_* variables (through the tests' sandbox
// fixture); the password reaches the client through its MYSQL_PWD variable, never on a command
// line.
#include "content/contentgrid.h"
#include "content/contentloader.h"
#include "content/contentselect.h"
#include "content/fieldschema.h"
#include "platform/mysqlserver.h"
#include "support/sandbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace varo;

namespace {

// The database and table outlive the run, so the costly fill happens once and later runs reuse the
// rows.
const QString kDatabase = QStringLiteral("varo_bench");
const QString kTable = QStringLiteral("content_load_1m");
// Both the table's size and the row count a load must report to be accepted. The fill multiplies
// each row number by 9007199254741 for a BIGINT column: row 1,000,000 gives about 9.007e18, under
// the limit of about 9.223e18, so a count much above 1,024,000 would overflow.
constexpr int kRows = 1000000;
constexpr int kRuns = 5;

using varo::test::SandboxSettings;

// Turns a failed connection into a message and exit status 2, so callers need no handler. In a
// --one child that status is how the parent learns of it.
ServerPtr connect(const QString& database) {
    try {
        return varo::test::connectSandbox(database);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content_load_bench: %s\n", e.what());
        std::exit(2);
    }
}

SandboxSettings settings() {
    try {
        return SandboxSettings::fromEnvironment();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content_load_bench: %s\n", e.what());
        std::exit(2);
    }
}

// For statements the run cannot go on without; the failing SQL is printed beside the server's
// error.
void must(MySQLCommunityServer& db, const QString& sql) {
    Outcome o = db.run(sql);
    if (!o.ok) {
        std::fprintf(stderr, "content_load_bench: %s\n  in %s\n", qPrintable(o.errorText), qPrintable(sql));
        std::exit(2);
    }
}

// The table, made once: integers, big integers, decimals, doubles, a short and a 100-character
// text, a date, a datetime, and a text that is NULL in 30% of the rows.
void ensureTable() {
    ServerPtr admin = connect({});
    must(*admin, "CREATE DATABASE IF NOT EXISTS " + QString::fromUtf8(quoteIdentifier(kDatabase)));
    ServerPtr db = connect(kDatabase);
    const QByteArray t = quoteIdentifier(kTable);
    // A missing table makes this query fail and a partial fill gives another count; both lead to a
    // rebuild below. The count is the only test, so after changing the columns or the values, drop
    // the old table by hand or it will be kept.
    Outcome have = db->run(QByteArrayView("SELECT COUNT(*) FROM " + t));
    if (have.ok && have.records && have.records->RecordCount() == 1 &&
        have.records->rows().cell(0, 0).toByteArray().toLongLong() == kRows)
        return;
    std::fprintf(stderr, "content_load_bench: creating %s.%s (%d rows), once\n", qPrintable(kDatabase),
                 qPrintable(kTable), kRows);
    must(*db, "DROP TABLE IF EXISTS " + QString::fromUtf8(t));
    must(*db, "CREATE TABLE " + QString::fromUtf8(t) + " ("
              "id INT NOT NULL PRIMARY KEY, n INT NOT NULL, big BIGINT NOT NULL, amount DECIMAL(14,4) NOT NULL, "
              "ratio DOUBLE NOT NULL, code VARCHAR(12) NOT NULL, descr VARCHAR(100) NOT NULL, day DATE NOT NULL, "
              "stamp DATETIME NOT NULL, note VARCHAR(40) NULL) ENGINE=InnoDB");
    // Ten statements of 100,000 rows: 1 to 100000, then 100001 to 200000, up to 900001 to 1000000.
    for (int from = 1; from <= kRows; from += 100000) {
        const int to = std::min(kRows, from + 99999);
        // The rows come from MariaDB's sequence tables, such as seq_1_to_100000, so no data
        // crosses the connection. Keep the space after each modulo sign: QString::arg would read
        // "%10" as a place marker. Row numbers ending in 0, 1 or 2 get the NULL note, three in
        // ten.
        must(*db, QStringLiteral(
            "INSERT INTO %1 SELECT seq, (seq * 7919) % 100000, seq * 9007199254741 + 12345, "
            "(seq % 1000000) / 7.0, seq / 3.0, CONCAT('c', HEX(seq)), "
            "RPAD(CONCAT(seq, ' ', MD5(seq), ' ', SHA1(seq)), 100, '.'), "
            "DATE('2000-01-01') + INTERVAL (seq % 9000) DAY, "
            "TIMESTAMP('2000-01-01 00:00:00') + INTERVAL (seq * 37) SECOND, "
            "IF(seq % 10 < 3, NULL, CONCAT('note ', seq)) FROM seq_%2_to_%3")
            .arg(QString::fromUtf8(t)).arg(from).arg(to));
    }
}

// Matches the key as a line prefix, colon included, then takes the first word after it: "VmRSS:
// 5120 kB" gives 5120. An unreadable file or an absent key gives 0.
qint64 statusKilobytes(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return 0;
}

// One load of ours: connect, "Show All", the rows into the grid's store.
int runOne() {
    // Read before connecting, so the growth reported at the end includes the connection and the
    // schema as well as the rows.
    const qint64 before = statusKilobytes("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    ServerPtr db = connect(kDatabase);
    FieldSchemaLoad schema = loadFieldSchema(db, kTable, 836);
    listboxcanvasData grid;
    setUpGridColumns(grid, schema);

    ContentLoader loader;
    ContentResult result;
    QEventLoop loop;
    // Connected before the load starts, so the signal cannot be missed. The lambda writes to
    // locals of this function, which stay alive because loop.exec() holds it here until the result
    // arrives.
    QObject::connect(&loader, &ContentLoader::loaded, &loop, [&](const ContentResult& r) {
        result = r;
        loop.quit();
    });
    PagingFlags flags;
    flags.gettingall = true;  // "Show All"
    loader.startContentSelect(db, kTable, {}, {}, flags, PagingFields{}, RowLimit{true, 1000}, QStringLiteral("UTF8"));
    loop.exec();
    fillGrid(grid, result);
    // Taken after fillGrid, so handing the rows to the grid counts as part of the load.
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!result.ok) {
        std::fprintf(stderr, "content_load_bench: %s\n", qPrintable(result.errorText));
        return 2;
    }
    // VmHWM is the process's highest resident size so far, so it also catches a peak that passed
    // during the load.
    const qint64 peak = statusKilobytes("VmHWM:");
    // The parent splits this line at single spaces and expects exactly four fields, so nothing
    // else may go to standard output in this mode. The memory figure is turned from kilobytes into
    // bytes to match the field bytes.
    std::printf("%.6f %lld %lld %d\n", seconds, (long long)(peak - before) * 1024, (long long)result.rows->contentBytes(),
                grid.listcount());
    return 0;
}

// Takes a copy, so the caller's run order survives the sort. Needs at least one value; five runs
// give v[2], while four would give the mean of v[1] and v[2].
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A value equal to its bound still counts as ok.
void verdict(const char* name, double value, double bound) {
    std::printf("%s: %.3f x (bound: %.1f x) %s\n", name, value, bound, value <= bound ? "ok" : "over");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--one"))) return runOne();

    const SandboxSettings s = settings();
    // Must come before the first child, which expects the table to be there.
    ensureTable();
    const QString sql = QString::fromUtf8(contentSelect(kTable, {}, {}, {}));
    QProcessEnvironment clientEnv = QProcessEnvironment::systemEnvironment();
    clientEnv.insert(QStringLiteral("MYSQL_PWD"), s.password);
    // The MariaDB client accepts --no-defaults only as its first option. It keeps option files on
    // the machine from altering the run; -N leaves out the column names.
    const QStringList clientArgs{QStringLiteral("--no-defaults"), QStringLiteral("-h"), s.host, QStringLiteral("-P"),
                                 QString::number(s.port), QStringLiteral("-u"), s.user, QStringLiteral("-D"), kDatabase,
                                 QStringLiteral("-B"), QStringLiteral("-N"), QStringLiteral("-e"), sql};

    std::vector<double> ours, client, memory;
    for (int run = 0; run < kRuns; ++run) {
        QProcess one;
        one.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one")});
        one.waitForFinished(-1);
        const QList<QByteArray> f = one.readAllStandardOutput().trimmed().split(' ');
        // A child that printed nothing yields one empty field, so the size test must precede f[3].
        // The row count rejects a load that ended early.
        if (one.exitCode() != 0 || f.size() != 4 || f[3].toLongLong() != kRows) {
            std::fprintf(stderr, "content_load_bench: our load failed: %s\n", one.readAllStandardError().constData());
            return 0;
        }
        ours.push_back(f[0].toDouble());
        // Peak growth per byte of field text: 180 MB of growth for 120 MB of text gives 1.5.
        memory.push_back(f[1].toDouble() / f[2].toDouble());

        QProcess peer;
        peer.setProcessEnvironment(clientEnv);
        peer.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        // Started before the process, so the client's own start, connection and exit are in its
        // time.
        clock.start();
        peer.start(QStringLiteral("mariadb"), clientArgs);
        peer.waitForFinished(-1);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        if (peer.exitCode() != 0) {
            std::fprintf(stderr, "content_load_bench: the client failed: %s\n", peer.readAllStandardError().constData());
            return 0;
        }
        client.push_back(seconds);
        std::fprintf(stderr, "  run %d: ours %.3f s, client %.3f s, peak/field bytes %.3f\n", run + 1, ours.back(),
                     client.back(), memory.back());
    }
    std::fprintf(stderr, "  medians: ours %.3f s, client %.3f s\n", median(ours), median(client));
    // Time is the ratio of two medians, so one slow run on either side has little effect: medians
    // of 1.8 s and 2.0 s give 0.900. Memory is already a ratio for each run.
    verdict("content_load_time_ratio", median(ours) / median(client), 1.0);
    verdict("content_load_peak_memory_ratio", median(memory), 1.5);
    return 0;
}
