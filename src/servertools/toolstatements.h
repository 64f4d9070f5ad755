#pragma once
// What the custom-query page's tool strip sends: the flush commands, the table maintenance
// commands for one table or for every table, and what the bulk commands tell the user.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace varo {

// The flush menu's items; each item's text is its statement.
QStringList flushItems();

// The table maintenance menu's items, in their order.
QStringList maintenanceItems();
// True for the commands that act on every table ("All" in the item, any case).
bool actsOnEveryTable(const QString& item);
// A one-table command's statement: the item without its first "...", " table " and the quoted
// name ("Analyze" and t give "Analyze table `t`").
QByteArray oneTableStatement(const QString& item, const QString& table);
// A bulk command's statement for one table; nothing for an item that is not a bulk command.
std::optional<QByteArray> bulkTableStatement(const QString& item, const QString& table);
// The message at the end of a bulk command, from the tables whose statement failed.
QString bulkOutcomeMessage(const QString& item, const QStringList& failed);

// "KILL " and the id, when the text is a whole number.
std::optional<QByteArray> killStatement(const QString& threadId);

} // namespace varo
