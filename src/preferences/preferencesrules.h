#pragma once
// What the Preferences window does to the settings, without the window: the favourites list
// edited by row (rows count from 0; row r is element r + 1, element 0 holding no favourite), and
// the checks of the numbers typed into its fields.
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

// The numbers typed into the settings, each with the range it must lie in.
struct NumberSetting {
    QString what;  // how the message names it
    qint32 minimum;
    qint32 maximum;
};
// A content load with a limit of 0 shows no rows, and a negative one is no statement at all.
inline const NumberSetting kQueryLimit{QStringLiteral("The query result limit"), 1, 2147483647};
// The history keeps at least the query just run; each entry is a line of the preferences file,
// which is rewritten after every query.
inline const NumberSetting kQueriesToStore{QStringLiteral("The number of custom queries to store"), 1, 1000};
// Rows per INSERT of the dump: at least one, and not so many that one statement outgrows what a
// server accepts in one packet.
inline const NumberSetting kDumpInsertQty{QStringLiteral("The dump's row insert quantity"), 1, 100000};

// The whole text (blanks around it aside) as a whole number within the setting's range; nothing
// when it is anything else: empty, letters, a fraction, digits followed by letters, or out of range.
std::optional<qint32> settingNumber(const QString& text, const NumberSetting& setting);
// The message that refuses text for the setting.
QString settingNumberRefusal(const NumberSetting& setting);

} // namespace varo
