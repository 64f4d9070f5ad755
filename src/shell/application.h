#pragma once
// The application object: start-up order, the application timer that hands each new main window
// to the connection subsystem, the re-open request, the application's menu commands and the
// last-resort report of an error that no handler caught.
#include <QApplication>
#include <QPointer>

#include <functional>
#include <vector>

class QLocalServer;
class QTimer;

namespace varo {

class TableBrowser;

// The program's settings that are not in the preferences file.
struct AppSettings {
    // The page of the manual on functions, and the maker's page of newer versions.
    QString mysqlDocumentationUrl = QStringLiteral("https://dev.mysql.com/doc/refman/5.0/en/functions.html");
    QString newerVersionsUrl = QStringLiteral("https://varomysql.invalid/versions");
};

class App : public QApplication {
    Q_OBJECT
public:
    App(int& argc, char** argv);
    ~App() override;

    static App* instance() { return static_cast<App*>(QCoreApplication::instance()); }

    AppSettings settings;

    // Start-up steps before the event loop: document types, the menu bar, the application's
    // handlers, the preferences and the application timer, then the first main window.
    void _Startup();

    // A new main window with every subsystem attached and its Open handler run; not yet shown.
    TableBrowser* newWindow();
    // Subsystems register here how they attach themselves to each new main window.
    void addWindowAttacher(std::function<void(TableBrowser&)> attach);

    void Event_Open();
    // The system's re-open request; returns whether it was handled.
    bool Event_HandleAppleEvent(const QString& eventClass, const QString& eventId, bool contextualClick = false);
    void Event_EnableMenuItems();
    // Beeps, and for the two kinds that have one, shows the message.
    void Event_UnhandledException(const std::exception& error);

    // The application timer, contimer: 100 ms, repeating, never stopped.
    QTimer* ctimer = nullptr;
    void contimer_Action();

    void _FileNew_Action();
    void _FileDontDing_Action();
    void _FileDisplayConnectionLog_Action();
    void _FileCheckfornewerversion_Action();
    void _HelpMySQLDocumentation_Action();

    // A second launch: the second process hands its request to the first through a
    // local socket in a folder that only this user can reach (reopenSocketPath()), and ends once
    // the first has answered. A socket that does not answer (left by a process that has gone, or
    // frozen) is no running copy: the launch then starts as the first and takes the socket over.
    bool listenForReopen();
    static bool sendReopen();
    // What a second launch's request does: a new main window, in front.
    void openWindowForLaunch();

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void _InitFileTypes();
    void _NewAppInstance();
    void _ApplicationAddMenuHandlers();
    void _MakeDefaultView();

    QLocalServer* reopenServer_ = nullptr;
    std::vector<std::function<void(TableBrowser&)>> attachers_;
};

// The long version text of the build, for example "2.1.0".
QString applicationVersionText();

} // namespace varo
