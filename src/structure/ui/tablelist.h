#pragma once
// The structure page's table list: a caption block over the current database's tables, each row
// with the table picture beside its name.
namespace varo {

class Listbox;
class TableBrowser;

// Gives the structure page's table list its painting; it draws its inactive look while window is
// inactive.
void bindTableListPainting(Listbox& list, const TableBrowser& window);

} // namespace varo
