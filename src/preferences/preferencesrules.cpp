/*
 * Applies the edits of the preferences to plain strings and lists, with no window or file
 * involved. A favourite is one string taken apart and put together by the ConnectionFavorite
 * helpers; the list functions turn a row into element row + 1 and refuse bad rows before changing
 * anything. settingNumber checks only that the text is a 32-bit number; the range of a setting is
 * left to its caller.
 */
#include "preferences/preferencesrules.h"

#include "app/connectionfavorite.h"
#include "connection/connectionrules.h"

#include <limits>

namespace varo {

namespace CF = ConnectionFavorite;

bool sshFieldsShown(const QString& versionText) {
    return applicationVersionNumber(versionText) >= kFirstVersionWithSSHFields;
}

QString savedFavorite(const QString& previous, const QStringList& nineFields, bool sshShown) {
    // The nine fields stand in the favourite's own order, from the host on.
    QStringList fields{CF::field(previous, CF::Name)};
    // value(i) gives an empty string past the end, so a short list yields empty fields.
    for (int i = 0; i < 9; ++i) fields.append(nineFields.value(i));
    if (sshShown) return CF::join(fields);
    // The SSH fields were never filled from this favourite, so what they hold is not its SSH data.
    QStringList kept = CF::split(previous);
    while (kept.size() < CF::Database) kept.append(QString());
    // Element 0, the name, and the elements from CF::Database on stay as they were.
    for (int n = 1; n < CF::Database; ++n) kept[n] = fields[n];
    return CF::join(kept);
}

QString duplicateFavorite(const QString& favorite) {
    return CF::setField(favorite, CF::Name, CF::field(favorite, CF::Name) + QStringLiteral("Copy"));
}

bool moveFavorite(QStringList& connections, int from, int to) {
    // An empty list gives -1 rows, so every move is refused.
    const qsizetype rows = connections.size() - 1;
    if (from < 0 || to < 0 || from >= rows || to >= rows) return false;
    // With favourites A B C, moving row 0 to row 2 gives B C A.
    connections.move(from + 1, to + 1);
    return true;
}

bool deleteFavorite(QStringList& connections, int row) {
    if (row < 0 || row >= connections.size() - 1) return false;
    connections.removeAt(row + 1);
    return true;
}

std::optional<qint32> settingNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!(t[i].isDigit() && t[i].unicode() < 128) && !(i == 0 && (t[i] == u'-' || t[i] == u'+')))
            return std::nullopt;
    // A lone sign passes the loop and fails here; 3000000000 parses in 64 bits and fails the
    // 32-bit check.
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()) return std::nullopt;
    return qint32(n);
}

QString settingNumberRefusal(const NumberSetting& setting) {
    if (setting.minimum == kAnyNumberLow && setting.maximum == kAnyNumberHigh)
        return QStringLiteral("%1 must be a whole number. The value it had is kept.").arg(setting.what);
    return QStringLiteral("%1 must be a whole number from %2 to %3. The value it had is kept.")
        .arg(setting.what, QString::number(setting.minimum), QString::number(setting.maximum));
}

QString settingNumberReplaced(const NumberSetting& setting, qint32 number) {
    return QStringLiteral("%1 must be a whole number from %2 to %3: %4 is used in place of %5.")
        .arg(setting.what, QString::number(setting.minimum), QString::number(setting.maximum), QString::number(setting.fallback),
             QString::number(number));
}

} // namespace varo
