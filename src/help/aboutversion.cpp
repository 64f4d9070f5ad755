/*
 * Takes a dotted version apart and keeps exactly three numeric parts: "7.2" gives "version:
 * 7.2.0", and a non-numeric part reads as 0.
 */
#include "help/aboutversion.h"

#include <QStringList>

namespace varo {

QString aboutVersionLine(const QString& version) {
    const QStringList parts = version.split(QLatin1Char('.'));
    QStringList numbers;
    for (int i = 0; i < 3; ++i) numbers << QString::number(i < parts.size() ? parts.at(i).toInt() : 0);
    return QStringLiteral("version: ") + numbers.join(QLatin1Char('.'));
}

} // namespace varo
