#pragma once
// The values a search row's field takes in the chosen table, offered in a menu when there are
// fewer than 250 of them. A value chosen there is put into the row's value field as plain
// text; the search quotes it like any typed value.
#include "platform/encodings.h"
#include "platform/mysqlserver.h"

#include <QList>
#include <QString>

#include <optional>

namespace varo {

// Fewer than this many values (NULL not counted) are offered.
inline constexpr int kDistinctValueLimit = 250;

// "Select distinct F from T ORDER by F LIMIT 251": one bounded statement. The rows are the
// field's values in the server's ascending order (a NULL first); the offer is made only when
// fewer than 250 of them are not NULL, so at most 251 rows ever travel.
QByteArray distinctValuesStatement(const QString& table, const QString& field);

struct DistinctValue {
    QString text;     // the menu item and what the value field takes; NULL gives the empty text
    bool isNull = false;
};

struct DistinctValues {
    bool offered = false;   // false: nothing to show (placeholder field, failure, too many values)
    QList<DistinctValue> values;
};

// Runs the statement on db (the calling thread waits) and decides the offer. The placeholder
// field "Fieldname", an empty field and no table end quietly without a statement, as does a
// failed statement. Values are read as the table stores them, as text in `encoding` (UTF-8 when
// none), as the grid shows them.
DistinctValues fetchDistinctValues(MySQLCommunityServer& db, const QString& table, const QString& field,
                                   const std::optional<TextEncoding>& encoding);

} // namespace varo
