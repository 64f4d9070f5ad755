#include "platform/filewriter.h"
#include "platform/shell.h"

#include "support/coreapp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <memory>

using namespace varo;

namespace {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { varo::test::coreApp(); }

    // Gathers the output as the shell reports it, the way its owner does.
    struct Output {
        explicit Output(Shell& shell) : shell(shell) {
            QObject::connect(&shell, &Shell::dataAvailable, [this] {
                ++reports;
                text += this->shell.readAll();
            });
        }
        // Runs the event loop until the output holds what (or ms have passed).
        bool waitFor(const QByteArray& what, int ms = 30000) {
            QElapsedTimer clock;
            clock.start();
            while (!text.contains(what) && clock.elapsed() < ms)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
            return text.contains(what);
        }
        Shell& shell;
        QByteArray text;
        int reports = 0;
    };

    // Alive and not merely a zombie waiting for a parent that does not reap.
    static bool alive(pid_t pid) {
        if (::kill(pid, 0) != 0)
            return false;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        return close < 0 || line.mid(close + 2, 1) != "Z";
    }

    static bool goneWithin(pid_t pid, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (alive(pid)) {
            if (clock.elapsed() > ms)
                return false;
            QThread::msleep(10);
        }
        return true;
    }
};

} // namespace

TEST_F(ShellTest, APromptOnTheTerminalIsReadAndAnswered) {
    Shell shell;
    Output out(shell);
    QSignalSpy done(&shell, &Shell::completed);
    ASSERT_TRUE(shell.start("/bin/sh", {"-c", R"(printf "Password: "; read x; echo got:$x)"}));
    EXPECT_TRUE(shell.isRunning());
    EXPECT_EQ(shell.errorCode(), 0);
    EXPECT_GT(shell.processId(), 0);

    // "read" reads from the terminal, as ssh does for its password.
    ASSERT_TRUE(out.waitFor("Password: "));
    EXPECT_GE(out.reports, 1);
    out.text.clear();
    ASSERT_TRUE(shell.write("s3cret\r"));  // a carriage return ends the line, as typed
    ASSERT_TRUE(done.wait(30000));
    // The terminal does not echo what was written: the password never comes back as output.
    EXPECT_EQ(out.text, QByteArray("got:s3cret\n"));
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(done.first().at(0).toInt(), 0);
    EXPECT_FALSE(shell.isRunning());
    EXPECT_FALSE(shell.write("late\r"));
}

TEST_F(ShellTest, ArgumentsReachTheChildUnchanged) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath("made-by-a-shell");
    const QStringList args = {
        "%s\n",
        "two words",
        "it's",
        "\"quoted\"",
        "$(touch " + marker + ")",
        "`touch " + marker + "`",
        "a; touch " + marker,
        "*",
        "$HOME",
        "back\\slash",
        "",
        "ünïcödé",
    };
    Shell shell;
    QSignalSpy done(&shell, &Shell::completed);
    ASSERT_TRUE(shell.start("printf", args));
    ASSERT_TRUE(done.wait(30000));
    QByteArray expected;
    for (qsizetype i = 1; i < args.size(); ++i)
        expected += args[i].toUtf8() + '\n';
    EXPECT_EQ(shell.readAll(), expected);
    EXPECT_EQ(shell.errorCode(), 0);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(ShellTest, ExitCodeAndAllOutputComeWithTheEnd) {
    Shell shell;
    QSignalSpy done(&shell, &Shell::completed);
    QByteArray seen;
    // The last output is already there when the end is reported.
    QObject::connect(&shell, &Shell::completed, [&] { seen = shell.readAll(); });
    ASSERT_TRUE(shell.start("/bin/sh", {"-c", "echo first; echo last; exit 3"}));
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(done.first().at(0).toInt(), 3);
    EXPECT_EQ(shell.errorCode(), 3);
    EXPECT_EQ(seen, QByteArray("first\nlast\n"));
}

// The program ignores SIGXFSZ so that a file size limit fails its writes; a child it starts
// (ssh) gets the signal's default action back, as it would from a shell.
TEST_F(ShellTest, TheChildGetsTheFileSizeSignalAtItsDefault) {
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &before), 0);
    ::signal(SIGXFSZ, SIG_DFL);
    ignoreFileSizeSignal();
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    Shell shell;
    QSignalSpy done(&shell, &Shell::completed);
    QByteArray seen;
    QObject::connect(&shell, &Shell::completed, [&] { seen = shell.readAll(); });
    ASSERT_TRUE(shell.start("/bin/grep", {"^SigIgn:", "/proc/self/status"}));
    ASSERT_TRUE(done.wait(30000));
    ::sigaction(SIGXFSZ, &before, nullptr);
    const QByteArray mask = seen.trimmed().split('\t').last();
    ASSERT_FALSE(mask.isEmpty()) << seen.constData();
    bool ok = false;
    const qulonglong ignored = mask.toULongLong(&ok, 16);
    ASSERT_TRUE(ok) << seen.constData();
    EXPECT_EQ(ignored & (1ULL << (SIGXFSZ - 1)), 0ULL) << seen.constData();
}

TEST_F(ShellTest, PollWorksWithoutTheEventLoop) {
    Shell shell;
    QSignalSpy data(&shell, &Shell::dataAvailable);
    ASSERT_TRUE(shell.start("/bin/sh", {"-c", "echo ready; exec sleep 30"}));
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains("ready") && clock.elapsed() < 30000) {
        QThread::msleep(10);
        shell.Poll();
        out += shell.readAll();
    }
    EXPECT_EQ(out, QByteArray("ready\n"));
    EXPECT_GE(data.count(), 1);
    EXPECT_TRUE(shell.isRunning());
}

TEST_F(ShellTest, NoProcessOutlivesTheShell) {
    // A child and a background grandchild in its process group, both deaf to SIGTERM and SIGHUP.
    pid_t child = 0;
    pid_t grandchild = 0;
    {
        Shell shell;
        Output out(shell);
        ASSERT_TRUE(shell.start("/bin/sh", {"-c", R"(trap "" TERM HUP; sleep 60 & echo bg:$!; wait)"}));
        child = shell.processId();
        ASSERT_TRUE(out.waitFor("\n"));
        ASSERT_TRUE(out.text.startsWith("bg:")) << out.text.constData();
        grandchild = out.text.mid(3).trimmed().toInt();
        ASSERT_GT(grandchild, 0);
        ASSERT_TRUE(alive(child));
        ASSERT_TRUE(alive(grandchild));
    }
    EXPECT_FALSE(alive(child));
    EXPECT_TRUE(goneWithin(grandchild, 30000));
}

TEST_F(ShellTest, CloseEndsAnOrdinaryChildAtOnce) {
    Shell shell;
    QSignalSpy done(&shell, &Shell::completed);
    ASSERT_TRUE(shell.start("sleep", {"60"}));
    const pid_t pid = shell.processId();
    shell.close();  // how quickly is the response benchmark's figure
    EXPECT_FALSE(alive(pid));
    EXPECT_FALSE(shell.isRunning());
    EXPECT_EQ(shell.errorCode(), 128 + SIGTERM);
    EXPECT_EQ(done.count(), 0);  // the owner asked for it: no completion report
    shell.close();               // a second close is harmless
    // The object can start the next process.
    ASSERT_TRUE(shell.start("/bin/sh", {"-c", "exit 0"}));
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(shell.errorCode(), 0);
}

TEST_F(ShellTest, AProgramThatCannotRunFailsCleanly) {
    QTemporaryDir dir;
    QFile notExecutable(dir.filePath("plain.txt"));
    ASSERT_TRUE(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.close();
    for (const QString& program : {QStringLiteral("/nonexistent/varo-no-such-program"),
                                   QStringLiteral("varo-no-such-program-on-the-path"),
                                   notExecutable.fileName(), QString()}) {
        Shell shell;
        QSignalSpy data(&shell, &Shell::dataAvailable);
        QSignalSpy done(&shell, &Shell::completed);
        EXPECT_FALSE(shell.start(program, {"x"})) << program.toStdString();
        EXPECT_FALSE(shell.isRunning());
        EXPECT_EQ(shell.errorCode(), 127);
        EXPECT_FALSE(shell.errorText().isEmpty());
        EXPECT_FALSE(shell.write("x\r"));
        EXPECT_TRUE(shell.readAll().isEmpty());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        EXPECT_EQ(data.count(), 0);
        EXPECT_EQ(done.count(), 0);
    }
    // A running Shell does not start a second process over the first.
    Shell shell;
    ASSERT_TRUE(shell.start("sleep", {"60"}));
    const pid_t first = shell.processId();
    EXPECT_FALSE(shell.start("sleep", {"61"}));
    EXPECT_EQ(shell.processId(), first);
    EXPECT_TRUE(shell.isRunning());
}
