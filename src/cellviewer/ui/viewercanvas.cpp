/*
 * Fills its background and hooks Paint, which draws the image at (0, 0) unless it is null.
 */
#include "cellviewer/ui/viewercanvas.h"

#include <QPainter>

namespace varo {

viewercanvas::viewercanvas(QWidget* parent) : Canvas(parent) {
    setAutoFillBackground(true);
    Paint = [this](QPainter& g) {
        if (!image.isNull()) g.drawImage(0, 0, image);
    };
}

} // namespace varo
