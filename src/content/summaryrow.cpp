/*
 * Computes the text cells of a totals or averages row from the loaded rows. summaryCells goes
 * column by column, reading each cell through leadingValue, adding the numbers up in summaryValue
 * and formatting the result with summaryResultText. The given RowStore is only read, not changed.
 */
#include "content/summaryrow.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace varo {

QString summaryLabel(SummaryKind kind) {
    return kind == SummaryKind::Total ? QStringLiteral("Total") : QStringLiteral("Average");
}

bool takesPartInSummary(bool isnumeric, const QString& heading) {
    return isnumeric && heading.compare(QLatin1StringView("serial"), Qt::CaseInsensitive) != 0;
}

QString summaryResultText(double value) {
    QString text = QString::number(value, 'f', 2);
    // This comes before the chop: -0.004 is formatted as -0.00, becomes 0.00 and ends up as 0.
    if (text == QLatin1StringView("-0.00")) text = QStringLiteral("0.00");
    if (text.endsWith(QLatin1StringView(".00"))) text.chop(3);
    return text;
}

double leadingValue(QByteArrayView value, bool isNull) {
    if (isNull || value.isEmpty()) return 0;
    // strtod wants a terminated string and reads the leading number only; a cell's view into the
    // store has no terminator of its own.
    const std::string s(value.data(), size_t(value.size()));
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // Text such as abc leaves end at the start, and 1e999 overflows to infinity; both count 0,
    // while 12 kg gives 12.
    if (end == s.c_str() || !std::isfinite(d)) return 0;
    // strtod also reads hexadecimal, "inf" and "nan", which are no numbers of a cell.
    for (const char* p = s.c_str(); p < end; ++p)
        if (*p == 'x' || *p == 'X' || *p == 'n' || *p == 'N') return 0;
    return d;
}

double summaryValue(SummaryKind kind, qsizetype rowCount, const std::function<double(qsizetype row)>& number,
                    const std::function<bool(qsizetype row)>& isSummary) {
    double sum = 0;
    qsizetype counted = 0;
    for (qsizetype r = 0; r < rowCount; ++r) {
        if (isSummary && isSummary(r)) continue;
        sum += number(r);
        ++counted;
    }
    if (kind == SummaryKind::Total) return sum;
    // Dividing by the counted rows keeps a summary row out: 10, 20 and a total of 30 average 15,
    // not 20.
    return counted > 0 ? sum / double(counted) : 0;
}

QStringList summaryCells(const RowStore& rows, qsizetype rowCount, const std::vector<bool>& takesPart,
                         SummaryKind kind, const std::function<bool(qsizetype row)>& isSummary) {
    const int columns = rows.fieldCount();
    rowCount = std::min(rowCount, rows.rowCount());
    QStringList cells;
    cells.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        // A takesPart shorter than the column list leaves the remaining columns blank.
        if (size_t(c) >= takesPart.size() || !takesPart[size_t(c)]) {
            cells << QString();
            continue;
        }
        const auto number = [&rows, c](qsizetype r) { return leadingValue(rows.cell(r, c), rows.isNull(r, c)); };
        cells << summaryResultText(summaryValue(kind, rowCount, number, isSummary));
    }
    if (!cells.isEmpty() && !(takesPart.size() > 0 && takesPart[0])) cells[0] = summaryLabel(kind);
    // A store without columns still gets one cell for the label.
    if (cells.isEmpty()) cells << summaryLabel(kind);
    return cells;
}

} // namespace varo
