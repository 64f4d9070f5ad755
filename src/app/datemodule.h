#pragma once
// The date word used in file names and report rows.
#include <QDate>
#include <QString>

namespace varo::DateModule {

// The year in plain decimal, then the month and the day as two digits each, run together
// (the 5th of March 2024 gives "20240305"). A null or invalid date throws NilObjectException.
QString datetoworddate(const QDate& date);

} // namespace varo::DateModule
