#pragma once
// The About window's version line.
#include <QString>

namespace varo {

// "version: " and the three numbers of version joined by "."; numbers not given read as 0, and
// none is padded.
QString aboutVersionLine(const QString& version);

} // namespace varo
