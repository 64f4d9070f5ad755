// The wizard's run on a file whose one line is four times the server's max_allowed_packet (1 GB
// on the sandbox's 256 MB): the record can never be inserted, so the reader must stop keeping
// its bytes once it passes the limit. The figure is the run's peak memory over idle, against the
// limit itself plus 64 MB for everything else; a process of its own, so no earlier peak counts.
#include "importexport/delimitedimport.h"
#include "benchsupport.h"
#include "support/sandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace varo;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::tool() = "overlong_bench";
    bench::BenchDatabase scratch;
    ServerPtr db = bench::connect(scratch.name());
    bench::must(*db, "CREATE TABLE t (id INT, v LONGTEXT)");
    const Outcome packet = db->run(QByteArrayView("SELECT @@max_allowed_packet"));
    if (!packet.ok || !packet.records || packet.records->RecordCount() != 1) bench::fail("max_allowed_packet: " + packet.errorText);
    const qint64 limit = packet.records->rows().cell(0, 0).toByteArray().toLongLong();

    QTemporaryDir dir;
    const QString path = dir.filePath("one-line.csv");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) bench::fail("cannot write " + path);
        f.write("1,");
        const QByteArray block(1 << 20, 'x');
        for (qint64 n = 0; n < 4 * limit; n += block.size())
            if (f.write(block) != block.size()) bench::fail("cannot write " + path + ": " + f.errorString());
    }
    ImportRunSettings s;
    s.path = path;
    s.table = QStringLiteral("t");
    s.mapping.fileField = {1, 2};
    s.mapping.column = {"id", "v"};
    ImportCounts counts;
    QString error;
    const qint64 idle = bench::statusBytes("VmRSS:");
    if (!runDelimitedImport(db, s, counts, error)) bench::fail(error);
    const qint64 peak = bench::statusBytes("VmHWM:");
    if (counts.inserted.load() != 0 || counts.errors.load() != 1)
        bench::fail(QStringLiteral("%1 inserted, %2 errors: %3").arg(counts.inserted.load()).arg(counts.errors.load()).arg(counts.errlog().left(300)));
    QFile::remove(path);
    const double mb = 1024.0 * 1024.0;
    std::fprintf(stderr, "  overlong line of %.0f MB, max_allowed_packet %.0f MB\n", double(4 * limit) / mb, double(limit) / mb);
    bench::verdict("delimited_import_overlong_line_peak_memory_over_idle", double(std::max<qint64>(0, peak - idle)) / mb, "MB",
                   64 + double(limit) / mb);
    return 0;
}
