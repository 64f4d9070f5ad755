#pragma once
// What the favourites window does to Prefsmodule.customqueryfavs (element 0 empty, the
// favourites from element 1 on; each is made and read by the helpers of queryhistory.h).
//
// The window's list row r stands for one element. A favourite saved from a main window while the
// window is open goes in at element 1, in front of those the list was filled from, so the list's
// rows stand for the last elements, in order: row r is element r + 1 + (elements - rows).
#include <QString>
#include <QStringList>

namespace varo::QueryFavorite {

// text with every line end (CR, LF or CR LF) made one line feed, this platform's line end.
QString withLineFeeds(QString text);

// The element that list row row stands for, of a list of rows rows; -1 when there is none.
qsizetype elementOf(const QStringList& favorites, int rows, int row);

// The number of favourites saved in front of the list's since it was filled.
qsizetype savedMeanwhile(const QStringList& favorites, int rows);

// Moves the favourite of list row from to list row to (to is the row's place after the move),
// so the elements keep the list's order. Rows outside the list change nothing.
void moveFavorite(QStringList& favorites, int rows, int from, int to);

} // namespace varo::QueryFavorite
