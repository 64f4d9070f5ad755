#include "controls/gridsort.h"

#include <QString>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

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

namespace {

// A stable LSD radix sort of items by the 64-bit key keyOf gives, in digits of kBits bits whose
// buckets stay in the cache (eleven bits: up to six passes; sixteen for keys of 32 bits: two);
// only the digits in which the keys differ (differ) need a pass.
template <int kBits, typename Item, typename KeyOf>
void radixsort(std::vector<Item>& items, quint64 differ, KeyOf keyOf) {
    constexpr int kDigits = (64 + kBits - 1) / kBits;
    constexpr size_t kBuckets = size_t(1) << kBits;
    std::vector<int> passes;
    for (int d = 0; d < kDigits; ++d)
        if ((differ >> (kBits * d)) & (kBuckets - 1)) passes.push_back(d);
    if (passes.empty()) return;
    std::vector<quint32> counts(kBuckets * kDigits, 0u);
    for (const Item& item : items) {
        const quint64 key = keyOf(item);
        for (int d : passes) ++counts[kBuckets * size_t(d) + ((key >> (kBits * d)) & (kBuckets - 1))];
    }
    std::vector<Item> spare(items.size());
    for (int d : passes) {
        quint32* count = counts.data() + kBuckets * size_t(d);
        quint32 sum = 0;
        for (size_t b = 0; b < kBuckets; ++b) {
            const quint32 c = count[b];
            count[b] = sum;
            sum += c;
        }
        for (const Item& item : items) spare[count[(keyOf(item) >> (kBits * d)) & (kBuckets - 1)]++] = item;
        items.swap(spare);
    }
}

} // namespace

std::vector<quint32> selectionsortorder(const std::vector<double>& keys, const std::vector<quint32>& places,
                                        bool descending) {
    // Each number as 64 bits that order as the numbers do (-0 as 0; there is no NaN), the rows
    // ordered by them with a stable radix sort.
    const size_t n = keys.size();
    auto placeOf = [&places](size_t i) { return places.empty() ? quint32(i) : places[i]; };
    // The radix sort's tables only pay off for many rows.
    if (n < 4096) {
        std::vector<std::pair<double, quint32>> items;
        items.reserve(n);
        for (size_t i = 0; i < n; ++i) items.emplace_back(keys[i], placeOf(i));
        if (descending) return selectionsortorder(std::move(items), std::greater<double>());
        return selectionsortorder(std::move(items), std::less<double>());
    }
    // The sortable bits of every row's number, at the row's place.
    std::vector<quint64> bitsAt(n);
    for (size_t i = 0; i < n; ++i) bitsAt[placeOf(i)] = sortablebits(keys[i], descending);
    return selectionsortorderbits(std::move(bitsAt));
}

quint64 sortablebits(double value, bool descending) {
    const double d = value == 0.0 ? 0.0 : value;
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    bits = (bits >> 63) ? ~bits : (bits | (quint64(1) << 63));
    return descending ? ~bits : bits;
}

std::vector<quint32> selectionsortorderbits(std::vector<quint64> bitsAt) {
    const size_t n = bitsAt.size();
    if (n < 4096) {
        std::vector<std::pair<quint64, quint32>> items;
        items.reserve(n);
        for (size_t i = 0; i < n; ++i) items.emplace_back(bitsAt[i], quint32(i));
        return selectionsortorder(std::move(items), std::less<quint64>());
    }
    // Rows already in order stay where they are: at every place the row standing there is the
    // first of the smallest. Rows in the opposite order, no two equal, are the order reversed.
    size_t descents = 0, notDescents = 0, ascents = 0;
    for (size_t i = 1; i < n; ++i) {
        if (bitsAt[i - 1] > bitsAt[i]) ++descents;
        else ++notDescents;
        if (bitsAt[i - 1] < bitsAt[i]) ++ascents;
    }
    const bool inOrder = descents == 0, reversed = notDescents == 0;
    std::vector<quint32> order(n);
    if (inOrder || reversed) {
        for (size_t i = 0; i < n; ++i) order[i] = quint32(inOrder ? i : n - 1 - i);
        return order;
    }
    if (ascents == 0) {
        // The opposite order with equal keys among them: the places read backwards are in key
        // order already, which is all the exchanges need.
        for (size_t i = 0; i < n; ++i) order[i] = quint32(n - 1 - i);
        return selectionexchanges(order, [&](size_t i) { return bitsAt[order[i - 1]] == bitsAt[order[i]]; });
    }
    // Only the bits in which the keys differ need sorting.
    quint64 differ = 0;
    for (const quint64 b : bitsAt) differ |= b ^ bitsAt[0];
    const int low = std::countr_zero(differ), high = 63 - std::countl_zero(differ);
    if (high - low < 32) {
        // The differing bits fit in 32: each row as one 64-bit word, those bits above its place,
        // made where its bits were.
        std::vector<quint64>& items = bitsAt;
        for (size_t i = 0; i < n; ++i) items[i] = (((items[i] >> low) & 0xFFFFFFFFu) << 32) | i;
        // Long ordered runs (a column that mostly follows the rows' order) merge faster than
        // the radix passes go.
        if (descents * 16 < n)
            std::stable_sort(items.begin(), items.end(), [](quint64 a, quint64 b) { return (a >> 32) < (b >> 32); });
        else
            radixsort<16>(items, differ >> low, [](quint64 item) { return item >> 32; });
        for (size_t i = 0; i < n; ++i) order[i] = quint32(items[i]);
        return selectionexchanges(order, [&](size_t i) { return (items[i - 1] >> 32) == (items[i] >> 32); });
    }
    struct Item {
        quint64 key;
        quint32 row;
    };
    std::vector<Item> items(n);
    for (size_t i = 0; i < n; ++i) items[i] = {bitsAt[i], quint32(i)};
    bitsAt = {};
    if (descents * 16 < n)
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
    else
        radixsort<11>(items, differ, [](const Item& item) { return item.key; });
    for (size_t i = 0; i < n; ++i) order[i] = items[i].row;
    return selectionexchanges(order, [&](size_t i) { return items[i - 1].key == items[i].key; });
}

namespace {

char16_t folded(char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c; }

// textcompare over two kinds of code units; only one side may be bytes, and bytes are ASCII.
template <typename A, typename B>
int foldcompare(const A* pa, qsizetype na, const B* pb, qsizetype nb) {
    const qsizetype n = std::min(na, nb);
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = char16_t(pa[i]), cb = char16_t(pb[i]);
        if (ca < 128 && cb < 128) {
            ca = folded(ca);
            cb = folded(cb);
            if (ca != cb) return ca < cb ? -1 : 1;
            continue;
        }
        // Beyond ASCII the platform's own folding decides, from this character on.
        int c;
        if constexpr (std::is_same_v<A, char>)
            c = -QStringView(pb + i, nb - i).compare(QLatin1StringView(pa + i, na - i), Qt::CaseInsensitive);
        else if constexpr (std::is_same_v<B, char>)
            c = QStringView(pa + i, na - i).compare(QLatin1StringView(pb + i, nb - i), Qt::CaseInsensitive);
        else
            c = QStringView(pa + i, na - i).compare(QStringView(pb + i, nb - i), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

// Two ASCII byte strings: equal bytes are skipped eight at a time, since they fold alike.
int asciicompare(const char* pa, qsizetype na, const char* pb, qsizetype nb) {
    const qsizetype n = std::min(na, nb);
    qsizetype i = 0;
    while (i + 8 <= n) {
        quint64 x, y;
        std::memcpy(&x, pa + i, 8);
        std::memcpy(&y, pb + i, 8);
        if (x != y) break;
        i += 8;
    }
    for (; i < n; ++i) {
        if (pa[i] == pb[i]) continue;
        const char16_t ca = folded(char16_t(pa[i])), cb = folded(char16_t(pb[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

} // namespace

int textcompare(const TextKey& a, const TextKey& b) {
    const auto* ca = static_cast<const char*>(a.data);
    const auto* cb = static_cast<const char*>(b.data);
    const auto* wa = static_cast<const char16_t*>(a.data);
    const auto* wb = static_cast<const char16_t*>(b.data);
    if (!a.wide && !b.wide) return asciicompare(ca, a.size, cb, b.size);
    if (!a.wide) return foldcompare(ca, a.size, wb, b.size);
    if (!b.wide) return foldcompare(wa, a.size, cb, b.size);
    return foldcompare(wa, a.size, wb, b.size);
}

quint64 textprefix(const TextKey& key) {
    quint64 prefix = 0;
    const quint32 n = std::min<quint32>(key.size, 8);
    const auto* bytes = static_cast<const char*>(key.data);
    const auto* wide = static_cast<const char16_t*>(key.data);
    quint32 i = 0;
    for (; i < n; ++i) {
        const char16_t c = key.wide ? wide[i] : char16_t(uchar(bytes[i]));
        if (c >= 128) break;
        prefix |= quint64(folded(c) + 1) << (56 - 8 * i);
    }
    if (i < n)
        for (; i < 8; ++i) prefix |= quint64(kUnknownByte) << (56 - 8 * i);
    return prefix;
}

namespace {

// textcompare(a, b) < 0 from the keys' prefixes where they tell, else from the texts.
struct PrefixLess {
    const std::vector<TextKey>& keys;
    bool operator()(quint64 pa, quint32 a, quint64 pb, quint32 b) const {
        if (pa != pb) {
            const int shift = 56 - (std::countl_zero(pa ^ pb) & ~7);
            if (quint8(pa >> shift) != kUnknownByte && quint8(pb >> shift) != kUnknownByte) return pa < pb;
        } else if ((pa & 0xFF) == 0) {
            return false;  // both texts end within the prefix: equal
        }
        return textcompare(keys[a], keys[b]) < 0;
    }
};

} // namespace

bool textkeysequal(const std::vector<TextKey>& keys, const std::vector<quint64>& prefixes, quint32 a, quint32 b) {
    const quint64 pa = prefixes[a], pb = prefixes[b];
    if (pa != pb) {
        const int shift = 56 - (std::countl_zero(pa ^ pb) & ~7);
        if (quint8(pa >> shift) != kUnknownByte && quint8(pb >> shift) != kUnknownByte) return false;
    } else if ((pa & 0xFF) == 0) {
        return true;  // both texts end within the prefix
    }
    return textcompare(keys[a], keys[b]) == 0;
}

std::vector<quint32> textsortorder(const std::vector<TextKey>& keys, const std::vector<quint64>& prefixes, bool descending) {
    const size_t n = keys.size();
    const PrefixLess less{keys};
    // before(a, b): the key of place a sorts before that of place b.
    auto before = [&](quint32 a, quint32 b) {
        return descending ? less(prefixes[b], b, prefixes[a], a) : less(prefixes[a], a, prefixes[b], b);
    };
    std::vector<quint32> order(n);
    // Keys already in order stay where they are: at every place the key standing there is the
    // first of the smallest. Keys in the opposite order, no two equal, are the order reversed;
    // with equal keys among them, the places read backwards are in key order, which is all the
    // exchanges need.
    bool inOrder = true, reversed = true, backwards = true;
    for (size_t i = 1; i < n && (inOrder || backwards); ++i) {
        if (before(quint32(i), quint32(i - 1))) {
            inOrder = false;
        } else {
            reversed = false;
            if (backwards && before(quint32(i - 1), quint32(i))) backwards = false;
        }
    }
    if (inOrder || reversed) {
        for (size_t i = 0; i < n; ++i) order[i] = quint32(inOrder ? i : n - 1 - i);
        return order;
    }
    if (backwards) {
        for (size_t i = 0; i < n; ++i) order[i] = quint32(n - 1 - i);
        return selectionexchanges(order, [&](size_t i) { return !before(order[i - 1], order[i]); });
    }
    struct Item {
        quint64 prefix;
        quint32 place;
    };
    std::vector<Item> items(n);
    bool allKnown = true;
    quint64 differ = 0;
    for (size_t i = 0; i < n; ++i) {
        const quint64 p = prefixes[i];
        items[i] = {descending ? ~p : p, quint32(i)};
        differ |= p ^ prefixes[0];
        // A byte of ones is an unknown character: the prefix alone cannot place the key.
        const quint64 ones = p & (p >> 1) & (p >> 2) & (p >> 3) & (p >> 4) & (p >> 5) & (p >> 6) & (p >> 7) & 0x0101010101010101ull;
        if (ones) allKnown = false;
    }
    if (allKnown && n >= 4096) {
        // Every prefix tells where it differs: a radix sort of the prefixes, then the texts
        // compared only within runs of one prefix that go on past it.
        radixsort<11>(items, differ, [](const Item& item) { return item.prefix; });
        for (size_t g = 0; g < n;) {
            size_t e = g + 1;
            while (e < n && items[e].prefix == items[g].prefix) ++e;
            const quint64 p = descending ? ~items[g].prefix : items[g].prefix;
            if (e - g > 1 && (p & 0xFF) != 0) {
                if (descending)
                    std::sort(items.begin() + g, items.begin() + e,
                              [&](const Item& x, const Item& y) { return textcompare(keys[y.place], keys[x.place]) < 0; });
                else
                    std::sort(items.begin() + g, items.begin() + e,
                              [&](const Item& x, const Item& y) { return textcompare(keys[x.place], keys[y.place]) < 0; });
            }
            g = e;
        }
        for (Item& item : items) item.prefix = descending ? ~item.prefix : item.prefix;
    } else {
        for (Item& item : items) item.prefix = prefixes[item.place];
        if (descending)
            std::sort(items.begin(), items.end(), [&](const Item& x, const Item& y) { return less(y.prefix, y.place, x.prefix, x.place); });
        else
            std::sort(items.begin(), items.end(), [&](const Item& x, const Item& y) { return less(x.prefix, x.place, y.prefix, y.place); });
    }
    for (size_t i = 0; i < n; ++i) order[i] = items[i].place;
    return selectionexchanges(order, [&](size_t i) {
        const Item& x = items[i - 1];
        const Item& y = items[i];
        return descending ? !less(y.prefix, y.place, x.prefix, x.place) : !less(x.prefix, x.place, y.prefix, y.place);
    });
}

PlainAscii::PlainAscii(const TextEncoding& encoding) {
    for (int c = 0x20; c < 0x7F; ++c) {
        const char byte = char(c);
        const QString text = encoding.decode(QByteArrayView(&byte, 1));
        same_[c] = text.size() == 1 && text.at(0).unicode() == char16_t(c);
    }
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
