#include "platform/ticks.h"

#include <chrono>

namespace varo {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point origin() {
    static const Clock::time_point start = Clock::now();
    return start;
}

// Fixes the origin while the program starts, not at the first reading.
const Clock::time_point fixOriginAtStart = origin();

} // namespace

std::int64_t Ticks() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin());
    // ns * 60 / 1e9 without overflowing for a century of uptime.
    return ns.count() * 3 / 50'000'000;
}

double Microseconds() {
    return std::chrono::duration<double, std::micro>(Clock::now() - origin()).count();
}

} // namespace varo
