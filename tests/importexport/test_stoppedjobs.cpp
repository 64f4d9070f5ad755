// Long jobs stopped part-way on the sandbox behind a proxy: a cancel while the server does not
// answer ends each job (the table export, the dump, the dump import, the delimited import) with a
// message that says so, also when the server is silent from the job's first statement or connect; a cancelled export stops the server's rows at once; a dump import whose
// server dies stops with one message naming the last statement that ran.
#include "importexport/delimitedimport.h"
#include "importexport/delimitedoutput.h"
#include "importexport/dumpimport.h"
#include "importexport/dumpwriter.h"
#include "platform/cancelwatch.h"
#include "support/loopback.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

using namespace varo;
using varo::test::FreezingProxy;
using varo::test::SandboxSettings;
using varo::test::ScratchDatabase;

namespace {

constexpr int kPatienceMs = 30000;

// Waits for a condition, up to the patience of every wait; true when it came.
bool waitFor(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

QByteArray readall(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// A file of the given bytes in dir.
QString fixtureFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) throw std::runtime_error("cannot write the fixture");
    return path;
}

// The rows of table, as the server counts them.
QByteArray rowCount(const ServerPtr& observer, const char* table) {
    const Outcome o = observer->run(QByteArrayView(QByteArray("SELECT COUNT(*) FROM ") + table));
    return o.ok && o.records ? o.records->rows().cell(0, 0).toByteArray() : QByteArray("<failed>");
}

// The wizard's settings for a file of two fields into t (id, v).
ImportRunSettings twoFieldImport(const QString& file) {
    ImportRunSettings settings;
    settings.path = file;
    settings.table = QStringLiteral("t");
    settings.mapping.fileField = {1, 2};
    settings.mapping.column = {"id", "v"};
    return settings;
}

// 40 MB of rows: far more than the sockets on the way hold.
constexpr qint64 kBigTableBytes = qint64(200000) * 200;
void makeBigTable(ScratchDatabase& scratch) {
    scratch.exec(QStringLiteral("CREATE TABLE big (id INT PRIMARY KEY, v VARCHAR(200))"));
    scratch.exec(QStringLiteral("INSERT INTO big SELECT seq, RPAD('v', 200, 'x') FROM seq_1_to_200000"));
}

// A job that runs on a thread of its own against a server behind the proxy: once started()
// holds, the proxy freezes and, with the job's bytes held there, the job is cancelled. It must
// end while the server still does not answer; the proxy thaws afterwards either way, so a job
// that waits for the server ends too.
// Once the job's bytes wait at the frozen proxy, cancels, and waits for the job to end while
// the server still does not answer.
void cancelOnceHeld(FreezingProxy& proxy, std::future<void>& running, const std::function<void()>& cancel) {
    const bool held = waitFor([&] { return proxy.heldBytes() > 0; });
    EXPECT_TRUE(held) << "the job sent nothing to the frozen proxy";
    cancel();
    const bool ended = waitFor([&] { return running.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_TRUE(ended) << "the job went on waiting for the frozen server";
    EXPECT_GT(proxy.heldBytes(), 0) << "the proxy thawed before the job ended";
    proxy.thaw();
    running.get();
}

void cancelWhileFrozen(FreezingProxy& proxy, const std::function<void()>& job, const std::function<bool()>& started,
                       const std::function<void()>& cancel) {
    std::future<void> running = std::async(std::launch::async, job);
    if (!waitFor(started)) {
        ADD_FAILURE() << "the job did not start";
        running.get();
        return;
    }
    proxy.freeze();
    cancelOnceHeld(proxy, running, cancel);
}

// How the proxy holds a job from its very start: every connection frozen (the window's first
// statement, or the job's connect), only the connections made from now on (a second session's
// connect, the window's own going on), or frozen at the job's first statement that holds a text.
struct Hold {
    const char* where;
    std::function<void(FreezingProxy&)> apply;
};
const Hold kEverything{"everything frozen", [](FreezingProxy& p) { p.freeze(); }};
const Hold kNewConnections{"new connections held", [](FreezingProxy& p) { p.holdNewConnections(); }};

void cancelHeldFromTheStart(FreezingProxy& proxy, const Hold& hold, const std::function<void()>& job,
                            const std::function<void()>& cancel) {
    hold.apply(proxy);
    std::future<void> running = std::async(std::launch::async, job);
    cancelOnceHeld(proxy, running, cancel);
}

// A proxy in front of the sandbox's server, for a job to be frozen through.
FreezingProxy proxyToSandbox() {
    const SandboxSettings s = SandboxSettings::fromEnvironment();
    return FreezingProxy(s.host, s.port);
}

ServerPtr dumpThroughProxy(const FreezingProxy& proxy, const QString& database) {
    ServerPtr db = varo::test::connectThrough(proxy, database);
    const Outcome o = preparedumpsession(*db);
    if (!o.ok) throw std::runtime_error(o.errorText.toStdString());
    return db;
}

// The dump of the big table, whole, into dir.
DumpSettings bigTableDump(const QTemporaryDir& dir) {
    DumpSettings settings;
    settings.options.tablenames << QStringLiteral("big");
    settings.options.adddrop = settings.options.addcreatetable = settings.options.includecontents = true;
    settings.insertqty = 10;
    settings.file = dir.filePath(QStringLiteral("big.vdf"));
    return settings;
}

} // namespace

TEST(StoppedJobs, TheTableExportEndsWhenCancelledOnAFrozenServerKeepingItsWholeRows) {
    ScratchDatabase scratch;
    makeBigTable(scratch);
    FreezingProxy proxy = proxyToSandbox();
    ServerPtr db = varo::test::connectThrough(proxy, scratch.name());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.csv"));
    ExportProgress progress;
    DelimitedExportResult r;
    cancelWhileFrozen(
        proxy, [&] { r = exportTableDelimited(*db, QStringLiteral("big"), file, u"tab", {false, false}, progress); },
        [&] { return progress.done.load() > 0; },
        [&] {
            // The rows already on their way are written first: the cancel comes once the file
            // has stopped growing, so only the server's silence holds the export.
            qint64 seen = -1;
            auto since = std::chrono::steady_clock::now();
            ASSERT_TRUE(waitFor([&] {
                const qint64 done = progress.done.load();
                if (done != seen) {
                    seen = done;
                    since = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - since > std::chrono::milliseconds(300);
            }));
            progress.cancel = true;
        });
    EXPECT_TRUE(r.written);
    EXPECT_TRUE(r.error.startsWith(CancelWatch::stoppedText(QStringLiteral("export")) + QStringLiteral(" The file holds the ")))
        << r.error.toStdString();
    // Whole rows only, in order, as many as the message says.
    const QList<QByteArray> lines = readall(file).split('\n');
    ASSERT_GT(lines.size(), 1);
    EXPECT_TRUE(lines.last().isEmpty());
    const qsizetype rows = lines.size() - 1;
    EXPECT_LT(rows, 200000);
    const QByteArray value = '\t' + QByteArray("v") + QByteArray(199, 'x');
    for (qsizetype i = 0; i < rows; ++i) ASSERT_EQ(lines.at(i), QByteArray::number(i + 1) + value) << "row " << i + 1;
    EXPECT_TRUE(r.error.contains(QStringLiteral(" %1 rows ").arg(rows))) << r.error.toStdString();
    // The window's session goes on once the server answers.
    EXPECT_TRUE(db->ping());
}

TEST(StoppedJobs, ACancelledTableExportStopsTheServersRowsAtOnce) {
    ScratchDatabase scratch;
    makeBigTable(scratch);
    FreezingProxy proxy = proxyToSandbox();
    ServerPtr db = varo::test::connectThrough(proxy, scratch.name());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.csv"));
    ExportProgress progress;
    progress.pump = [&] {
        if (progress.phase.load() == ExportProgress::Writing && progress.done.load() > 0) progress.cancel = true;
    };
    const DelimitedExportResult r = exportTableDelimited(*db, QStringLiteral("big"), file, u"csv", {true, true}, progress);
    EXPECT_TRUE(r.written);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_LT(proxy.bytesFromServer(), kBigTableBytes / 2);
    const QByteArray text = readall(file);
    EXPECT_TRUE(text.startsWith("\"id\",\"v\"\n\"1\",\"v"));
    EXPECT_TRUE(text.endsWith("xx\"\n"));
    EXPECT_LT(text.count('\n'), 200000);
    EXPECT_TRUE(db->ping());
}

TEST(StoppedJobs, TheDumpEndsWhenCancelledOnAFrozenServerAndKeepsNoFile) {
    ScratchDatabase scratch;
    makeBigTable(scratch);
    FreezingProxy proxy = proxyToSandbox();
    ServerPtr db = dumpThroughProxy(proxy, scratch.name());
    QTemporaryDir dir;
    const DumpSettings settings = bigTableDump(dir);
    JobProgress progress;
    DumpResult r;
    cancelWhileFrozen(
        proxy, [&] { r = writevarodump(*db, settings, progress); }, [&] { return progress.value() > 0; },
        [&] { progress.requestCancel(); });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.failure, CancelWatch::stoppedText(QStringLiteral("dump")) + QStringLiteral(" No file was saved."));
    EXPECT_FALSE(QFileInfo::exists(settings.file));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    // The dump's session was closed; it can be opened again.
    EXPECT_FALSE(db->isConnected());
    EXPECT_TRUE(db->Connect());
}

// A server that answers is never cut: the table whose rows had begun is still written whole
// after the cancel, and the file is kept.
TEST(StoppedJobs, ACancelOnAServerThatAnswersLetsTheDumpFinishItsTable) {
    ScratchDatabase scratch;
    makeBigTable(scratch);
    FreezingProxy proxy = proxyToSandbox();
    ServerPtr db = dumpThroughProxy(proxy, scratch.name());
    QTemporaryDir dir;
    const DumpSettings settings = bigTableDump(dir);
    JobProgress progress;
    DumpResult r;
    std::thread cancel([&] {
        waitFor([&] { return progress.value() > 0; });
        progress.requestCancel();
    });
    r = writevarodump(*db, settings, progress);
    cancel.join();
    EXPECT_TRUE(r.failure.isEmpty()) << r.failure.toStdString();
    EXPECT_EQ(r.records, 200000);
    EXPECT_TRUE(QFileInfo::exists(settings.file));
    EXPECT_TRUE(db->isConnected());
}

TEST(StoppedJobs, TheDumpImportEndsWhenCancelledOnAFrozenServer) {
    ScratchDatabase scratch;
    scratch.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY)"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("slow.vdf"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 400; ++i) f.write("INSERT INTO t VALUES (" + QByteArray::number(i) + ");\nDO SLEEP(0.05);\n");
    }
    FreezingProxy proxy = proxyToSandbox();
    ServerPtr db = varo::test::connectThrough(proxy, scratch.name());
    ServerPtr observer = scratch.connect();
    JobProgress progress;
    ImportResult r;
    cancelWhileFrozen(
        proxy, [&] { r = importvarodump(*db, file, 10.11, progress); },
        [&] {
            // Two rows: the second INSERT was only sent once the first one's answer had come, so
            // the import knows of a statement that ran (one row alone may be committed while its
            // answer is still held in the proxy).
            const Outcome o = observer->run(QByteArrayView("SELECT COUNT(*) FROM t"));
            return o.ok && o.records && o.records->rows().cell(0, 0).toByteArray().toInt() >= 2;
        },
        [&] { progress.requestCancel(); });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.errors, 1);
    EXPECT_FALSE(r.errorlist.contains(QLatin1Char('\n'))) << r.errorlist.toStdString();
    EXPECT_TRUE(r.errorlist.contains(CancelWatch::stoppedText(QStringLiteral("import")))) << r.errorlist.toStdString();
    EXPECT_TRUE(r.errorlist.contains(QStringLiteral("') was the last one that ran; nothing after this one ran."))) << r.errorlist.toStdString();
    EXPECT_LT(r.statements, 800);
}

// The delimited import of the wizard: the inserting thread waits on the frozen server.
TEST(StoppedJobs, TheDelimitedImportEndsWhenCancelledOnAFrozenServer) {
    ScratchDatabase scratch;
    scratch.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(80))"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("many.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text;
        for (int i = 1; i <= 300000; ++i) text += QByteArray::number(i) + ",a value of some length for the row\n";
        f.write(text);
    }
    FreezingProxy proxy = proxyToSandbox();
    ServerPtr db = varo::test::connectThrough(proxy, scratch.name());
    const ImportRunSettings settings = twoFieldImport(file);
    ImportCounts counts;
    QString error;
    bool ok = true;
    cancelWhileFrozen(
        proxy, [&] { ok = runDelimitedImport(db, settings, counts, error); }, [&] { return counts.inserted.load() > 0; },
        [&] { counts.cancel = true; });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.startsWith(CancelWatch::stoppedText(QStringLiteral("import")) + QLatin1Char(' '))) << error.toStdString();
    EXPECT_EQ(counts.errors.load(), 0) << counts.errlog().left(300).toStdString();
}

// The jobs held by a silent server from their start, before their own sessions run a statement:
// a cancel still ends each at once, says that the server did not answer, and leaves nothing.
TEST(StoppedJobs, TheTableExportHeldFromItsStartEndsAtACancelWithNoFile) {
    ScratchDatabase scratch;
    scratch.exec(QStringLiteral("CREATE TABLE t (id INT)"));
    scratch.exec(QStringLiteral("INSERT INTO t VALUES (1), (2)"));
    for (const Hold& hold : {kEverything, kNewConnections}) {
        SCOPED_TRACE(hold.where);
        FreezingProxy proxy = proxyToSandbox();
        ServerPtr db = varo::test::connectThrough(proxy, scratch.name());
        QTemporaryDir dir;
        ExportProgress progress;
        DelimitedExportResult r;
        cancelHeldFromTheStart(
            proxy, hold, [&] { r = exportTableDelimited(*db, QStringLiteral("t"), dir.filePath(QStringLiteral("t.csv")), u"csv", {true, true}, progress); },
            [&] { progress.cancel = true; });
        EXPECT_FALSE(r.written);
        EXPECT_EQ(r.error.toStdString(), (CancelWatch::stoppedText(QStringLiteral("export")) + QStringLiteral(" No file was saved.")).toStdString());
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
}

TEST(StoppedJobs, TheWizardsImportHeldFromItsStartEndsAtACancelStoringNothing) {
    ScratchDatabase scratch;
    scratch.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20))"));
    QTemporaryDir dir;
    const ImportRunSettings settings = twoFieldImport(fixtureFile(dir, QStringLiteral("few.csv"), "1,a\n2,b\n"));
    ServerPtr observer = scratch.connect();
    for (const Hold& hold : {kEverything, kNewConnections}) {
        SCOPED_TRACE(hold.where);
        FreezingProxy proxy = proxyToSandbox();
        ServerPtr db = varo::test::connectThrough(proxy, scratch.name());
        ImportCounts counts;
        QString error;
        bool ok = true;
        cancelHeldFromTheStart(
            proxy, hold, [&] { ok = importDelimited(*db, settings, counts, error); }, [&] { counts.cancel = true; });
        EXPECT_FALSE(ok);
        EXPECT_EQ(error.toStdString(), (CancelWatch::stoppedText(QStringLiteral("import")) + QStringLiteral(" No record was stored.")).toStdString());
        EXPECT_EQ(rowCount(observer, "t"), "0");
    }
}

TEST(StoppedJobs, TheDumpHeldAtItsConnectOrItsSessionSetupEndsAtACancelWithNoFile) {
    ScratchDatabase scratch;
    scratch.exec(QStringLiteral("CREATE TABLE big (id INT PRIMARY KEY, v VARCHAR(200))"));
    const Hold atSetup{"frozen at the session's setup", [](FreezingProxy& p) { p.freezeWhenClientSends("NO_AUTO_VALUE_ON_ZERO"); }};
    for (const Hold& hold : {kEverything, atSetup}) {
        SCOPED_TRACE(hold.where);
        FreezingProxy proxy = proxyToSandbox();
        // The job's own session, not yet connected: the dump connects it.
        ServerPtr db = varo::test::connectThrough(proxy, scratch.name())->twin();
        QTemporaryDir dir;
        const DumpSettings settings = bigTableDump(dir);
        JobProgress progress;
        DumpResult r;
        cancelHeldFromTheStart(proxy, hold, [&] { r = dumpthrough(*db, settings, progress); }, [&] { progress.requestCancel(); });
        EXPECT_TRUE(r.cancelled);
        EXPECT_EQ(r.failure.toStdString(), (CancelWatch::stoppedText(QStringLiteral("dump")) + QStringLiteral(" No file was saved.")).toStdString());
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
}

TEST(StoppedJobs, TheDumpImportHeldAtItsConnectOrItsFirstCheckEndsAtACancelRunningNothing) {
    ScratchDatabase scratch;
    scratch.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY)"));
    QTemporaryDir dir;
    const QString file = fixtureFile(dir, QStringLiteral("one.vdf"), "INSERT INTO t VALUES (1);\n");
    ServerPtr observer = scratch.connect();
    // A session of the import's own that it connects, and one connected before that it checks first.
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected before" : "connected by the import");
        FreezingProxy proxy = proxyToSandbox();
        ServerPtr db = varo::test::connectThrough(proxy, scratch.name());
        if (!connected) db = db->twin();
        JobProgress progress;
        ImportResult r;
        cancelHeldFromTheStart(proxy, kEverything, [&] { r = importvarodump(*db, file, 10.11, progress); },
                               [&] { progress.requestCancel(); });
        EXPECT_TRUE(r.cancelled);
        EXPECT_EQ(r.connectfailure.toStdString(), (CancelWatch::stoppedText(QStringLiteral("import")) + QStringLiteral(" Nothing was imported.")).toStdString());
        EXPECT_EQ(r.statements, 0);
        EXPECT_EQ(rowCount(observer, "t"), "0");
    }
}

// A server that dies in the middle of a dump import: one entry, naming the last statement that
// ran, instead of one for every statement after it.
TEST(StoppedJobs, ADumpImportWhoseServerDiesStopsWithOneMessage) {
    ScratchDatabase scratch;
    scratch.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20))"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("many.vdf"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 300; ++i)
            f.write("INSERT INTO t VALUES (" + QByteArray::number(i) + (i == 120 ? ", 'cut-here');\n" : ", 'row');\n"));
    }
    FreezingProxy proxy = proxyToSandbox();
    ServerPtr db = varo::test::connectThrough(proxy, scratch.name());
    proxy.killWhenClientSends("cut-here");
    JobProgress progress;
    const ImportResult r = importvarodump(*db, file, 10.11, progress);
    EXPECT_TRUE(proxy.killed());
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.errors, 1) << r.errorlist.toStdString();
    EXPECT_EQ(r.statements, 120);
    EXPECT_TRUE(r.errorlist.startsWith(QStringLiteral("Command # 120: 'INSERT INTO t VALUES (120, 'cut-here')...'  Detail: "
                                                      "The connection to the server was lost (")))
        << r.errorlist.toStdString();
    EXPECT_TRUE(r.errorlist.endsWith(QStringLiteral("and could not be made again, so the import stopped. Command # 119 "
                                                    "('INSERT INTO t VALUES (119, 'row')...') was the last one that ran; "
                                                    "nothing after this one ran.")))
        << r.errorlist.toStdString();
    ServerPtr observer = scratch.connect();
    const Outcome count = observer->run(QByteArrayView("SELECT COUNT(*), MAX(id) FROM t"));
    ASSERT_TRUE(count.ok);
    EXPECT_EQ(count.records->rows().cell(0, 0), "119");
}
