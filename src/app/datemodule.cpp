/*
 * Builds a date word by zero-padding month and day, after refusing an invalid date, which has no
 * usable parts to print.
 */
#include "app/datemodule.h"

#include "platform/errors.h"

namespace varo::DateModule {

QString datetoworddate(const QDate& date) {
    if (!date.isValid()) throw NilObjectException("no date");
    return QString::number(date.year()) + QStringLiteral("%1%2")
                                               .arg(date.month(), 2, 10, QChar(u'0'))
                                               .arg(date.day(), 2, 10, QChar(u'0'));
}

} // namespace varo::DateModule
