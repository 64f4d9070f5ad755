#pragma once
// The query tabs' texts: one stored text per tab in the strip's QueryStrings, the selected tab's
// always equal to the editor's text. Titles and texts last as long as their window.
#include "controls/tabstrip.h"

#include <functional>

namespace varo::QueryTabs {

// Appends an unselected tab with an empty text, titled "Tab " and the number of tabs it makes;
// width gives a title's width in pixels.
void addTab(TabStripModel& strip, const std::function<double(const QString&)>& width);

// The stored text of the selected tab; empty when the strip has no text for it.
QString selectedText(const TabStripModel& strip);
// Stores text as the selected tab's; a strip without tabs stores nothing.
void storeSelectedText(TabStripModel& strip, const QString& text);
// Empties every tab's stored text.
void clearTexts(TabStripModel& strip);

} // namespace varo::QueryTabs
