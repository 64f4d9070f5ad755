#pragma once
// One drawn segment of the main window's footer bars, the custom-query bar and the structure
// page's field bar. Its `type` makes it a button, a popup, a plain bar or label area, a splitter
// moving up and down, a splitter moving sideways or a toggle cell (FooterBarKind). It keeps its
// own press and toggle state, shows its popup's menu, moves itself while it is dragged within its
// limits, and tells its window through its signals; the window does the work.
//
// The window's layout sets the properties, then calls Event_Open() (an item first shown without
// having been opened opens then). After changing what an item shows (listindex, text, state,
// Enabled) the owner calls update(); the pressed look changes only through setPressed(), which
// repaints.
#include "controls/footerbar.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

namespace varo {

class FooterBarCanvas : public QWidget, public FooterBarModel {
    Q_OBJECT
public:
    // Every item of the main window is this high.
    static constexpr int kHeight = 24;

    explicit FooterBarCanvas(QWidget* parent = nullptr);

    // The pictures it owns: a button's or popup's icon (null for none), and the on picture of a
    // toggle cell, which nothing sets.
    QImage icon;
    QImage icontoggled;
    QColor textcolor{0, 0, 0};
    // Declared for its window; the item itself does not use it.
    QPointer<QWidget> parentwindow;

    // Opening: a popup makes its list from popupitems and repaints; then Open is raised.
    void Event_Open();
    bool isOpened() const { return opened_; }

    // When the new look is drawn: at the next paint, or at once, for a button held down while
    // its window works without returning to the event loop.
    enum class Paint { Later, Now };
    // Shows the item pressed or let go, as a press and its release do, and repaints it.
    void setPressed(bool on, Paint when = Paint::Later);

    // Raises Action, whatever the type, and nothing else: no pressed look, no toggle, no menu.
    void push();
    // Raises MovedSplitter with distance.
    void movedthesplitter(qint32 distance);

signals:
    // The mouse was released after a press (every type but a popup), or push() was called.
    void Action();
    // The user chose entry (its text, as in popuplist) from a popup's menu.
    void ReceivedPopupSelection(const QString& entry);
    // A drag moved a splitter; distance is positive downwards or to the right.
    void MovedSplitter(qint32 distance);
    void Open();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showPopupMenu();
    bool opened_ = false;
    bool tracking_ = false;
};

// The pictures a footer-bar item is drawn from. Null members are missing pictures: the drawing
// puts a plain stand-in in their place.
struct FooterBarPictures {
    const QImage* footerbarbg = nullptr;
    const QImage* footerdivider = nullptr;
    const QImage* footerPopupleft = nullptr;
    const QImage* footerpopupright = nullptr;
    const QImage* footerpopupbg = nullptr;
    // The program's own pictures; a missing one is reported once (drawnpicture.h).
    static FooterBarPictures fromResources();
};

// Draws the whole item into g, which covers the item's rectangle from (0, 0): the item's paint.
void paintFooterBar(QPainter& g, const FooterBarCanvas& item, const FooterBarPictures& pictures);

} // namespace varo
