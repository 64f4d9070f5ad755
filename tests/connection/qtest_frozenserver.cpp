// A main window whose server stops answering: choosing a table gives up after the connection's
// limit with a message instead of freezing the window, and "Active reconnect" brings the session
// back once the server answers again. The server is the sandbox behind a proxy that can freeze.
#include "sheetdriver.h"
#include "content/ui/contentpage.h"

#include "content/contentloader.h"
#include "controls/ui/listboxcanvas.h"
#include "platform/secretstore.h"
#include "support/loopback.h"
#include "support/sandbox.h"
#include "support/sandboxcheck.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>


using namespace varo;
using namespace varo::test;

class FrozenServerTest : public QObject {
    Q_OBJECT
    TempHome home;
    Shown shown;
    std::unique_ptr<ScratchDatabase> scratch;

    static void choose(TableBrowser& w, const QString& table) {
        ContentPage::in(w).PopupMenu1()->setCurrentIndex(ContentPage::in(w).PopupMenu1()->findText(table));
    }
    static bool loaded(TableBrowser& w) {
        return QTest::qWaitFor([&] { return ContentPage::in(w).contentloader() && !ContentPage::in(w).contentloader()->isLoading(); }, 10000);
    }

private slots:
    void initTestCase() {
        REQUIRE_SANDBOX();
        try {
            scratch = std::make_unique<ScratchDatabase>();
            scratch->exec("CREATE TABLE first (id INT PRIMARY KEY, v VARCHAR(20))");
            scratch->exec("INSERT INTO first VALUES (1, 'one'), (2, 'two')");
            scratch->exec("CREATE TABLE second (id INT PRIMARY KEY, w VARCHAR(20))");
            scratch->exec("INSERT INTO second VALUES (7, 'seven')");
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        SecretStore::replace(makeMemorySecretStore());
        resetConnectionSettings();
        Prefsmodule.loadrecsimmediately = true;
        shown.install();
    }
    void cleanupTestCase() {
        closeEverything();
        scratch.reset();
    }

    void choosingATableOnAFrozenServerGivesUpAndReconnects() {
        const SandboxSettings s = SandboxSettings::fromEnvironment();
        FreezingProxy proxy(s.host, s.port);
        // Should the window wait without end, the server answers again after a while, so that the
        // test fails on its clock instead of hanging.
        ThawLater safety(proxy, 15000);

        TableBrowser* w = nullptr;
        connectionswindow* sheet = windowWithSheet(w);
        fill(sheet->EditField1, "127.0.0.1");
        fill(sheet->EditField2, s.user);
        fill(sheet->EditField3, s.password);
        fill(sheet->EditField4, QString::number(proxy.port()));
        fill(sheet->EditField5, scratch->name());
        sheet->PushButton1->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->windowopen && w->netconnected, 10000);
        w->mysqldb->mainThreadLimitSeconds = 2;
        QVERIFY(ContentPage::in(*w).PopupMenu1()->findText("first") >= 0);
        choose(*w, "first");
        QVERIFY(loaded(*w));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 2);
        QCOMPARE(shown.all(), QString());

        proxy.freeze();
        QElapsedTimer clock;
        clock.start();
        choose(*w, "second");
        const qint64 took = clock.elapsed();
        QVERIFY2(took < 5000, qPrintable(QString("the window waited %1 ms").arg(took)));
        QVERIFY2(!shown.messages.isEmpty() && shown.messages[0].contains("did not answer within 2 seconds"),
                 qPrintable(shown.all()));
        QVERIFY(!w->mysqldb->isConnected());
        QVERIFY(loaded(*w));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 0);

        proxy.thaw();
        shown.clear();
        w->runMenuHandler("FileActivereconnect");
        QCOMPARE(shown.messages, QStringList{"We are connected to the database."});
        QVERIFY(w->mysqldb->isConnected());
        choose(*w, "first");
        QVERIFY(loaded(*w));
        choose(*w, "second");
        QVERIFY(loaded(*w));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 1);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->showncell(0, 1), QString("seven"));
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    FrozenServerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qtest_frozenserver.moc"
