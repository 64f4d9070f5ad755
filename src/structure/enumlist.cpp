/*
 * Reads and writes SQL string literals one character at a time, so a comma or quote inside a value
 * never splits it. readLiteral is the scanner that parseValueList uses for a strict list and
 * requoteServerLiterals for literals inside a longer clause. The decoded values are then written
 * by the caller's quote function or, for the cell, with fixed doubling. Nothing is kept between
 * calls. A separate calculation sizes the editor.
 */
#include "structure/enumlist.h"

#include <algorithm>

namespace varo {

namespace {

// The character a backslash escape in a string literal stands for. \% and \_ keep their backslash,
// as the server keeps it there.
QString unescaped(QChar c) {
    switch (c.unicode()) {
    case '0': return QString(QChar(0));
    case 'b': return QStringLiteral("\b");
    case 'n': return QStringLiteral("\n");
    case 'r': return QStringLiteral("\r");
    case 't': return QStringLiteral("\t");
    case 'Z': return QString(QChar(26));
    case '%': return QStringLiteral("\\%");
    case '_': return QStringLiteral("\\_");
    default: return QString(c);
    }
}

// Reads the single-quoted literal that opens at i into value and puts i past its closing quote;
// false when it is never closed.
bool readLiteral(QStringView text, qsizetype& i, QString& value) {
    const qsizetype n = text.size();
    // Steps over the opening quote without testing it, so the caller must have found one at i.
    for (++i; i < n;) {
        const QChar c = text[i];
        if (c == u'\\') {
            // A backslash at the very end has nothing to escape, so the literal counts as open.
            if (i + 1 >= n) return false;
            value += unescaped(text[i + 1]);
            i += 2;
        } else if (c == u'\'') {
            // Two quotes in a row are one quote of the value: 'it''s' gives it's. A single one
            // closes the literal.
            if (i + 1 < n && text[i + 1] == u'\'') {
                value += u'\'';
                i += 2;
            } else {
                ++i;
                return true;
            }
        } else {
            value += c;
            ++i;
        }
    }
    return false;
}

} // namespace

std::optional<QStringList> parseValueList(QStringView text) {
    QStringList values;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (n == 0) return std::nullopt;
    while (true) {
        if (i >= n || text[i] != u'\'') return std::nullopt;
        QString value;
        if (!readLiteral(text, i, value)) return std::nullopt;
        values << value;
        // The text may end only right after a literal. With 'a', the comma is passed and the next
        // round finds no opening quote, so the list is rejected.
        if (i == n) return values;
        if (text[i] != u',') return std::nullopt;
        ++i;
    }
}

QString requoteServerLiterals(QStringView text, const std::function<QByteArray(const QString&)>& quote) {
    QString out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == u'`' || c == u'"') {
            // A name: only its own quote, doubled, escapes in it.
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (text[j] != c) continue;
                if (j + 1 < n && text[j + 1] == c) ++j;
                else break;
            }
            // For a name left open j is already n, and the limit keeps the slice within the text.
            j = std::min(n, j + 1);
            out += text.sliced(i, j - i);
            i = j;
        } else if (c == u'\'') {
            qsizetype j = i;
            QString value;
            if (!readLiteral(text, j, value)) {
                // Copies from the opening quote, since value may hold only part of the literal.
                out += text.sliced(i);
                break;
            }
            out += QString::fromUtf8(quote(value));
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QByteArray valueListText(const QStringList& values, const std::function<QByteArray(const QString&)>& quote) {
    QByteArray out;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += quote(values.at(i));
    }
    return out;
}

QString valueListCellText(const QStringList& values) {
    QStringList quoted;
    for (QString v : values) {
        // Neither replacement adds the character the other looks for, so their order is free.
        v.replace(u'\\', QStringLiteral("\\\\"));
        v.replace(u'\'', QStringLiteral("''"));
        quoted << u'\'' + v + u'\'';
    }
    return quoted.join(u',');
}

std::optional<QByteArray> requoteValueList(QStringView text,
                                           const std::function<QByteArray(const QString&)>& quote) {
    const std::optional<QStringList> values = parseValueList(text);
    if (!values) return std::nullopt;
    return valueListText(*values, quote);
}

int enumEditorHeight(int textHeight, int parentHeight) {
    if (textHeight > parentHeight - 62) return parentHeight;
    // The designed 228 leaves a text area of 166 pixels: a text of 165 keeps 228, one of 166 gets
    // 234.
    if (textHeight >= 166) return textHeight + 68;
    return 228;
}

} // namespace varo
