#include "platform/ticks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace varo;

TEST(Ticks, CountSixtiethsOfASecondAndMicrosecondsTogether) {
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return double(std::chrono::duration_cast<std::chrono::microseconds>(d).count()) / 1000.0; };
    // Both clocks are read between two readings of a reference clock at either end, so what
    // they count lies between the reference's inner and outer spans, however slow the machine.
    const auto outerStart = Clock::now();
    const auto ticks0 = Ticks();
    const double micros0 = Microseconds();
    const auto innerStart = Clock::now();
    EXPECT_GE(ticks0, 0);
    EXPECT_GE(micros0, 0.0);
    while (Clock::now() - innerStart < std::chrono::milliseconds(250)) std::this_thread::yield();
    const auto innerEnd = Clock::now();
    const auto ticks = Ticks() - ticks0;
    const double micros = Microseconds() - micros0;
    const auto outerEnd = Clock::now();
    const double inner = ms(innerEnd - innerStart), outer = ms(outerEnd - outerStart);
    // Ticks are whole sixtieths: one may be lost or gained at either end.
    EXPECT_GE(double(ticks), inner * 60 / 1000 - 1);
    EXPECT_LE(double(ticks), outer * 60 / 1000 + 1);
    EXPECT_GE(micros, inner * 1000);
    EXPECT_LE(micros, outer * 1000 + 1);  // the reference is read to the microsecond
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
