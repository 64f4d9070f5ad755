#pragma once
// The start of a drag on the drawn bars (slider, splitter): a press of the left button begins
// it at the press's point; any other button passes on to the widget beneath.
#include <QMouseEvent>
#include <QPoint>

namespace varo {

// Calls press(x, y) and accepts the event for a left button; ignores any other. Returns whether
// a drag began.
template <typename Press>
bool beginLeftDrag(QMouseEvent* event, Press press) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return false;
    }
    const QPoint at = event->position().toPoint();
    press(at.x(), at.y());
    event->accept();
    return true;
}

} // namespace varo
