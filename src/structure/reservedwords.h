#pragma once
// The reserved words of MySQL 5.0 that the structure page shows for reading: one line for each
// initial letter that has words, the same for every server.
#include <QString>

namespace varo {

inline const QString kReservedWordsNote = QStringLiteral(
    "MySQL 5.0 reserved words.  Most of these words are forbidden by standard SQL as column or table names.");

// The 25 lines joined by line feeds, no line feed after the last.
QString reservedWordsText();

} // namespace varo
