// Main windows opened as File > New Window opens them, connected through the connection sheet to
// a database of the sandbox and closed again, round after round: what the process keeps of them.
// The figure is the resident memory after 30 rounds less the resident memory after 5; the first
// rounds fill what stays for the program's life (fonts, pictures, the style, the menu bar's
// description), so a window that gives everything back shows no growth after them.
//
// Memory is read from /proc/self/status after the closed windows are deleted and the allocator
// has handed its free pages back (malloc_trim), so what is counted is memory still in use.
//
//   windowchurn_bench              the verdict line
//   windowchurn_bench --rounds N   N rounds, then ends at once without tidying up, so that a heap
//                                  profiler (heaptrack) lists what is still held after them
#include "windowbench.h"
#include "connection/ui/connectionsheet.h"
#include "connection/ui/connectionswindow.h"
#include "mainwindow/ui/tablebrowser.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <malloc.h>

using namespace varo;

namespace {

constexpr int kRounds = 30;
constexpr int kWarmRounds = 5;

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

qint64 residentBytes() {
    settle();
    malloc_trim(0);
    return bench::statusBytes("VmRSS:");
}

// One window: opened, connected through its sheet to database, shown with its tables, closed.
void round(const QString& database) {
    const test::SandboxSettings s = bench::settings();
    TableBrowser* w = App::instance()->newWindow();
    w->show();
    ConnectionModule::needaconnection = false;
    ConnectionModule::createaconnection(w);
    connectionswindow* sheet = connectionswindow::existing();
    if (!sheet) bench::fail(QStringLiteral("no connection sheet"));
    sheet->EditField1->setText(s.host);
    sheet->EditField2->setText(s.user);
    sheet->EditField3->setText(s.password);
    sheet->EditField4->setText(QString::number(s.port));
    sheet->EditField5->setText(database);
    sheet->PushButton1->click();
    QPointer<TableBrowser> alive(w);
    if (!QTest::qWaitFor([&] { return alive && alive->windowopen && alive->netconnected; }, 30000))
        bench::fail(QStringLiteral("the window did not connect"));
    w->close();
    settle();
    if (alive) bench::fail(QStringLiteral("the closed window was not deleted"));
}

} // namespace

int main(int argc, char** argv) {
    bench::WindowBench setup("windowchurn_bench", argc, argv);
    bench::BenchDatabase db;
    {
        ServerPtr c = bench::connect(db.name());
        for (int i = 0; i < 20; ++i) bench::must(*c, QStringLiteral("CREATE TABLE t%1 (id INT PRIMARY KEY, v VARCHAR(20))").arg(i));
    }
    const QStringList args = QCoreApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--rounds")); at >= 0) {
        const int rounds = args.value(at + 1).toInt();
        for (int i = 0; i < rounds; ++i) round(db.name());
        std::printf("%lld bytes resident after %d rounds\n", residentBytes(), rounds);
        std::fflush(stdout);
        (void)bench::connect({})->run("DROP DATABASE IF EXISTS " + QString::fromUtf8(quoteIdentifier(db.name())));
        std::_Exit(0);
    }
    qint64 warm = 0;
    for (int i = 1; i <= kRounds; ++i) {
        round(db.name());
        if (i == kWarmRounds) warm = residentBytes();
    }
    const qint64 after = residentBytes();
    bench::verdict("window churn: memory kept after 25 more windows opened and closed", double(after - warm) / 1048576.0, "MB",
                   2.0);
    return 0;
}
