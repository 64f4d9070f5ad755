#pragma once
// Gremlins: control characters other than TAB, line feed and carriage return, and characters
// above a bound, in stored text. The removal and the cleaning of one read table, apart from the
// progress window.
#include "platform/mysqlserver.h"

#include <QString>

#include <functional>

namespace varo {

// text without the characters whose code lies below lower or above upper (both bounds kept),
// TAB, line feed and carriage return always kept. Works on code points, so a character outside
// the basic plane goes whole.
QString ZapGremlins(const QString& text, qint32 lower, qint32 upper);

// Cleans every row of records (a SELECT * of one table) in the order read: each text field whose
// value loses characters is written back through the record set's own update, by the row's
// primary key; unchanged fields, NULLs, bytes (binary columns) and values that are not valid
// UTF-8 are left alone. afterRow runs after each row with the number of rows done. Returns the
// number of rows whose update failed.
int cleanRecordSet(RecordSet& records, const std::function<void(qsizetype done)>& afterRow = {});

} // namespace varo
