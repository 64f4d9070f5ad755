#pragma once
// The custom-query page's tool strip: threads, variables, privileges, killing a thread, the
// flush commands and table maintenance. A tool puts its one statement into the SQL editor and
// pushes Run, so it runs as a typed query; the bulk maintenance commands run one statement per
// table themselves and say how it went.
#include <QByteArray>

namespace varo {

class TableBrowser;

// The editor hand-off: the editor's whole text becomes statement, then Run is pushed.
void handoffquery(TableBrowser& window, const QByteArray& statement);

void Canvas21_MouseUp(TableBrowser& window);  // Show Threads
void Canvas22_MouseUp(TableBrowser& window);  // Variables
void Canvas38_MouseUp(TableBrowser& window);  // Privileges
void Canvas20_MouseUp(TableBrowser& window);  // Kill Thread
void Canvas71_MouseUp(TableBrowser& window);  // Flush
void Canvas23_MouseUp(TableBrowser& window);  // Table Performance

// Binds the six tool buttons of window.
void bindServerToolButtons(TableBrowser& window);

} // namespace varo
