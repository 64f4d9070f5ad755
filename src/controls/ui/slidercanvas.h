#pragma once
// A small drawn horizontal slider: a grey track between two end caps and a knob that the user
// drags. The knob's place maps onto minimum .. maximum; every drag step that starts on the knob
// raises changed. To place the knob from outside, set value, call setslidevalue() and update();
// while dontresetme is true the user is dragging and the knob is best left alone.
#include "controls/slider.h"

#include <QWidget>

namespace varo {

class slidercanvas : public QWidget, public SliderModel {
    Q_OBJECT
public:
    explicit slidercanvas(QWidget* parent = nullptr);

    // value from the knob's place.
    void setvalue() { SliderModel::setvalue(width()); }
    // Raises changed.
    void dothechange() { emit changed(); }
    // The knob's place from value; neither repaints nor raises anything.
    void setslidevalue() { SliderModel::setslidevalue(width()); }

signals:
    void changed();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool tracking_ = false;
};

} // namespace varo
