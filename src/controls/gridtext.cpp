/*
 * Shortens cell and heading strings to a pixel width, working only through a width measure the
 * caller passes in. Each cutting function first decides whether the text may stay whole, then lets
 * largestFitting halve its way to the best length, with head and tail producing each candidate. No
 * state is kept between calls.
 */
#include "controls/gridtext.h"

#include <cmath>

namespace varo {

namespace {

// The first `chars` UTF-16 units of text, never splitting a surrogate pair.
QString head(const QString& text, qsizetype chars) {
    // A cut just before a low surrogate would leave its high half alone at the end, so the result
    // may be one unit shorter than asked.
    if (chars > 0 && chars < text.size() && text.at(chars).isLowSurrogate()) --chars;
    return text.left(chars);
}

QString tail(const QString& text, qsizetype chars) {
    qsizetype from = text.size() - chars;
    // Moves past the second half of a split pair, which makes the tail one unit shorter, never
    // longer.
    if (from > 0 && from < text.size() && text.at(from).isLowSurrogate()) ++from;
    return text.mid(from);
}

int measure(const TextWidth& width, const QString& text) { return wholepixels(width(text)); }

// The largest k in [lo, hi] with fits(k), given that fits holds for small k and fails for large
// (lo is taken to fit when nothing does).
template <typename Fits>
qsizetype largestFitting(qsizetype lo, qsizetype hi, Fits fits) {
    while (lo < hi) {
        // Rounded up so that the range always shrinks: with lo 3 and hi 4, mid is 4. Rounding down
        // would give 3 and loop forever whenever 3 fits.
        const qsizetype mid = lo + (hi - lo + 1) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

} // namespace

// Rounding goes down for negatives too: -0.5 gives -1, where a bare cast would give 0.
int wholepixels(double value) { return int(std::floor(value)); }

QString headingcut(const QString& text, int columnWidth, int elipsisWidth, const TextWidth& width) {
    const int room = columnWidth - elipsisWidth;
    if (!(room < measure(width, text))) return text;
    // With 10 pixels a character, a column of 60 and elipsisWidth 15, the room is 45, so "abcdef"
    // becomes "abcd...".
    const qsizetype keep = largestFitting(0, text.size() - 1, [&](qsizetype k) {
        return measure(width, head(text, k)) <= room;
    });
    return head(text, keep) + kEllipsis;
}

QString righttextcut(const QString& text, int columnWidth, int elipsisWidth, const TextWidth& width) {
    if (measure(width, text) <= columnWidth - 3) return text;
    const int room = columnWidth - elipsisWidth;
    // The dots are measured together with the tail here, while headingcut measures the beginning
    // alone.
    auto fits = [&](qsizetype k) { return measure(width, kEllipsis + tail(text, k)) <= room; };
    if (!fits(0)) return kEllipsis;
    return kEllipsis + tail(text, largestFitting(0, text.size(), fits));
}

QString lefttextcut(const QString& text, int columnWidth, const TextWidth& width) {
    QString out = text;
    const qsizetype cr = out.indexOf(QChar(13));
    if (cr >= 0) {
        const bool fits = measure(width, out.left(cr + 1)) < columnWidth - 5;
        out = out.left(cr);
        if (fits) out += kEllipsis;
    }
    if (out.size() > kLeftTextLimit) out = head(out, kLeftTextLimit) + kEllipsis;
    return out;
}

QString movedcelltext(const QString& text, int columnWidth, int elipsisWidth, const TextWidth& width) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == QString(QChar(0))) return text;
    QString out = text;
    const qsizetype cr = out.indexOf(QChar(13));
    const qsizetype lf = out.indexOf(QChar(10));
    if (cr >= 0 || lf >= 0) {
        const qsizetype at = cr < 0 ? lf : (lf < 0 ? cr : std::min(cr, lf));
        out = out.left(at) + kEllipsis;
    }
    const int room = columnWidth - elipsisWidth;
    if (!(room < measure(width, out))) return out;
    if (room < 0) return kEllipsis;
    // The shortest beginning that no longer fits with "...", or the whole text when every one does.
    const qsizetype fitting = largestFitting(0, out.size(), [&](qsizetype k) {
        // Length 0 counts as fitting even when the dots alone do not, so a non-empty text normally
        // keeps its first character.
        return k == 0 || measure(width, head(out, k) + kEllipsis) <= room;
    });
    return head(out, std::min(fitting + 1, out.size())) + kEllipsis;
}

} // namespace varo
