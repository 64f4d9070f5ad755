#pragma once
// The sort window's list of keys and the ORDER BY text it hands to one content load.
#include <QByteArray>
#include <QList>
#include <QString>

namespace varo {

struct SortKey {
    QString field;
    bool descending = false;  // the direction letter "D"; "A" otherwise
};

// Appends field as an ascending key unless a key of that name (letter case ignored) is there
// already; tells whether it was added.
bool addSortKey(QList<SortKey>& keys, const QString& field);

// " ORDER by  " and the keys in order, each a quoted identifier, a descending one followed by
// " DESC", joined by ","; empty for no keys.
QByteArray orderText(const QList<SortKey>& keys);

} // namespace varo
