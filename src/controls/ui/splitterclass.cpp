/*
 * Lets the user drag the bar and tells the window how far it went. isvert must be set before
 * Event_Open, which picks the pointer by it. In a drag, pressAt notes the start and dragAt turns
 * each move into a step within the limits; the bar moves itself first and then reports, so a
 * handler sees its new place.
 */
#include "controls/ui/splitterclass.h"

#include "app/ui/resources.h"
#include "controls/ui/drawnpicture.h"
#include "controls/ui/leftdrag.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace varo {

splitterClass::splitterClass(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void splitterClass::Event_Open() {
    // Opening happens once, and so does its Open.
    if (opened_) return;
    // Set before Open is raised, so a handler that shows the bar or calls this again does not open
    // it twice.
    opened_ = true;
    // The program's own pointers where it has them, the system's resize pointers otherwise.
    const QCursor* own = isvert ? resizervert() : resizerhor();
    setCursor(own ? *own : QCursor(isvert ? Qt::SizeVerCursor : Qt::SizeHorCursor));
    passalongopenevent();
}

void splitterClass::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!opened_) Event_Open();
}

void splitterClass::mousePressEvent(QMouseEvent* event) {
    if (beginLeftDrag(event, [this](int x, int y) { pressAt(x, y); })) tracking_ = true;
}

void splitterClass::mouseMoveEvent(QMouseEvent* event) {
    if (!tracking_) return;
    // No release handler clears tracking_; the first move without the left button ends the drag.
    if (!(event->buttons() & Qt::LeftButton)) {
        tracking_ = false;
        return;
    }
    const QPoint at = event->position().toPoint();
    TopLimits limits{mintop, maxtop};
    if (isvert && topsbyformula) {
        QWidget* win = parentwindow ? parentwindow.data() : window();
        // mapTo needs an ancestor, hence the isAncestorOf test. A parent 40 pixels below the
        // window's top gives 40; a bar placed directly in the window gives 0.
        const int offset = parentWidget() && parentWidget() != win && win->isAncestorOf(parentWidget())
                               ? parentWidget()->mapTo(win, QPoint(0, 0)).y()
                               : 0;
        limits = topLimits(win->height(), offset);
    }
    // The mouse point is relative to the bar, which moves during the drag, so dragAt gets the
    // bar's place too. An empty step means no move and no signal.
    const auto step = dragAt(at.x(), at.y(), x(), y(), limits);
    if (!step) return;
    if (isvert)
        move(x(), step->position);
    else
        move(step->position, y());
    movedthesplitter(step->reported);
}

void splitterClass::paintEvent(QPaintEvent*) {
    QPainter g(this);
    const QPoint at = gripOrigin(size());
    if (const QImage* grip = needPicture(dimple(), "dimple")) {
        g.drawImage(at, *grip);
        return;
    }
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x70, 0x70, 0x70));
    g.drawEllipse(QRectF(at.x(), at.y(), 4, 4));
}

} // namespace varo
