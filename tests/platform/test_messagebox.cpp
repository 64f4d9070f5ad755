#include "platform/ui/messagebox.h"

#include "platform/errors.h"
#include "support/shown.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

using namespace varo;

namespace {

// Records what would have been shown, and puts the previous presenter back afterwards.
class Recorder : public ::testing::Test {
protected:
    QStringList messages;
    int beeps = 0;

private:
    test::PresenterScope scope_{{[this](const QString& m, QWidget*) { messages << m; }, [this] { ++beeps; }}};
};

} // namespace

TEST_F(Recorder, MsgBoxAndBeepGoThroughThePresenter) {
    MsgBox("Unable to connect to server over Secure Shell Tunnel.");
    Beep();
    Beep();
    EXPECT_EQ(messages, QStringList{"Unable to connect to server over Secure Shell Tunnel."});
    EXPECT_EQ(beeps, 2);
}

TEST_F(Recorder, GuardedShowsTheTagAndTheKindOfError) {
    const struct { std::function<void()> body; const char* shown; } cases[] = {
        {[] { throw NilObjectException(); }, "openapp Nil Object"},
        {[] { throw OutOfBoundsException(); }, "openapp Out Of Bounds"},
        {[] { throw TypeMismatchException(); }, "openapp Type Mismatch"},
        {[] { std::shared_ptr<int> none; *checked(none) = 1; }, "openapp Nil Object"},
        {[] { checkIndex(3, 3); }, "openapp Out Of Bounds"},
    };
    for (const auto& c : cases) {
        messages.clear();
        EXPECT_FALSE(guarded("openapp", c.body));
        EXPECT_EQ(messages, QStringList{c.shown});
    }
}

TEST_F(Recorder, GuardedLetsOtherOutcomesPass) {
    int ran = 0;
    EXPECT_TRUE(guarded("Shell DataAvailable", [&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    // Not one of the three kinds: it is for the last-resort report, not for this handler.
    EXPECT_THROW(guarded("tag", [] { throw std::logic_error("other"); }), std::logic_error);
    EXPECT_TRUE(messages.isEmpty());
}

TEST(Presenter, SetPresenterReturnsTheOneItReplacedAndEmptyMembersKeepTheStandard) {
    QStringList first;
    const Presenter original = setPresenter({[&](const QString& m, QWidget*) { first << m; }, {}});
    int beeps = 0;
    const Presenter replaced = setPresenter({{}, [&] { ++beeps; }});
    ASSERT_TRUE(replaced.messageBox);
    replaced.messageBox("x", nullptr);
    EXPECT_EQ(first, QStringList{"x"});
    // No message presenter now, and no application with windows: the standard box shows nothing
    // and does not block.
    MsgBox("into the void");
    Beep();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(first, QStringList{"x"});
    setPresenter(original);
}
