/*
 * Keeps the parallel tab lists and decides what a click on them means. loadMyTabs and then
 * SetTabWidths must run before hitTest can find a tab. clickAt only classifies a release: the
 * caller carries out the selection or the rename, and closes a selecting click with
 * endSelectingClick.
 */
#include "controls/tabstrip.h"

#include "platform/errors.h"

#include <algorithm>
#include <cmath>

namespace varo {

void TabStripModel::loadMyTabs() {
    if (!CSVTitles.isEmpty())
        TabTitles = CSVTitles.split(QLatin1Char(','));
    else
        TabTitles << QStringLiteral("Tab 1") << QStringLiteral("Tab 2") << QStringLiteral("Tab 3");
    const auto count = TabTitles.size();
    selected.resize(count, false);
    QueryStrings.resize(count);
    // An initial tab that names no tab would leave none selected, which the drawing cannot show.
    const qint32 initial = InitialTab >= 0 && InitialTab < count ? InitialTab : 0;
    if (count > 0) selected[initial] = true;
}

void TabStripModel::SetTabWidths(const std::function<double(const QString&)>& width) {
    tabWidths.clear();
    totaltabswidth = 0;
    for (const QString& title : TabTitles) {
        // The fraction is dropped before the margin is added: a title 42.7 wide makes a tab of 72.
        const qint32 w = static_cast<qint32>(width(title)) + kTabMargin;
        tabWidths << w;
        totaltabswidth += w;
    }
}

qint32 TabStripModel::SelectedTab() const {
    const auto i = selected.indexOf(true);
    return i < 0 ? 0 : static_cast<qint32>(i);
}

void TabStripModel::SetTab(qint32 n) {
    if (selected.isEmpty()) return;
    // Checked before the fill, so a bad n leaves the old selection standing.
    checkIndex(n, selected.size());
    std::fill(selected.begin(), selected.end(), false);
    selected[n] = true;
}

qint32 TabStripModel::usableTabs() const {
    return static_cast<qint32>(std::min({TabTitles.size(), selected.size(), tabWidths.size()}));
}

qint32 TabStripModel::tabLeft(qint32 i) const {
    qint32 left = 0;
    for (qint32 k = 0; k < i && k < tabWidths.size(); ++k) left += tabWidths[k];
    return left;
}

qint32 TabStripModel::hitTest(int x) const {
    qint32 left = 0;
    const qint32 count = std::min<qint32>(TabCount(), static_cast<qint32>(tabWidths.size()));
    for (qint32 i = 0; i < count; ++i) {
        // With widths 72 and 60, x = 71 is tab 0, 73 is tab 1, and 72, on the shared edge, is
        // neither.
        if (left < x && x < left + tabWidths[i]) return i;
        left += tabWidths[i];
    }
    return -1;
}

TabStripModel::Click TabStripModel::clickAt(int x, int y, qint64 now) {
    Click click;
    // If the last selecting click ended at tick 100, a release at 130 can still rename, while one
    // at 131 selects.
    if (now - startclick > kSecondClickTicks) {
        click.selecting = true;
        startx = x;
        starty = y;
        const qint32 tab = hitTest(x);
        // hitTest is bounded by titles and widths but not by selected, hence the size check here.
        if (tab >= 0 && tab < selected.size() && !selected[tab]) {
            click.kind = Click::Select;
            click.tab = tab;
        }
        return click;
    }
    if (std::abs(x - startx) <= kSecondClickSlop && std::abs(y - starty) <= kSecondClickSlop) {
        const qint32 tab = hitTest(x);
        if (tab >= 0) {
            click.kind = Click::Rename;
            click.tab = tab;
        }
    }
    return click;
}

} // namespace varo
