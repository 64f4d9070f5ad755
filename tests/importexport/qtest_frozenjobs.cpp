// The long jobs of the windows on a server that stops answering (the sandbox behind a proxy that
// freezes): Cancel on the import wizard and on the runner sheet of a dump ends the job while the
// server is still frozen, says that the server did not answer, and the window closes.
#include "app/ui/module1.h"
#include "content/ui/contentpage.h"
#include "importexport/ui/dumpcommands.h"
#include "importexport/ui/importwizard.h"
#include "importexport/ui/runnersheet.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/cancelwatch.h"
#include "support/answers.h"
#include "support/connectedwindow.h"
#include "support/loopback.h"
#include "support/sandbox.h"
#include "support/shown.h"
#include "controls/ui/singlepopupmodal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>

using namespace varo;
using varo::test::FreezingProxy;
using varo::test::ScratchDatabase;

namespace {

// A window whose connection, and every connection it opens beside it, goes through the proxy.
test::Window windowThrough(const FreezingProxy& proxy, const QString& database) {
    test::Window w = test::connectedWindow(database);
    w->mysqldb = test::connectThrough(proxy, database);
    // Connections opened beside the window's own take their address from these two fields. Left at
    // the direct address they would bypass the proxy, and a freeze would not hold them.
    w->dbhost = w->mysqldb->Host;
    w->dbport = w->mysqldb->Port;
    return w;
}

// Freezes the proxy once started() holds, and once the job's bytes wait there, cancels.
void freezeThenCancel(FreezingProxy& proxy, std::function<bool()> started, std::function<void()> cancel) {
    // The flag is shared with the callback because it has to survive this function's return and
    // keep its value from one call of the callback to the next.
    auto frozen = std::make_shared<bool>(false);
    test::whenShown([&proxy, started, cancel, frozen] {
        if (!*frozen) {
            if (!started()) return false;
            proxy.freeze();
            *frozen = true;
            return false;
        }
        // No held bytes means that the job has sent nothing since the freeze and may not be
        // waiting for the server yet. Cancelling then would not test a job stuck on a silent
        // server.
        if (proxy.heldBytes() == 0) return false;
        cancel();
        return true;
    });
}

} // namespace

class FrozenJobsTest : public QObject {
    Q_OBJECT
private slots:
    void theWizardsCancelEndsTheImportAndTheWizardCloses();
    void theDumpsCancelEndsItAndTheSheetCloses();
};

void FrozenJobsTest::theWizardsCancelEndsTheImportAndTheWizardCloses() {
    QStringList messages;
    // Messages are collected in the list and not shown in a box, which would wait for somebody to
    // close it.
    const test::PresenterScope presenting({[&](const QString& m, QWidget*) { messages << m; }, [] {}});
    ScratchDatabase scratch;
    scratch.exec("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(80))");
    QTemporaryDir dir;
    const QString path = dir.filePath("many.csv");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray text;
        // The file is this long so that the import is still at work when its first rows are seen
        // and the proxy freezes.
        for (int i = 1; i <= 300000; ++i) text += QByteArray::number(i) + ",a value of some length for the row\n";
        f.write(text);
    }
    FreezingProxy proxy(test::SandboxSettings::fromEnvironment().host, test::SandboxSettings::fromEnvironment().port);
    // If Cancel does not end the job, the proxy thaws after 60 seconds, so the test fails instead
    // of hanging.
    test::ThawLater safety(proxy, 60000);
    test::Window w = windowThrough(proxy, scratch.name());
    attachImportWizard(*w);
    {
        // Adding the first item to an empty combo box selects it and emits a signal. Blocking the
        // signals keeps the content page from reacting to the selection.
        const QSignalBlocker quiet(ContentPage::in(*w).PopupMenu1());
        ContentPage::in(*w).PopupMenu1()->addItems({"t"});
    }
    ImportExportModule::in(*w).files.open = [&](QWidget*, const QString&) { return path; };
    test::whenShown([] {
        auto* d = qobject_cast<SinglePopupModal*>(QApplication::activeModalWidget());
        if (!d) return false;
        d->PushButton1_Action();
        return true;
    });
    importcsv(*w);
    ImportWizard* wizard = ImportWizard::existing();
    QVERIFY(wizard);
    wizard->PushButton4_Action();
    wizard->CheckBox1->setChecked(true);
    // This accepts the approval box that comes up when the import is started further down, so it
    // has to be waiting before PushButton3_Action.
    test::whenShown([] {
        auto* d = qobject_cast<GeneralApprovalModal*>(QApplication::activeModalWidget());
        if (!d) return false;
        d->PushButton1_Action();
        return true;
    });
    // The observer connects without the proxy. It can therefore watch the rows arrive from outside
    // the import, and a count other than 0 shows that the import is writing.
    ServerPtr observer = scratch.connect();
    freezeThenCancel(
        proxy,
        [&] {
            const Outcome o = observer->run(QByteArrayView("SELECT COUNT(*) FROM t"));
            return o.ok && o.records && o.records->rows().cell(0, 0) != "0";
        },
        [&] { wizard->PushButton2_Action(); });
    wizard->PushButton3_Action();
    QTRY_VERIFY_WITH_TIMEOUT(!ImportWizard::existing(), 30000);
    // Bytes still held prove that the proxy was frozen all along, so the wizard was ended by
    // Cancel and not by an answer from the server or the delayed thaw.
    QVERIFY2(proxy.heldBytes() > 0, "the server answered again before the wizard ended");
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(CancelWatch::stoppedText(QStringLiteral("import"))), qPrintable(messages.first()));
    // The window's own connection did not wait for the import: it answers once the server does.
    proxy.thaw();
    QVERIFY(w->mysqldb->ping());
}

void FrozenJobsTest::theDumpsCancelEndsItAndTheSheetCloses() {
    QStringList messages;
    const test::PresenterScope presenting({[&](const QString& m, QWidget*) { messages << m; }, [] {}});
    ScratchDatabase scratch;
    scratch.exec("CREATE TABLE big (id INT PRIMARY KEY, v VARCHAR(200))");
    // 200000 rows of 200 characters are about 40 MB, enough for the dump to be still reading when
    // its progress first rises above 0.
    scratch.exec("INSERT INTO big SELECT seq, RPAD('v', 200, 'x') FROM seq_1_to_200000");
    FreezingProxy proxy(test::SandboxSettings::fromEnvironment().host, test::SandboxSettings::fromEnvironment().port);
    test::ThawLater safety(proxy, 60000);
    test::Window w = windowThrough(proxy, scratch.name());
    attachDump(*w);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.vdf"));
    ImportExportModule& module = ImportExportModule::in(*w);
    module.files.save = [&](QWidget*, const QString&, const QString&) { return file; };
    module.handoff.currentexport = std::make_shared<ExportClass>();
    module.handoff.currentexport->tablenames << QStringLiteral("big");
    module.handoff.currentexport->adddrop = module.handoff.currentexport->addcreatetable = true;
    module.handoff.currentexport->includecontents = true;
    // The job counts as started once the progress has left 0. The Escape key then stands in for a
    // click on the sheet's Cancel.
    freezeThenCancel(
        proxy,
        [] {
            ImportExportSheet* sheet = ImportExportSheet::existing();
            return sheet && sheet->progress().value() > 0;
        },
        [] { QTest::keyClick(ImportExportSheet::existing(), Qt::Key_Escape); });
    exportvarodumpnew(*w);
    // No wait is needed here, unlike with the wizard: exportvarodumpnew returns after its sheet
    // has closed.
    QVERIFY(!ImportExportSheet::existing());
    QVERIFY2(proxy.heldBytes() > 0, "the server answered again before the sheet closed");
    // The whole list is compared, so a second message, such as one about the lost connection,
    // would fail the test.
    QCOMPARE(messages, QStringList{CancelWatch::stoppedText(QStringLiteral("dump")) + QStringLiteral(" No file was saved.")});
    // A cancelled dump must not leave a partial file under the chosen name, where it could be
    // taken for a complete one.
    QVERIFY(!QFile::exists(file));
    proxy.thaw();
    // The window's connection was idle during the freeze and must answer again after the thaw.
    QVERIFY(w->mysqldb->ping());
}

QTEST_MAIN(FrozenJobsTest)
#include "qtest_frozenjobs.moc"
