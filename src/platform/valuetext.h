#pragma once
// The text the server's text protocol gives a number or a date, made on this side of the
// connection from the value the binary protocol sends. A reader of millions of rows leaves the
// server its slowest work this way (a double's shortest digits above all) and still gets the
// bytes it would have read as text.
#include <cstdint>

namespace varo {

// Room enough for any of the texts below.
inline constexpr int kValueTextRoom = 40;

// A DOUBLE column without declared decimals: the shortest digits that read back as the same
// value, fixed-point from 1e-15 up to below 1e15 (and above while digits follow the point),
// else as "1.5e-16" / "1e15".
int doubleText(double value, char* out);
int integerText(std::int64_t value, char* out);
int unsignedText(std::uint64_t value, char* out);
// "2024-01-31", or with time "2024-01-31 23:59:59" and `decimals` (1 to 6) digits of the
// second's fraction.
int dateText(unsigned year, unsigned month, unsigned day, char* out);
int dateTimeText(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second,
                 unsigned long microseconds, unsigned decimals, char* out);

} // namespace varo
