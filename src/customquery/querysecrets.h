#pragma once
// Passwords in the user's own SQL. The query history and the query favourites are written to the
// preferences file and shown in popups, so a statement that may set a password is kept there with
// its values replaced by a mark that no server takes for a value: run again from the history,
// it fails with a syntax error instead of setting a password nobody knows.
#include <QString>
#include <QStringList>

namespace varo {

// What stands in place of a password.
inline constexpr QStringView kHiddenPassword = u"<password>";

// sql with its passwords replaced by kHiddenPassword. A text that speaks of passwords anywhere
// (IDENTIFIED or a word holding PASSWORD, in its words, names or comments, or in what its string,
// hex and bit literals hold, also joined and unescaped) keeps none of its literals: each, with a
// character set's introducer, becomes the mark. So does what stands bare where a password goes:
// after IDENTIFIED BY/USING/AS/REPLACE, in PASSWORD() and OLD_PASSWORD(), and after SET PASSWORD
// [FOR …] =, MASTER_PASSWORD = and the like. A text that speaks of none is kept as typed.
// Letter case, blanks, comments, either kind of quote and escaped quotes inside are read as the
// server reads them in its default mode; a literal left open runs to the end of the text and is
// replaced whole, and so is all from a literal that NO_BACKSLASH_ESCAPES would end earlier (a
// backslash before its quote). Hiding a hidden text changes nothing.
QString hidePasswords(const QString& sql);

// Applies hidePasswords() to every stored history entry and to the query of every query favourite
// (element 0 of both lists is left as it is); returns whether anything changed.
bool hidePasswordsInStoredQueries(QStringList& history, QStringList& favorites);

} // namespace varo
