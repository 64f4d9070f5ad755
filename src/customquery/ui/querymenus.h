#pragma once
// The query page's history and favourites popups. Choosing a query puts it into the SQL editor;
// it never runs it.
#include <QString>

namespace varo {

class TableBrowser;

// Records the statement of a run that ended without an error: a new row 1 of the history popup
// (unless a row already holds it, in any letter case) and the front of the stored history,
// capped by Prefsmodule.numberofqueriestostore; the preferences are then saved. Both keep the
// statement with its passwords hidden (hidePasswords()).
void recordqueryhistory(TableBrowser& window, const QString& statement);

} // namespace varo
