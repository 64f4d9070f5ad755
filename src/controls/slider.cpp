/*
 * Turns a press and the drags after it into a knob position, and converts between that position
 * and a value. pressAt must store the grab point before dragAt can judge whether the knob was hit.
 * Each accepted step then reworks value through setvalue, while setslidevalue goes the other way.
 */
#include "controls/slider.h"

#include <cmath>
#include <limits>

namespace varo {

namespace {
// A real number made whole by dropping its fraction, kept within the 32-bit range.
qint32 whole(double v) {
    // NaN is the one value unequal to itself; like the limits below, it must be caught before the
    // cast, which is undefined for it.
    if (!(v == v)) return 0;
    if (v >= std::numeric_limits<qint32>::max()) return std::numeric_limits<qint32>::max();
    if (v <= std::numeric_limits<qint32>::min()) return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(v);
}
} // namespace

void SliderModel::pressAt(int x, int y) {
    startx = x;
    starty = y;
    dontresetme = true;
}

SliderModel::Step SliderModel::dragAt(int x, int y, int width) {
    Step step;
    const int s = slidevalue;
    if (!(s < startx && startx < s + kKnobWidth)) return step;
    const int dx = x - startx;
    const int end = knobEnd(width);
    if (dx < 0) {
        if (s + dx <= 0) {
            slidevalue = 0;
        } else {
            slidevalue = s + dx;
            startx = x;
            starty = y;
        }
    } else if (dx > 0) {
        if (s + dx >= end) {
            slidevalue = end;
        } else {
            slidevalue = s + dx;
            startx = x;
            starty = y;
        }
    }
    step.moved = slidevalue != s;
    setvalue(width);
    step.changed = true;
    return step;
}

void SliderModel::setvalue(int width) {
    if (slidevalue == width - kKnobWidth) {
        value = maximum;
        return;
    }
    const int track = width - 12;
    if (track <= 0 || maximum == minimum) {
        value = minimum;
        return;
    }
    // With width 111 and the default range, a knob at 50 gives 50 / 99 * 999 + 1 = 505.5, so 505.
    value = whole(double(slidevalue) / track * (double(maximum) - double(minimum)) + minimum);
}

void SliderModel::setslidevalue(int width) {
    const int track = width - 12;
    if (track <= 0 || maximum == minimum) {
        slidevalue = 0;
        return;
    }
    slidevalue = whole((double(value) - double(minimum)) / (double(maximum) - double(minimum)) * track);
}

} // namespace varo
