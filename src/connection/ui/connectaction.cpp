// The sheet's main button (Connect, Add, Update) and the SSH dialogue that a tunnel connect
// hands over to.
#include "connection/ui/connectionswindow.h"

#include "app/connectionfavorite.h"
#include "app/module1core.h"
#include "app/prefsmodule.h"
#include "connection/connectionrules.h"
#include "connection/shellclass.h"
#include "connection/sshoutput.h"
#include "connection/ui/logwindow.h"
#include "connection/ui/hostkeyquestion.h"
#include "mainwindow/ui/programprefshost.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "platform/mysqlserver.h"
#include "platform/ticks.h"
#include "platform/ui/messagebox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace varo {

namespace {
const QString kTunnelFailed = QStringLiteral("Unable to connect to server over Secure Shell Tunnel.");
// ssh is given this long, in ticks, to say its next word; a wait needs more than this to fail.
constexpr qint64 kSshWaitTicks = 600;
// The pause between the tunnel coming up and the connect through it.
constexpr int kTunnelSettleMs = 100;

} // namespace

// ---- The button ------------------------------------------------------------------------------

void connectionswindow::PushButton1_Action() {
    guarded(QStringLiteral("Connect Button"), [this] {
        const QString mode = PushButton1->text();
        if (mode == QLatin1String("Connect")) connectAction();
        else if (mode == QLatin1String("Add")) addAction();
        else if (mode == QLatin1String("Update")) updateAction();
    }, this);
}

void connectionswindow::connectAction() {
    ProgressWheel1->show();
    TableBrowser& window = *checked(parentwindow);
    const bool tunnel = !EditField7->text().isEmpty() && !EditField8->text().isEmpty() &&
                        !EditField9->text().isEmpty() && !EditField10->text().isEmpty();
    if (tunnel) beginTunnel(window);
    else connectDirect(window);
}

void connectionswindow::connectDirect(TableBrowser& window) {
    // Fields that cannot be what they claim to be are refused before anything changes.
    QString refusal = portRefusal(EditField4->text());
    if (refusal.isEmpty())
        refusal = connectRefusal(serverHost(EditField1->text()), leadingNumber(EditField4->text()), EditField2->text(),
                                 EditField3->text(), EditField5->text(), {});
    if (!refusal.isEmpty()) {
        ProgressWheel1->hide();
        MsgBox(refusal, this);
        return;
    }
    // A window connected directly has no tunnel: what an earlier attempt left of one goes now,
    // so nothing later takes this connection for a tunnel.
    window.SSHShell.reset();
    window.connectedoverSSHtunnel = false;
    window.dbShellhost.clear();
    window.SSH_Localport = 0;

    ServerPtr db = MySQLCommunityServer::create();
    window.mysqldb = db;
    const QString host = serverHost(EditField1->text());
    db->Host = host;
    window.dbhost = host;
    db->UserName = window.dbusername = EditField2->text();
    db->Password = window.dbpassword = EditField3->text();
    db->Port = window.dbport = leadingNumber(EditField4->text());
    db->DatabaseName = window.dbname = EditField5->text();

    if (db->Connect()) {
        window.mysqlcurrentuser = EditField2->text() + QLatin1Char('@') + EditField1->text();
        window.loaddatabases();
        Module1::modalresponse = true;
        SSHTimer->stop();
        window.update();
        accept();
        return;
    }
    // Nothing is under way any more: the sheet waits for the user.
    ProgressWheel1->hide();
    MsgBox(db->ErrorMessage(), this);
}

void connectionswindow::beginTunnel(TableBrowser& window) {
    const QString refusal = tunnelRefusal(EditField8->text(), EditField7->text());
    if (!refusal.isEmpty()) {
        ProgressWheel1->hide();
        MsgBox(refusal, this);
        return;
    }
    // Every window that holds a connection holds its tunnel's local port (0 when direct).
    QList<int> held;
    for (TableBrowser* other : TableBrowser::all())
        if (other->mysqldb) held.append(other->SSH_Localport);
    tunnelport = firstFreeTunnelPort(held);
    startTunnel(window);
}

void connectionswindow::startTunnel(TableBrowser& window) {
    const QString sshPort = EditField10->text();
    const QString sshUser = EditField8->text();
    const QString sshHost = EditField7->text();
    newshellstring = ShellClass::tunnelCommandLine(sshPort, tunnelport, sshUser, sshHost);
    window.dbShellhost = sshHost;
    window.dbshellport = leadingNumber(sshPort);
    window.dbshelluser = sshUser;
    window.SSH_Password = EditField9->text();

    // The ssh of an earlier attempt ends before the new one starts, so no tunnel of this window
    // is left behind and its port is free again.
    window.SSHShell.reset();
    auto shell = std::make_unique<ShellClass>();
    QObject::connect(shell.get(), &ShellClass::caughtError, shell.get(), [](const QString& message) { MsgBox(message); });
    shell->mytimer = SSHTimer;
    stopWait();
    pending_.clear();
    endReported_ = false;
    expecting_ = true;
    const bool started =
        shell->start(QStringLiteral("ssh"), ShellClass::tunnelArguments(sshPort, tunnelport, sshUser, sshHost));
    const QString why = shell->errorText();
    window.SSHShell = std::move(shell);
    window.update();
    if (!started) {
        giveUp();
        Beep();
        MsgBox(why + QLatin1Char('.'), this);
        return;
    }
    SSHTimer->start();
}

void connectionswindow::addAction() {
    ProgressWheel1->show();
    newshellstring = favoriteFromFields(EditField1->text());
    Prefsmodule.connections.append(newshellstring);
    Prefsmodule.savepreferences(programPrefsHost());
    if (preferencesLoadcontrols) preferencesLoadcontrols();
    accept();
}

void connectionswindow::updateAction() {
    ProgressWheel1->show();
    // Row r of the Preferences list shows element r + 1; element 0 is no favourite.
    const int row = preferencesSelectedRow ? preferencesSelectedRow() : -1;
    if (row < 0) throw OutOfBoundsException("no favourite chosen to update");
    const qsizetype index = qsizetype(row) + 1;
    checkIndex(index, Prefsmodule.connections.size());
    newshellstring = favoriteFromFields(EditField6->text());
    Prefsmodule.connections[index] = newshellstring;
    if (preferencesLoadcontrols) preferencesLoadcontrols();
    accept();
}

// ---- The SSH dialogue ------------------------------------------------------------------------
//
// Each run takes what the window's own shell has written since the last run and answers it. The
// runs are driven by events: the shell restarts SSHTimer 200 ms after each piece of output (and
// when ssh ends), and a separate limit timer ends a wait in which ssh says nothing. Nothing
// sleeps and nothing loops, so the windows keep painting while ssh thinks.

void connectionswindow::SSHTimer_Action() {
    // A run never starts inside another (one may be showing a message) or while the user is
    // deciding on a host key: it comes once that is over.
    if (busy_ || answering_) {
        resume_ = true;
        return;
    }
    QPointer<connectionswindow> self(this);
    busy_ = true;
    guarded(QStringLiteral("SSHTimer Action"), [this] { converse(); }, this);
    if (!self) return;
    busy_ = false;
    if (resume_ && !answering_) {
        resume_ = false;
        SSHTimer->start();
    }
}

void connectionswindow::converse() {
    TableBrowser& window = *checked(parentwindow);
    ShellClass* shell = window.SSHShell.get();
    // Once the connect through this tunnel has been tried, what the remote side says is its own.
    if (!shell || shell->wentfortheconnect) return;
    if (!shell->SSHresponse) {
        if (!expecting_) return;
        if (!shell->isRunning()) {
            reportEnd(pending_);
            return;
        }
        if (!waitLimit_->isActive()) startWait();
        return;
    }
    stopWait();
    const QString piece = shell->takeOutput();
    Module1::SSHresponse = false;
    logConnectionOutput(piece, {EditField9->text(), EditField3->text()});
    pending_ += piece;
    decide(window, *shell);
}

void connectionswindow::decide(TableBrowser& window, ShellClass& shell) {
    switch (classifySshOutput(pending_)) {
    case SshOutput::HostKeyQuestion:
        askAboutHostKey(shell);
        return;
    case SshOutput::PasswordPrompt:
        // Asked again after a refusal, it gets the same password again.
        shell.havepassedthepassword = true;
        shell.write(EditField9->text().toUtf8() + '\r');
        pending_.clear();
        Module1::SSHtext.clear();
        startWait();
        return;
    case SshOutput::AddressInUse:
        ++tunnelport;
        startTunnel(window);
        return;
    case SshOutput::AuthRefused:
        reportEnd(pending_);
        return;
    case SshOutput::Other:
        break;
    }
    shell.Poll();  // notices now whether ssh has ended
    if (!shell.isRunning() || shell.errorCode() != 0) {
        reportEnd(pending_);
        return;
    }
    if (shell.havepassedthepassword) {
        // ssh runs without a remote command: after the login the remote shell greets, and by
        // then the forwarding is listening.
        shell.wentfortheconnect = true;
        expecting_ = false;
        pending_.clear();
        Module1::SSHtext.clear();
        QPointer<ShellClass> tunnel(&shell);
        QTimer::singleShot(kTunnelSettleMs, this, [this, tunnel] {
            guarded(QStringLiteral("SSHTimer Action"), [this, tunnel] {
                // A newer Connect may have replaced this tunnel meanwhile.
                if (!tunnel || !parentwindow || parentwindow->SSHShell.get() != tunnel.data()) return;
                openThroughTunnel(*parentwindow);
            }, this);
        });
        return;
    }
    // A banner or a warning before the login: ssh goes on, and will ask or end.
    startWait();
}

void connectionswindow::openThroughTunnel(TableBrowser& window) {
    ServerPtr db = MySQLCommunityServer::create();
    window.mysqldb = db;
    db->Host = QStringLiteral("127.0.0.1");
    db->UserName = EditField2->text();
    db->Password = EditField3->text();
    db->Port = tunnelport;
    db->DatabaseName = EditField5->text();
    window.dbhost = db->Host;
    window.SSH_Host = EditField7->text();
    window.dbusername = db->UserName;
    window.dbpassword = db->Password;
    window.dbport = tunnelport;
    window.SSH_Localport = tunnelport;
    window.dbname = db->DatabaseName;
    if (db->Connect()) {
        window.mysqlcurrentuser = EditField2->text() + QLatin1Char('@') + EditField7->text();
        window.connectedoverSSHtunnel = true;
        Module1::modalresponse = true;
        accept();
        return;
    }
    ProgressWheel1->hide();
    MsgBox(db->ErrorMessage(), this);
}

void connectionswindow::askAboutHostKey(ShellClass& shell) {
    answering_ = true;
    stopWait();  // the user's time to decide is not ssh's
    QPointer<ShellClass> tunnel(&shell);
    varo::askAboutHostKey(parentwindow.data(), pending_, this, [this, tunnel](bool accepted) {
        answering_ = false;
        pending_.clear();
        Module1::SSHtext.clear();
        if (!tunnel) return;
        tunnel->write(accepted ? QByteArrayLiteral("yes\r") : QByteArrayLiteral("no\r"));
        resume_ = false;
        if (tunnel->SSHresponse) SSHTimer->start();
        else startWait();
    });
}

void connectionswindow::reportEnd(const QString& text) {
    stopWait();
    expecting_ = false;
    ProgressWheel1->hide();
    const QString shown = shownSshOutput(text);
    pending_.clear();
    Module1::SSHtext.clear();
    if (endReported_) return;
    endReported_ = true;
    Beep();
    MsgBox(shown.isEmpty() ? kTunnelFailed : shown + QLatin1Char('.'), this);
}

void connectionswindow::startWait() {
    waitStart_ = Ticks();
    // One tick past the limit, so that a wait of exactly the limit does not yet count.
    waitLimit_->start(int((kSshWaitTicks + 1) * 1000 / 60));
}

void connectionswindow::stopWait() { waitLimit_->stop(); }

void connectionswindow::waitExpired() {
    const qint64 waited = Ticks() - waitStart_;
    if (waited <= kSshWaitTicks) {
        waitLimit_->start(int((kSshWaitTicks + 1 - waited) * 1000 / 60) + 1);
        return;
    }
    // Output that came just now still wins over the limit.
    if (parentwindow && parentwindow->SSHShell && parentwindow->SSHShell->SSHresponse) return;
    giveUp();
    MsgBox(kTunnelFailed, this);
}

void connectionswindow::giveUp() {
    SSHTimer->stop();
    stopWait();
    expecting_ = false;
    ProgressWheel1->hide();
    // The attempt is over: its ssh ends too, so no half-made tunnel lingers.
    if (parentwindow) parentwindow->SSHShell.reset();
}

} // namespace varo
