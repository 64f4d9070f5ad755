// The program's own dump against its peers, on the content benchmark's table at 100,000 and
// 1,000,000 rows:
//   - writing the dump (a child process of this program, on its own connection) against
//     mariadb-dump writing the same table to a file, both timed as whole processes;
//   - importing that dump into an empty database against the mariadb client reading the same file
//     (the two importers, like the two writers, take turns at going first);
//   - the peak memory of each child over its idle size (after connecting), which must not grow
//     with the table.
// Each time is the median of four runs; prints one verdict line per figure.
//   dump_bench --make DB              makes database DB with the million-row table, for single runs
//   dump_bench --dump DB TABLE FILE   one dump, as the bench's child runs it
//   dump_bench --import DB FILE       one import
#include "benchsupport.h"
#include "importexport/dumpimport.h"
#include "importexport/dumpwriter.h"
#include "support/sandbox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace varo;

namespace {

using namespace varo::bench;

constexpr int kRuns = 4;

QString quoted(const QString& name) { return QString::fromUtf8(quoteIdentifier(name)); }

void makeTable(const QString& database, const QString& table, int rows) {
    std::fprintf(stderr, "dump_bench: making %s.%s (%d rows)\n", qPrintable(database), qPrintable(table), rows);
    makeContentTable(*connect(database), table, rows);
}

void verdict(const QString& name, double value, const char* unit, double bound) {
    varo::bench::verdict(qPrintable(name), value, unit, bound);
}

// The child runs: "--dump DB TABLE FILE" and "--import DB FILE" print seconds and the peak's
// growth over idle in bytes.
int runDump(const QString& database, const QString& table, const QString& file) {
    ServerPtr db = connect(database);
    db->mainThreadLimitSeconds = 0;  // the program runs it on a thread of its own, which has no limit
    if (!preparedumpsession(*db).ok) fail(QStringLiteral("cannot prepare the session"));
    const qint64 idle = statusBytes("VmRSS:");
    DumpSettings s;
    s.options.tablenames << table;
    s.options.adddrop = s.options.addcreatetable = s.options.includecontents = true;
    s.insertqty = 0;
    s.database = database;
    s.file = file;
    JobProgress progress;
    QElapsedTimer clock;
    clock.start();
    const DumpResult r = writevarodump(*db, s, progress);
    const double took = seconds(clock);
    if (!r.failure.isEmpty()) fail(r.failure);
    std::printf("%.4f %lld %lld\n", took, statusBytes("VmHWM:") - idle, static_cast<long long>(r.records));
    return 0;
}

int runImport(const QString& database, const QString& file) {
    ServerPtr db = connect(database);
    db->mainThreadLimitSeconds = 0;
    const qint64 idle = statusBytes("VmRSS:");
    JobProgress progress;
    QElapsedTimer clock;
    clock.start();
    const ImportResult r = importvarodump(*db, file, 10.11, progress);
    const double took = seconds(clock);
    if (r.errors) fail(r.errorlist.left(400));
    std::printf("%.4f %lld %lld\n", took, statusBytes("VmHWM:") - idle, static_cast<long long>(r.statements));
    return 0;
}

// One child run; `took` is its time as a whole process (start, connect, the work, exit), as the
// peers are timed, in place of the time the child gives from connected.
QList<QByteArray> child(const QStringList& args, double& took) {
    QProcess one;
    QElapsedTimer clock;
    clock.start();
    one.start(QCoreApplication::applicationFilePath(), args);
    one.waitForFinished(-1);
    took = seconds(clock);
    const QList<QByteArray> f = one.readAllStandardOutput().trimmed().split(' ');
    if (one.exitCode() != 0 || f.size() != 3) {
        std::fprintf(stderr, "dump_bench: %s failed: %s\n", qPrintable(args.join(' ')), one.readAllStandardError().constData());
        return {};
    }
    return f;
}

// A peer client as a whole process: mariadb-dump writing to a file, or mariadb reading one.
double peerSeconds(const QString& program, const QStringList& args, const QString& in, const QString& out) {
    const test::SandboxSettings s = settings();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), s.password);
    QProcess peer;
    peer.setProcessEnvironment(env);
    if (!in.isEmpty()) peer.setStandardInputFile(in);
    peer.setStandardOutputFile(out.isEmpty() ? QProcess::nullDevice() : out);
    QElapsedTimer clock;
    clock.start();
    peer.start(program, QStringList{QStringLiteral("--no-defaults"), QStringLiteral("-h"), s.host, QStringLiteral("-P"),
                                    QString::number(s.port), QStringLiteral("-u"), s.user} + args);
    peer.waitForFinished(-1);
    const double took = seconds(clock);
    if (peer.exitCode() != 0) {
        std::fprintf(stderr, "dump_bench: %s failed: %s\n", qPrintable(program), peer.readAllStandardError().constData());
        return -1;
    }
    return took;
}

void measure(const QString& database, const QString& table, int rows, const QString& label) {
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.vdf"));
    const QString theirs = dir.filePath(QStringLiteral("theirs.sql"));
    std::vector<double> dumpRatio, importRatio, dumpPeak, importPeak;
    for (int run = 0; run < kRuns; ++run) {
        // The two writers take turns at going first, so neither always meets the server's
        // background work after the previous round's imports, nor always finds its pages warm.
        const bool peerFirst = run % 2 == 1;
        double peerDump = peerFirst ? peerSeconds(QStringLiteral("mariadb-dump"), {database, table}, {}, theirs) : 0;
        double dumpTook = 0, importTook = 0;
        const QList<QByteArray> d = child({QStringLiteral("--dump"), database, table, ours}, dumpTook);
        if (!peerFirst) peerDump = peerSeconds(QStringLiteral("mariadb-dump"), {database, table}, {}, theirs);
        if (d.isEmpty() || peerDump <= 0 || d[2].toLongLong() != rows) return;
        // Each import into a database of its own, emptied between the two readers, which take
        // turns at going first as the writers do.
        const QString target = database + QStringLiteral("_in");
        ServerPtr admin = connect({});
        const auto fresh = [&] {
            must(*admin, "DROP DATABASE IF EXISTS " + quoted(target));
            must(*admin, "CREATE DATABASE " + quoted(target));
        };
        const auto peer = [&] { return peerSeconds(QStringLiteral("mariadb"), {QStringLiteral("-D"), target}, ours, {}); };
        double peerImport = 0;
        if (peerFirst) {
            fresh();
            peerImport = peer();
        }
        fresh();
        const QList<QByteArray> i = child({QStringLiteral("--import"), target, ours}, importTook);
        if (!peerFirst) {
            fresh();
            peerImport = peer();
        }
        must(*admin, "DROP DATABASE IF EXISTS " + quoted(target));
        if (i.isEmpty() || peerImport <= 0) return;
        dumpRatio.push_back(dumpTook / peerDump);
        importRatio.push_back(importTook / peerImport);
        dumpPeak.push_back(d[1].toDouble() / 1e6);
        importPeak.push_back(i[1].toDouble() / 1e6);
        std::fprintf(stderr, "  %s run %d: dump %.3f s (%.3f s from connected), mariadb-dump %.3f s (peak +%.1f MB); "
                             "import %.3f s (%.3f s from connected), mariadb %.3f s (peak +%.1f MB); file %.0f MB\n",
                     qPrintable(label), run + 1, dumpTook, d[0].toDouble(), peerDump, dumpPeak.back(), importTook,
                     i[0].toDouble(), peerImport,
                     importPeak.back(), double(QFileInfo(ours).size()) / 1e6);
    }
    verdict("dump_" + label + "_write_over_mariadb_dump", median(dumpRatio), "x", 1.0);
    verdict("dump_" + label + "_import_over_mariadb_client", median(importRatio), "x", 1.2);
    verdict("dump_" + label + "_write_peak_memory_over_idle", *std::max_element(dumpPeak.begin(), dumpPeak.end()), "MB", 64);
    verdict("dump_" + label + "_import_peak_memory_over_idle", *std::max_element(importPeak.begin(), importPeak.end()), "MB", 64);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tool() = "dump_bench";
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 4 && args[0] == QLatin1String("--dump")) return runDump(args[1], args[2], args[3]);
    if (args.size() == 3 && args[0] == QLatin1String("--import")) return runImport(args[1], args[2]);
    if (args.size() == 2 && args[0] == QLatin1String("--make")) {  // a database of one's own to try single runs on
        must(*connect({}), "CREATE DATABASE " + quoted(args[1]));
        makeTable(args[1], QStringLiteral("wide_1m"), 1000000);
        return 0;
    }

    settings();
    BenchDatabase database;
    makeTable(database.name(), QStringLiteral("wide_100k"), 100000);
    makeTable(database.name(), QStringLiteral("wide_1m"), 1000000);
    measure(database.name(), QStringLiteral("wide_100k"), 100000, QStringLiteral("100k"));
    measure(database.name(), QStringLiteral("wide_1m"), 1000000, QStringLiteral("1m"));
    return 0;
}
