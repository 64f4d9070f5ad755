#pragma once
// The Databases menu's two commands that change the server: adding a database and deleting the
// window's current one. What they send and what they tell the user after a refusal is decided
// here, apart from the window, so it can be checked without one.
#include <QByteArray>
#include <QString>

namespace varo {

enum class DatabaseCommand { Add, Delete };

inline const QString kNewDatabasePrompt = QStringLiteral("What would you like to name the new database?");

// The name goes in as a quoted identifier and nothing else: blanks, letter case and backquotes
// (doubled) all reach the server as typed, so any name the server accepts can be added.
QByteArray createDatabaseStatement(const QString& name);
QByteArray dropDatabaseStatement(const QString& name);

// The confirmation asked before deleting: the name between single quotes, nothing after them.
QString deleteDatabaseQuestion(const QString& name);

// What the user sees when the server refused the statement: a plain word on privileges when the
// server's text says access was denied (whatever its letter case), else the server's own text.
QString databaseFailureMessage(DatabaseCommand command, const QString& serverText);

} // namespace varo
