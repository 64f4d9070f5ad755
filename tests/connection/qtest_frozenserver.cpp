// A main window whose server stops answering: choosing a table reads its fields and rows off the
// main thread, so the window keeps answering and another choice gives the read up; a statement
// that the main thread must run gives up after the connection's limit with a message, and
// "Active reconnect" brings the session back once the server answers again. The server is the sandbox behind a proxy that can freeze.
#include "sheetdriver.h"
#include "content/ui/contentpage.h"

#include "content/contentloader.h"
#include "controls/ui/listboxcanvas.h"
#include "platform/secretstore.h"
#include "support/loopback.h"
#include "support/sandbox.h"
#include "support/sandboxcheck.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>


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
        return QTest::qWaitFor([&] { return ContentPage::in(w).contentloader() && !ContentPage::in(w).contentloader()->isLoading(); }, 30000);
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

    void choosingATableOnAFrozenServerLeavesTheWindowAnswering() {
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
        QTRY_VERIFY_WITH_TIMEOUT(w->windowopen && w->netconnected, 30000);
        w->mysqldb->mainThreadLimitSeconds = 2;
        ContentPage& page = ContentPage::in(*w);
        QTRY_VERIFY_WITH_TIMEOUT(page.PopupMenu1()->findText("first") >= 0, 30000);
        choose(*w, "first");
        QVERIFY(loaded(*w));
        QCOMPARE(page.Contentlistbox()->listcount(), 2);
        QCOMPARE(shown.all(), QString());

        // Frozen: the choice returns to the event loop at once, with the page waiting for the
        // table's fields; timers fire and keys are answered meanwhile.
        proxy.freeze();
        choose(*w, "second");
        QVERIFY(page.contentloader()->isLoading());
        QVERIFY(!page.ProgressWheel1()->isHidden());
        QVERIFY(!page.PushButton1()->isEnabled());
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(50);
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 30000);
        page.EditField1()(0)->setFocus();
        QTest::keyClicks(page.EditField1()(0), "abc");
        QCOMPARE(page.EditField1()(0)->text(), QString("abc"));
        QVERIFY(page.contentloader()->isLoading());
        QVERIFY(w->mysqldb->isConnected());
        QCOMPARE(shown.all(), QString());

        // Given up by choosing no table: the page is back at once, and the frozen read, when it
        // ends, shows nothing.
        page.PopupMenu1()->setCurrentIndex(0);
        QVERIFY(!page.contentloader()->isLoading());
        QVERIFY(page.PushButton1()->isEnabled());
        QVERIFY(page.ProgressWheel1()->isHidden());
        choose(*w, "second");
        QVERIFY(page.contentloader()->isLoading());
        proxy.thaw();
        QVERIFY(loaded(*w));
        QCOMPARE(page.Contentlistbox()->listcount(), 1);
        QCOMPARE(page.Contentlistbox()->showncell(0, 1), QString("seven"));
        QCOMPARE(page.Contentlistbox()->data().heading.size(), 2);
        QCOMPARE(shown.all(), QString());

        // A statement the main thread must run still gives up after the connection's limit: the
        // fields read again after a change of structure, before a search.
        proxy.freeze();
        page.markGridStale();
        QTest::mouseClick(page.PushButton1(), Qt::LeftButton);
        QVERIFY2(!shown.messages.isEmpty() && shown.messages[0].contains("did not answer within 2 seconds"),
                 qPrintable(shown.all()));
        QVERIFY(!w->mysqldb->isConnected());

        proxy.thaw();
        shown.clear();
        w->runMenuHandler("FileActivereconnect");
        QCOMPARE(shown.messages, QStringList{"We are connected to the database."});
        QVERIFY(w->mysqldb->isConnected());
        choose(*w, "first");
        QVERIFY(loaded(*w));
        QCOMPARE(page.Contentlistbox()->listcount(), 2);
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    FrozenServerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qtest_frozenserver.moc"
