#pragma once
// The cell value window's sizing rules, apart from the window: how tall it becomes for its text
// and what a step of its resize handle does.
#include <QRect>

namespace varo {

// The window's content height for a text `textHeight` pixels high (wrapped at the text area's
// width), given the height the main window allows (`parentHeight`) and the height it has now:
// the whole main window when the text would need more than parentHeight - 68; the text plus the
// 68 pixels around it from 166 pixels of text on; otherwise unchanged, so a short text keeps a
// new window at its 241 pixels.
int fittedheight(int textHeight, int parentHeight, int currentHeight);

// One step of a drag on the resize handle, the pointer having moved by (dx, dy) since the last
// step that applied. The sheet widens or narrows equally on both sides (its left edge moves by
// -dx, its width by 2 dx) and grows or shrinks by dy at the bottom. A step that would leave it
// narrower than minWidth changes nothing at all, so the next one is measured from the same
// point; one that would leave it lower than minHeight changes only the width.
struct HandleStep {
    bool applied = false;  // the width changed: the next step is measured from here
    QRect geometry;
};
HandleStep handlestep(const QRect& geometry, int dx, int dy, int minWidth, int minHeight);

} // namespace varo
