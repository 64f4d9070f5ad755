#pragma once
// The drawn slider without its widget: the knob's place, the value it stands for and what a
// press, a drag and a release do. slidercanvas (controls/ui) is this plus the canvas, its
// pictures and the changed event.
#include <QtGlobal>

namespace varo {

struct SliderModel {
    qint32 slidevalue = 0;
    qint32 startx = 0;
    qint32 starty = 0;
    qint32 value = 10;
    qint32 minimum = 1;
    qint32 maximum = 1000;
    bool dontresetme = false;

    // The arithmetic treats the knob as this wide, whatever its picture.
    static constexpr int kKnobWidth = 11;

    void pressAt(int x, int y);
    void release() { dontresetme = false; }

    // A drag step with the mouse at (x, y) in a slider width pixels wide. Returns whether the
    // step started over the knob: then value has been worked out anew and changed is due.
    // moved tells whether slidevalue changed (a repaint is due).
    struct Step {
        bool changed = false;
        bool moved = false;
    };
    Step dragAt(int x, int y, int width);

    // value from the knob's place, and the knob's place from value. A slider no wider than 12
    // pixels, or one whose minimum and maximum are equal, has no range to map: there the knob
    // goes to the left end, and a knob anywhere but at the right end means minimum.
    void setvalue(int width);
    void setslidevalue(int width);

    // The knob's rightmost place.
    static int knobEnd(int width) { return width - kKnobWidth > 0 ? width - kKnobWidth : 0; }
};

} // namespace varo
