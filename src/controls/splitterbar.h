#pragma once
// The splitter bar without its widget: its limits, its grab point and what a drag does.
// splitterClass (controls/ui) is this plus the canvas, its cursor, its grip and its events.
#include "controls/splitterdrag.h"

#include <QPoint>
#include <QSize>

#include <optional>

namespace varo {

struct SplitterModel {
    qint32 minleft = 0;
    qint32 maxleft = 0;
    qint32 mintop = 0;
    qint32 maxtop = 0;
    bool isvert = false;
    qint32 startx = 0;
    qint32 starty = 0;
    bool topsbyformula = false;
    qint32 mintopfromwintop = 0;
    qint32 maxtopfromwinheight = 0;

    void pressAt(int x, int y) {
        startx = x;
        starty = y;
    }
    // The Top limits of an up-and-down bar: from the window's height with topsbyformula (see
    // topLimitsByFormula), else mintop and maxtop.
    TopLimits topLimits(int windowHeight, int parentOffset) const;
    // The drag step with the mouse at (x, y) within the bar, for a bar at (left, top).
    std::optional<SplitterStep> dragAt(int x, int y, int left, int top, TopLimits limits) const;

    // Where the grip picture goes in a bar of this size.
    static QPoint gripOrigin(QSize bar);
};

} // namespace varo
