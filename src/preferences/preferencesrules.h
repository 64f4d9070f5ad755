#pragma once
// What the Preferences window does to the settings, without the window: the favourites list
// edited by row (rows count from 0; row r is element r + 1, element 0 holding no favourite), and
// the checks of the numbers typed into its fields.
#include "app/settingranges.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace varo {

// Whether this version fills and moves a favourite's four SSH fields: its major, minor and
// bug-fix numbers written one after another must read at least 204.
bool sshFieldsShown(const QString& versionText);

// The favourite that "Save" makes of row's name and the nine edited fields (host, user, password,
// port, database, SSH host, SSH user, SSH password, SSH port, in that order). Where the SSH
// fields were never filled (sshShown false), the favourite keeps the SSH fields it had instead
// of taking the empty fields for them.
QString savedFavorite(const QString& previous, const QStringList& nineFields, bool sshShown);

// A copy of favorite named after it with "Copy" behind the name; every other field, the
// passwords included, is the same.
QString duplicateFavorite(const QString& favorite);

// Moves the favourite of row from to row to (its place once moved). False, changing nothing,
// when either row is outside the list.
bool moveFavorite(QStringList& connections, int from, int to);
// Takes out the favourite of row. False, changing nothing, when there is no such row.
bool deleteFavorite(QStringList& connections, int row);

// The whole text (blanks around it aside) as a whole 32-bit number; nothing when it is anything
// else: empty, letters, a fraction, digits followed by letters, or beyond 32 bits.
std::optional<qint32> settingNumber(const QString& text);
// The message that refuses text for the setting: it is no whole number.
QString settingNumberRefusal(const NumberSetting& setting);
// The message for a whole number outside the setting's range, which takes its fallback.
QString settingNumberReplaced(const NumberSetting& setting, qint32 number);

} // namespace varo
