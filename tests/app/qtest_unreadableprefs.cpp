// Start-up over a settings file that cannot be read (a folder in its place): the program starts
// on the defaults, says which file and why, serves every window's connection request, also after
// New Window, and never writes over the file.
#include "app/prefsmodule.h"
#include "shell/application.h"
#include "connection/connectionmodule.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/secretstore.h"
#include "support/sandbox.h"
#include "support/shown.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace varo;

// The slots run in the order of their declaration and share one App, so each starts from what the
// one before left: the started program, then its first window, then the second one, which the last
// slot closes.
class UnreadablePrefsTest : public QObject {
    Q_OBJECT
    test::TempHome home;
    test::Shown shown;
    QString prefs;

private slots:
    // The store, the message recorder and the blocking folder must be in place before _Startup,
    // which reads the settings and reports the failure.
    void initTestCase() {
        SecretStore::replace(makeMemorySecretStore());
        shown.install();
        prefs = home.configDir() + "/VaroMySQL.prefs";
        // One call makes the folder and a child in it; the last slot looks for that child to see
        // that the contents were left alone.
        QVERIFY(QDir().mkpath(prefs + "/inside"));
        App::instance()->_Startup();
    }

    void startsOnTheDefaultsAndSaysWhichFileAndWhy() {
        QCOMPARE(shown.messages, QStringList{"The settings file \"" + prefs + "\" could not be read (it is a folder). The program "
                                             "starts with the default settings and leaves that file as it is: changes to the "
                                             "settings are not saved until the next start."});
        QCOMPARE(Prefsmodule.querylimit, 1000);
        QVERIFY(Prefsmodule.limitqueryresult);
    }

    void everyWindowGetsItsConnectionSheet() {
        QCOMPARE(TableBrowser::all().size(), 1);
        TableBrowser* first = TableBrowser::all().first();
        QVERIFY(App::instance()->ctimer && App::instance()->ctimer->isActive());
        QCOMPARE(ConnectionModule::windowtoconnect.data(), static_cast<QObject*>(first));
        // The wait runs the event loop, so the timer checked above can fire; it ends as soon as
        // the request is gone, or fails after 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!ConnectionModule::needaconnection, 30000);
        App::instance()->_FileNew_Action();
        QCOMPARE(TableBrowser::all().size(), 2);
        QCOMPARE(ConnectionModule::windowtoconnect.data(), static_cast<QObject*>(TableBrowser::all().last()));
        QTRY_VERIFY_WITH_TIMEOUT(!ConnectionModule::needaconnection, 30000);
    }

    void theFileIsNeverWrittenOver() {
        App::instance()->_FileDontDing_Action();
        App::instance()->_FileDontDing_Action();
        QVERIFY(QFileInfo(prefs).isDir());
        QCOMPARE(QDir(prefs).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList{"inside"});
        // Still the one message from start-up: the two actions before it added none.
        QCOMPARE(shown.messages.size(), 1);
        for (TableBrowser* w : TableBrowser::all()) w->close();
    }
};

int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application object is built, so the environment is
    // set before App. The folder is declared ahead of App and therefore outlives it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    if (!runtime.isValid()) return 1;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    App app(argc, argv);
    UnreadablePrefsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qtest_unreadableprefs.moc"
