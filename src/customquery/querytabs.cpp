/*
 * Works on the strip's parallel lists, where one index stands for one tab: adding a tab pads lists
 * that lag behind, and the text functions use the index from strip.value().
 */
#include "customquery/querytabs.h"

namespace varo::QueryTabs {

void addTab(TabStripModel& strip, const std::function<double(const QString&)>& width) {
    // Every list gets its element, so they keep one length whatever drift they had before.
    const qint32 count = strip.TabCount() + 1;
    const QString title = QStringLiteral("Tab ") + QString::number(count);
    strip.TabTitles.append(title);
    while (strip.selected.size() < count) strip.selected.append(false);
    while (strip.QueryStrings.size() < count) strip.QueryStrings.append(QString());
    const qint32 w = qint32(width(title)) + TabStripModel::kTabMargin;
    while (strip.tabWidths.size() < count - 1) strip.tabWidths.append(0);
    strip.tabWidths.append(w);
    // Widths padded with 0 add nothing to the sum, so only the new tab's counts.
    strip.totaltabswidth += w;
}

QString selectedText(const TabStripModel& strip) {
    const qint32 i = strip.value();
    return i >= 0 && i < strip.QueryStrings.size() ? strip.QueryStrings.at(i) : QString();
}

void storeSelectedText(TabStripModel& strip, const QString& text) {
    const qint32 i = strip.value();
    // Checked against the tabs, not the texts, which may be fewer: with index 2 and one text, two
    // empty ones are appended first.
    if (i < 0 || i >= strip.TabCount()) return;
    while (strip.QueryStrings.size() <= i) strip.QueryStrings.append(QString());
    strip.QueryStrings[i] = text;
}

void clearTexts(TabStripModel& strip) {
    // Emptied in place, so the list keeps its length and indexes still match.
    for (QString& text : strip.QueryStrings) text.clear();
}

} // namespace varo::QueryTabs
