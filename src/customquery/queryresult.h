#pragma once
// What the query page's result list shows: the text of each cell derived from the bytes the
// server sent, the column widths while the rows arrive and after them, the status and error
// texts, and the totals of the sum row.
//
// Number patterns are applied to the value's own digits, not to a double, so a DECIMAL or a
// BIGINT shows every digit the server sent (9007199254740993 stays 9007199254740993); only a
// value in exponent form goes through a double.
#include "platform/encodings.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <functional>
#include <optional>

namespace varo {

// A value reads as a number: an optional sign, digits with at most one decimal point (at least
// one digit in all), an optional exponent; nothing else, no blanks. A text holding "NAN" in any
// letter case never counts.
bool readsAsNumber(QByteArrayView text);
// A number has decimals when its first "." is not its last character.
bool hasDecimals(QByteArrayView text);

// The number text rounded (half away from zero) to at most maxDecimals places and padded with
// zeros to at least minDecimals, with a minus sign only when the shown value is not zero.
// number must read as a number.
QString formatNumber(QByteArrayView number, int minDecimals, int maxDecimals);

struct ResultCellRule {
    bool twoDecimals = false;                 // the page's "0.00" switch is on
    std::optional<TextEncoding> encoding;     // how text reads; UTF-8 when none
};

// The text of one result cell, column counted from 0. A NULL is the empty text. Text is decoded
// with the rule's encoding in every column, bytes unchanged.
//   column 0:     a number with decimals in 2 to 13 places (2 with the switch on); any other value
//                 its text;
//   columns 1...: a number with decimals as in column 0, a trailing ".00" cut while the switch is
//                 off; any other number as a whole number; text as text.
QString resultCellText(QByteArrayView value, bool isNull, int column, const ResultCellRule& rule);

// The text of a non-NULL cell that shows as a number, as ASCII appended to out, without making a
// string: true for a number resultCellText formats; false for a value that shows as its own
// decoded text (any text, and a whole number in column 0).
using NumberText = QVarLengthArray<char, 128>;
bool resultNumberText(QByteArrayView value, int column, const ResultCellRule& rule, NumberText& out);

// The widths while the rows arrive: for F columns in a list W + 16 wide, W / F each (rounded
// down) when 125 each would not fill W, else 125 each.
QList<int> arrivalColumnWidths(int listWidth, int fieldCount);
// The same as the list's width text ("196,196,196,196").
QString widthListText(const QList<int>& widths);

// The fitted width of one column: its widest text + 13, where the heading always counts and the
// cells count up to 500 pixels and only up to the first cell wider than 500 pixels; the scan
// stops once the width has reached 500. cellWidth(j) measures the cell of row j.
int fittedColumnWidth(int headingWidth, int rowCount, const std::function<int(int row)>& cellWidth);

// "Affected Rows: 12".
QString affectedRowsText(quint64 count);
// After a command that failed: the count the server reports for it, -1.
QString failedAffectedRowsText();
inline QString noErrorsText() { return QStringLiteral("There were no errors"); }
// "Last Error Message: " and the server's text.
QString lastErrorText(const QString& serverText);

// A cell text as a number for a total: a text that is not a number counts 0.
double totalValue(QStringView text);
// A total as the sum row shows it: two decimals, ".00" cut (15, -3, 0, 2.50).
QString totalText(double total);
// The total of the cells (every row above the sum row of one column).
QString columnTotal(const QStringList& cells);

} // namespace varo
