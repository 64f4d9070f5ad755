#pragma once
// The rules of the one-question dialogs that need no window: the reserved table name, the
// length limit of a masked password and the wiping of a password once it is handed over.
#include <QString>

namespace varo {

// The longest password the masked text dialog takes.
inline constexpr int kPasswordLimit = 16;

// True for the name of the program's own relationships table in any letter case. The whole
// text counts: surrounding blanks make it another name.
bool isReservedTableName(const QString& name);

// text cut to at most limit characters (a limit below 0 cuts nothing). A character made of two
// UTF-16 halves is never split.
QString limitedText(const QString& text, int limit);

// Overwrites the characters of text in place and empties it, so a secret does not linger in the
// string's memory after it has been handed over.
void wipeText(QString& text);

} // namespace varo
