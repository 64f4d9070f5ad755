#include "customquery/queryresult.h"

#include <QLocale>

#include <cmath>

namespace varo {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct NumberParts {
    bool negative = false;
    QByteArray intDigits;
    QByteArray fracDigits;
    bool exponent = false;
};

// Splits a text that reads as a number; false when it does not.
bool parseNumber(QByteArrayView v, NumberParts* out) {
    NumberParts n;
    qsizetype i = 0;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) n.negative = v[i++] == '-';
    while (i < v.size() && isDigit(v[i])) n.intDigits += v[i++];
    if (i < v.size() && v[i] == '.') {
        ++i;
        while (i < v.size() && isDigit(v[i])) n.fracDigits += v[i++];
    }
    if (n.intDigits.isEmpty() && n.fracDigits.isEmpty()) return false;
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        ++i;
        if (i < v.size() && (v[i] == '-' || v[i] == '+')) ++i;
        if (i >= v.size() || !isDigit(v[i])) return false;
        while (i < v.size() && isDigit(v[i])) ++i;
        n.exponent = true;
    }
    if (i != v.size()) return false;
    if (out) *out = n;
    return true;
}

bool allZeros(QByteArrayView digits) {
    for (char c : digits)
        if (c != '0') return false;
    return true;
}

// Adds one to a string of decimal digits.
void increment(QByteArray& digits) {
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            return;
        }
    }
    digits.prepend('1');
}

QString assemble(bool negative, QByteArray intDigits, QByteArray frac, int minDecimals) {
    while (frac.size() > minDecimals && frac.endsWith('0')) frac.chop(1);
    qsizetype lead = 0;
    while (lead + 1 < intDigits.size() && intDigits[lead] == '0') ++lead;
    intDigits.remove(0, lead);
    if (intDigits.isEmpty()) intDigits = "0";
    QByteArray out;
    if (negative && !(allZeros(intDigits) && allZeros(frac))) out += '-';
    out += intDigits;
    if (!frac.isEmpty()) {
        out += '.';
        out += frac;
    }
    return QString::fromLatin1(out);
}

} // namespace

bool readsAsNumber(QByteArrayView text) {
    if (QByteArrayView(text).toByteArray().toUpper().contains("NAN")) return false;
    return parseNumber(text, nullptr);
}

bool hasDecimals(QByteArrayView text) {
    const qsizetype dot = text.indexOf('.');
    return dot >= 0 && dot != text.size() - 1;
}

QString formatNumber(QByteArrayView number, int minDecimals, int maxDecimals) {
    NumberParts n;
    if (!parseNumber(number, &n)) return QString::fromUtf8(number);
    if (n.exponent) {
        // Only a double can say what an exponent form stands for.
        const double d = number.toByteArray().toDouble();
        if (!std::isfinite(d)) return QString::fromUtf8(number);
        const QByteArray fixed = QByteArray::number(d, 'f', maxDecimals);
        const bool negative = fixed.startsWith('-');
        const QByteArray body = negative ? fixed.mid(1) : fixed;
        const qsizetype dot = body.indexOf('.');
        return assemble(negative, dot < 0 ? body : body.left(dot), dot < 0 ? QByteArray() : body.mid(dot + 1), minDecimals);
    }
    QByteArray intDigits = n.intDigits;
    QByteArray frac = n.fracDigits;
    const bool up = frac.size() > maxDecimals && frac[maxDecimals] >= '5';
    frac = frac.left(maxDecimals);
    if (up) {
        QByteArray all = intDigits + frac;
        if (all.isEmpty()) all = "0";
        increment(all);
        intDigits = all.left(all.size() - frac.size());
        frac = all.right(frac.size());
    }
    while (frac.size() < minDecimals) frac += '0';
    return assemble(n.negative, intDigits, frac, minDecimals);
}

QString resultCellText(QByteArrayView value, bool isNull, int column, const ResultCellRule& rule) {
    if (isNull) return {};
    const auto text = [&] { return rule.encoding ? rule.encoding->decode(value) : QString::fromUtf8(value); };
    if (!readsAsNumber(value)) return text();
    if (hasDecimals(value)) {
        if (rule.twoDecimals) return formatNumber(value, 2, 2);
        QString shown = formatNumber(value, 2, 13);
        if (column > 0 && shown.endsWith(QLatin1StringView(".00"))) shown.chop(3);
        return shown;
    }
    return column == 0 ? text() : formatNumber(value, 0, 0);
}

QList<int> arrivalColumnWidths(int listWidth, int fieldCount) {
    QList<int> widths;
    if (fieldCount <= 0) return widths;
    const int w = listWidth - 16;
    const int each = qint64(fieldCount) * 125 < w ? int(std::floor(double(w) / double(fieldCount))) : 125;
    widths.fill(each, fieldCount);
    return widths;
}

QString widthListText(const QList<int>& widths) {
    QStringList parts;
    for (int w : widths) parts << QString::number(w);
    return parts.join(QLatin1Char(','));
}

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

QString lastErrorText(const QString& serverText) { return QStringLiteral("Last Error Message: ") + serverText; }

double totalValue(QStringView text) {
    bool ok = false;
    const double d = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

QString totalText(double total) {
    QString shown = QString::number(total, 'f', 2);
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
