#pragma once
// The value list of an ENUM or SET column, as the field list's Length cell shows it: single-quoted
// values separated by commas, 'small','medium','large'. A value may hold a comma, a parenthesis or
// a quote ('a,b', 'x)y', 'it''s'), so the list is read as the string literals it is made of, never
// split at commas.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace varo {

inline const QString kValueListMalformed = QStringLiteral(
    "This set of values is not properly formatted.  Make sure you are single quoting each value and "
    "separating by commas.");

// The values of a list of single-quoted literals joined by commas, read as the server reads a
// string literal (a doubled quote, or a backslash escape, stands for the character). Nothing may
// stand outside the quotes but the commas between them. nullopt for anything else, the empty text
// included.
std::optional<QStringList> parseValueList(QStringView text);

// The list again with each value written by quote (the connection's string quoting), joined by
// commas: what goes between the parentheses of ENUM(...) or SET(...).
QByteArray valueListText(const QStringList& values, const std::function<QByteArray(const QString&)>& quote);

// The list as the field list's Length cell shows it, in the server's own notation of SHOW COLUMNS
// (a quote and a backslash doubled), whatever the session's quoting: parseValueList reads it back
// to the same values. The statement quotes the values again by the connection.
QString valueListCellText(const QStringList& values);

// text (a clause of SHOW CREATE TABLE or SHOW COLUMNS) with each single-quoted string literal read
// by the server's notation there, in which a backslash escapes whatever the sql_mode, and written
// again by quote, so that it means the same under NO_BACKSLASH_ESCAPES. Names in backquotes or
// double quotes, and a literal left open, stay as written.
QString requoteServerLiterals(QStringView text, const std::function<QByteArray(const QString&)>& quote);

// parseValueList, then valueListText; nullopt when the text is no proper list.
std::optional<QByteArray> requoteValueList(QStringView text,
                                           const std::function<QByteArray(const QString&)>& quote);

// The value list editor's height for a text T pixels high (wrapped to the text area's width) over
// a main window P pixels high: P when the text would not fit, T + 68 for a text of 166 pixels or
// more, else the designed 228. The text area is always 62 pixels lower than the window.
int enumEditorHeight(int textHeight, int parentHeight);

} // namespace varo
