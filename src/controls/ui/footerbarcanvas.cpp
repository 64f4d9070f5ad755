/*
 * Draws a footer bar item according to its type and turns mouse input on it into signals. A paint
 * fetches the pictures anew and hands them, with the item, to a short-lived Painter that reads the
 * item's state. A left press goes to pressAt: if the item takes it, tracking_ lets later moves
 * drag a splitter and the release send Action; if not, a popup menu may open instead. Opening runs
 * once, at the first show or earlier by an explicit Event_Open.
 */
#include "controls/ui/footerbarcanvas.h"

#include "app/ui/resources.h"
#include "controls/ui/drawnpicture.h"

#include <QAction>
#include <QCursor>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace varo {

namespace {

// The shades are a black layer whose mask grey sets how much shows: &h9E9E9E lets 97/255
// through (pressed), &hC3C3C3 60/255 (a toggle cell that is on).
constexpr int kPressedShade = 255 - 0x9E;
constexpr int kOnShade = 255 - 0xC3;

const QColor kLightCopy(0xFD, 0xFD, 0xFD);
const QColor kDisabledButtonText(0x94, 0x94, 0x94);
const QColor kDisabledText(0x76, 0x76, 0x76);
const QColor kUpDownGrip(0x5E, 0x5E, 0x5E);
const QColor kSidewaysGrip(0x63, 0x63, 0x63);
const QColor kOnTopLeft(0x75, 0x75, 0x75);
const QColor kOnBottomRight(0xA2, 0xA2, 0xA2);

QFont sizedFont(const QFont& base, int pixels) {
    QFont font = base;
    // Qt accepts only pixel sizes above zero, so a textsize of 0 or less is drawn at 1.
    font.setPixelSize(std::max(1, pixels));
    return font;
}

// Lines and the field's outline are drawn as whole pixels, both ends included.
void drawPixelLine(QPainter& g, const QLine& line, const QColor& color) {
    // The pen and the antialiasing setting are put back afterwards, so callers can mix these lines
    // with other drawing.
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(color, 1);
    pen.setCapStyle(Qt::SquareCap);
    g.setPen(pen);
    g.drawLine(line);
    g.restore();
}

// The popup field's mask and its pressed shade both use this outline, so the shade ends exactly at
// the field's edge.
QPainterPath fieldShape(QSizeF size) {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), 9, 9);
    return path;
}

// Lives for one paint. It holds references to the item and the pictures and takes the size once,
// so all parts are laid out for the same width and height.
class Painter {
public:
    Painter(QPainter& g, const FooterBarCanvas& item, const FooterBarPictures& pictures)
        : g_(g), item_(item), pictures_(pictures), W_(item.width()), H_(item.height()) {}

    void paint() {
        switch (item_.type) {
        case FooterButton: button(); break;
        // A popup item with an icon shows only that icon; the field and the current entry are left
        // out.
        case FooterPopup: item_.icon.isNull() ? popupField() : iconItem(); break;
        case FooterBar: bar(); break;
        case FooterSplitterUpDown: grip(kUpDownGrip); break;
        case FooterSplitterSideways: grip(kSidewaysGrip); break;
        case FooterToggle: toggle(); break;
        default: break;
        }
    }

private:
    void background() {
        if (const QImage* bg = pictures_.footerbarbg) {
            // The picture is stretched over the whole item, whatever its own size.
            g_.drawImage(QRect(0, 0, W_, H_), *bg);
            return;
        }
        QLinearGradient plain(0, 0, 0, H_);
        plain.setColorAt(0, QColor(0xF2, 0xF2, 0xF2));
        plain.setColorAt(1, QColor(0xD6, 0xD6, 0xD6));
        g_.fillRect(0, 0, W_, H_, plain);
    }

    void divider(int x) {
        if (const QImage* d = pictures_.footerdivider)
            g_.drawImage(x, 0, *d);
        else
            g_.fillRect(x, 0, 1, H_, QColor(0x9A, 0x9A, 0x9A));
    }
    void rightDivider() {
        // The item at the right end has no neighbour to be parted from.
        if (!item_.isrightend) divider(W_ - 1);
    }
    void shade(int alpha) { g_.fillRect(0, 0, W_, H_, QColor(0, 0, 0, alpha)); }
    // The shade is translucent and darkens what is already there, the left divider included, so
    // this comes after the item's content.
    void pressedLook() {
        divider(0);
        shade(kPressedShade);
    }

    void centredIcon(const QImage& picture) {
        g_.drawImage(footerbar::iconOrigin(QSize(W_, H_), picture.size(), item_.isPressed()), picture);
    }

    // The caption of a bar or a toggle cell; a button's has its light copy below.
    void caption(const QColor& enabledColor, const QColor& disabledColor, bool lightCopy) {
        if (item_.text.isEmpty()) return;
        // The font must be set before measuring, because the width is taken from the painter's
        // current font.
        g_.setFont(sizedFont(item_.font(), item_.textsize));
        const double tw = QFontMetricsF(g_.font()).horizontalAdvance(item_.text);
        const int x = footerbar::textLeft(W_, tw, item_.isPressed());
        const int y = footerbar::textBaseline(H_, item_.textsize, item_.isPressed());
        // The light copy lies one pixel lower and is drawn first, so the real caption covers all
        // but its lower edge.
        if (lightCopy) {
            g_.setPen(kLightCopy);
            g_.drawText(x, y + 1, item_.text);
        }
        g_.setPen(item_.isEnabled() ? enabledColor : disabledColor);
        g_.drawText(x, y, item_.text);
    }

    void button() {
        background();
        // An icon replaces the caption; the two are never drawn together on a button.
        if (!item_.icon.isNull())
            centredIcon(item_.icon);
        else
            caption(item_.textcolor, kDisabledButtonText, true);
        rightDivider();
        if (item_.isPressed()) pressedLook();
    }

    void iconItem() {
        background();
        centredIcon(item_.icon);
        rightDivider();
        if (item_.isPressed()) pressedLook();
    }

    void popupField() {
        background();
        const QRect place = footerbar::popupField(QSize(W_, H_));
        // A narrow item may leave no room for a field; an image without width could not be painted
        // on.
        if (place.width() > 0) {
            // The field is built in an image of its own because the mask below erases pixels,
            // which on the widget would cut into the background.
            QImage field(place.size(), QImage::Format_ARGB32_Premultiplied);
            field.fill(Qt::transparent);
            QPainter f(&field);
            drawFieldParts(f, place.width());
            if (const auto entry = item_.shownEntry()) {
                // Measured in the size it is drawn in, so what is judged to fit is what shows.
                f.setFont(sizedFont(item_.font(), footerbar::kPopupTextSize));
                const double tw = QFontMetricsF(f.font()).horizontalAdvance(*entry);
                // An entry too wide for the field is left out whole instead of being cut off.
                if (footerbar::popupTextFits(tw, place.width())) {
                    f.setPen(Qt::black);
                    f.drawText(footerbar::kPopupTextLeft, footerbar::popupTextBaseline(), *entry);
                }
            }
            // The mask: only the round-cornered shape of the field stays.
            QImage mask(field.size(), QImage::Format_ARGB32_Premultiplied);
            mask.fill(Qt::transparent);
            {
                QPainter m(&mask);
                // Antialiasing gives the corners partly transparent pixels, so the cut field
                // blends into the background.
                m.setRenderHint(QPainter::Antialiasing, true);
                m.fillPath(fieldShape(field.size()), Qt::black);
            }
            // This mode keeps the field's pixels in proportion to the mask's opacity and ignores
            // the mask's colour.
            f.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            f.drawImage(0, 0, mask);
            // Painting on the image has to end before the image is drawn elsewhere.
            f.end();
            g_.drawImage(place.topLeft(), field);
        }
        rightDivider();
        // Unlike pressedLook, this darkens only the field's shape and leaves the rest of the item
        // as it was.
        if (item_.isPressed()) {
            divider(0);
            if (place.width() > 0) {
                g_.save();
                g_.setRenderHint(QPainter::Antialiasing, true);
                g_.translate(place.topLeft());
                g_.fillPath(fieldShape(place.size()), QColor(0, 0, 0, kPressedShade));
                g_.restore();
            }
        }
    }

    void drawFieldParts(QPainter& f, int fieldWidth) {
        const QImage* left = pictures_.footerPopupleft;
        const QImage* right = pictures_.footerpopupright;
        const QImage* middle = pictures_.footerpopupbg;
        // The pieces are used together or not at all; with one missing, the whole field gets the
        // plain white look.
        if (!left || !right || !middle) {
            f.fillRect(0, 0, fieldWidth, footerbar::kPopupFieldHeight, Qt::white);
            f.setPen(QColor(0x80, 0x80, 0x80));
            f.setRenderHint(QPainter::Antialiasing, true);
            // The half-pixel shift centres the one-pixel pen on whole pixels, and the size less
            // one keeps the outline inside the image.
            f.drawPath(fieldShape(QSizeF(fieldWidth - 1, footerbar::kPopupFieldHeight - 1)).translated(0.5, 0.5));
            f.setRenderHint(QPainter::Antialiasing, false);
            return;
        }
        f.drawImage(0, 0, *left);
        f.drawImage(fieldWidth - right->width(), 0, *right);
        // The middle piece is stretched over what the ends leave: a field of 100 with ends of 10
        // and 12 gives it 78.
        const int middleWidth = fieldWidth - left->width() - right->width();
        if (middleWidth > 0) f.drawImage(QRect(left->width(), 0, middleWidth, middle->height()), *middle);
    }

    void bar() {
        background();
        rightDivider();
        caption(item_.textcolor, kDisabledText, false);
    }

    void grip(const QColor& color) {
        background();
        for (const QLine& line : footerbar::gripLines(item_.type, QSize(W_, H_))) drawPixelLine(g_, line, color);
        rightDivider();
    }

    // Pressed takes precedence over on, so a cell that is on looks like any other while held down.
    // The caption is drawn first and is darkened by either shade.
    void toggle() {
        background();
        caption(item_.textcolor, kDisabledText, false);
        if (item_.isPressed()) {
            pressedLook();
        } else if (item_.state == 1) {
            if (item_.icontoggled.isNull()) {
                drawPixelLine(g_, QLine(0, 0, W_ - 1, 0), kOnTopLeft);
                drawPixelLine(g_, QLine(0, 0, 0, H_ - 1), kOnTopLeft);
                // Drawn after the darker lines, so the two corners they share take the lighter
                // colour.
                drawPixelLine(g_, QLine(W_ - 1, 0, W_ - 1, H_ - 1), kOnBottomRight);
                drawPixelLine(g_, QLine(0, H_ - 1, W_ - 1, H_ - 1), kOnBottomRight);
                shade(kOnShade);
            } else {
                // An on picture, where one is given, stands in for the sunken look.
                centredIcon(item_.icontoggled);
            }
        }
        // Drawn last, so it covers the frame's right-hand line and stays unshaded, whereas a
        // button's right divider is darkened along with it.
        rightDivider();
    }

    QPainter& g_;
    const FooterBarCanvas& item_;
    const FooterBarPictures& pictures_;
    const int W_;
    const int H_;
};

} // namespace

// A missing picture stays null in the result, and the drawing code chooses its plain look by that.
FooterBarPictures FooterBarPictures::fromResources() {
    FooterBarPictures p;
    p.footerbarbg = needPicture(varo::footerbarbg(), "footerbarbg");
    p.footerdivider = needPicture(varo::footerdivider(), "footerdivider");
    p.footerPopupleft = needPicture(varo::footerPopupleft(), "footerPopupleft");
    p.footerpopupright = needPicture(varo::footerpopupright(), "footerpopupright");
    p.footerpopupbg = needPicture(varo::footerpopupbg(), "footerpopupbg");
    return p;
}

void paintFooterBar(QPainter& g, const FooterBarCanvas& item, const FooterBarPictures& pictures) {
    // Both arguments need to live only as long as this call, since the Painter is gone when it
    // returns.
    Painter(g, item, pictures).paint();
}

FooterBarCanvas::FooterBarCanvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void FooterBarCanvas::Event_Open() {
    // Opening happens once: a second call would make the lists again.
    if (opened_) return;
    // Set before the signal, so a handler that calls Event_Open again gets no second opening.
    opened_ = true;
    if (type == FooterPopup) {
        // The list is made before Open is sent, so handlers find it ready.
        openList();
        update();
    }
    emit Open();
}

void FooterBarCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // type has to be set before the first show, as opening makes the list only for a popup.
    if (!opened_) Event_Open();
}

void FooterBarCanvas::push() { emit Action(); }

void FooterBarCanvas::movedthesplitter(qint32 distance) { emit MovedSplitter(distance); }

void FooterBarCanvas::paintEvent(QPaintEvent*) {
    QPainter g(this);
    paintFooterBar(g, *this, FooterBarPictures::fromResources());
}

void FooterBarCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    // The answer decides who owns the press: true starts tracking, false leads to the menu, if
    // there are entries, and passes the event on.
    const bool takes = pressAt(at.x(), at.y());
    update();
    if (!takes) {
        QPointer<FooterBarCanvas> alive(this);
        if (!popuplist.isEmpty()) showPopupMenu();
        if (!alive) return;
        // tracking_ was not set on this path, so the release would not clear the pressed look; it
        // is cleared here once the menu has closed.
        setPressed(false);
        event->ignore();
        return;
    }
    tracking_ = true;
    event->accept();
}

void FooterBarCanvas::showPopupMenu() {
    QMenu menu(this);
    for (const QString& entry : std::as_const(popuplist)) {
        if (entry == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        // An "&" in an entry is a letter of its text, not a shortcut mark.
        QAction* action = menu.addAction(QString(entry).replace(u'&', QStringLiteral("&&")));
        // The entry is kept unchanged as data, because the visible text has its ampersands doubled
        // and must not be what is reported.
        action->setData(entry);
    }
    QPointer<FooterBarCanvas> alive(this);
    QAction* chosen = menu.exec(QCursor::pos());
    // A menu dismissed without a choice gives a null action, and no signal is sent.
    if (chosen && alive) emit ReceivedPopupSelection(chosen->data().toString());
}

void FooterBarCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!tracking_ || event->button() != Qt::LeftButton) return;
    // Cleared before Action, so moves that arrive while a handler runs its own event loop no
    // longer drag.
    tracking_ = false;
    QPointer<FooterBarCanvas> alive(this);
    // Sent wherever the pointer is by now, and while the item still counts as pressed. A handler
    // may delete the item, hence the check before it is touched again.
    emit Action();
    if (!alive) return;
    setPressed(false);
}

void FooterBarCanvas::setPressed(bool on, Paint when) {
    setPressedState(on);
    // Now paints before returning; otherwise Qt merges the request with others and paints from the
    // event loop.
    if (when == Paint::Now)
        repaint();
    else
        update();
}

void FooterBarCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!tracking_ || !(event->buttons() & Qt::LeftButton)) return;
    // The position is relative to the item, which moves itself; after a full step the pointer is
    // back over the grab point, so that point needs no update.
    const QPoint at = event->position().toPoint();
    TopLimits limits{mintop, maxtop};
    if (type == FooterSplitterUpDown) {
        QWidget* win = window();
        // The limits refer to the window's height but are applied to a Top within the parent, so
        // the parent's distance from the window's top is needed. It is 0 when the parent is the
        // window itself.
        const int offset = parentWidget() && parentWidget() != win ? parentWidget()->mapTo(win, QPoint(0, 0)).y() : 0;
        limits = topLimits(win->height(), offset);
    }
    const auto step = dragAt(at.x(), at.y(), x(), y(), limits.low, limits.high);
    if (!step) return;
    if (type == FooterSplitterUpDown)
        move(x(), step->position);
    else
        move(step->position, y());
    // Sent after the move, so handlers that lay out neighbours read the item's new place.
    emit MovedSplitter(step->reported);
}

} // namespace varo
