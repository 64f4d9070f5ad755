/*
 * Keeps history and favourites in string lists whose element 0 is a placeholder, so inserting and
 * searching begin at index 1. History text is flattened to one line before it is compared or
 * stored; favourites are packed and unpacked through ConnectionFavorite, the name as field 1 and
 * the query as field 2.
 */
#include "customquery/queryhistory.h"

#include "app/connectionfavorite.h"

namespace varo {

QString storedHistoryEntry(const QString& query) {
    // Line ends are LF here; joining the lines without a blank would run two words together and
    // change the statement.
    QString s = query;
    // Replaced before the single characters, so that a CR LF gives one blank and not two.
    s.replace(QLatin1StringView("\r\n"), QLatin1StringView(" "));
    s.replace(QChar(13), QChar(u' '));
    s.replace(QChar(10), QChar(u' '));
    return s;
}

bool historyHasRow(const QStringList& rows, const QString& text) {
    for (const QString& r : rows)
        if (r.compare(text, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void addToStoredHistory(QStringList& stored, const QString& query, qint32 cap) {
    if (stored.isEmpty()) stored << QString();
    const QString entry = storedHistoryEntry(query);
    // Only the newest entry is compared: running A, B, A stores A twice, while A, A stores it
    // once.
    if (stored.size() < 2 || stored.at(1).compare(entry, Qt::CaseInsensitive) != 0) stored.insert(1, entry);
    const qsizetype keep = cap > 0 ? cap : 0;
    while (stored.size() - 1 > keep) stored.removeLast();
}

QString queryFavoriteName(const QString& favorite) { return ConnectionFavorite::field(favorite, 1); }

QString queryFavoriteQuery(const QString& favorite) { return ConnectionFavorite::field(favorite, 2); }

QString makeQueryFavorite(const QString& name, const QString& query) { return ConnectionFavorite::join({name, query}); }

qsizetype findQueryFavorite(const QStringList& favorites, const QString& name) {
    for (qsizetype i = 1; i < favorites.size(); ++i)
        if (queryFavoriteName(favorites.at(i)).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

} // namespace varo
