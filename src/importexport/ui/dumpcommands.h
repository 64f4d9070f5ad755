#pragma once
// The main window's commands of the program's own dump: File > Export > VaroMysql Dump... (the
// option sheet, the save dialog, the writer in the runner sheet) and File > Import > VaroMysql
// Dump... (the open dialog, the reader in the runner sheet, the refreshed table lists and the
// list of failed statements).
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace varo {

class TableBrowser;

// Registers the two menu commands and the runner's "exportvarodump" and "importvarodump" for a
// new main window.
void attachDump(TableBrowser& window);

void _ExportVaroMysqlDump_Action(TableBrowser& window);
// The save dialog and the run, once the option sheet has given its record.
void exportvarodumpnew(TableBrowser& window);
void _ImportVaroMysqlDump_Action(TableBrowser& window);
void importvarodumpnew(TableBrowser& window, const QString& file);

// The tables of the window's database as its table lists last showed them.
QStringList dumptablesof(TableBrowser& window);
// The default name of a dump of database at moment: the name, the date word, hour and minute.
QString dumpfilename(const QString& database, const QDateTime& moment);

} // namespace varo
