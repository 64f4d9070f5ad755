/*
 * Works out single drag steps from plain numbers, keeping no state between calls.
 */
#include "controls/splitterdrag.h"

namespace varo {

std::optional<SplitterStep> dragUpDown(int top, int dy, int low, int high) {
    if (dy < 0) {
        const int d = -dy;
        if (top <= low) return std::nullopt;
        // From top 100 with low 90, a dy of -15 stops at 90 and reports 0; a dy of -10 lands
        // exactly on 90 and reports -10.
        if (top - low < d) return SplitterStep{low, 0};
        return SplitterStep{top - d, -d};
    }
    if (dy > 0) {
        if (top >= high) return std::nullopt;
        if (top + dy > high) return SplitterStep{high, 0};
        return SplitterStep{top + dy, dy};
    }
    return std::nullopt;
}

std::optional<SplitterStep> dragSideways(int left, int dx, int minleft, int maxleft) {
    if (dx < 0) {
        const int d = -dx;
        if (left <= minleft) return std::nullopt;
        // Left 100, minleft 90 and dx -15 give position 90 but report -15.
        return SplitterStep{left - minleft < d ? minleft : left - d, -d};
    }
    if (dx > 0) {
        if (left >= maxleft) return std::nullopt;
        return SplitterStep{maxleft - left < dx ? maxleft : left + dx, dx};
    }
    return std::nullopt;
}

TopLimits topLimitsByFormula(int windowHeight, int offset, int mintopfromwintop, int maxtopfromwinheight) {
    const int bottom = windowHeight - offset;
    // Height 600, offset 20 and distances 300 and 100 give Tops from 280 to 480.
    return {bottom - mintopfromwintop, bottom - maxtopfromwinheight};
}

} // namespace varo
