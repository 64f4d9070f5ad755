#pragma once
// The row of totals or averages that the content footer adds under the loaded rows. It is a
// display aid computed from the server's values of the rows in the grid; it is never written
// to the server.
#include "platform/mysqlserver.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace varo {

enum class SummaryKind { Total, Average };

// "Total" or "Average": the label in the row's first cell.
QString summaryLabel(SummaryKind kind);

// A numeric column takes part unless its heading is "serial" (letter case ignored).
bool takesPartInSummary(bool isnumeric, const QString& heading);

// A value written with two decimals, rounded to the nearest hundredth, no grouping; a trailing
// ".00" is dropped (12, 2.50, -4.25). A value that rounds to zero reads "0".
QString summaryResultText(double value);

// The number at the start of a value (leading blanks skipped); a value without one, and NULL,
// count 0.
double leadingValue(QByteArrayView value, bool isNull);

// The sum or mean of one column over rows 0 to rowCount-1, number(r) being row r's value. A row
// that is itself a summary row (isSummary, when given) counts neither in the sum nor in the
// divisor, so an Average after a Total averages the data and not the total with it. No data
// row gives 0.
double summaryValue(SummaryKind kind, qsizetype rowCount, const std::function<double(qsizetype row)>& number,
                    const std::function<bool(qsizetype row)>& isSummary = {});

// The cells of the summary row for the first `rowCount` rows of `rows`: element c is column c's
// text. Columns that take part (per `takesPart`) get their sum or mean over the rows that are not
// summary rows (isSummary); the first cell holds the label unless the first column takes part;
// every other cell is empty.
QStringList summaryCells(const RowStore& rows, qsizetype rowCount, const std::vector<bool>& takesPart,
                         SummaryKind kind, const std::function<bool(qsizetype row)>& isSummary = {});

} // namespace varo
