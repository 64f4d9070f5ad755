/*
 * Filters pictures before drawing, treating an empty image like a null pointer, and remembers the
 * names already reported.
 */
#include "controls/ui/drawnpicture.h"

#include "platform/errors.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSet>
#include <QString>

namespace varo {

const QImage* needPicture(const QImage* picture, const char* name) {
    if (picture && !picture->isNull()) return picture;
    static QSet<QString> reported;
    const QString key = QString::fromLatin1(name);
    if (reported.contains(key)) return nullptr;
    reported.insert(key);
    // Without an application there is no event loop to raise the error in, so the name is only
    // remembered.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app, [] { throw NilObjectException("a picture of the program is missing"); }, Qt::QueuedConnection);
    }
    return nullptr;
}

} // namespace varo
