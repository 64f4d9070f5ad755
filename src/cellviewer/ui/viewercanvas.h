#pragma once
// The cell value window's picture view: a canvas that erases its background and draws its
// backdrop and then its image, each unscaled from its top left corner, cut off where the canvas
// ends.
#include "controls/ui/framecontrols.h"

#include <QImage>

namespace varo {

class viewercanvas : public Canvas {
    Q_OBJECT
public:
    explicit viewercanvas(QWidget* parent = nullptr);

    // Drawn over the backdrop when set; none at first.
    QImage image;
};

} // namespace varo
