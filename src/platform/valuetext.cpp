/*
 * Writes numbers and dates as text straight into a buffer the caller owns, which must have room
 * for kValueTextRoom bytes. Nothing ends the text with a zero byte; the returned length is its
 * only end. The date functions build on one another from two-digit pieces, and doubleText
 * rearranges the digits that std::to_chars finds.
 */
#include "platform/valuetext.h"

#include <charconv>
#include <cstring>

namespace varo {

namespace {

char* twoDigits(char* p, unsigned v) {
    *p++ = char('0' + (v / 10) % 10);
    *p++ = char('0' + v % 10);
    return p;
}

char* fourDigits(char* p, unsigned v) {
    p = twoDigits(p, v / 100);
    return twoDigits(p, v % 100);
}

} // namespace

int doubleText(double value, char* out) {
    if (value == 0) {
        // Either zero reads as "0" from the server.
        out[0] = '0';
        return 1;
    }
    // The shortest digits, from the scientific form "-d.ddde-XX".
    char sci[kValueTextRoom];
    // Without a precision, to_chars gives the fewest digits that read back as the same double:
    // 0.00125 becomes "1.25e-03".
    const std::to_chars_result r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    const char* p = sci;
    char* o = out;
    if (*p == '-') {
        *o++ = '-';
        ++p;
    }
    char digits[20];
    // Collects the digits without the point, so "1.25e-03" leaves 125 in digits and n = 3.
    int n = 0;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') digits[n++] = *p;
    int exponent = 0;
    // from_chars takes a minus but no plus sign, so a plus is stepped over.
    std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exponent);
    // The point's place after the first digit's: value = 0.d1d2... x 10^point.
    const int point = exponent + 1;
    // Fixed-point from 1e-15 up to 1e15, and above that while digits still follow the point.
    if (point < -14 || (point > 15 && point >= n)) {
        *o++ = digits[0];
        if (n > 1) {
            *o++ = '.';
            std::memcpy(o, digits + 1, size_t(n - 1));
            o += n - 1;
        }
        *o++ = 'e';
        o = std::to_chars(o, out + kValueTextRoom, exponent).ptr;
    } else if (point <= 0) {
        *o++ = '0';
        *o++ = '.';
        // For 0.00125 the exponent is -3 and point is -2: two zeros, then 125.
        std::memset(o, '0', size_t(-point));
        o += -point;
        std::memcpy(o, digits, size_t(n));
        o += n;
    } else if (point < n) {
        // 12.5 has digits 125 and point 2: 12, the point, then 5.
        std::memcpy(o, digits, size_t(point));
        o += point;
        *o++ = '.';
        std::memcpy(o, digits + point, size_t(n - point));
        o += n - point;
    } else {
        std::memcpy(o, digits, size_t(n));
        o += n;
        // 1500 has digits 15 and point 4, so two zeros fill it up.
        std::memset(o, '0', size_t(point - n));
        o += point - n;
    }
    return int(o - out);
}

int integerText(std::int64_t value, char* out) { return int(std::to_chars(out, out + kValueTextRoom, value).ptr - out); }

int unsignedText(std::uint64_t value, char* out) { return int(std::to_chars(out, out + kValueTextRoom, value).ptr - out); }

int dateText(unsigned year, unsigned month, unsigned day, char* out) {
    char* p = fourDigits(out, year);
    *p++ = '-';
    p = twoDigits(p, month);
    *p++ = '-';
    p = twoDigits(p, day);
    return int(p - out);
}

int dateTimeText(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second,
                 unsigned long microseconds, unsigned decimals, char* out) {
    char* p = out + dateText(year, month, day, out);
    *p++ = ' ';
    p = twoDigits(p, hour);
    *p++ = ':';
    p = twoDigits(p, minute);
    *p++ = ':';
    p = twoDigits(p, second);
    if (decimals > 0 && decimals <= 6) {
        *p++ = '.';
        char fraction[6];
        unsigned long f = microseconds;
        // Filled from the right to six places, so leading zeros stay: 1500 microseconds give
        // 001500, and three decimals copy 001, cut and not rounded.
        for (int i = 5; i >= 0; --i) {
            fraction[i] = char('0' + f % 10);
            f /= 10;
        }
        std::memcpy(p, fraction, decimals);
        p += decimals;
    }
    return int(p - out);
}

} // namespace varo
