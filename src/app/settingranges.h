#pragma once
// The numbers of the settings, each with the range it must lie in: the Preferences window holds
// what the user types to them, and the preferences file's reader what the file says.
#include <QString>

namespace varo {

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
// The page a new main window opens on: one of the five tabs.
inline const NumberSetting kDefaultOpenTab{QStringLiteral("The default opening tab"), 0, 4};

} // namespace varo
