#include "platform/shell.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace varo {
namespace {

constexpr int notStartedCode = 127;  // what a shell reports for a command it cannot run
constexpr int termGraceMs = 500;     // time a process gets to end after SIGTERM
constexpr int reapIntervalMs = 50;

int statusCode(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return notStartedCode;
}

void sleepMs(int ms) {
    timespec t{0, ms * 1'000'000L};
    while (nanosleep(&t, &t) == -1 && errno == EINTR) {
    }
}

// Runs in the child between fork and exec: only async-signal-safe calls from here on.
[[noreturn]] void execChild(char* const argv[], int errorPipe) {
    // No echo: what the program writes to the terminal is its own, never our answers (and never
    // a password). LF stays LF, the platform's line end.
    termios t;
    if (tcgetattr(STDIN_FILENO, &t) == 0) {
        t.c_lflag &= ~(ECHO | ECHONL);
        t.c_oflag &= ~ONLCR;
        tcsetattr(STDIN_FILENO, TCSANOW, &t);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // An ignored signal stays ignored across exec: the program's own (SIGPIPE, SIGXFSZ) are not
    // the child's.
    for (int sig : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, SIGXFSZ})
        signal(sig, SIG_DFL);
#ifdef CLOSE_RANGE_CLOEXEC
    // The program's own files and sockets (a server connection) are none of the child's business.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
    execvp(argv[0], argv);
    const int error = errno;
    [[maybe_unused]] ssize_t n = ::write(errorPipe, &error, sizeof error);
    _exit(notStartedCode);
}

} // namespace

Shell::Shell(QObject* parent) : QObject(parent) {}

Shell::~Shell() { close(); }

bool Shell::start(const QString& program, const QStringList& arguments) {
    if (running_) {
        errorText_ = QStringLiteral("a process is already running");
        return false;
    }
    release();
    exitCode_ = 0;
    errorText_.clear();
    buffer_.clear();
    eof_ = false;
    pid_ = -1;
    if (program.isEmpty()) {
        exitCode_ = notStartedCode;
        errorText_ = QStringLiteral("no program given");
        return false;
    }

    // Everything the child needs is made before the fork: it may not allocate afterwards.
    std::vector<QByteArray> storage;
    storage.reserve(arguments.size() + 1);
    storage.push_back(QFile::encodeName(program));
    for (const QString& a : arguments)
        storage.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    // Tells the parent why exec failed; closes unread on a successful exec.
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        exitCode_ = notStartedCode;
        errorText_ = QString::fromLocal8Bit(strerror(errno));
        return false;
    }

    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        ::close(errorPipe[0]);
        execChild(argv.data(), errorPipe[1]);
    }
    ::close(errorPipe[1]);
    if (pid < 0) {
        const int error = errno;
        ::close(errorPipe[0]);
        exitCode_ = notStartedCode;
        errorText_ = QString::fromLocal8Bit(strerror(error));
        return false;
    }

    int execError = 0;
    ssize_t n;
    while ((n = ::read(errorPipe[0], &execError, sizeof execError)) == -1 && errno == EINTR) {
    }
    ::close(errorPipe[0]);
    if (n == sizeof execError) {
        int status = 0;
        while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
        }
        ::close(master);
        exitCode_ = notStartedCode;
        errorText_ = program + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(execError));
        return false;
    }

    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    master_ = master;
    pid_ = pid;
    running_ = true;

    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &Shell::onReadable);
    // A child that hands its terminal to a background process never closes it; its end is
    // noticed here, not by the end of the output.
    reaper_ = new QTimer(this);
    reaper_->setInterval(reapIntervalMs);
    connect(reaper_, &QTimer::timeout, this, &Shell::checkExit);
    reaper_->start();
    return true;
}

bool Shell::drain() {
    if (master_ < 0 || eof_)
        return false;
    bool got = false;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n > 0) {
            buffer_.append(chunk, n);
            got = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // 0 or EIO: every holder of the terminal's other side has closed it.
        eof_ = true;
        if (notifier_)
            notifier_->setEnabled(false);
        break;
    }
    return got;
}

void Shell::onReadable() {
    const bool got = drain();
    QPointer<Shell> self(this);
    if (got)
        emit dataAvailable();
    if (self && eof_)
        checkExit();
}

QByteArray Shell::readAll() {
    drain();
    return std::exchange(buffer_, QByteArray());
}

bool Shell::write(const QByteArray& data) {
    if (!running_ || master_ < 0)
        return false;
    const char* at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(master_, at, static_cast<size_t>(left));
        if (n > 0) {
            at += n;
            left -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The terminal's input queue is full: the process is not reading. Give it a moment.
            pollfd p{master_, POLLOUT, 0};
            if (::poll(&p, 1, 1000) > 0 && (p.revents & POLLOUT))
                continue;
        }
        return false;
    }
    return true;
}

void Shell::Poll() {
    QPointer<Shell> self(this);
    if (drain())
        emit dataAvailable();
    if (self)
        checkExit();
}

void Shell::checkExit() {
    if (!running_)
        return;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0 || (r < 0 && errno == EINTR))
        return;
    running_ = false;
    exitCode_ = r == pid_ ? statusCode(status) : notStartedCode;
    if (reaper_)
        reaper_->stop();
    // What it wrote last is still in the terminal: it comes before the end.
    QPointer<Shell> self(this);
    if (drain())
        emit dataAvailable();
    if (!self)
        return;
    release();
    emit completed(exitCode_);
}

void Shell::close() {
    if (running_) {
        // The child leads its own process group (it is a session leader): end all of it.
        ::kill(-pid_, SIGTERM);
        ::kill(pid_, SIGTERM);
        // Wait without reaping, so that the pid, and with it the group's id, cannot be reused
        // before the group gets its SIGKILL below.
        siginfo_t info{};
        for (int waited = 0; waited < termGraceMs; waited += 10) {
            info.si_pid = 0;
            if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0
                && info.si_pid == pid_)
                break;
            sleepMs(10);
        }
        ::kill(-pid_, SIGKILL);  // whatever of the group is left: a hung child, its own children
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) == -1 && errno == EINTR) {
        }
        running_ = false;
        exitCode_ = statusCode(status);
    }
    release();
}

void Shell::release() {
    // Either may be the sender of the slot that got here: delete them once it has returned.
    if (notifier_) {
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (reaper_) {
        reaper_->stop();
        reaper_->deleteLater();
        reaper_ = nullptr;
    }
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

} // namespace varo
