#pragma once
// Passwords in the user's own SQL. The query history and the query favourites are written to the
// preferences file and shown in popups, so a statement that sets a password is kept there with
// the password replaced by a mark that no server takes for a value: run again from the history,
// it fails with a syntax error instead of setting a password nobody knows.
#include <QString>
#include <QStringList>

namespace varo {

// What stands in place of a password.
inline constexpr QStringView kHiddenPassword = u"<password>";

// sql with every password it sets replaced by kHiddenPassword, everything else as typed. A
// password is the value given to IDENTIFIED BY, IDENTIFIED VIA/WITH … USING/AS/BY (and the
// REPLACE of the current one), the argument of PASSWORD() and OLD_PASSWORD(), the value of SET
// PASSWORD, and the value of a PASSWORD option of CHANGE MASTER/REPLICATION SOURCE, START
// SLAVE/REPLICA and CREATE/ALTER SERVER (MASTER_PASSWORD, SOURCE_PASSWORD, PASSWORD). Letter case,
// blanks, comments, either kind of quote and escaped quotes inside are read as the server reads
// them; a literal left open runs to the end of the text and is replaced whole.
QString hidePasswords(const QString& sql);

// Applies hidePasswords() to every stored history entry and to the query of every query favourite
// (element 0 of both lists is left as it is); returns whether anything changed.
bool hidePasswordsInStoredQueries(QStringList& history, QStringList& favorites);

} // namespace varo
