// The SSH tunnel for real: a private sshd on a loopback port with its own host key and a login
// banner that talks about passwords, a local account that logs in with a password, and the
// sandbox server reached at port 3306 of the SSH server's side. The sheet drives the system's
// ssh through the host-key question and the password prompt, and the window reads a table
// through the tunnel's local port; then the tunnel is dropped and "Active reconnect" restarts it.
#include "sheetdriver.h"

#include "connection/reconnecttimer.h"
#include "connection/shellclass.h"
#include "connection/ui/connectionattach.h"
#include "connection/ui/logwindow.h"
#include "controls/ui/toolbar1.h"
#include "platform/secretstore.h"
#include "support/sandbox.h"
#include "support/waits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QUuid>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace varo;
using namespace varo::test;

namespace {

const QString kAccount = QStringLiteral("varo-ssh-test");

// A listening TCP socket on 127.0.0.1 (port 0: any free port). It accepts nothing by itself.
int listenOn(int port, int backlog = 16) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, backlog) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int portOf(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

bool portAnswers(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// Forwards 127.0.0.1:3306, where the tunnel ends on the SSH server's side, to the sandbox.
class Relay {
public:
    bool start(int listenPort, int targetPort) {
        target_ = targetPort;
        listener_ = listenOn(listenPort);
        if (listener_ < 0) return false;
        thread_ = std::thread([this] { run(); });
        return true;
    }
    ~Relay() {
        stop_ = true;
        if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        for (std::thread& t : pipes_) t.join();
        if (listener_ >= 0) ::close(listener_);
    }

private:
    void run() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(quint16(target_));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            pipes_.emplace_back([this, client, server] { pipe(client, server); });
        }
    }
    void pipe(int a, int b) {
        char buffer[16384];
        pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
        while (!stop_) {
            if (::poll(p, 2, 100) <= 0) continue;
            bool done = false;
            for (int i = 0; i < 2 && !done; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::read(p[i].fd, buffer, sizeof buffer);
                if (n <= 0 || ::write(p[1 - i].fd, buffer, size_t(n)) != n) done = true;
            }
            if (done) break;
        }
        ::close(a);
        ::close(b);
    }

    int listener_ = -1;
    int target_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<std::thread> pipes_;
};

bool run(const QString& program, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000)) return false;
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class SshTunnelTest : public QObject {
    Q_OBJECT
    TempHome home;
    Shown shown;
    SandboxSettings sandbox;
    std::unique_ptr<ScratchDatabase> scratch;
    QString dir;
    QString password;
    int sshPort = 0;
    QProcess sshd;
    Relay relay;

    QString knownHosts() const { return dir + "/known_hosts"; }

    void fillTunnel(connectionswindow* sheet, const QString& sshPassword) {
        fill(sheet->EditField1, "db.internal");  // plays no part in a tunnel
        fill(sheet->EditField2, sandbox.user);
        fill(sheet->EditField3, sandbox.password);
        fill(sheet->EditField4, "3307");
        fill(sheet->EditField5, scratch->name());
        fill(sheet->EditField7, "127.0.0.1");
        fill(sheet->EditField8, kAccount);
        fill(sheet->EditField9, sshPassword);
        fill(sheet->EditField10, QString::number(sshPort));
    }
    QString selectOne(TableBrowser& w, const QString& sql) {
        Outcome o = w.mysqldb->SQLSelect(sql);
        if (!o.ok || !o.records || o.records->RecordCount() < 1) return "<failed: " + o.errorText + ">";
        o.records->MoveFirst();
        return o.records->IdxField(1).StringValue();
    }
    // Whether the connection sheet, if there still is one, has a timer running (the wait for ssh's
    // output among them).
    static bool sheetTimerRuns() {
        connectionswindow* sheet = connectionswindow::existing();
        if (!sheet) return false;
        for (const QTimer* t : sheet->findChildren<QTimer*>())
            if (t->isActive()) return true;
        return false;
    }

    // Connects a new window through the tunnel, accepting the host key when it is asked.
    TableBrowser* tunnelWindow() {
        TableBrowser* w = nullptr;
        connectionswindow* sheet = windowWithSheet(w);
        fillTunnel(sheet, password);
        sheet->PushButton1->click();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60000 && !(w->windowopen && w->netconnected)) {
            if (GeneralApprovalModal* d = shownApproval()) d->PushButton1()->click();
            if (!shown.messages.isEmpty()) break;
            QTest::qWait(50);
        }
        return w->windowopen && w->netconnected ? w : nullptr;
    }

    // The account, port 3306 and the tunnel's local ports belong to the whole machine: another
    // run of this test (from another build folder) waits until this one is over.
    bool lockTheMachine() {
        const int fd = ::open("/tmp/varo-ssh-tunnel-test.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        QElapsedTimer waited;
        waited.start();
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (waited.elapsed() > 200000) return false;
            QTest::qSleep(200);
        }
        return true;  // held until the process ends
    }

private slots:
    void initTestCase() {
        if (::geteuid() != 0)
            QFAIL("the SSH tunnel test creates a local account for its sshd and must run as root");
        QVERIFY2(lockTheMachine(), "another run of the SSH tunnel test holds the machine for too long");
        try {
            sandbox = SandboxSettings::fromEnvironment();
            scratch = std::make_unique<ScratchDatabase>();
            scratch->exec("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20))");
            scratch->exec("INSERT INTO t VALUES (1, 'through the tunnel')");
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QVERIFY2(QFile::exists("/usr/sbin/sshd"), "no /usr/sbin/sshd: run scripts/setup (openssh-server)");
        SecretStore::replace(makeMemorySecretStore());
        shown.install();
        dir = home.path();

        // The account the tunnel logs in as, with a fresh password for this run.
        if (!run("id", {kAccount}))
            QVERIFY2(run("useradd", {"--create-home", "--shell", "/bin/sh", kAccount}), "useradd failed");
        password = "pw-" + QUuid::createUuid().toString(QUuid::Id128).left(16);
        QVERIFY2(run("chpasswd", {}, (kAccount + ":" + password + "\n").toUtf8()), "chpasswd failed");

        // sshd with its own host key, configuration and banner, on a free loopback port.
        QVERIFY(run("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", dir + "/hostkey"}));
        QDir().mkpath("/run/sshd");
        QFile banner(dir + "/banner");
        QVERIFY(banner.open(QIODevice::WriteOnly));
        banner.write("Authorized use only. Your password is checked and every login is logged.\n");
        banner.close();
        const int probe = listenOn(0);
        sshPort = portOf(probe);
        ::close(probe);
        QFile config(dir + "/sshd_config");
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2/hostkey\nPidFile %2/sshd.pid\n"
                                    "PasswordAuthentication yes\nKbdInteractiveAuthentication no\nUsePAM no\n"
                                    "StrictModes no\nAllowTcpForwarding yes\nPermitRootLogin no\n"
                                    "AuthorizedKeysFile none\nPrintMotd no\nBanner %2/banner\nAllowUsers %3\n")
                         .arg(sshPort)
                         .arg(dir, kAccount)
                         .toUtf8());
        config.close();
        // sshd ends with this process however it ends (a crash, a kill, a time-out of ctest),
        // not only through cleanupTestCase.
        const pid_t self = ::getpid();
        sshd.setChildProcessModifier([self] {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != self) ::_exit(1);  // the test had already gone
        });
        sshd.start("/usr/sbin/sshd", {"-D", "-e", "-f", dir + "/sshd_config"});
        QVERIFY(sshd.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(portAnswers(sshPort), 30000);

        // The tunnel forwards to port 3306 of the server's side; the sandbox listens elsewhere.
        if (sandbox.port != 3306)
            QVERIFY2(relay.start(3306, sandbox.port),
                     "port 3306 of 127.0.0.1 is taken: the tunnel test needs it to reach the sandbox");

        // OpenSSH finds its known_hosts through the account's home in the password file, not
        // $HOME, so the ssh the program finds on the PATH keeps its files in the test's folder.
        QDir().mkpath(dir + "/bin");
        QFile wrapper(dir + "/bin/ssh");
        QVERIFY(wrapper.open(QIODevice::WriteOnly));
        wrapper.write(QStringLiteral("#!/bin/sh\nexec /usr/bin/ssh -F /dev/null -o UserKnownHostsFile=%1 "
                                     "-o GlobalKnownHostsFile=/dev/null -o PubkeyAuthentication=no "
                                     "-o IdentityAgent=none \"$@\"\n")
                          .arg(knownHosts())
                          .toUtf8());
        wrapper.close();
        wrapper.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", (dir + "/bin:").toUtf8() + qgetenv("PATH"));
    }
    void init() {
        resetConnectionSettings();
        shown.clear();
        shown.install();
    }
    void cleanup() { closeEverything(); }
    void cleanupTestCase() {
        closeEverything();
        if (sshd.state() != QProcess::NotRunning) {
            sshd.terminate();
            sshd.waitForFinished(3000);
        }
        run("passwd", {"-l", kAccount});
        scratch.reset();
    }

    void refusingTheHostKeyEndsTheAttempt() {
        QFile::remove(knownHosts());
        TableBrowser* w = nullptr;
        connectionswindow* sheet = windowWithSheet(w);
        fillTunnel(sheet, password);
        sheet->PushButton1->click();
        QVERIFY(sheet->ProgressWheel1->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(shownApproval(), 30000);
        GeneralApprovalModal* question = shownApproval();
        QVERIFY2(question->StaticText1()->text().contains("fingerprint"), qPrintable(question->StaticText1()->text()));
        question->PushButton2()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!shown.messages.isEmpty(), 30000);
        QVERIFY2(shown.messages[0].contains("Host key verification failed"), qPrintable(shown.all()));
        QVERIFY(shown.messages[0].endsWith("."));
        QVERIFY(sheet->isVisible());
        QVERIFY(!sheet->ProgressWheel1->isVisible());
        QVERIFY(!w->netconnected);
        QVERIFY(!QFile::exists(knownHosts()) || QFile(knownHosts()).size() == 0);
    }

    void tunnelConnectsAndReadsThroughItsLocalPort() {
        QFile::remove(knownHosts());
        Prefsmodule.DisplayConnectionLog = true;
        TableBrowser* w = nullptr;
        connectionswindow* sheet = windowWithSheet(w);
        fillTunnel(sheet, password);
        sheet->PushButton1->click();
        QCOMPARE(sheet->tunnelport, 3307);
        QCOMPARE(sheet->newshellstring,
                 QStringLiteral("ssh -p %1 -L 3307:localhost:3306 %2@127.0.0.1").arg(sshPort).arg(kAccount));
        QVERIFY(w->SSHShell && w->SSHShell->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(shownApproval(), 30000);
        shownApproval()->PushButton1()->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->windowopen && w->netconnected, 30000);
        QCOMPARE(shown.all(), QString());
        QVERIFY(QFile(knownHosts()).size() > 0);

        QCOMPARE(w->mysqldb->Host, QString("127.0.0.1"));
        QCOMPARE(w->mysqldb->Port, 3307);
        QCOMPARE(w->SSH_Localport, 3307);
        QCOMPARE(w->dbhost, QString("127.0.0.1"));
        QCOMPARE(w->SSH_Host, QString("127.0.0.1"));
        QCOMPARE(w->dbShellhost, QString("127.0.0.1"));
        QCOMPARE(w->dbshellport, sshPort);
        QVERIFY(w->connectedoverSSHtunnel);
        QCOMPARE(w->ToolItem5->text(), QString("SSH Connected"));
        QCOMPARE(selectOne(*w, "SELECT v FROM t WHERE id = 1"), QString("through the tunnel"));

        // The log shows the conversation, the banner included, and no password.
        const QString log = LogWindow::existing()->TextArea1()->toPlainText();
        QVERIFY2(log.contains("every login is logged"), qPrintable(log));
        QVERIFY(log.contains("fingerprint"));
        QVERIFY(!log.contains(password));
        QVERIFY(!log.contains(sandbox.password));

        // Success stays success: no wait for more output is left to run out afterwards (one that
        // was would end within its ten seconds, with the failure message).
        QTRY_VERIFY_WITH_TIMEOUT(!sheetTimerRuns(), test::kPatienceMs);
        test::handlePendingEvents();
        QCOMPARE(shown.all(), QString());
        QVERIFY(w->mysqldb->isConnected());

        // The tunnel drops; "Active reconnect" starts a new ssh on the same local port and
        // connects the window's connection through it again.
        const pid_t old = w->SSHShell->processId();
        ::kill(old, SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(!portAnswers(3307), 30000);
        QVERIFY(!w->mysqldb->run(QStringLiteral("SELECT 1")).ok);
        w->runMenuHandler("FileActivereconnect");
        QVERIFY(w->SSHShell && w->SSHShell->processId() != old);
        QCOMPARE(w->ReconnectSSHTimer->stage, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!shown.messages.isEmpty(), 30000);
        QCOMPARE(shown.messages, QStringList{"Successfully reconnected to the database."});
        QVERIFY(!w->ReconnectSSHTimer->isActive());
        QCOMPARE(w->ReconnectSSHTimer->stage, 2);
        QCOMPARE(selectOne(*w, "SELECT v FROM t WHERE id = 1"), QString("through the tunnel"));

        // Closing the window ends its ssh: no tunnel is left behind.
        const pid_t current = w->SSHShell->processId();
        w->close();
        settle();
        QVERIFY(::kill(current, 0) != 0);
        QVERIFY(!portAnswers(3307));
    }

    void aBusyLocalPortMovesTheTunnelOn() {
        const int squatter = listenOn(3307);
        QVERIFY2(squatter >= 0, "cannot hold 127.0.0.1:3307 for the test");
        Prefsmodule.DisplayConnectionLog = true;
        TableBrowser* w = tunnelWindow();
        ::close(squatter);
        QVERIFY2(w, qPrintable(shown.all()));
        QVERIFY(LogWindow::existing()->TextArea1()->toPlainText().contains("Address already in use"));
        QCOMPARE(w->mysqldb->Port, 3308);
        QCOMPARE(w->SSH_Localport, 3308);
        QCOMPARE(selectOne(*w, "SELECT v FROM t WHERE id = 1"), QString("through the tunnel"));
        // A second window's tunnel takes the next port that no window holds.
        TableBrowser* second = nullptr;
        connectionswindow* sheet = windowWithSheet(second);
        fillTunnel(sheet, password);
        sheet->PushButton1->click();
        QCOMPARE(sheet->tunnelport, 3307);
        sheet->reject();
    }

    void aWrongPasswordIsRefused() {
        TableBrowser* w = nullptr;
        connectionswindow* sheet = windowWithSheet(w);
        fillTunnel(sheet, "not the password");
        sheet->PushButton1->click();
        QTRY_VERIFY_WITH_TIMEOUT(!shown.messages.isEmpty() || shownApproval(), 30000);
        if (GeneralApprovalModal* d = shownApproval()) d->PushButton1()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!shown.messages.isEmpty(), 30000);
        QVERIFY2(shown.messages[0].contains("Permission denied"), qPrintable(shown.all()));
        QVERIFY(sheet->isVisible());
        QVERIFY(!w->netconnected);
    }

    // A server that never says a word: the wait ends after ten seconds, the windows painting
    // all the while, and the attempt's ssh ends with it.
    void aSilentServerTimesOutWithoutFreezingTheWindow() {
        const int silent = listenOn(0);
        QVERIFY(silent >= 0);
        TableBrowser* w = nullptr;
        connectionswindow* sheet = windowWithSheet(w);
        fillTunnel(sheet, password);
        fill(sheet->EditField10, QString::number(portOf(silent)));
        int beats = 0;
        QTimer heartbeat;
        connect(&heartbeat, &QTimer::timeout, [&] { ++beats; });
        heartbeat.start(100);
        QElapsedTimer clock;
        clock.start();
        sheet->PushButton1->click();
        QTRY_VERIFY_WITH_TIMEOUT(!shown.messages.isEmpty(), 30000);
        const qint64 waited = clock.elapsed();
        ::close(silent);
        QCOMPARE(shown.messages, QStringList{"Unable to connect to server over Secure Shell Tunnel."});
        QVERIFY2(waited > 10000, qPrintable(QString::number(waited)));
        // A window frozen for the wait would have served the heartbeat once, after it.
        QVERIFY2(beats > 10, qPrintable(QString::number(beats)));
        QVERIFY(!w->SSHShell);
        QVERIFY(sheet->isVisible());
        QVERIFY(!sheet->ProgressWheel1->isVisible());
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    SshTunnelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qtest_sshtunnel.moc"
