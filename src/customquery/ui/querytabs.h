#pragma once
// The query tabs of the custom query page: the strip above the SQL editor (the window's
// TabControlCanvas1) keeps one text per tab, and the editor shows the selected tab's. Switching
// tabs puts the new tab's text into the editor; the add-tab button appends a tab and "Clear All"
// empties every tab's text and the editor.
namespace varo {

class TableBrowser;

void TabControlCanvas1_Change(TableBrowser& window);
void Canvas39_Action(TableBrowser& window);   // add a tab
void Canvas391_Action(TableBrowser& window);  // "Clear All"

// Binds the strip's Change and the two buttons; attachQueryEditor calls it.
void attachQueryTabs(TableBrowser& window);

} // namespace varo
