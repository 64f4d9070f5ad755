#pragma once
// Sorting the grid's rows by one column. The order is the one a selection sort of whole rows
// gives (for each place from the top, the first row among the rest holding the smallest key, or
// the largest when descending, is exchanged into it), equal keys included; it is worked out in
// n log n without doing the n^2/2 comparisons.
#include "platform/encodings.h"

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace varo {

// The number a text stands for: leading blanks skipped, then the longest number at its start
// (sign, digits, a decimal point and digits, an exponent); 0 when it does not begin with one.
// Never NaN: a number too large reads as an infinity, so every two texts compare.
double textvalue(QByteArrayView text);
double textvalue(QStringView text);

// The program's text comparison, letter case aside: < 0, 0 or > 0. The same order as
// QString::compare(..., Qt::CaseInsensitive), with a quick path for ASCII.
int textcompare(QStringView a, QStringView b);

// The selection sort's exchanges, given the rows in key order (any order among equal keys) and
// sameAsPrevious(i): whether byKey[i] has the same key as byKey[i - 1]. Element i of the result
// is the old index of the row that ends at place i.
//
// Why this matches the selection sort: the keys equal to the smallest remaining one are taken in
// the order of the places they hold when their turn comes (they never move before they are
// taken), and each exchange sends the row standing at the target place to the place that the
// taken row left. So it is enough to take the groups of equal keys in order, sort each group's
// current places, and make the same exchanges.
//
// A row stays where it is until the fill reaches its place t, and then goes to the place
// jump[t] that the row taken into t left. So a row's place at any time is found by following
// jump from where it started. Only rows with equal keys ever need their places, so a jump is
// worked out when such a question first passes it, and the paths are shortened as they are
// followed (every later question asks about a later time).
template <typename Same>
std::vector<quint32> selectionexchangesbyjumps(const std::vector<quint32>& byKey, Same sameAsPrevious) {
    constexpr quint32 kUnknown = 0xFFFFFFFFu;
    const size_t n = byKey.size();
    std::vector<quint32> jump(n, kUnknown), rowAt(n);
    struct Question {
        quint32 start, time, place;
    };
    std::vector<Question> pending;
    // Works out jump[first], which is unknown: the place the row taken into `first` stood at
    // then, following (and working out) earlier jumps as needed.
    auto resolve = [&](quint32 first) {
        pending.push_back({byKey[first], first, byKey[first]});
        while (!pending.empty()) {
            Question& q = pending.back();
            if (q.place < q.time) {
                const quint32 next = jump[q.place];
                if (next == kUnknown) pending.push_back({byKey[q.place], q.place, byKey[q.place]});
                else q.place = next;
                continue;
            }
            const quint32 answer = q.place;
            for (quint32 node = q.start; node < q.time;) {
                const quint32 next = jump[node];
                jump[node] = answer;
                node = next;
            }
            const quint32 asked = q.time;
            pending.pop_back();
            jump[asked] = answer;
        }
    };
    // Where the row that started at `start` stands when place `time` is filled.
    auto placeWhenFilling = [&](quint32 start, quint32 time) {
        quint32 place = start;
        while (place < time) {
            if (jump[place] == kUnknown) resolve(place);
            place = jump[place];
        }
        for (quint32 node = start; node < time;) {
            const quint32 next = jump[node];
            jump[node] = place;
            node = next;
        }
        return place;
    };
    std::vector<std::pair<quint32, quint32>> group;  // (place, row)
    std::vector<quint32> rowOfPlace;
    for (size_t g = 0; g < n;) {
        size_t e = g + 1;
        while (e < n && sameAsPrevious(e)) ++e;
        if (e - g == 1) {
            rowAt[g] = byKey[g];
        } else {
            group.clear();
            for (size_t k = g; k < e; ++k) {
                // The questions of one group are independent: fetch ahead where they begin.
                if (k + 16 < e) __builtin_prefetch(&jump[byKey[k + 16]]);
                group.emplace_back(placeWhenFilling(byKey[k], quint32(g)), byKey[k]);
            }
            if ((e - g) * 32 >= n - g) {
                // A large group among the places left: its places are distinct, so marking them
                // and reading the places in order sorts them.
                if (rowOfPlace.empty()) rowOfPlace.assign(n, kUnknown);
                for (const auto& [place, row] : group) rowOfPlace[place] = row;
                size_t i = g;
                for (size_t place = g; i < e; ++place) {
                    if (rowOfPlace[place] == kUnknown) continue;
                    jump[i] = quint32(place);
                    rowAt[i] = rowOfPlace[place];
                    rowOfPlace[place] = kUnknown;
                    ++i;
                }
            } else {
                // Rows the fill has not reached yet still stand where they started (in order when
                // the keys were put in order stably); only the others need sorting before the two
                // runs are merged.
                const auto moved = std::stable_partition(group.begin(), group.end(),
                                                         [g](const auto& m) { return m.second >= g; });
                if (!std::is_sorted(group.begin(), moved)) std::sort(group.begin(), moved);
                std::sort(moved, group.end());
                std::inplace_merge(group.begin(), moved, group.end());
                for (size_t i = 0; i < group.size(); ++i) {
                    jump[g + i] = group[i].first;
                    rowAt[g + i] = group[i].second;
                }
            }
        }
        g = e;
    }
    return rowAt;
}

// The same exchanges made one by one, every row's place kept as they go: a few random reads and
// writes a row, which beats following jumps when most keys come in small groups.
template <typename Same>
std::vector<quint32> selectionexchangesbyplaces(const std::vector<quint32>& byKey, Same sameAsPrevious) {
    const size_t n = byKey.size();
    std::vector<quint32> rowAt(n), placeOf(n);
    std::iota(rowAt.begin(), rowAt.end(), 0u);
    std::iota(placeOf.begin(), placeOf.end(), 0u);
    auto exchange = [&](quint32 target, quint32 from) {
        const quint32 taken = rowAt[from], standing = rowAt[target];
        rowAt[target] = taken;
        placeOf[taken] = target;
        rowAt[from] = standing;
        placeOf[standing] = from;
    };
    std::vector<quint32> places;
    for (size_t g = 0; g < n;) {
        size_t e = g + 1;
        while (e < n && sameAsPrevious(e)) ++e;
        places.clear();
        for (size_t k = g; k < e; ++k) places.push_back(placeOf[byKey[k]]);
        if (places.size() > 1) std::sort(places.begin(), places.end());
        for (size_t i = 0; i < places.size(); ++i)
            if (places[i] != g + i) exchange(quint32(g + i), places[i]);
        g = e;
    }
    return rowAt;
}

// The selection sort's exchanges, by whichever way suits the groups of equal keys: jumps for
// mostly distinct keys or a few large groups, places for many small groups.
template <typename Same>
std::vector<quint32> selectionexchanges(const std::vector<quint32>& byKey, Same sameAsPrevious) {
    const size_t n = byKey.size();
    size_t groups = 0, largest = 0;
    for (size_t g = 0; g < n;) {
        size_t e = g + 1;
        while (e < n && sameAsPrevious(e)) ++e;
        ++groups;
        largest = std::max(largest, e - g);
        g = e;
    }
    if (groups * 2 <= n && largest * 32 < n) return selectionexchangesbyplaces(byKey, sameAsPrevious);
    return selectionexchangesbyjumps(byKey, sameAsPrevious);
}

// The row order that the selection sort of keys leaves, from (key, place) pairs in any order:
// every place from 0 to n - 1 once. before(a, b) is a strict weak order (a sorts before b);
// ascending passes "less", descending "greater".
template <typename Key, typename Before>
std::vector<quint32> selectionsortorder(std::vector<std::pair<Key, quint32>> items, Before before) {
    const size_t n = items.size();
    std::sort(items.begin(), items.end(),
              [&before](const auto& x, const auto& y) { return before(x.first, y.first); });
    std::vector<quint32> byKey(n);
    for (size_t i = 0; i < n; ++i) byKey[i] = items[i].second;
    return selectionexchanges(byKey, [&](size_t i) { return !before(items[i - 1].first, items[i].first); });
}

// The same from the keys of places 0 to n - 1.
template <typename Key, typename Before>
std::vector<quint32> selectionsortorder(std::vector<Key> keys, Before before) {
    const size_t n = keys.size();
    std::vector<std::pair<Key, quint32>> items;
    items.reserve(n);
    for (size_t i = 0; i < n; ++i) items.emplace_back(std::move(keys[i]), quint32(i));
    keys = {};
    return selectionsortorder(std::move(items), before);
}

// The same for numbers, ascending or descending, ordered by their bits rather than compared:
// keys[i] is the key of place places[i] (places empty: of place i).
std::vector<quint32> selectionsortorder(const std::vector<double>& keys, const std::vector<quint32>& places,
                                        bool descending);
inline std::vector<quint32> selectionsortorder(const std::vector<double>& keys, bool descending) {
    return selectionsortorder(keys, {}, descending);
}
// A number's 64 bits in an order that compares as the numbers do, -0 as 0 (there is no NaN);
// complemented for a descending sort.
quint64 sortablebits(double value, bool descending);
// The same order from the sortable bits of the numbers at places 0 to n - 1, so a caller that
// makes them as it reads the keys needs no list of numbers beside them.
std::vector<quint32> selectionsortorderbits(std::vector<quint64> bitsAt);

// A text key for the sort that needs no decoded copy where the bytes read as themselves: a
// value of printable ASCII in an encoding that keeps it is compared as its bytes; any other
// value as the text it decodes to (or a typed text). Views, so the texts they point into must
// outlive the sort.
struct TextKey {
    const void* data = nullptr;
    quint32 size = 0;
    bool wide = false;  // data is UTF-16 text, else bytes that are ASCII

    static TextKey bytes(QByteArrayView b) { return {b.data(), quint32(b.size()), false}; }
    static TextKey text(QStringView t) { return {t.data(), quint32(t.size()), true}; }
};
// textcompare of the two texts.
int textcompare(const TextKey& a, const TextKey& b);

// The first eight characters of a text key, letter case folded as textcompare folds it, as a
// number that orders as the texts do wherever the two numbers first differ in a byte that is not
// kUnknownByte: each ASCII character as its folded code + 1, the end of the text as 0, and from
// the first character beyond ASCII on kUnknownByte (the platform's folding decides there). Two
// equal prefixes whose last byte is 0 are equal texts.
quint64 textprefix(const TextKey& key);
inline constexpr quint8 kUnknownByte = 0xFF;

// The order the selection sort by textcompare leaves, from the keys of places 0 to n - 1 and
// their textprefix: sorted on the prefixes, the texts compared only where the prefixes cannot
// tell. Keys already in order, and keys in the opposite order with no two equal, are answered
// from one pass over them.
std::vector<quint32> textsortorder(const std::vector<TextKey>& keys, const std::vector<quint64>& prefixes, bool descending);
// Whether the keys of places a and b compare equal, from their prefixes where those tell.
bool textkeysequal(const std::vector<TextKey>& keys, const std::vector<quint64>& prefixes, quint32 a, quint32 b);

// Which bytes of an encoding read as the same ASCII character: printable ASCII (never a control
// character, which may switch a stateful encoding) that decodes to itself.
class PlainAscii {
public:
    explicit PlainAscii(const TextEncoding& encoding);
    // Every byte reads as itself: the value's bytes are its text.
    bool plain(QByteArrayView bytes) const {
        for (char c : bytes)
            if (!same_[uchar(c)]) return false;
        return true;
    }

private:
    bool same_[256] = {};
};

} // namespace varo
