/*
 * Finds the element behind a row of an open list, though favourites may have been added in front
 * since the list was filled, and reorders elements through that mapping.
 */
#include "customquery/favoriteseditor.h"

#include <algorithm>

namespace varo::QueryFavorite {

QString withLineFeeds(QString text) {
    // The pair goes first, or each CR LF would become two line feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

qsizetype savedMeanwhile(const QStringList& favorites, int rows) {
    return std::max<qsizetype>(0, favorites.size() - 1 - rows);
}

qsizetype elementOf(const QStringList& favorites, int rows, int row) {
    if (row < 0 || row >= rows) return -1;
    // With 5 elements and 3 rows, one was saved meanwhile: row 0 is element 2.
    const qsizetype element = row + 1 + savedMeanwhile(favorites, rows);
    return element < favorites.size() ? element : -1;
}

void moveFavorite(QStringList& favorites, int rows, int from, int to) {
    const qsizetype a = elementOf(favorites, rows, from);
    const qsizetype b = elementOf(favorites, rows, to);
    if (a < 0 || b < 0 || a == b) return;
    favorites.move(a, b);
}

} // namespace varo::QueryFavorite
