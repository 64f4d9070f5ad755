/*
 * Computes the fitted height and the drag steps purely from the arguments, without touching a
 * widget.
 */
#include "cellviewer/viewerrules.h"

namespace varo {

namespace {
constexpr int kAroundText = 68;
constexpr int kTallText = 166;
} // namespace

int fittedheight(int textHeight, int parentHeight, int currentHeight) {
    if (textHeight > parentHeight - kAroundText) return parentHeight;
    // With a main window 600 high, a text of 200 gives 268, one of 540 (over 532) gives 600, and
    // one of 100 keeps the current height.
    if (textHeight >= kTallText) return textHeight + kAroundText;
    return currentHeight;
}

HandleStep handlestep(const QRect& geometry, int dx, int dy, int minWidth, int minHeight) {
    HandleStep step;
    step.geometry = geometry;
    if (geometry.width() + 2 * dx < minWidth) return step;
    step.applied = true;
    // setLeft keeps the right edge and so changes the width, which is why setWidth follows it.
    // Left 100, width 700 and dx = 10 give left 90 and width 720.
    step.geometry.setLeft(geometry.left() - dx);
    step.geometry.setWidth(geometry.width() + 2 * dx);
    if (geometry.height() + dy >= minHeight) step.geometry.setHeight(geometry.height() + dy);
    return step;
}

} // namespace varo
