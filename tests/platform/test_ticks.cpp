#include "platform/ticks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace varo;

TEST(Ticks, CountSixtiethsOfASecondAndMicrosecondsTogether) {
    const auto ticks0 = Ticks();
    const double micros0 = Microseconds();
    EXPECT_GE(ticks0, 0);
    EXPECT_GE(micros0, 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const auto ticks = Ticks() - ticks0;
    const double micros = Microseconds() - micros0;
    // 250 ms are 15 ticks; allow for a busy machine, not for a wrong unit.
    EXPECT_GE(ticks, 14);
    EXPECT_LE(ticks, 40);
    EXPECT_GE(micros, 249'000.0);
    EXPECT_LE(micros, 700'000.0);
    // Both run on one clock: ticks agree with microseconds to within a tick.
    EXPECT_NEAR(static_cast<double>(Ticks()), Microseconds() * 60.0 / 1e6, 1.0);
}

TEST(Ticks, NeverGoBack) {
    auto last = Ticks();
    double lastMicros = Microseconds();
    for (int i = 0; i < 100000; ++i) {
        const auto t = Ticks();
        const double m = Microseconds();
        ASSERT_GE(t, last);
        ASSERT_GE(m, lastMicros);
        last = t;
        lastMicros = m;
    }
}
