#include "controls/gridsort.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace varo {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

} // namespace

// Up to 15 digits with at most 22 of them after the point: the digits as a whole number are
// exact in a double, so one division by an exact power of ten rounds correctly, as the full
// conversion would.
static bool quickDecimal(const char* p, const char* end, double& value) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    quint64 mantissa = 0;
    int digits = 0, fraction = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (isDigit(*p)) {
            if (++digits > 15) return false;
            mantissa = mantissa * 10 + quint64(*p - '0');
            if (point) ++fraction;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (fraction > 22) return false;
    value = double(mantissa) / kPowers[fraction];
    return true;
}

double textvalue(QByteArrayView text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && isBlank(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    bool any = false;
    while (p < end && isDigit(*p)) { ++p; any = true; }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && isDigit(*p)) { ++p; any = true; }
    }
    if (!any) return 0.0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        if (q < end && isDigit(*q)) {
            while (q < end && isDigit(*q)) ++q;
            p = q;
        }
    }
    double value = 0.0;
    if (quickDecimal(digits, p, value)) return negative ? -value : value;
    auto [ptr, ec] = std::from_chars(digits, p, value);
    if (ec == std::errc::result_out_of_range || ptr != p) {
        // strtod says which way it is out of range: an infinity, or (for tiny numbers) zero.
        const std::string copy(digits, p);
        value = std::strtod(copy.c_str(), nullptr);
    }
    if (std::isnan(value)) value = 0.0;
    return negative ? -value : value;
}

double textvalue(QStringView text) {
    // Only ASCII can belong to a number; the number ends at the first other character.
    std::string ascii;
    ascii.reserve(size_t(std::min<qsizetype>(text.size(), 64)));
    for (QChar ch : text) {
        if (ch.unicode() >= 128) break;
        ascii.push_back(char(ch.unicode()));
    }
    return textvalue(QByteArrayView(ascii.data(), qsizetype(ascii.size())));
}

std::vector<quint32> selectionsortorder(const std::vector<double>& keys, bool descending) {
    // Each number as 64 bits that order as the numbers do (-0 as 0; there is no NaN), the rows
    // ordered by them with a stable radix sort.
    const size_t n = keys.size();
    // The radix sort's tables only pay off for many rows.
    if (n < 4096) {
        if (descending) return selectionsortorder(keys, std::greater<double>());
        return selectionsortorder(keys, std::less<double>());
    }
    struct Item {
        quint64 key;
        quint32 row;
    };
    std::vector<Item> items(n), spare(n);
    for (size_t i = 0; i < n; ++i) {
        const double d = keys[i] == 0.0 ? 0.0 : keys[i];
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        bits = (bits >> 63) ? ~bits : (bits | (quint64(1) << 63));
        items[i] = {descending ? ~bits : bits, quint32(i)};
    }
    // Eleven-bit digits: six passes whose 2048 buckets each stay in the cache.
    constexpr int kBits = 11, kDigits = 6;
    constexpr size_t kBuckets = size_t(1) << kBits;
    // Only the digits in which the keys differ need a pass.
    quint64 differ = 0;
    for (const Item& item : items) differ |= item.key ^ items[0].key;
    std::vector<quint32> counts(kBuckets * kDigits, 0u);
    std::vector<int> passes;
    for (int d = 0; d < kDigits; ++d)
        if ((differ >> (kBits * d)) & (kBuckets - 1)) passes.push_back(d);
    for (const Item& item : items)
        for (int d : passes) ++counts[kBuckets * size_t(d) + ((item.key >> (kBits * d)) & (kBuckets - 1))];
    for (int d : passes) {
        quint32* count = counts.data() + kBuckets * size_t(d);
        quint32 sum = 0;
        for (size_t b = 0; b < kBuckets; ++b) {
            const quint32 c = count[b];
            count[b] = sum;
            sum += c;
        }
        for (const Item& item : items) spare[count[(item.key >> (kBits * d)) & (kBuckets - 1)]++] = item;
        items.swap(spare);
    }
    std::vector<quint32> byKey(n);
    for (size_t i = 0; i < n; ++i) byKey[i] = items[i].row;
    return selectionexchanges(byKey, [&](size_t i) { return items[i - 1].key == items[i].key; });
}

int textcompare(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.data());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.data());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = pa[i], cb = pb[i];
        if (ca < 128 && cb < 128) {
            if (ca >= 'A' && ca <= 'Z') ca = char16_t(ca + 32);
            if (cb >= 'A' && cb <= 'Z') cb = char16_t(cb + 32);
            if (ca != cb) return ca < cb ? -1 : 1;
            continue;
        }
        // Beyond ASCII the platform's own folding decides, from this character on.
        const int c = a.mid(i).compare(b.mid(i), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace varo
