#pragma once
// Sorting the grid's rows by one column. The order is the one a selection sort of whole rows
// gives (for each place from the top, the first row among the rest holding the smallest key, or
// the largest when descending, is exchanged into it), equal keys included; it is worked out in
// n log n without doing the n^2/2 comparisons.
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

// The row order that the selection sort of keys leaves: element i is the old index of the row
// that ends at place i. before(a, b) is a strict weak order (a sorts before b); ascending passes
// "less", descending "greater".
//
// Why this matches the selection sort: the keys equal to the smallest remaining one are taken in
// the order of the places they hold when their turn comes (they never move before they are
// taken), and each exchange sends the row standing at the target place to the place that the
// taken row left. So it is enough to take the groups of equal keys in order, sort each group's
// current places, and make the same exchanges (selectionexchanges).
// The selection sort's exchanges, given the rows in key order (any order among equal keys) and
// sameAsPrevious(i): whether byKey[i] has the same key as byKey[i - 1].
template <typename Same>
std::vector<quint32> selectionexchanges(const std::vector<quint32>& byKey, Same sameAsPrevious) {
    const size_t n = byKey.size();
    std::vector<quint32> rowAt(n), placeOf(n);
    std::iota(rowAt.begin(), rowAt.end(), 0u);
    std::iota(placeOf.begin(), placeOf.end(), 0u);
    std::vector<quint32> places;
    size_t target = 0;
    for (size_t g = 0; g < n;) {
        size_t e = g + 1;
        while (e < n && sameAsPrevious(e)) ++e;
        places.clear();
        for (size_t k = g; k < e; ++k) places.push_back(placeOf[byKey[k]]);
        if (places.size() > 1) std::sort(places.begin(), places.end());
        for (quint32 taken : places) {
            if (taken != target) {
                const quint32 moved = rowAt[target];
                const quint32 row = rowAt[taken];
                rowAt[target] = row;
                rowAt[taken] = moved;
                placeOf[row] = quint32(target);
                placeOf[moved] = taken;
            }
            ++target;
        }
        g = e;
    }
    return rowAt;
}

template <typename Key, typename Before>
std::vector<quint32> selectionsortorder(std::vector<Key> keys, Before before) {
    const size_t n = keys.size();
    std::vector<std::pair<Key, quint32>> items;
    items.reserve(n);
    for (size_t i = 0; i < n; ++i) items.emplace_back(std::move(keys[i]), quint32(i));
    keys = {};
    std::sort(items.begin(), items.end(),
              [&before](const auto& x, const auto& y) { return before(x.first, y.first); });
    std::vector<quint32> byKey(n);
    for (size_t i = 0; i < n; ++i) byKey[i] = items[i].second;
    return selectionexchanges(byKey, [&](size_t i) { return !before(items[i - 1].first, items[i].first); });
}

// The same for numbers, ascending or descending, ordered by their bits rather than compared.
std::vector<quint32> selectionsortorder(const std::vector<double>& keys, bool descending);

} // namespace varo
