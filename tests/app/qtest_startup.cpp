// Start-up, the application timer's hand-off, the re-open request, New Window and the
// application's own menu commands, on the real application object.
#include "app/prefsmodule.h"
#include "app/reopensocket.h"
#include "shell/application.h"
#include "app/ui/tablebrowsermenu.h"
#include "connection/connectionmodule.h"
#include "connection/ui/connectionswindow.h"
#include "connection/ui/logwindow.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "platform/secretstore.h"
#include "platform/ui/messagebox.h"
#include "preferences/ui/preferenceswindow.h"
#include "support/sandbox.h"
#include "support/shown.h"

#include <QAction>
#include <QDialog>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace varo;

namespace {

// The folder that main() gives the test as the user's runtime folder.
QString& runtimeFolder() {
    static QString path;
    return path;
}

bool isSocket(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// A socket file at path that no running copy answers on: bound only (once closed, it is what a
// process that has gone leaves), or listening without ever answering. Returns its descriptor
// for the caller to close, or -1.
int plantSocket(const QString& path, bool listening) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (fd < 0 || native.size() >= qsizetype(sizeof address.sun_path)) return -1;
    std::memcpy(address.sun_path, native.constData(), native.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || (listening && ::listen(fd, 4) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A second launch's request, sent from another thread while this one's event loop serves the
// socket; returns whether the running program answered.
bool sendReopenMeanwhile() {
    std::atomic<bool> done = false, sent = false;
    std::unique_ptr<QThread> sender(QThread::create([&] {
        sent = App::sendReopen();
        done = true;
    }));
    sender->start();
    // The sender gives up on its own; what it got, not this wait, is the result.
    (void)QTest::qWaitFor([&] { return done.load(); }, 30000);
    sender->wait();
    return sent;
}

void closeAllMainWindows() {
    for (TableBrowser* w : TableBrowser::all()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
    test::TempHome home;
    test::Shown shown;

private slots:
    void initTestCase() {
        SecretStore::replace(makeMemorySecretStore());
        shown.install();
        // A preferences file that opens the first window on the structure page, and whose history
        // and favourites were written by a version that kept passwords there.
        QFile f(home.configDir() + "/VaroMySQL.prefs");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Version: 2.1.0\nWinpos: 100|100\nEncoding: \nDefault Tab: 2\nQuery limit: 1000\n"
                "Use small popup arrows: No\nLoad Records Immediately: No\nLimit Query Result: Yes\n"
                "Queries to Save: 20\nSituate window: No\nDefault Connection: \nDing: Yes\n"
                "Default Content Button: \nDefault Comparator: \nDump Insert Qty: 10\n"
                "Custom Query: add|CREATE USER a***IDENTIFIED BY 'oldsecret'\n"
                "Last 20 Query: SELECT 1\nLast 20 Query: SET PASSWORD = PASSWORD('oldsecret')\n");
        f.close();
        App::instance()->_Startup();
    }

    void cleanup() { shown.clear(); }

    void startupOpensOneWindowOnTheDefaultPageAndServesItsRequest() {
        QCOMPARE(TableBrowser::all().size(), 1);
        TableBrowser* w = TableBrowser::all().first();
        QVERIFY(w->isVisible());
        QCOMPARE(w->TabPanel1->currentIndex(), 2);
        QCOMPARE(Prefsmodule.defaultopentab, 2);
        QVERIFY(w->menuBar());
        QVERIFY(App::instance()->ctimer && App::instance()->ctimer->isActive());
        QCOMPARE(App::instance()->ctimer->interval(), 100);
        QVERIFY(w->windowopen);
        // The window asked for its connection; the application timer takes the request within
        // about one period.
        QCOMPARE(ConnectionModule::windowtoconnect.data(), static_cast<QObject*>(w));
        QTRY_VERIFY_WITH_TIMEOUT(!ConnectionModule::needaconnection, 30000);
        closeAllMainWindows();
    }

    // Passwords that an earlier version kept in the history and the favourites are gone from
    // memory and from the file once the program has started.
    void startupHidesPasswordsKeptByEarlierVersions() {
        QCOMPARE(Prefsmodule.last20queries, QStringList({"", "SELECT 1", "SET PASSWORD = PASSWORD(<password>)"}));
        QCOMPARE(Prefsmodule.customqueryfavs, QStringList({"", "add|CREATE USER a\nIDENTIFIED BY <password>"}));
        QFile f(home.configDir() + "/VaroMySQL.prefs");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(!text.contains("oldsecret"));
        QVERIFY(text.contains("Last 20 Query: SET PASSWORD = PASSWORD(<password>)\n"));
    }

    void reopenRequest_data() {
        QTest::addColumn<QString>("eventClass");
        QTest::addColumn<QString>("eventId");
        QTest::addColumn<bool>("contextual");
        QTest::addColumn<bool>("otherWindowOpen");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("windowsAfter");
        QTest::newRow("no window") << "aevt" << "rapp" << false << false << true << 1;
        QTest::newRow("any case") << "AEVT" << "RAPP" << false << false << true << 1;
        QTest::newRow("only another window open") << "aevt" << "rapp" << false << true << true << 0;
        QTest::newRow("contextual click") << "aevt" << "rapp" << true << false << false << 0;
        QTest::newRow("other event") << "aevt" << "odoc" << false << false << false << 0;
    }
    void reopenRequest() {
        QFETCH(QString, eventClass);
        QFETCH(QString, eventId);
        QFETCH(bool, contextual);
        QFETCH(bool, otherWindowOpen);
        QFETCH(bool, handled);
        QFETCH(int, windowsAfter);
        closeAllMainWindows();
        QDialog other;
        if (otherWindowOpen) other.show();
        QCOMPARE(App::instance()->Event_HandleAppleEvent(eventClass, eventId, contextual), handled);
        QCOMPARE(TableBrowser::all().size(), windowsAfter);
        other.hide();
        closeAllMainWindows();
    }

    // A second launch reaches the running program as a re-open request, through a socket in the
    // user's runtime folder.
    void secondLaunchIsAReopenRequest() {
        closeAllMainWindows();
        QVERIFY(App::instance()->listenForReopen());
        const QString path = reopenSocketPath();
        QCOMPARE(QFileInfo(path).absolutePath(), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
        QCOMPARE(QFileInfo(path).absolutePath(), runtimeFolder());
        QVERIFY(isSocket(path));
        QVERIFY(sendReopenMeanwhile());
        QTRY_COMPARE_WITH_TIMEOUT(TableBrowser::all().size(), 1, 30000);
        closeAllMainWindows();
    }

    // While a main window is open, a second launch still gets a window of its own.
    void aSecondLaunchOpensAWindowBesideTheOpenOne() {
        closeAllMainWindows();
        QVERIFY(App::instance()->listenForReopen());
        App::instance()->_FileNew_Action();
        QCOMPARE(TableBrowser::all().size(), 1);
        QVERIFY(sendReopenMeanwhile());
        QTRY_COMPARE_WITH_TIMEOUT(TableBrowser::all().size(), 2, 30000);
        QVERIFY(TableBrowser::all().last()->isVisible());
        closeAllMainWindows();
    }

    // The program ends when its last main window goes, closed by the user or by itself for a
    // cancelled connection; a window of its own left open keeps it running until that closes.
    void theProgramEndsWithItsLastWindow_data() {
        QTest::addColumn<bool>("cancelConnection");
        QTest::addColumn<QString>("alsoOpen");
        QTest::newRow("closed") << false << "";
        QTest::newRow("connection cancelled") << true << "";
        QTest::newRow("closed, preferences open") << false << "preferences";
        QTest::newRow("closed, connection log open") << false << "connection log";
    }
    void theProgramEndsWithItsLastWindow() {
        QFETCH(bool, cancelConnection);
        QFETCH(QString, alsoOpen);
        closeAllMainWindows();
        App::instance()->_FileNew_Action();
        QPointer<TableBrowser> w = TableBrowser::all().last();
        QTRY_VERIFY_WITH_TIMEOUT(connectionswindow::existing() && connectionswindow::existing()->isVisible(), 30000);
        QPointer<QWidget> other;
        if (alsoOpen == "preferences") other = PreferencesWindow::instance();
        if (alsoOpen == "connection log") other = LogWindow::instance();
        if (other) {
            other->show();
            QVERIFY(QTest::qWaitForWindowExposed(other));
        }
        bool ranOn = false;
        QTimer::singleShot(0, [&] {
            if (cancelConnection) connectionswindow::existing()->PushButton2->click();
            else w->close();
        });
        QTimer gone;
        gone.setInterval(1);
        QObject::connect(&gone, &QTimer::timeout, [&] {
            if (w) return;
            gone.stop();
            // Had the program ended with the main window, it would not come to this.
            if (other) QTimer::singleShot(0, [&] {
                ranOn = true;
                other->close();
            });
        });
        gone.start();
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        giveUp.start(30000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!w);
        QCOMPARE(ranOn, bool(alsoOpen.size()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!other);
    }

    // What a launch finds in the socket's place when no running copy answers there: start-up
    // goes on as the first copy's and takes the socket over.
    void aSocketThatDoesNotAnswerIsNoRunningCopy_data() {
        QTest::addColumn<bool>("listening");
        QTest::newRow("left by a process that has gone") << false;
        QTest::newRow("taking requests without an answer") << true;
    }
    void aSocketThatDoesNotAnswerIsNoRunningCopy() {
        QFETCH(bool, listening);
        closeAllMainWindows();
        const QString path = reopenSocketPath();
        QLocalServer::removeServer(path);
        const int fd = plantSocket(path, listening);
        QVERIFY(fd >= 0);
        if (!listening) ::close(fd);
        // It gives up on its own time-outs (a hang would stop the test here).
        QVERIFY(!App::sendReopen());
        QVERIFY(App::instance()->listenForReopen());
        if (listening) ::close(fd);
        QVERIFY(sendReopenMeanwhile());
        QTRY_COMPARE_WITH_TIMEOUT(TableBrowser::all().size(), 1, 30000);
        closeAllMainWindows();
    }

    // The program itself: with a stale socket in its place it starts and serves the next launch,
    // which hands itself over and ends.
    void theProgramStartsOverAStaleSocket() {
        QTemporaryDir runtime, home;
        QVERIFY(runtime.isValid() && home.isValid());
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const QString path = reopenSocketPath();
        QCOMPARE(QFileInfo(path).absolutePath(), runtime.path());
        const int fd = plantSocket(path, false);
        QVERIFY(fd >= 0);
        ::close(fd);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(VARO_PROGRAM, QStringList());
        QVERIFY(first.waitForStarted());
        bool answered = false;
        // Asked again until it listens (or has ended, or a generous while has gone by).
        const QDeadlineTimer patience(60000);
        while (!answered && first.state() == QProcess::Running && !patience.hasExpired()) {
            answered = App::sendReopen();
            if (!answered) (void)QTest::qWaitFor([&] { return first.state() != QProcess::Running; }, 50);
        }
        QVERIFY2(answered, first.readAllStandardError().constData());
        QCOMPARE(first.state(), QProcess::Running);

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(VARO_PROGRAM, QStringList());
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        first.kill();
        first.waitForFinished(5000);
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }

    void newWindowPlacement() {
        closeAllMainWindows();
        QRect screen = QGuiApplication::primaryScreen()->geometry();
        QPoint spot(screen.width() / 2 - 425, screen.height() / 2 - 309);
        App::instance()->_FileNew_Action();
        QCOMPARE(TableBrowser::all().size(), 1);
        QCOMPARE(TableBrowser::all().last()->pos(), spot);
        App::instance()->_FileNew_Action();
        QCOMPARE(TableBrowser::all().last()->pos(), spot + QPoint(22, 22));
        App::instance()->_FileNew_Action();
        QCOMPARE(TableBrowser::all().last()->pos(), spot + QPoint(44, 44));
        closeAllMainWindows();
        // One pixel off the spot does not count.
        App::instance()->_FileNew_Action();
        TableBrowser::all().last()->move(spot + QPoint(1, 0));
        App::instance()->_FileNew_Action();
        QCOMPARE(TableBrowser::all().last()->pos(), spot);
        closeAllMainWindows();
    }

    void dontDingTwiceSavesTwiceAndRestores() {
        TableBrowserMenu* menu = TableBrowserMenu::instance();
        const QString path = home.configDir() + "/VaroMySQL.prefs";
        bool before = Prefsmodule.dontding;
        App::instance()->_FileDontDing_Action();
        QCOMPARE(Prefsmodule.dontding, !before);
        QCOMPARE(menu->isTicked("FileDontDing"), !before);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains(before ? "Ding: Yes" : "Ding: No"));
        f.close();
        App::instance()->_FileDontDing_Action();
        QCOMPARE(Prefsmodule.dontding, before);
        QCOMPARE(menu->isTicked("FileDontDing"), before);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains(before ? "Ding: No" : "Ding: Yes"));
    }

    void thePreferencesItemBringsUpTheOneWindow() {
        QAction* item = TableBrowserMenu::instance()->item("FilePreferences");
        QVERIFY(item);
        item->trigger();
        QPointer<PreferencesWindow> prefs = PreferencesWindow::existing();
        QVERIFY(prefs);
        QTRY_VERIFY_WITH_TIMEOUT(prefs->isVisible(), 30000);
        item->trigger();
        QCOMPARE(PreferencesWindow::existing(), prefs.data());
        prefs->close();
        QTRY_VERIFY_WITH_TIMEOUT(!prefs, 30000);
    }

    void displayConnectionLogTicksInEveryWindow() {
        TableBrowserMenu* menu = TableBrowserMenu::instance();
        bool before = Prefsmodule.DisplayConnectionLog;
        App::instance()->_FileDisplayConnectionLog_Action();
        QCOMPARE(Prefsmodule.DisplayConnectionLog, !before);
        menu->updateMenus();
        QCOMPARE(menu->isTicked("FileDisplayConnectionLog"), !before);
        App::instance()->_FileDisplayConnectionLog_Action();
        menu->updateMenus();
        QCOMPARE(menu->isTicked("FileDisplayConnectionLog"), before);
    }

    // An error that no handler caught beeps; two of the kinds also say so.
    void lastResortReport_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("nil object") << 0 << "There has been a nil object exception";
        QTest::newRow("out of bounds") << 1 << "There has been an Outof Bounds exception";
        QTest::newRow("type mismatch") << 2 << "";
    }
    void lastResortReport() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QObject target;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, &target, [kind] {
            if (kind == 0) throw NilObjectException();
            if (kind == 1) throw OutOfBoundsException();
            throw TypeMismatchException();
        });
        timer.setSingleShot(true);
        timer.start(0);
        QTRY_COMPARE_WITH_TIMEOUT(shown.beeps, 1, 30000);
        QCOMPARE(shown.messages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    // A handler with a tag reports the error under its tag and the program goes on.
    // Help > MySQL Documentation with no web browser to open says so, and gives the address.
    void theDocumentationLinkWithoutABrowser() {
        TableBrowserMenu::instance()->choose("HelpMySQLDocumentation");
        QCOMPARE(shown.messages, QStringList{"No web browser could be opened. The address is:\n" +
                                             App::instance()->settings.mysqlDocumentationUrl});
    }

    void taggedHandler() {
        QVERIFY(!guarded("openapp", [] { throw NilObjectException(); }));
        QCOMPARE(shown.messages, QStringList{"openapp Nil Object"});
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's runtime folder, as the session gives it, is this test's own.
    QTemporaryDir runtime;
    if (!runtime.isValid()) return 1;
    runtimeFolder() = runtime.path();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    App app(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qtest_startup.moc"
