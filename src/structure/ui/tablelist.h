#pragma once
// The structure page's table list: a caption block over the current database's tables, each row
// with the table picture beside its name.
namespace varo {

class TableBrowser;

// Gives the window's table list its painting.
void attachStructureTableList(TableBrowser& window);

} // namespace varo
