// A tunnel's shell keeps its own output for its own dialogue, and wakes that dialogue's timer.
#include "connection/shellclass.h"

#include "app/module1core.h"
#include "support/coreapp.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace varo;

namespace {
// Output and process ends arrive as events, so the loop must keep running while a test waits. A
// timeout returns silently, and the checks after the call then fail.
void runUntil(const std::function<bool()>& done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

TEST(ShellClassTest, EachShellKeepsItsOwnOutputUntilTaken) {
    test::coreApp();
    QTimer timerA;
    timerA.setSingleShot(true);
    // Far longer than the 5-second wait, so a timer once armed is still active when it is checked.
    timerA.setInterval(60000);
    ShellClass a;
    ShellClass b;
    a.mytimer = &timerA;
    // Two pieces, apart in time: both stay, one after the other.
    ASSERT_TRUE(a.start("/bin/sh", {"-c", "printf 'Banner line\\n'; sleep 0.3; printf \"u@h's password: \"; sleep 1"}));
    ASSERT_TRUE(b.start("/bin/sh", {"-c", "printf other"}));
    // A process's end arms the timer too, so the first shell sleeps a second after its prompt: the
    // timer is then checked while only output can have armed it.
    runUntil([&] { return a.SSHtext.contains("password") && b.SSHtext == "other"; });
    EXPECT_EQ(a.SSHtext, "Banner line\nu@h's password: ");
    EXPECT_TRUE(a.SSHresponse);
    EXPECT_EQ(b.SSHtext, "other");
    // Output armed the owning timer of its own shell only.
    EXPECT_TRUE(timerA.isActive());
    // Output raises the shared flag in Module1 as well as the shell's own.
    EXPECT_TRUE(Module1::SSHresponse);

    // Taking the output empties the text and lowers the flag of this shell alone.
    EXPECT_EQ(a.takeOutput(), "Banner line\nu@h's password: ");
    EXPECT_FALSE(a.SSHresponse);
    EXPECT_TRUE(a.SSHtext.isEmpty());
    EXPECT_EQ(b.SSHtext, "other");
}

TEST(ShellClassTest, TheEndOfTheProcessWakesTheDialogue) {
    test::coreApp();
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(60000);
    ShellClass shell;
    shell.mytimer = &timer;
    // Exits without printing, so only the process's end can arm the timer, and SSHresponse stays
    // false.
    ASSERT_TRUE(shell.start("/bin/sh", {"-c", "exit 3"}));
    runUntil([&] { return !shell.isRunning(); });
    EXPECT_FALSE(shell.isRunning());
    EXPECT_EQ(shell.errorCode(), 3);
    EXPECT_TRUE(timer.isActive());
    EXPECT_FALSE(shell.SSHresponse);
}

TEST(ShellClassTest, DroppingTheShellEndsItsProcess) {
    test::coreApp();
    // Declared outside the block so that it outlives the shell.
    pid_t pid = 0;
    {
        ShellClass shell;
        ASSERT_TRUE(shell.start("/bin/sh", {"-c", "sleep 30"}));
        pid = shell.processId();
        ASSERT_GT(pid, 0);
        // Signal 0 sends nothing and only tests whether the process exists.
        ASSERT_EQ(::kill(pid, 0), 0);
    }
    // An ended child that nobody has waited for still answers signal 0, so the destructor must
    // reap the process as well as end it.
    EXPECT_NE(::kill(pid, 0), 0);
}
