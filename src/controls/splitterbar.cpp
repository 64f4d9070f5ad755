/*
 * Picks the limits and the mouse axis for a bar by its kind and leaves the step itself to the
 * shared drag functions.
 */
#include "controls/splitterbar.h"

namespace varo {

TopLimits SplitterModel::topLimits(int windowHeight, int parentOffset) const {
    if (topsbyformula) return topLimitsByFormula(windowHeight, parentOffset, mintopfromwintop, maxtopfromwinheight);
    return {mintop, maxtop};
}

std::optional<SplitterStep> SplitterModel::dragAt(int x, int y, int left, int top, TopLimits limits) const {
    if (isvert) return dragUpDown(top, y - starty, limits.low, limits.high);
    return dragSideways(left, x - startx, minleft, maxleft);
}

QPoint SplitterModel::gripOrigin(QSize bar) {
    // A 100 by 7 bar gives (48, 1): 3.5 - 2 is 1.5, cut to 1.
    return {static_cast<int>(bar.width() / 2.0 - 2), static_cast<int>(bar.height() / 2.0 - 2)};
}

} // namespace varo
