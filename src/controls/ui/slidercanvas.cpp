/*
 * Draws the slider and turns left-button drags into knob places. A press reaches pressAt through
 * beginLeftDrag, moves go to dragAt while tracking_ is set, and the left button's release calls
 * release(). paintEvent draws the knob at slidevalue, the place the model keeps.
 */
#include "controls/ui/slidercanvas.h"

#include "app/ui/resources.h"
#include "controls/ui/drawnpicture.h"
#include "controls/ui/leftdrag.h"

#include <QMouseEvent>
#include <QPainter>

namespace varo {

namespace {
// The five rows of the track, from y = 3 down.
const QColor kTrack[5] = {QColor(0xC3, 0xC3, 0xC3), QColor(0x4E, 0x4E, 0x4E), QColor(0x82, 0x82, 0x82),
                          QColor(0x9E, 0x9E, 0x9E), QColor(0xD2, 0xD2, 0xD2)};
} // namespace

slidercanvas::slidercanvas(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void slidercanvas::mousePressEvent(QMouseEvent* event) {
    if (beginLeftDrag(event, [this](int x, int y) { pressAt(x, y); })) tracking_ = true;
}

void slidercanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!tracking_) return;
    const QPoint at = event->position().toPoint();
    const Step step = dragAt(at.x(), at.y(), width());
    // The two answers are separate: a moved knob needs a repaint, and only a changed step raises
    // the signal.
    if (step.moved) update();
    if (step.changed) dothechange();
}

void slidercanvas::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go of another button does not end the drag.
    if (!tracking_ || event->button() != Qt::LeftButton) return;
    tracking_ = false;
    release();
}

void slidercanvas::paintEvent(QPaintEvent*) {
    QPainter g(this);
    const int W = width();
    const QImage* left = needPicture(slideredgeleft(), "slideredgeleft");
    const QImage* right = needPicture(slideredgeright(), "slideredgeright");
    const QImage* knob = needPicture(sliderknob(), "sliderknob");
    if (left) g.drawImage(0, 3, *left);
    if (right) g.drawImage(W - 4, 3, *right);
    // A QRect made from two points includes both, so at W = 100 each row fills x 3 to 96 and
    // covers the right cap's first column.
    for (int row = 0; row < 5; ++row) g.fillRect(QRect(QPoint(3, 3 + row), QPoint(W - 4, 3 + row)), kTrack[row]);
    if (knob) {
        g.drawImage(slidevalue, 0, *knob);
    } else {
        g.setRenderHint(QPainter::Antialiasing, true);
        g.setPen(QColor(0x6E, 0x6E, 0x6E));
        g.setBrush(QColor(0xE8, 0xE8, 0xE8));
        // The half-pixel inset keeps the one-pixel outline within kKnobWidth.
        g.drawEllipse(QRectF(slidevalue + 0.5, 0.5, kKnobWidth - 1, kKnobWidth - 1));
    }
}

} // namespace varo
