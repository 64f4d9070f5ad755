#pragma once
// What the custom-query page's tool strip sends: the flush commands, the table maintenance
// commands for one table or for every table, and what the bulk commands tell the user.
#include "platform/mysqlserver.h"

#include <QByteArray>
#include <QList>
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
// A table that a bulk command left untreated, with the server's word on it.
struct BulkFailure {
    QString table;
    QString reason;
};
// Why a maintenance statement left its table untreated, or nothing when it did its work. The
// server answers OPTIMIZE and REPAIR with rows rather than an error: a row whose Msg_type is
// "error", or a note that the table's engine does not support the operation, is a failure too,
// unless a later status row says OK (InnoDB's optimize notes that it recreates the table instead,
// and does).
std::optional<QString> maintenanceFailure(const Outcome& outcome);
// The message at the end of a bulk command, from the tables it left untreated: each name with
// the server's text in brackets, joined by ",".
QString bulkOutcomeMessage(const QString& item, const QList<BulkFailure>& failed);

// "KILL " and the id, when the text is a whole number.
std::optional<QByteArray> killStatement(const QString& threadId);

} // namespace varo
