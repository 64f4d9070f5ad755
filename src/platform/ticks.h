#pragma once
// The program's clocks: ticks (sixtieths of a second) for its waits and time-outs, and
// microseconds for measuring. Both count from the start of the program on a monotonic clock,
// so a change of the system's time of day never moves them.
#include <cstdint>

namespace varo {

// Sixtieths of a second since the program started.
std::int64_t Ticks();
// Microseconds since the program started.
double Microseconds();

} // namespace varo
