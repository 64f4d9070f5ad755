#pragma once
// The text a content cell shows, derived from the bytes the server sent when the cell is drawn.
// The store keeps those bytes and the NULL flag unchanged; number formats and the chosen text
// encoding touch only what is shown, so a key, a write-back or a copy still has the server's
// value (a DECIMAL 3.14159, a BIGINT above 2^53, a NULL).
#include "content/fieldschema.h"
#include "controls/listboxcanvasdata.h"
#include "platform/encodings.h"
#include "platform/mysqlserver.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

namespace varo {

// How a column's values are shown.
struct CellFormat {
    enum class Kind { Number, Time, Text } kind = Kind::Text;
    std::optional<TextEncoding> encoding;  // how text reads; UTF-8 when none
};

// The format of a field: numeric types as numbers, "time" by its time part, the rest as text
// in `encoding`. No field (a column the schema does not describe) shows as text.
CellFormat cellFormatFor(const mysqlFieldClass* field, const std::optional<TextEncoding>& encoding);

// A number as the grid shows it. A value whose first "." is not its last character keeps two to
// four decimals (rounded half away from zero at the fourth, zeros beyond the second dropped:
// 12.5 -> 12.50, 3.14159 -> 3.1416); any other is a whole number (100. -> 100). Integer and
// decimal texts are rounded digit by digit, so no digit is lost to a double: 2^53 + 1 stays
// 9007199254740993. Only the leading number of the text counts; a text without one shows 0.
QString formatNumberText(QByteArrayView value);

// The shown text of one cell. A NULL shows empty in every kind of column; a text of blanks shows
// empty. maxChars > 0 cuts a long text (only that much of it is decoded).
QString shownText(QByteArrayView value, bool isNull, const CellFormat& format, qsizetype maxChars = 0);

// The grid's shownvalue rule for the content page: each server value shown by the format of the
// field that grid column now holds (the schema follows column moves) and in the grid's
// textencoding, both read when the cell is drawn. Set once when the grid is made:
//   grid.shownvalue = contentShownValue(grid);
// Choosing another encoding is then only grid.textencoding = ...; and a repaint: every cell
// shows in it and no byte of the store is touched.
using ShownValueRule = std::function<QString(QByteArrayView value, bool isnull, int column, qsizetype maxChars)>;
ShownValueRule contentShownValue(const listboxcanvasData& grid);

} // namespace varo
