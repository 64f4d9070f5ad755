/*
 * Turns raw result bytes into display text, and works out column widths, status lines and column
 * totals. A cell passes through resultCellText to resultNumberText, which parses it into views of
 * its digits and lets formatInto round and assemble them; whatever does not parse, or needs no
 * pattern, falls back to decoding the bytes. The views point into the caller's value, so that
 * value must outlive the formatting. Totals work the other way, reading cell texts back as
 * doubles.
 */
#include "customquery/queryresult.h"

#include <QLocale>

#include <cmath>
#include <cstring>

namespace varo {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct NumberParts {
    bool negative = false;
    QByteArrayView intDigits;
    QByteArrayView fracDigits;
    bool exponent = false;
};

// Splits a text that reads as a number; false when it does not. The parts are views into it.
bool parseNumber(QByteArrayView v, NumberParts* out) {
    NumberParts n;
    qsizetype i = 0;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) n.negative = v[i++] == '-';
    const qsizetype intStart = i;
    while (i < v.size() && isDigit(v[i])) ++i;
    n.intDigits = v.sliced(intStart, i - intStart);
    if (i < v.size() && v[i] == '.') {
        const qsizetype fracStart = ++i;
        while (i < v.size() && isDigit(v[i])) ++i;
        n.fracDigits = v.sliced(fracStart, i - fracStart);
    }
    // A lone sign or point is refused here, while "5." and ".5" pass with one side empty.
    if (n.intDigits.isEmpty() && n.fracDigits.isEmpty()) return false;
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        ++i;
        if (i < v.size() && (v[i] == '-' || v[i] == '+')) ++i;
        // An exponent needs a digit of its own, so "1e" and "1e+" are text.
        if (i >= v.size() || !isDigit(v[i])) return false;
        while (i < v.size() && isDigit(v[i])) ++i;
        n.exponent = true;
    }
    // Anything left over, even a trailing blank, makes the whole value text.
    if (i != v.size()) return false;
    if (out) *out = n;
    return true;
}

bool allZeros(QByteArrayView digits) {
    for (char c : digits)
        if (c != '0') return false;
    return true;
}

using Digits = QVarLengthArray<char, 128>;

// Adds one to a string of decimal digits.
void increment(Digits& digits) {
    // Carries from the right: 199 becomes 200. When every digit was a 9 the loop runs out and a 1
    // goes in front, so 99 becomes 100 and the string is one digit longer.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            return;
        }
    }
    digits.insert(digits.begin(), '1');
}

// Cuts trailing zeros down to minDecimals and leading zeros down to one digit. The sign is decided
// last, on the digits that are left, so -0.001 rounded to two places shows as 0.00.
void assemble(bool negative, QByteArrayView intDigits, QByteArrayView frac, int minDecimals, NumberText& out) {
    while (frac.size() > minDecimals && frac.endsWith('0')) frac.chop(1);
    while (intDigits.size() > 1 && intDigits.front() == '0') intDigits = intDigits.sliced(1);
    if (intDigits.isEmpty()) intDigits = QByteArrayView("0");
    if (negative && !(allZeros(intDigits) && allZeros(frac))) out.append('-');
    out.append(intDigits.data(), intDigits.size());
    if (!frac.isEmpty()) {
        out.append('.');
        out.append(frac.data(), frac.size());
    }
}

// The number rounded and padded as formatNumber says, appended to out.
void formatInto(QByteArrayView number, const NumberParts& n, int minDecimals, int maxDecimals, NumberText& out) {
    if (n.exponent) {
        // Only a double can say what an exponent form stands for.
        const double d = number.toByteArray().toDouble();
        // A value too large for a double, such as 1e999, is shown as it was sent.
        if (!std::isfinite(d)) {
            out.append(number.data(), number.size());
            return;
        }
        const QByteArray fixed = QByteArray::number(d, 'f', maxDecimals);
        // The sign is taken off because assemble puts its own in front.
        const bool negative = fixed.startsWith('-');
        const QByteArrayView body = QByteArrayView(fixed).sliced(negative ? 1 : 0);
        const qsizetype dot = body.indexOf('.');
        assemble(negative, dot < 0 ? body : body.first(dot), dot < 0 ? QByteArrayView() : body.sliced(dot + 1),
                 minDecimals, out);
        return;
    }
    // The digits before and after the point side by side, rounded at maxDecimals.
    const qsizetype kept = std::min<qsizetype>(n.fracDigits.size(), maxDecimals);
    // Only the first dropped digit decides. For 2.345 at two places it is the 5, so the kept
    // digits 234 become 235 and are split again as 2.35.
    const bool up = n.fracDigits.size() > maxDecimals && n.fracDigits[maxDecimals] >= '5';
    Digits all;
    all.append(n.intDigits.data(), n.intDigits.size());
    all.append(n.fracDigits.data(), kept);
    if (up) {
        // With no digit kept, as for .7 at zero places, increment needs a 0 to turn into 1.
        if (all.isEmpty()) all.append('0');
        increment(all);
    }
    // Counted from the end because a carry may have added a digit in front: 9.99 at one place goes
    // from 99 to 100, and with one decimal kept this leaves two whole digits, 10.0. It must also
    // be taken before the padding, whose zeros belong to the decimals.
    const qsizetype intCount = all.size() - kept;
    while (all.size() - intCount < minDecimals) all.append('0');
    const QByteArrayView digits(all.data(), all.size());
    assemble(n.negative, digits.first(intCount), digits.sliced(intCount), minDecimals, out);
}

} // namespace

bool readsAsNumber(QByteArrayView text) {
    // A text that parses holds no letter but an exponent's "e", so never "NAN".
    return parseNumber(text, nullptr);
}

bool hasDecimals(QByteArrayView text) {
    const qsizetype dot = text.indexOf('.');
    return dot >= 0 && dot != text.size() - 1;
}

QString formatNumber(QByteArrayView number, int minDecimals, int maxDecimals) {
    NumberParts n;
    if (!parseNumber(number, &n)) return QString::fromUtf8(number);
    NumberText out;
    formatInto(number, n, minDecimals, maxDecimals, out);
    return QString::fromLatin1(out.data(), out.size());
}

bool resultNumberText(QByteArrayView value, int column, const ResultCellRule& rule, NumberText& out) {
    NumberParts n;
    if (!parseNumber(value, &n)) return false;
    if (hasDecimals(value)) {
        if (rule.twoDecimals) {
            formatInto(value, n, 2, 2, out);
            return true;
        }
        formatInto(value, n, 2, 13, out);
        // Turns 5.00 into 5 but leaves 5.10 alone. The size is tested first so that the comparison
        // never starts before the buffer.
        if (column > 0 && out.size() >= 3 && std::memcmp(out.data() + out.size() - 3, ".00", 3) == 0) out.resize(out.size() - 3);
        return true;
    }
    // So 007 stays 007 in column 0, while a later column shows it as 7.
    if (column == 0) return false;  // the value's own text
    formatInto(value, n, 0, 0, out);
    return true;
}

QString resultCellText(QByteArrayView value, bool isNull, int column, const ResultCellRule& rule) {
    if (isNull) return {};
    NumberText number;
    if (resultNumberText(value, column, rule, number)) return QString::fromLatin1(number.data(), number.size());
    return rule.encoding ? rule.encoding->decode(value) : QString::fromUtf8(value);
}

QList<int> arrivalColumnWidths(int listWidth, int fieldCount) {
    QList<int> widths;
    if (fieldCount <= 0) return widths;
    const int w = listWidth - 16;
    // A list 800 wide with 4 fields has w = 784; 4 * 125 = 500 is less, so each column gets 196.
    // With 7 fields 875 is not less, and each gets 125. The product is taken in 64 bits so that a
    // large field count cannot overflow it.
    const int each = qint64(fieldCount) * 125 < w ? int(std::floor(double(w) / double(fieldCount))) : 125;
    widths.fill(each, fieldCount);
    return widths;
}

QString widthListText(const QList<int>& widths) {
    QStringList parts;
    for (int w : widths) parts << QString::number(w);
    return parts.join(QLatin1Char(','));
}

// With a heading of 80 and cells of 120, 600 and 300, the scan ends at the 600 without taking it,
// the 300 is never measured, and the result is 120 + 13 = 133. A heading above 500 is kept whole
// and no cell is measured.
int fittedColumnWidth(int headingWidth, int rowCount, const std::function<int(int row)>& cellWidth) {
    int best = headingWidth;
    for (int j = 0; j < rowCount; ++j) {
        if (best >= 500) break;
        const int w = cellWidth(j);
        if (w > best) {
            if (w > 500) break;
            best = w;
        }
    }
    return best + 13;
}

QString affectedRowsText(quint64 count) { return QStringLiteral("Affected Rows: ") + QString::number(count); }

QString failedAffectedRowsText() { return QStringLiteral("Affected Rows: -1"); }

QString lastErrorText(const QString& serverText) { return QStringLiteral("Last Error Message: ") + serverText; }

double totalValue(QStringView text) {
    bool ok = false;
    const double d = QLocale::c().toDouble(text.trimmed(), &ok);
    // An infinity or NaN also counts 0, since a single one would swallow the whole sum.
    return ok && std::isfinite(d) ? d : 0.0;
}

QString totalText(double total) {
    QString shown = QString::number(total, 'f', 2);
    // Comes before the cut, so that a total of -0.001 ends as 0 and not as -0.
    if (shown == QLatin1StringView("-0.00")) shown = QStringLiteral("0.00");
    if (shown.endsWith(QLatin1StringView(".00"))) shown.chop(3);
    return shown;
}

QString columnTotal(const QStringList& cells) {
    double total = 0;
    for (const QString& c : cells) total += totalValue(c);
    return totalText(total);
}

} // namespace varo
