// The import/export runner sheet with a job of the test's own: the title after 500 ms and not
// before, the status and bar handed over and then the job's, the window painting while the job
// runs, the user's cancel request reaching the job, the command's messages shown while the sheet
// is open, the close 0.25 s after the job, a word that is no command, and the error tag.
#include "app/ui/module1.h"
#include "importexport/ui/runnersheet.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "support/shown.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <atomic>

using namespace varo;

namespace {

// Counts to `rows`, a few milliseconds a row, until cancelled.
class CountingJob : public ImportExportJob {
public:
    CountingJob(int rows, std::atomic<int>* done) : rows_(rows), done_(done) {}
    void run(JobProgress& p) override {
        p.setStatus(QStringLiteral("Counting..."));
        p.setMaximum(rows_);
        p.setValue(0);
        for (int i = 0; i < rows_ && !p.cancelRequested(); ++i) {
            QThread::msleep(3);
            p.addValue();
            done_->store(i + 1);
        }
    }

private:
    int rows_;
    std::atomic<int>* done_;
};

struct Seen {
    QString title;
    QString status;
    int barmax = -1;
    int barvalue = -1;
};

} // namespace

class RunnerSheetTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheHandOffThenRunsTheJobAndClosesAfterIt();
    void cancelRequestStopsTheJob();
    void unknownWordClosesWithoutRunning();
    void runtimeErrorShowsTheCommandsTag();
};

void RunnerSheetTest::opensWithTheHandOffThenRunsTheJobAndClosesAfterIt() {
    TableBrowser w;
    ImportExportModule& m = ImportExportModule::in(w);
    m.handoff.ImpExCommand = QStringLiteral("ExportSpecialQuery");
    m.handoff.ImpExLabel = QStringLiteral("Creating file...");
    m.handoff.ImpExpbarmax = 250;
    m.handoff.impexvalue = 0;
    std::atomic<int> rows{0};
    Seen opened, running, atFinish;
    bool sheetOpenAtFinish = false;
    m.addCommand(QStringLiteral("exportspecialquery"), [&](ImportExportSheet& sheet) {
        RunnerCommand c;
        c.job = std::make_unique<CountingJob>(120, &rows);
        c.finished = [&](ImportExportSheet& s) {
            sheetOpenAtFinish = s.isVisible() && ImportExportSheet::existing() == &s;
            atFinish = {s.StaticText2->text(), s.StaticText1->text(), s.ProgressBar1->maximum(), s.ProgressBar1->value()};
        };
        return c;
    });
    // Ticks of the main thread while the job runs: the windows keep being served.
    int ticks = 0;
    int rowsWhenOpened = -1;
    bool pausingWhenOpened = false;
    QTimer tick;
    tick.setInterval(20);
    connect(&tick, &QTimer::timeout, [&] {
        ImportExportSheet* s = ImportExportSheet::existing();
        if (!s) return;
        if (opened.barmax < 0) {
            opened = {s->StaticText2->text(), s->StaticText1->text(), s->ProgressBar1->maximum(), s->ProgressBar1->value()};
            rowsWhenOpened = rows.load();
            pausingWhenOpened = s->Timer1->isActive();
        }
        if (rows.load() > 10 && rows.load() < 110) {
            ++ticks;
            running = {s->StaticText2->text(), s->StaticText1->text(), s->ProgressBar1->maximum(), s->ProgressBar1->value()};
        }
    });
    tick.start();
    ImportExportSheet::run(w);

    QCOMPARE(opened.title, QStringLiteral("..."));
    QCOMPARE(opened.status, QStringLiteral("Creating file..."));
    QCOMPARE(opened.barmax, 250);
    QCOMPARE(opened.barvalue, 0);
    QCOMPARE(running.title, QStringLiteral("Export Special Query Result"));
    QVERIFY2(ticks > 5, "the main thread was not served while the job ran");
    QCOMPARE(running.barmax, 120);
    QVERIFY(running.barvalue > 0);
    QCOMPARE(running.status, QStringLiteral("Counting..."));
    QVERIFY(sheetOpenAtFinish);
    QCOMPARE(atFinish.barvalue, 120);
    QCOMPARE(rows.load(), 120);
    QCOMPARE(Module1::pwindow.data(), &w);
    // The sheet shows its hand-off for a pause before the job starts.
    QCOMPARE(rowsWhenOpened, 0);
    QVERIFY(pausingWhenOpened);
    QTRY_VERIFY_WITH_TIMEOUT(!ImportExportSheet::existing(), 30000);
}

void RunnerSheetTest::cancelRequestStopsTheJob() {
    TableBrowser w;
    ImportExportModule& m = ImportExportModule::in(w);
    m.handoff.ImpExCommand = QStringLiteral("exportvarodump");
    std::atomic<int> rows{0};
    m.addCommand(QStringLiteral("exportvarodump"), [&](ImportExportSheet&) {
        RunnerCommand c;
        c.job = std::make_unique<CountingJob>(100000, &rows);
        return c;
    });
    QTimer::singleShot(800, [] {
        if (ImportExportSheet* s = ImportExportSheet::existing()) QTest::keyClick(s, Qt::Key_Escape);
    });
    ImportExportSheet::run(w);
    QVERIFY(rows.load() > 0);
    QVERIFY(rows.load() < 100000);
}

void RunnerSheetTest::unknownWordClosesWithoutRunning() {
    TableBrowser w;
    ImportExportModule& m = ImportExportModule::in(w);
    m.handoff.ImpExCommand = QStringLiteral("exportsomething");
    bool made = false;
    m.addCommand(QStringLiteral("exportsomething"), [&](ImportExportSheet&) {
        made = true;
        return RunnerCommand{};
    });
    ImportExportSheet::run(w);
    QVERIFY(!made);
}

void RunnerSheetTest::runtimeErrorShowsTheCommandsTag() {
    struct Failing : ImportExportJob {
        void run(JobProgress&) override { throw NilObjectException(); }
    };
    varo::test::ShownInScope shown;
    TableBrowser w;
    ImportExportModule& m = ImportExportModule::in(w);
    m.handoff.ImpExCommand = QStringLiteral("exportvarodump");
    bool finished = false;
    m.addCommand(QStringLiteral("exportvarodump"), [&](ImportExportSheet&) {
        RunnerCommand c;
        c.job = std::make_unique<Failing>();
        c.errortag = QStringLiteral("Varomysqldump");
        c.finished = [&](ImportExportSheet&) { finished = true; };
        return c;
    });
    ImportExportSheet::run(w);
    QCOMPARE(shown.all(), QStringLiteral("Varomysqldump Nil Object"));
    QVERIFY(!finished);

    // Any other error, in the job's thread or in the command's maker, ends the command without a
    // message, and the sheet closes as after any other end.
    struct Other : ImportExportJob {
        void run(JobProgress&) override { throw std::runtime_error("elsewhere"); }
    };
    for (const bool inmaker : {false, true}) {
        shown.clear();
        m.addCommand(QStringLiteral("exportvarodump"), [&](ImportExportSheet&) {
            if (inmaker) throw std::bad_alloc();
            RunnerCommand c;
            c.job = std::make_unique<Other>();
            c.errortag = QStringLiteral("Varomysqldump");
            c.finished = [&](ImportExportSheet&) { finished = true; };
            return c;
        });
        ImportExportSheet::run(w);
        QCOMPARE(shown.all(), QString());
        QVERIFY(!finished);
        QVERIFY(!ImportExportSheet::existing());
    }
}

QTEST_MAIN(RunnerSheetTest)
#include "qtest_runnersheet.moc"
