#pragma once
// The drag rule that the footer bar's two splitter kinds and the splitter bar share. A dragged
// control keeps its press position as the grab point and moves itself by the mouse's distance
// from it, within limits that apply to its own top (up and down) or left (sideways).
#include <optional>

namespace varo {

// One drag step: where the control goes and the distance its event reports. Empty when the step
// changes nothing and raises nothing.
struct SplitterStep {
    int position = 0;  // the new Top or Left
    int reported = 0;  // the argument of the moved-splitter event
};

// Up and down: top is the control's Top, dy the mouse's distance from the grab point, low and
// high the smallest and the largest Top. At a limit the control stops there and reports 0.
std::optional<SplitterStep> dragUpDown(int top, int dy, int low, int high);

// Sideways: left is the control's Left, dx the mouse's distance from the grab point. At a limit
// the control stops there, but the distance asked for is reported all the same.
std::optional<SplitterStep> dragSideways(int left, int dx, int minleft, int maxleft);

// The Top limits taken from the height of the window: low = height - fromTop and high = height -
// fromBottom. offset is how far below the window's top the control's parent begins, so that the
// limits keep their distance from the window's bottom edge in the parent's coordinates.
struct TopLimits {
    int low = 0;
    int high = 0;
};
TopLimits topLimitsByFormula(int windowHeight, int offset, int mintopfromwintop, int maxtopfromwinheight);

} // namespace varo
