/*
 * Splits a favourite at its separators and encodes or decodes single fields. Readers split first
 * and decode afterwards, while writers encode first and join afterwards; the other order would
 * turn a "|" inside a field into a boundary. The functions share no state and return new strings.
 */
#include "app/connectionfavorite.h"

namespace varo::ConnectionFavorite {

namespace {

const QChar kSeparator = u'|';
// Stands for a "|" inside a field. A control character that no one types and that the
// preferences file carries as it is.
const QChar kSeparatorInField = QChar(0x1F);

QString encodeField(QString value) { return value.replace(kSeparator, kSeparatorInField); }
QString decodeField(QString value) { return value.replace(kSeparatorInField, kSeparator); }

} // namespace

int fieldCount(const QString& favorite) { return int(favorite.count(kSeparator)) + 1; }

QString field(const QString& favorite, int n) {
    if (n < 1) return {};
    const QStringList raw = favorite.split(kSeparator);
    return n <= raw.size() ? decodeField(raw.at(n - 1)) : QString();
}

QString setField(const QString& favorite, int n, const QString& value) {
    if (n < 1) return favorite;
    // The other fields stay encoded here, so only the new value needs encoding before the join.
    // Setting field 4 of "a|b" to "x" pads the list to four and gives "a|b||x".
    QStringList raw = favorite.split(kSeparator);
    while (raw.size() < n) raw.append(QString());
    raw[n - 1] = encodeField(value);
    return raw.join(kSeparator);
}

QStringList split(const QString& favorite) {
    QStringList fields = favorite.split(kSeparator);
    for (QString& f : fields) f = decodeField(f);
    return fields;
}

QString join(const QStringList& fields) {
    QStringList raw;
    raw.reserve(fields.size());
    for (const QString& f : fields) raw.append(encodeField(f));
    return raw.join(kSeparator);
}

QString withoutPasswords(const QString& favorite) {
    QStringList raw = favorite.split(kSeparator);
    if (raw.size() >= Password) raw[Password - 1].clear();
    if (raw.size() >= SSHPassword) raw[SSHPassword - 1].clear();
    return raw.join(kSeparator);
}

} // namespace varo::ConnectionFavorite
