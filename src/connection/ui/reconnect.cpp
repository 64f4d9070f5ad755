// Bringing a main window's connection back: the "Active reconnect" command, the reconnect
// dialogue with a restarted tunnel, and the 30-second connection monitor.
#include "app/module1core.h"
#include "app/ui/resources.h"
#include "connection/connectionrules.h"
#include "connection/reconnecttimer.h"
#include "connection/shellclass.h"
#include "connection/sshoutput.h"
#include "connection/ui/connectionattach.h"
#include "connection/ui/hostkeyquestion.h"
#include "connection/ui/logwindow.h"
#include "controls/ui/toolbar1.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QPointer>

namespace varo {

namespace {

// The toolbar's connection indicator: green while the connection is up, red while it is down.
void setIndicator(TableBrowser& window, const QImage* picture) {
    if (!window.ToolItem5 || !picture || picture->isNull()) return;
    window.ToolItem5->setIcon(QIcon(QPixmap::fromImage(*picture)));
}

QStringList secretsOf(const TableBrowser& window) { return {window.SSH_Password, window.dbpassword}; }

void restartTunnel(TableBrowser& window) {
    ReConnectTimer* timer = window.ReconnectSSHTimer;
    timer->stop();
    // What the old ssh said last and nobody took goes to the log before that ssh ends.
    const QString left = window.SSHShell ? window.SSHShell->takeOutput() : QString();
    window.SSHShell.reset();
    const QString refusal = tunnelRefusal(window.dbshelluser, window.SSH_Host);
    if (!refusal.isEmpty()) {
        MsgBox(refusal);
        return;
    }
    const QString sshPort = QString::number(window.dbshellport);
    window.newshellstring =
        ShellClass::tunnelCommandLine(sshPort, window.SSH_Localport, window.dbshelluser, window.SSH_Host);
    logConnectionOutput(left, secretsOf(window));

    auto shell = std::make_unique<ShellClass>();
    QObject::connect(shell.get(), &ShellClass::caughtError, shell.get(), [](const QString& message) { MsgBox(message); });
    shell->mytimer = timer;
    const bool started = shell->start(
        QStringLiteral("ssh"),
        ShellClass::tunnelArguments(sshPort, window.SSH_Localport, window.dbshelluser, window.SSH_Host));
    const int code = shell->errorCode();
    window.SSHShell = std::move(shell);
    timer->pending.clear();
    timer->answering = false;
    timer->isTurnedOff = false;
    if (!started) {
        Beep();
        MsgBox(QStringLiteral("We have a shell error: ") + QString::number(code));
        return;
    }
    timer->stage = 1;
    timer->setSingleShot(false);
    timer->start(200);
}

void turnOff(TableBrowser& window) {
    window.ReconnectSSHTimer->stop();
    window.ReconnectSSHTimer->isTurnedOff = true;
    // What the remote side says from now on wakes no dialogue.
    if (window.SSHShell) window.SSHShell->mytimer = nullptr;
}

void converse(TableBrowser& window, ShellClass& shell) {
    ReConnectTimer* timer = window.ReconnectSSHTimer;
    const QString piece = shell.takeOutput();
    Module1::SSHresponse = false;
    logConnectionOutput(piece, secretsOf(window));
    if (shell.errorCode() != 0) {
        Beep();
        MsgBox(QStringLiteral("We have a shell error: ") + QString::number(shell.errorCode()));
        return;
    }
    timer->pending += piece;
    const SshOutput kind = classifySshOutput(timer->pending);
    if (kind == SshOutput::PasswordPrompt) {
        // In stage 2 this is the server refusing the password: it gets the same one again
        // rather than a connect that cannot work yet.
        shell.write(window.SSH_Password.toUtf8() + '\r');
        shell.havepassedthepassword = true;
        timer->pending.clear();
        Module1::SSHtext.clear();
        timer->stage = 2;
        return;
    }
    if (timer->stage == 1) {
        if (kind == SshOutput::HostKeyQuestion) {
            timer->answering = true;
            QPointer<ShellClass> tunnel(&shell);
            const QString question = timer->pending;
            askAboutHostKey(&window, question, timer, [timer, tunnel](bool accepted) {
                timer->answering = false;
                timer->pending.clear();
                Module1::SSHtext.clear();
                if (tunnel) tunnel->write(accepted ? QByteArrayLiteral("yes\r") : QByteArrayLiteral("no\r"));
            });
        }
        // Anything else before the password is ssh talking to itself.
        return;
    }
    if (timer->stage != 2) return;
    const QString said = timer->pending;
    timer->pending.clear();
    if (kind == SshOutput::AddressInUse || kind == SshOutput::AuthRefused) {
        // The local end is someone else's now, or the login is refused: a connect to that port
        // would reach whatever holds it.
        turnOff(window);
        Beep();
        MsgBox(shownSshOutput(said) + QLatin1Char('.'));
        return;
    }
    // The first other word after the password: the remote shell greets, the tunnel is up.
    MySQLCommunityServer& db = *checked(window.mysqldb);
    if (db.Connect()) {
        turnOff(window);
        window.netconnected = true;
        setIndicator(window, greenOval());
        MsgBox(QStringLiteral("Successfully reconnected to the database."));
        return;
    }
    MsgBox(db.ErrorMessage());
}

} // namespace

void _FileActivereconnect_Action(TableBrowser& window) {
    const bool overTunnel = window.connectedoverSSHtunnel && !window.dbShellhost.isEmpty();
    switch (reconnectPath(systemNetworkIsConnected(), window.dbhost, overTunnel, window.SSH_Host)) {
    case ReconnectPath::NoNetwork:
        MsgBox(QStringLiteral("We can't connect because we are not connected to the network."));
        return;
    case ReconnectPath::RestartTunnel:
        restartTunnel(window);
        return;
    case ReconnectPath::ReopenLocal: {
        // The connection object keeps the database the window is on now.
        MySQLCommunityServer& db = *checked(window.mysqldb);
        if (db.Connect()) {
            window.netconnected = true;
            MsgBox(QStringLiteral("We are connected to the database."));
        } else {
            MsgBox(QStringLiteral("Failed to reconnect to the database."));
        }
        return;
    }
    case ReconnectPath::ReopenRemote: {
        // The database the window is on now: a switch of database changes the connection's
        // database, not the one first chosen on the sheet.
        const QString database = window.mysqldb ? window.mysqldb->DatabaseName : window.dbname;
        window.netconnected = false;
        if (window.mysqldb) window.mysqldb->Close();
        setIndicator(window, redOval());
        ServerPtr db = MySQLCommunityServer::create();
        db->Host = window.dbhost;
        db->UserName = window.dbusername;
        db->Password = window.dbpassword;
        db->Port = window.dbport;
        db->DatabaseName = database;
        window.mysqldb = db;
        if (db->Connect()) {
            window.netconnected = true;
            setIndicator(window, greenOval());
            MsgBox(QStringLiteral("We are connected to the network"));
        } else {
            MsgBox(QStringLiteral("Failed to reconnect to the database."));
        }
        return;
    }
    }
}

void ReconnectSSHTimer_Action(TableBrowser& window) {
    ReConnectTimer* timer = window.ReconnectSSHTimer;
    // No run inside another (it may be showing a message), none while the user decides.
    if (timer->busy || timer->answering) return;
    ShellClass* shell = window.SSHShell.get();
    if (!shell || !shell->SSHresponse) return;
    QPointer<TableBrowser> alive(&window);
    timer->busy = true;
    converse(window, *shell);
    if (alive) timer->busy = false;
}

void Timer2_Action(TableBrowser& window) {
    const MonitorTick tick = monitorTick(bool(window.mysqldb), window.mysqldb ? window.mysqldb->Host : QString(),
                                         systemNetworkIsConnected(), window.netconnected,
                                         window.persistenttimercount);
    window.persistenttimercount = tick.count;
    if (tick.pollShell && window.SSHShell) window.SSHShell->Poll();
    switch (tick.action) {
    case MonitorTick::Action::None:
    case MonitorTick::Action::Count:
        return;
    case MonitorTick::Action::MarkDown:
        window.netconnected = false;
        window.mysqldb->Close();
        setIndicator(window, redOval());
        return;
    case MonitorTick::Action::Reopen:
        if (window.mysqldb->Connect()) {
            setIndicator(window, greenOval());
            window.netconnected = true;
        } else {
            window.netconnected = false;
            window.mysqldb->Close();
            setIndicator(window, redOval());
        }
        return;
    }
}

} // namespace varo
