#include "shell/application.h"

#include "app/filetypes.h"
#include "app/prefsmodule.h"
#include "app/reopensocket.h"
#include "app/ui/tablebrowsermenu.h"
#include "cellviewer/ui/tableviewereditor1.h"
#include "connection/connectionmodule.h"
#include "connection/ui/connectionattach.h"
#include "connection/ui/connectionsheet.h"
#include "content/ui/contentpage.h"
#include "content/ui/gridediting.h"
#include "customquery/querysecrets.h"
#include "customquery/ui/sqleditor.h"
#include "help/feedback.h"
#include "help/ui/aboutwindow.h"
#include "importexport/ui/dumpcommands.h"
#include "customquery/ui/queryrunner.h"
#include "mainwindow/ui/programprefshost.h"
#include "mainwindow/ui/tablebrowser.h"
#include "importexport/ui/delimitedexport.h"
#include "importexport/ui/importwizard.h"
#include "platform/errors.h"
#include "platform/secretstore.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/openlink.h"
#include "preferences/ui/preferenceswindow.h"
#include "records/ui/recordcommands.h"
#include "relationships/ui/relationshipspage.h"
#include "servertools/ui/databasecommands.h"
#include "structure/ui/structurepage.h"
#include "users/ui/userspage.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace varo {

namespace {
// The request a second launch sends, and the running program's answer. Only an answer counts:
// a socket that takes the request and says nothing is not a running copy of this program.
constexpr QByteArrayView kReopenRequest = "aevt rapp";
constexpr QByteArrayView kReopenAnswer = "ok";
} // namespace

QString applicationVersionText() { return QStringLiteral(VARO_VERSION); }

App::App(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("VaroMySQL"));
    setApplicationVersion(applicationVersionText());
    // This desktop has no menu bar of the program's own once its windows are gone, so a program
    // without a window could not be reached: it ends when its last main window closes, also
    // when that window closed itself for a cancelled connection. A window of its own (Preferences,
    // Help, the connection log) keeps it going; sheets and dialogs hung from a window do not.
    setQuitOnLastWindowClosed(true);
    addWindowAttacher([](TableBrowser& window) { ConnectionModule::attachWindow(window); });
    addWindowAttacher([](TableBrowser& window) { attachGridEditing(window); });
    addWindowAttacher([](TableBrowser& window) { attachContentPage(window); });
    addWindowAttacher([](TableBrowser& window) { attachStructurePage(window); });
    addWindowAttacher([](TableBrowser& window) { attachUsersPage(window); });
    addWindowAttacher([](TableBrowser& window) { attachServerTools(window); });
    addWindowAttacher([](TableBrowser& window) { attachCellViewer(window); });
    addWindowAttacher([](TableBrowser& window) { attachQueryEditor(window); });
    addWindowAttacher([](TableBrowser& window) { attachRecordCommands(window); });
    addWindowAttacher([](TableBrowser& window) { attachQueryRunner(window); });
    addWindowAttacher([](TableBrowser& window) { attachRelationships(window); });
    addWindowAttacher([](TableBrowser& window) { attachHelp(window); });
    addWindowAttacher([](TableBrowser& window) { attachDump(window); });
    addWindowAttacher([](TableBrowser& window) { attachDelimitedExport(window); });
    addWindowAttacher([](TableBrowser& window) { attachImportWizard(window); });
}

App::~App() = default;

void App::addWindowAttacher(std::function<void(TableBrowser&)> attach) { attachers_.push_back(std::move(attach)); }

void App::_Startup() {
    _InitFileTypes();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    Event_Open();
    _MakeDefaultView();
}

void App::_InitFileTypes() { FileTypes::_Initialize(); }

void App::_NewAppInstance() {
    TableBrowserMenu::instance();
}

void App::_ApplicationAddMenuHandlers() {
    TableBrowserMenu* menu = TableBrowserMenu::instance();
    menu->addAppHandler(QStringLiteral("FileCheckfornewerversion"), [this] { _FileCheckfornewerversion_Action(); });
    menu->addAppHandler(QStringLiteral("FileDontDing"), [this] { _FileDontDing_Action(); });
    menu->addAppHandler(QStringLiteral("HelpMySQLDocumentation"), [this] { _HelpMySQLDocumentation_Action(); });
    menu->addAppHandler(QStringLiteral("FileNew"), [this] { _FileNew_Action(); });
    menu->addAppHandler(QStringLiteral("FileDisplayConnectionLog"), [this] { _FileDisplayConnectionLog_Action(); });
    menu->addAppHandler(QStringLiteral("FilePreferences"), [] { showPreferences(); });
    addApplicationAboutCommand();
    addApplicationFeedbackCommands();
    menu->setAppEnableMenuItems([this] { Event_EnableMenuItems(); });
}

void App::_MakeDefaultView() { newWindow()->show(); }

TableBrowser* App::newWindow() {
    auto* window = new TableBrowser();
    for (const auto& attach : attachers_) attach(*window);
    window->Event_Open();
    return window;
}

void App::Event_Open() {
    guarded(QStringLiteral("openapp"), [this] {
        Prefsmodule.loadpreferences108(programPrefsHost());
        FeedbackModule = readFeedbackSettings(feedbackSettingsPath(), SecretStore::instance());
        // Versions before this one kept passwords of the user's statements in the file.
        if (hidePasswordsInStoredQueries(Prefsmodule.last20queries, Prefsmodule.customqueryfavs))
            Prefsmodule.savepreferences(programPrefsHost());
        ctimer = new QTimer(this);
        ctimer->setObjectName(QStringLiteral("contimer"));
        ctimer->setInterval(100);
        ctimer->setSingleShot(false);
        connect(ctimer, &QTimer::timeout, this, &App::contimer_Action);
        ctimer->start();
    });
}

void App::contimer_Action() {
    if (!ConnectionModule::needaconnection) return;
    ConnectionModule::needaconnection = false;
    // The sheet opens over the window without blocking this timer; a window that asks while the
    // one sheet is busy is served when that sheet has gone.
    if (auto* window = qobject_cast<TableBrowser*>(ConnectionModule::windowtoconnect.data()))
        ConnectionModule::createaconnection(window);
}

bool App::Event_HandleAppleEvent(const QString& eventClass, const QString& eventId, bool contextualClick) {
    if (eventClass.compare(QLatin1String("aevt"), Qt::CaseInsensitive) != 0 ||
        eventId.compare(QLatin1String("rapp"), Qt::CaseInsensitive) != 0)
        return false;
    if (contextualClick) return false;
    bool anyOpen = false;
    for (QWidget* w : topLevelWidgets())
        if (w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)) anyOpen = true;
    if (!anyOpen) newWindow()->show();
    return true;
}

void App::openWindowForLaunch() {
    // The program runs only while it has a window, so a launch that only brought the program
    // forward would seem to do nothing: it gets a window of its own, as New Window gives one.
    _FileNew_Action();
    if (TableBrowser* window = TableBrowser::all().isEmpty() ? nullptr : TableBrowser::all().last()) {
        window->raise();
        window->activateWindow();
    }
}

void App::Event_EnableMenuItems() {
    TableBrowserMenu* menu = TableBrowserMenu::instance();
    menu->setEnabled(QStringLiteral("HelpAboutVaroMySQL"), menu->isHandled(QStringLiteral("HelpAboutVaroMySQL")));
    menu->setTicked(QStringLiteral("FileDisplayConnectionLog"), Prefsmodule.DisplayConnectionLog);
}

void App::_FileNew_Action() {
    QRect screen = primaryScreen() ? primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    int left = screen.width() / 2 - 425;
    int top = screen.height() / 2 - 309;
    // Each main window standing exactly on the spot moves the spot on, in window-list order
    // (the order the windows were opened, so that windows cascade).
    const QList<TableBrowser*> windows = TableBrowser::all();
    for (TableBrowser* tb : windows) {
        if (!tb->isVisible()) continue;
        if (tb->x() == left && tb->y() == top) {
            left += 22;
            top += 22;
        }
    }
    TableBrowser* window = newWindow();
    window->move(left, top);
    window->show();
}

void App::_FileDontDing_Action() {
    TableBrowserMenu* menu = TableBrowserMenu::instance();
    if (menu->isTicked(QStringLiteral("FileDontDing"))) {
        menu->setTicked(QStringLiteral("FileDontDing"), false);
        Prefsmodule.dontding = false;
    } else {
        menu->setTicked(QStringLiteral("FileDontDing"), true);
        Prefsmodule.dontding = true;
    }
    Prefsmodule.savepreferences(programPrefsHost());
}

void App::_FileDisplayConnectionLog_Action() {
    Prefsmodule.DisplayConnectionLog = !Prefsmodule.DisplayConnectionLog;
    TableBrowserMenu::instance()->scheduleUpdate();
}

void App::_FileCheckfornewerversion_Action() { openLink(settings.newerVersionsUrl); }

void App::_HelpMySQLDocumentation_Action() { openLink(settings.mysqlDocumentationUrl, TableBrowserMenu::frontWindow()); }

bool App::listenForReopen() {
    const QString path = reopenSocketPath();
    if (path.isEmpty()) return false;  // no folder of the user's own: every launch stands alone
    delete reopenServer_;
    reopenServer_ = new QLocalServer(this);
    reopenServer_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!reopenServer_->listen(path)) {
        // Only called once sendReopen() found no copy that answers: the socket is left from a
        // process that has gone or does not answer, so this one takes its place.
        QLocalServer::removeServer(path);
        if (!reopenServer_->listen(path)) return false;
    }
    connect(reopenServer_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = reopenServer_->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                const QByteArray request = s->readAll().trimmed();
                if (request == kReopenRequest) {
                    // Answered first: the sender is waiting, and the new window may take a while.
                    s->write(kReopenAnswer.toByteArray() + '\n');
                    s->flush();
                    openWindowForLaunch();
                }
                s->disconnectFromServer();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

bool App::sendReopen() {
    const QString path = reopenSocketPath();
    if (path.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(500)) return false;
    socket.write(kReopenRequest.toByteArray() + '\n');
    if (!socket.waitForBytesWritten(500)) return false;
    QByteArray answer;
    QDeadlineTimer deadline(2000);
    while (!answer.contains('\n') && !deadline.hasExpired()) {
        if (!socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) break;
        answer += socket.readAll();
    }
    return answer.trimmed() == kReopenAnswer;
}

void App::Event_UnhandledException(const std::exception& error) {
    Beep();
    if (auto* e = dynamic_cast<const RuntimeError*>(&error)) {
        if (e->kind() == RuntimeError::Kind::NilObject) MsgBox(QStringLiteral("There has been a nil object exception"));
        else if (e->kind() == RuntimeError::Kind::OutOfBounds) MsgBox(QStringLiteral("There has been an Outof Bounds exception"));
    }
}

bool App::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        // A fault inside a paint handler would come back with every repaint: report it once.
        if (event->type() == QEvent::Paint) {
            static QSet<QString> reported;
            QString where;
            if (auto* e = dynamic_cast<const RuntimeError*>(&error))
                where = QString::fromUtf8(e->where().file_name()) + QLatin1Char(':') + QString::number(e->where().line());
            else
                where = QString::fromUtf8(error.what());
            if (reported.contains(where)) return true;
            reported.insert(where);
        }
        Event_UnhandledException(error);
        return true;
    }
}

} // namespace varo
