#pragma once
// A content query as the window's history keeps it: the statement that was sent together with
// what it was built from (the table, the search rows as typed, the sort keys, the rows asked
// for). Putting a past query back into the page takes those parts, not a parse of the
// statement's text, so names and values come back exactly as typed and are quoted afresh by the
// next search; nothing of the old statement is pasted into a new one.
#include "content/contentselect.h"
#include "content/searchrows.h"
#include "content/sortorder.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace varo {

// The page's last search: the rows as typed and the WHERE text built from them, kept together
// so a refresh, a sort or the history repeats exactly that search. The grid's lastwhere mirrors
// whether there is one (and the "danger" mark); the bytes live here, as a value may be written
// in an encoding other than UTF-8.
struct ContentSearch {
    QList<SearchRow> rows;
    QByteArray where;  // empty: no search
    bool isEmpty() const { return where.isEmpty(); }
};

struct ContentQuery {
    QByteArray statement;        // as sent to the server
    QString encodingName;        // the encoding the search values were written in
    QString table;
    QList<SearchRow> search;     // empty for a load without a search
    QList<SortKey> order;        // the sort window's keys, for that one load
    // The rows asked for by a LIMIT clause: start and row count, as the paging fields show them.
    std::optional<PagingFields> paging;

    // The statement as text.
    QString text() const;
};

// The query of one load: its statement, the table, the search rows it was built from (only the
// rows that took part) and the limit the load chose.
ContentQuery makeContentQuery(const QByteArray& statement, const QString& encodingName, const QString& table,
                              const QList<SearchRow>& search, const QList<SortKey>& order,
                              const LimitChoice& limit, const PagingFields& fieldsAfterLoad);

// What the history window puts back into the content page. It loads nothing.
struct RestoredQuery {
    QString table;
    QList<SearchRow> rows;               // row 0 first; empty: one empty search row
    QString conjunction = QStringLiteral("AND");
    std::optional<PagingFields> paging;  // the paging fields' texts, when the query had a limit
};
RestoredQuery restoreContentQuery(const ContentQuery& query);

// The query favourite that "Save Content Query to favorites..." stores: the name and the query
// (every carriage return a blank, line feeds removed) as one "|" string of the favourites'
// format, so a "|" in either part stays in its part.
QString contentQueryFavorite(const QString& name, const QString& query);

} // namespace varo
