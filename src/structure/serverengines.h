#pragma once
// The storage engines a server offers for new and altered tables: those SHOW ENGINES lists as
// supported (YES) or as the default (DEFAULT), in the server's order, less those a table cannot
// be converted to (SEQUENCE, PERFORMANCE_SCHEMA, MRG_MyISAM). Engines of older servers that
// today's servers no longer have are never offered.
#include "platform/mysqlserver.h"

#include <QStringList>

#include <optional>

namespace varo {

struct EngineList {
    QStringList names;
    QString defaultEngine;  // empty when the server names none
};

// From the rows of SHOW ENGINES: each row's Engine and Support.
EngineList enginesFromRows(const QList<QPair<QString, QString>>& engineAndSupport);

// Asks the server; nullopt when the statement fails.
std::optional<EngineList> serverEngines(MySQLCommunityServer& db);

} // namespace varo
