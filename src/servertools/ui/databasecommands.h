#pragma once
// The Databases menu's "Add Database..." and "Delete Selected Database" for a main window. Each
// sends its one statement over a short-lived second connection to the window's own server, so
// the window's connection is never used for it nor changed by it.
namespace varo {

class TableBrowser;

// Asks for a name, creates that database (nothing happens when it exists already) and switches
// the window to it. A window whose server cannot be reached gets no question and no message.
// Always true: the command was handled.
bool _DatabasesAddDatabase_Action(TableBrowser& window);

// After confirmation, drops the database the window's connection names, empties the structure
// page's table list and re-reads the database lists. The window's connection keeps naming the
// dropped database until the user picks another. Always true.
bool _DatabasesDeleteSelectedDatabase_Action(TableBrowser& window);

// Registers the window's server-tool commands as its menu handlers: adding and deleting a
// database (the Databases menu items run them), removing gremlins from the database or one
// table, and the custom-query page's tool strip.
void attachServerTools(TableBrowser& window);

} // namespace varo
