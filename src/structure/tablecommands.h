#pragma once
// Whole-table statements of the structure page: renaming a table, changing its engine, and creating, duplicating and dropping tables. Every table name is a quoted
// identifier, whatever it holds.
#include "platform/mysqlserver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace varo {

QByteArray renameTableStatement(const QString& from, const QString& to);
// Today's servers know only ENGINE=; the engine is one the server listed, quoted all the same.
QByteArray engineStatement(const QString& table, const QString& engine);

// The name of a new or duplicated table from the typed one: every blank becomes "_".
QString newTableName(const QString& typed);

// The line that closes a CREATE TABLE text and carries its table options (") ENGINE=... DEFAULT
// CHARSET=..."): its last line that begins with ")". Empty when there is none (a view's text).
// Partitioning clauses after that line are not part of it.
QString closingLineOf(const QString& createText);
// The closing line of a table of that engine (the server's default for an empty name).
QString closingLineForEngine(const QString& engine);
// A table with one auto-increment column `serial` as its primary key, closed by closingLine.
QByteArray createTableStatement(const QString& name, const QString& closingLine);
// Where a new or empty duplicated table starts counting.
QByteArray firstAutoIncrementStatement(const QString& name);

// A table's CREATE TABLE text (as SHOW CREATE TABLE gives it) for a table named newName: the name
// in its head replaced, nothing else that holds the old name touched (a column, a comment, a key).
// Foreign keys lose their constraint names, which must be unique in the database, so the server
// names the copy's own; one that references the table itself references the copy. nullopt when
// the text is no CREATE TABLE.
std::optional<QString> duplicateDefinition(const QString& createText, const QString& newName);
// INSERT INTO to (columns) SELECT columns FROM from.
QByteArray copyRowsStatement(const QString& to, const QString& from, const QStringList& columns);

// DROP TABLE, or DROP VIEW for a view (which DROP TABLE refuses).
QByteArray dropTableStatement(const QString& name, bool view = false);
// The names of the views in the connection's database; none when that cannot be read.
QStringList viewsOfDatabase(MySQLCommunityServer& db);
// The question asked before dropping: one table, or several joined by ", ".
QString dropTablesQuestion(const QStringList& names);

// ---- The commands, on a connection ------------------------------------------------------------
// Each returns the outcome of the statement that decided it: the first that failed, or the last.

// Creates table name with the options of firstTable (none: an empty database) or, when those
// cannot be read, with engine; then makes it count from 1000.
Outcome createTable(MySQLCommunityServer& db, const QString& name, const QString& firstTable, const QString& engine);
// Creates target with source's definition and, withRows, its rows (generated columns are computed
// again, not copied); without them it counts from 1000. When the rows cannot be copied the new
// table is dropped again, so a failure leaves the database as it was.
Outcome duplicateTable(MySQLCommunityServer& db, const QString& source, const QString& target, bool withRows);
// The columns whose values a copy of the rows carries: all but the generated ones, in order.
std::optional<QStringList> copiedColumns(MySQLCommunityServer& db, const QString& table);
// The CREATE TABLE text of a table, or the failed outcome.
std::optional<QString> createTableText(MySQLCommunityServer& db, const QString& table, Outcome* failure = nullptr);

} // namespace varo
