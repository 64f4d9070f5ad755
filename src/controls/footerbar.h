#pragma once
// The footer-bar item without its widget: its settings and state, its popup list, what a press,
// a release and a drag do to it, and where its drawing puts things. FooterBarCanvas (controls/ui)
// is this plus the canvas, its pictures and its events.
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "controls/splitterdrag.h"

namespace varo {

// The kinds of item, by `type`.
enum FooterBarKind : qint32 {
    FooterButton = 0,
    FooterPopup = 1,
    FooterBar = 2,
    FooterSplitterUpDown = 3,
    FooterSplitterSideways = 4,
    FooterToggle = 5,
};

struct FooterBarModel {
    QString name;
    bool isrightend = false;
    qint32 type = FooterButton;
    QStringList popuplist;
    QString popupitems;
    qint32 listindex = -1;
    QString text;
    qint32 startx = 0;
    qint32 starty = 0;
    bool isleftend = false;
    qint32 textsize = 11;
    qint32 mintopfromwintop = 0;
    qint32 maxtopfromwinheight = 0;
    qint32 maxleft = 0;
    qint32 maxtop = 0;
    qint32 minleft = 0;
    qint32 mintop = 0;
    bool topsbyformula = false;
    qint32 mywindowstartwidth = 0;
    qint32 mywindowstartheight = 0;
    qint32 state = 0;

    // The list part of opening: a popup takes its entries from popupitems, split at every ","
    // with blanks and empty entries kept. Other kinds keep an empty list.
    void openList();

    // The entry at index; OutOfBoundsException outside 0 .. listcount() - 1.
    QString list(qint32 index) const;
    qint32 listcount() const { return static_cast<qint32>(popuplist.size()); }

    // The state part of a press: pressed set, a toggle cell flipped (any value but 0 becomes 0).
    // Returns whether the item takes the press and so gets the release and the drags; a popup
    // declines it (its menu runs inside the press).
    bool pressAt(int x, int y);

    // The drag step with the mouse at (x, y) within the item, for an item standing at (left,
    // top). low and high are the Top limits of an up-and-down splitter (see topLimits).
    std::optional<SplitterStep> dragAt(int x, int y, int left, int top, int low, int high) const;
    // The Top limits of an up-and-down splitter: from the window's height (see
    // topLimitsByFormula) with topsbyformula, else mintop and maxtop.
    TopLimits topLimits(int windowHeight, int parentOffset) const;

    // The entry the popup shows: popuplist(listindex), or nothing when listindex is -1 or past
    // the last entry (or below -1).
    std::optional<QString> shownEntry() const;

    // Whether the item shows its pressed look: from a press until its release, or while its
    // owner holds it down (FooterBarCanvas::setPressed, which repaints).
    bool isPressed() const { return pressed_; }

protected:
    void setPressedState(bool on) { pressed_ = on; }

private:
    bool pressed_ = false;
};

// ---- Where the drawing puts things. Every position is worked out in real numbers and then cut
// toward zero to whole pixels; a text width is cut before it enters the formula.
namespace footerbar {

// The baseline of a caption of this size in an item this high, one lower while pressed.
int textBaseline(int height, int textsize, bool pressed);
// The left end of a caption that measures textWidth, one further right while pressed.
int textLeft(int width, double textWidth, bool pressed);
// The top-left corner of an icon of iconSize, centred, one further right and down while pressed.
QPoint iconOrigin(QSize item, QSize iconSize, bool pressed);

// The popup's field: (W - 10) x 18 pixels, 5 from the left, centred up and down.
QRect popupField(QSize item);
inline constexpr int kPopupFieldHeight = 18;
inline constexpr int kPopupTextSize = 11;
inline constexpr int kPopupTextLeft = 10;  // within the field
int popupTextBaseline();                   // within the field: 13
// A popup entry is shown only when it is narrower than the field less 20; otherwise the field
// stays empty (the text is never cut).
bool popupTextFits(double textWidth, int fieldWidth);

// The three grip lines of a splitter: horizontal ones for up and down, vertical ones sideways.
std::vector<QLine> gripLines(qint32 type, QSize item);

} // namespace footerbar

} // namespace varo
