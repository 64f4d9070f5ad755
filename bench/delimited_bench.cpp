// Delimited export and import against their peers, on the content benchmark's million-row table:
//   - the whole-table export (tab form, escaping on) against `mariadb --quick -B -N -e 'select *'`
//     writing the same table to a file, and the export's peak memory over idle;
//   - the wizard's insertion of a million-record comma file against LOAD DATA LOCAL INFILE of the
//     same file into the same (emptied) table.
// Each figure is the median of a few runs; prints one verdict line per figure.
#include "importexport/delimitedimport.h"
#include "importexport/delimitedoutput.h"
#include "benchsupport.h"
#include "support/sandbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace varo;

namespace {

using bench::fail;
using bench::median;
using bench::statusBytes;
using bench::verdict;

const QString kTable = QStringLiteral("wide_1m");
constexpr int kRows = 1000000;

// The mariadb client with sql, its output to a file; seconds for the whole process.
double client(const QString& database, const QStringList& extra, const QString& sql, const QString& out) {
    const test::SandboxSettings s = test::SandboxSettings::fromEnvironment();
    QProcess peer;
    // The password through the environment, never on a command line that others can read.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), s.password);
    peer.setProcessEnvironment(env);
    peer.setStandardOutputFile(out.isEmpty() ? QProcess::nullDevice() : out);
    QStringList args{QStringLiteral("--no-defaults"), "-h", s.host, "-P", QString::number(s.port), "-u", s.user, database};
    args << extra << "-e" << sql;
    QElapsedTimer clock;
    clock.start();
    peer.start(QStringLiteral("mariadb"), args);
    if (!peer.waitForFinished(600000) || peer.exitCode() != 0)
        fail("the client failed: " + QString::fromUtf8(peer.readAllStandardError()));
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::tool() = "delimited_bench";
    bench::BenchDatabase scratch;
    const QString& database = scratch.name();
    ServerPtr db = bench::connect(database);
    const QString t = QString::fromUtf8(quoteIdentifier(kTable));
    std::fprintf(stderr, "delimited_bench: making %s.%s (%d rows)\n", qPrintable(database), qPrintable(kTable), kRows);
    bench::makeContentTable(*db, kTable, kRows);
    QTemporaryDir dir;
    {
        QElapsedTimer clock;
        clock.start();
        bench::must(*db, "Select COUNT(*) from " + t);
        std::fprintf(stderr, "  the export's count statement alone: %.3f s\n", double(clock.nsecsElapsed()) / 1e9);
    }

    // ---- Export ----
    std::vector<double> exportRatio, memory;
    // The two sides take turns at going first, so a load that comes and goes on the shared machine
    // falls on both alike.
    for (int run = 0; run < 5; ++run) {
        const auto peerRun = [&] { return client(database, {"--quick", "-B", "-N"}, "select * from " + t, dir.filePath("peer.tab")); };
        const double peerFirst = run % 2 ? peerRun() : 0;
        const qint64 idle = statusBytes("VmRSS:");
        const qint64 hwmBefore = statusBytes("VmHWM:");
        ExportProgress progress;
        QElapsedTimer clock;
        clock.start();
        const DelimitedExportResult r =
            exportTableDelimited(*db, kTable, dir.filePath("ours.tab"), u"tab", {true, false}, progress);
        const double ours = double(clock.nsecsElapsed()) / 1e9;
        if (!r.written) fail("the export failed: " + r.error);
        const qint64 peak = std::max(statusBytes("VmHWM:"), hwmBefore);
        const double peer = run % 2 ? peerFirst : peerRun();
        // The machine's disk is shared: only one run's files at a time.
        QFile::remove(dir.filePath("ours.tab"));
        QFile::remove(dir.filePath("peer.tab"));
        exportRatio.push_back(ours / peer);
        memory.push_back(double(std::max<qint64>(0, peak - idle)) / (1024.0 * 1024.0));
        std::fprintf(stderr, "  export run %d: ours %.3f s, client %.3f s, peak over idle %.1f MB, %lld rows\n", run + 1,
                     ours, peer, memory.back(), (long long)progress.done.load());
    }
    verdict("delimited_table_export_1m_rows_over_mariadb_batch", median(exportRatio), "x", 1.1);
    verdict("delimited_table_export_peak_memory_over_idle", median(memory), "MB", 64);

    // ---- Import ----
    const QString csv = dir.filePath("wide.csv");
    {
        ExportProgress progress;
        const DelimitedExportResult r = exportTableDelimited(*db, kTable, csv, u"csv", {false, false}, progress);
        if (!r.written) fail("the import file could not be made: " + r.error);
    }
    bench::must(*db, "CREATE TABLE target LIKE " + t);
    ImportMapping mapping;
    const QList<QByteArray> columns{"id", "n", "big", "amount", "ratio", "code", "day", "stamp", "body", "note"};
    for (int i = 0; i < columns.size(); ++i) {
        mapping.fileField.push_back(i + 1);
        mapping.column.push_back(columns[i]);
    }
    std::vector<double> importRatio;
    // Three rounds at least, the two sides taking turns at going first.
    for (int run = 0; run < 4; ++run) {
        const auto peerRun = [&] {
            bench::must(*db, "TRUNCATE TABLE target");
            return client(database, {"--local-infile=1"},
                          "LOAD DATA LOCAL INFILE '" + csv + "' INTO TABLE target FIELDS TERMINATED BY ',' "
                          "ENCLOSED BY '\"' LINES TERMINATED BY '\\n'", {});
        };
        const double peerFirst = run % 2 ? peerRun() : 0;
        bench::must(*db, "TRUNCATE TABLE target");
        ImportRunSettings s;
        s.path = csv;
        s.table = QStringLiteral("target");
        s.mapping = mapping;
        ImportCounts counts;
        QString error;
        QElapsedTimer clock;
        clock.start();
        if (!runDelimitedImport(db, s, counts, error)) fail(error);
        const double ours = double(clock.nsecsElapsed()) / 1e9;
        const double peer = run % 2 ? peerFirst : peerRun();
        if (counts.inserted.load() != kRows)
            fail(QStringLiteral("the import inserted %1 rows, %2 errors: %3")
                     .arg(counts.inserted.load()).arg(counts.errors.load()).arg(counts.errlog().left(300)));
        importRatio.push_back(ours / peer);
        std::fprintf(stderr, "  import run %d: ours %.3f s, LOAD DATA %.3f s\n", run + 1, ours, peer);
    }
    QFile::remove(csv);
    bench::must(*db, "DROP TABLE target");
    verdict("delimited_import_1m_records_over_load_data_local_infile", median(importRatio), "x", 2.0);
    return 0;
}
