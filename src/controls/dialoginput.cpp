#include "controls/dialoginput.h"

namespace varo {

bool isReservedTableName(const QString& name) {
    return name.compare(QStringLiteral("relationships"), Qt::CaseInsensitive) == 0;
}

QString limitedText(const QString& text, int limit) {
    if (limit < 0 || text.size() <= limit) return text;
    int cut = limit;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
    return text.left(cut);
}

void wipeText(QString& text) {
    // data() detaches first, so only this string's own copy is overwritten; any copy someone
    // else holds is theirs to wipe.
    if (!text.isEmpty()) {
        QChar* chars = text.data();
        for (qsizetype i = 0; i < text.size(); ++i) chars[i] = QChar(u'\0');
    }
    text.clear();
}

} // namespace varo
