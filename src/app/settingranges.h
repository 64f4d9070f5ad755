#pragma once
// The numbers of the settings that some values would break, each with the range it must lie in
// and what a number outside it reads as: the same in the preferences file's reader and in the
// Preferences window. Every other number a setting may hold is kept as written.
#include <QString>

#include <limits>

namespace varo {

struct NumberSetting {
    QString what;  // how a message names it
    qint32 minimum;
    qint32 maximum;
    qint32 fallback;  // what a number outside the range reads as
};

// The number itself within the setting's range, its fallback outside it.
inline qint32 settingValue(qint32 number, const NumberSetting& setting) {
    return number >= setting.minimum && number <= setting.maximum ? number : setting.fallback;
}

inline constexpr qint32 kAnyNumberLow = std::numeric_limits<qint32>::min();
inline constexpr qint32 kAnyNumberHigh = std::numeric_limits<qint32>::max();

// A content load with a limit of 0 shows no rows, and a negative one is no statement at all.
inline const NumberSetting kQueryLimit{QStringLiteral("The query result limit"), 1, kAnyNumberHigh, 1000};
// Any number: 0 or less keeps no history.
inline const NumberSetting kQueriesToStore{QStringLiteral("The number of custom queries to store"), kAnyNumberLow,
                                           kAnyNumberHigh, 20};
// Any number: 1 is a statement a row, 0 one statement a table, -q statements of q rows. A
// statement is held to the server's packet by its bytes, whatever the number says.
inline const NumberSetting kDumpInsertQty{QStringLiteral("The dump's row insert quantity"), kAnyNumberLow, kAnyNumberHigh, 0};
// The page a new main window opens on: one of the five tabs.
inline const NumberSetting kDefaultOpenTab{QStringLiteral("The default opening tab"), 0, 4, 0};

} // namespace varo
