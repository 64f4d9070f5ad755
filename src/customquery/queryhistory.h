#pragma once
// The query history and the query favourites as lists of strings.
//
// The stored history (Prefsmodule.last20queries) keeps element 0 empty and the newest query at
// element 1; each entry is one line, every line end of the query a blank. A query favourite is
// one string, its name and its query text joined as the favourites' "|" format
// (ConnectionFavorite): a "|" inside the name or the query stays inside its part, and the query
// keeps its line breaks (the preferences file writes them so that no entry breaks its line).
#include <QString>
#include <QStringList>

namespace varo {

// The stored form of a history entry: each CR LF, CR or LF one blank.
QString storedHistoryEntry(const QString& query);

// rows (the history popup's rows, the fixed first row included) already hold text, compared
// without regard to letter case.
bool historyHasRow(const QStringList& rows, const QString& text);

// Puts query at the front of the stored history unless its newest entry is already the same
// (in any letter case), then cuts the oldest entries until at most cap remain (none when cap is
// 0 or less). Element 0 stays.
void addToStoredHistory(QStringList& stored, const QString& query, qint32 cap);

// The parts of a query favourite.
QString queryFavoriteName(const QString& favorite);
QString queryFavoriteQuery(const QString& favorite);
QString makeQueryFavorite(const QString& name, const QString& query);

// The index (from 1) of the first favourite whose name is name in any letter case; -1 for none.
qsizetype findQueryFavorite(const QStringList& favorites, const QString& name);

} // namespace varo
