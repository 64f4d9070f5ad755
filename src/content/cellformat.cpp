/*
 * Turns the bytes of a server value into the text a grid cell shows. shownText chooses by the
 * column's kind: a number is split by leadingNumber into digit strings, rounded there and put
 * together by signedText, while other text is cut and decoded. Only a number with an exponent
 * passes through a double. contentShownValue wraps this as a rule that works out the format again
 * at each call.
 */
#include "content/cellformat.h"

#include <cmath>

namespace varo {

CellFormat cellFormatFor(const mysqlFieldClass* field, const std::optional<TextEncoding>& encoding) {
    CellFormat f;
    f.encoding = encoding;
    if (!field) return f;
    // The type name must equal "time" as a whole, so a non-numeric datetime or timestamp stays
    // Text.
    if (field->isnumeric)
        f.kind = CellFormat::Kind::Number;
    else if (field->type.compare(QLatin1StringView("time"), Qt::CaseInsensitive) == 0)
        f.kind = CellFormat::Kind::Time;
    return f;
}

namespace {

// The leading number of a text: sign, integer digits, fraction digits, and whether an exponent
// follows (then only a double can say what it is).
struct LeadingNumber {
    bool negative = false;
    // Either string may be empty: ".5" has no integer digits, "7" no fraction digits.
    QByteArray intDigits;
    QByteArray fracDigits;
    bool hasExponent = false;
    // Set only along with hasExponent; otherwise it stays 0 whatever the digits say.
    double asDouble = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Stops at the first character that does not fit: "-12.50abc" gives negative, "12" and "50". Text
// without a number leaves both strings empty, which signedText later shows as 0.
LeadingNumber leadingNumber(QByteArrayView v) {
    LeadingNumber n;
    qsizetype i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    const qsizetype start = i;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) {
        n.negative = v[i] == '-';
        ++i;
    }
    while (i < v.size() && isDigit(v[i])) n.intDigits += v[i++];
    if (i < v.size() && v[i] == '.') {
        ++i;
        while (i < v.size() && isDigit(v[i])) n.fracDigits += v[i++];
    }
    if (!n.intDigits.isEmpty() || !n.fracDigits.isEmpty()) {
        // An exponent counts only if a digit follows, so "3e" and "3e+" remain the plain digits 3.
        if (i + 1 < v.size() && (v[i] == 'e' || v[i] == 'E')) {
            qsizetype j = i + 1;
            if (j < v.size() && (v[j] == '-' || v[j] == '+')) ++j;
            if (j < v.size() && isDigit(v[j])) {
                n.hasExponent = true;
                while (j < v.size() && isDigit(v[j])) ++j;
                // The slice begins at the sign, so asDouble carries it and the callers take the
                // sign from there.
                n.asDouble = v.sliced(start, j - start).toByteArray().toDouble();
            }
        }
    }
    return n;
}

// Adds one to a string of decimal digits; tells whether it overflowed into a new digit.
bool increment(QByteArray& digits) {
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            return false;
        }
    }
    // Reached only when every digit was a nine: "99" has become "00" and now turns into "100".
    digits.prepend('1');
    return true;
}

QByteArray stripLeadingZeros(QByteArray digits) {
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits[i] == '0') ++i;
    digits.remove(0, i);
    return digits.isEmpty() ? QByteArray("0") : digits;
}

bool allZeros(QByteArrayView digits) {
    for (char c : digits)
        if (c != '0') return false;
    return true;
}

// Rounds int.frac to `places` decimals, half away from zero, digit by digit.
void roundDigits(QByteArray& intDigits, QByteArray& fracDigits, int places) {
    // The first dropped digit alone decides. The sign is kept apart, so rounding up here means
    // away from zero.
    const bool up = fracDigits.size() > places && fracDigits[places] >= '5';
    fracDigits = fracDigits.left(places);
    while (fracDigits.size() < places) fracDigits += '0';
    if (!up) return;
    // Joined so that a carry can cross the point: 9.99995 at four places becomes "99999", then
    // "100000", and is split again into "10" and "0000".
    QByteArray all = intDigits + fracDigits;
    if (all.isEmpty()) all = "0";
    increment(all);
    intDigits = all.left(all.size() - places);
    fracDigits = all.right(places);
}

QString signedText(bool negative, const QByteArray& intDigits, const QByteArray& fracDigits) {
    const bool zero = allZeros(intDigits) && allZeros(fracDigits);
    QByteArray out;
    if (negative && !zero) out += '-';  // a value that rounds to zero shows no sign
    out += stripLeadingZeros(intDigits);
    if (!fracDigits.isEmpty()) {
        out += '.';
        out += fracDigits;
    }
    return QString::fromLatin1(out);
}

// Both branches leave four decimals, and the trimming stops at two: 2.125 becomes 2.1250, then
// 2.125, while 7.0 ends as 7.00.
QString decimalText(const LeadingNumber& n) {
    QByteArray intDigits, frac;
    bool negative = n.negative;
    if (n.hasExponent) {
        // A double in exponent form: its own rounding decides, at four places.
        const QByteArray fixed = QByteArray::number(n.asDouble, 'f', 4);
        negative = fixed.startsWith('-');
        const QByteArray body = negative ? fixed.mid(1) : fixed;
        const qsizetype dot = body.indexOf('.');
        intDigits = body.left(dot);
        frac = body.mid(dot + 1);
    } else {
        intDigits = n.intDigits;
        frac = n.fracDigits;
        roundDigits(intDigits, frac, 4);
    }
    while (frac.size() > 2 && frac.endsWith('0')) frac.chop(1);
    return signedText(negative, intDigits, frac);
}

QString wholeText(const LeadingNumber& n) {
    if (n.hasExponent) {
        // Rounded before formatting, so a tie goes away from zero as in roundDigits: 25e-1 is 2.5
        // and shows 3.
        const QByteArray fixed = QByteArray::number(std::round(n.asDouble), 'f', 0);
        const bool negative = fixed.startsWith('-');
        return signedText(negative, negative ? fixed.mid(1) : fixed, {});
    }
    QByteArray intDigits = n.intDigits, frac = n.fracDigits;
    roundDigits(intDigits, frac, 0);
    return signedText(n.negative, intDigits, {});
}

QString decodeText(QByteArrayView bytes, const std::optional<TextEncoding>& encoding) {
    return encoding ? encoding->decode(bytes) : QString::fromUtf8(bytes);
}

bool isBlankText(const QString& text) {
    for (QChar c : text)
        if (!c.isSpace()) return false;
    return true;
}

} // namespace

QString formatNumberText(QByteArrayView value) {
    // The dot is sought in the whole value and alone decides the form: 1.5e3 shows 1500.00, but
    // 15e2 shows 1500.
    const qsizetype dot = value.indexOf('.');
    const LeadingNumber n = leadingNumber(value);
    if (dot >= 0 && dot != value.size() - 1) return decimalText(n);
    return wholeText(n);
}

QString shownText(QByteArrayView value, bool isNull, const CellFormat& format, qsizetype maxChars) {
    // Tested before the kind, because an empty value in a number column would show 0.
    if (isNull) return {};
    switch (format.kind) {
    case CellFormat::Kind::Number:
        return formatNumberText(value);
    case CellFormat::Kind::Time: {
        const QString t = QString::fromUtf8(value);
        // Keeps what follows the first blank: "2024-01-01 10:20:30" shows 10:20:30, and a value
        // without a blank is shown whole.
        const qsizetype blank = t.indexOf(u' ');
        return blank < 0 ? t : t.mid(blank + 1);
    }
    case CellFormat::Kind::Text:
        break;
    }
    QString text = decodeText(leadingBytes(value, maxChars), format.encoding);
    truncateText(text, maxChars);
    if (isBlankText(text)) return {};
    return text;
}

ShownValueRule contentShownValue(const listboxcanvasData& grid) {
    // The rule keeps a plain pointer, so grid must outlive it. Copied to another grid, the rule
    // would still read this one's schema and encoding.
    const listboxcanvasData* g = &grid;
    return [g](QByteArrayView value, bool isnull, int column, qsizetype maxChars) {
        const mysqlFieldClass* field = g->myfieldschema ? g->myfieldschema->forColumn(column) : nullptr;
        return shownText(value, isnull, cellFormatFor(field, g->textencoding), maxChars);
    };
}

} // namespace varo
