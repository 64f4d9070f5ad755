#pragma once
// Gremlins: control characters other than TAB, line feed and carriage return in stored text, and,
// in latin1 columns, the characters above 255. The removal and the cleaning of one read table,
// apart from the progress window.
#include "platform/mysqlserver.h"

#include <QHash>
#include <QString>

#include <functional>

namespace varo {

// text without the characters whose code lies below lower or above upper (both bounds kept),
// TAB, line feed and carriage return always kept. Works on code points, so a character outside
// the basic plane goes whole.
QString ZapGremlins(const QString& text, qint32 lower, qint32 upper);

// The gremlins of text stored in a column of the MySQL character set `charset`. A latin1 column
// is what the command is for: Windows' curly quotes, dashes and euro sign, stored there, read as
// characters above 255, and go with the control characters (ZapGremlins with 32 and 255). In any
// other set (the Unicode ones, and those whose letters lie above 255: Cyrillic, Greek, Japanese)
// a character above 255 is text, and only the control characters go.
QString removeGremlins(const QString& text, QByteArrayView charset);

// The character set of each text column of `table` in the connection's current database, by the
// column's name in lower case (column names compare without case). Empty when the server does
// not say.
using ColumnCharsets = QHash<QString, QByteArray>;
ColumnCharsets textColumnCharsets(MySQLCommunityServer& db, const QString& table);

// Cleans every row of records (a SELECT * of one table, read on a utf8mb4 session) in the order
// read: each field of a text column (per charsets) whose value loses gremlins is written back
// through the record set's own update, by the row's primary key. Unchanged fields, NULLs, columns
// that hold no text (numbers, dates, binary strings) and values that are not valid UTF-8 are left
// alone. afterRow runs after each row with the number of rows done. Returns the number of rows
// whose update failed.
int cleanRecordSet(RecordSet& records, const ColumnCharsets& charsets,
                   const std::function<void(qsizetype done)>& afterRow = {});

} // namespace varo
