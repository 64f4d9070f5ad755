// Draws every picture of the program, its masks and its chime into one folder, so that the
// build carries no binary files: the artwork is this code.
//
//   drawpictures <output folder>
//
// Pictures that the program masks are written opaque with a separate grey mask (black opaque,
// white transparent); pictures that the program shows with white as transparent are drawn on pure
// white and never use pure white inside; every other picture carries its own alpha channel.
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Set once by main from the command line, before drawAll and writeDing run; save and writeDing add
// the slash themselves, so the folder is kept as it was given.
QString outDir;
// Raised by save and writeDing, which report a file they cannot write and carry on. One run
// therefore names every file that failed, and main turns a count above zero into exit code 1.
int failures = 0;
// Counts pictures and masks saved by save; the chime is not in it, which is why main's closing
// line names ding.wav separately.
int written = 0;

// ---------------------------------------------------------------- canvases and output

QImage canvas(int w, int h) {
    // Premultiplied alpha is a format the raster painter composes in directly. The helpers that
    // read pixels back convert to straight alpha first, because here the colour channels are
    // already scaled by coverage.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without this fill the places no shape covers
    // would carry random pixels into the file and into the masks.
    img.fill(Qt::transparent);
    return img;
}

// Expects a painter that is not yet active. The drawing functions declare the image before the
// painter, so the painter is destroyed first and never outlives the image it paints on. Pictures
// made of whole-pixel rectangles skip this and construct the painter on the image directly, as
// they need no smoothing.
void begin(QPainter& p, QImage& img) {
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Writes img as name.png in outDir. The name is the file name the picture is known by, so its
// upper and lower case matter where file names are case sensitive.
void save(const QImage& img, const QString& name) {
    const QString path = outDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "drawpictures: cannot write %s\n", qPrintable(path));
        ++failures;
        // A failed picture is not counted as written, and the run goes on with the next one.
        return;
    }
    ++written;
}

// Opaque picture for a mask: each pixel keeps its own colour (not darkened by its coverage), and
// pixels outside the shape take bg, which the mask hides anyway.
QImage flattened(const QImage& art, QColor bg) {
    // Straight alpha gives back the colour before coverage: a channel of 200 at alpha 128 is
    // stored as about 100 when premultiplied and returns to about 200 here. Copying the
    // premultiplied value would put a dark fringe round the shape once the mask is applied.
    QImage straight = art.convertToFormat(QImage::Format_ARGB32);
    QImage out(art.size(), QImage::Format_RGB32);
    for (int y = 0; y < art.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        // A partly covered pixel takes its full colour, since the mask from maskOf supplies the
        // softness. Only pixels with alpha 0 take bg, as they have no colour of their own.
        for (int x = 0; x < art.width(); ++x)
            o[x] = qAlpha(in[x]) == 0 ? bg.rgb() : qRgb(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
    }
    return out;
}

// The grey mask of a shape: its coverage turned into black (opaque) through white (transparent).
QImage maskOf(const QImage& art) {
    QImage straight = art.convertToFormat(QImage::Format_ARGB32);
    // One byte per pixel, but rows are padded to a multiple of four bytes, so each row is fetched
    // with scanLine instead of running through the buffer in one go.
    QImage out(art.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < art.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        uchar* o = out.scanLine(y);
        // Alpha is inverted: 255 becomes 0 (black, opaque), 0 becomes 255 (white, transparent),
        // and an edge pixel at 128 becomes 127.
        for (int x = 0; x < art.width(); ++x) o[x] = uchar(255 - qAlpha(in[x]));
    }
    return out;
}

// A picture that is shown with pure white as transparent: faint edge pixels go to white, the
// rest is laid on white, and nothing of the shape itself stays pure white.
QImage onWhite(const QImage& art) {
    // Straight alpha is needed because mix applies the coverage itself; premultiplied input would
    // be darkened twice.
    QImage straight = art.convertToFormat(QImage::Format_ARGB32);
    QImage out(art.size(), QImage::Format_RGB32);
    for (int y = 0; y < art.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < art.width(); ++x) {
            const int a = qAlpha(in[x]);
            // A single transparent colour cannot express soft edges, so coverage below 72 of 255,
            // about 28 percent, is dropped and the rest stays as an opaque blend. Black at alpha
            // 72 gives 255 * 183 / 255 = 183, a light grey edge; at 71 the pixel vanishes.
            if (a < 72) {
                o[x] = qRgb(255, 255, 255);
                continue;
            }
            auto mix = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
            int r = mix(qRed(in[x])), g = mix(qGreen(in[x])), b = mix(qBlue(in[x]));
            // Pure white is the transparent colour, so a white pixel inside the shape would become
            // a hole. It is moved to 254, which looks the same. A pixel with even one channel
            // below 255 is already distinct and stays as it is.
            if (r == 255 && g == 255 && b == 255) r = g = b = 254;
            o[x] = qRgb(r, g, b);
        }
    }
    return out;
}

// A faded, greyed copy for the looks of an inactive window.
QImage inactiveLook(const QImage& art, qreal opacity = 0.55) {
    // Straight alpha lets the grey value and the opacity be changed independently of each other.
    QImage grey = art.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int v = qGray(row[x]);
            // Squeezes the grey range 0 to 255 into 110 to 255, so that dark lines fade while
            // white stays white: 0 gives 110, 100 gives 110 + 56 = 166, 255 gives 255.
            const int lifted = 110 + v * 145 / 255;
            // The opacity scales the alpha the pixel already has, so soft edges stay soft and
            // empty pixels stay empty. At the default 0.55 a solid pixel goes from 255 to 140.
            row[x] = qRgba(lifted, lifted, lifted, int(qAlpha(row[x]) * opacity));
        }
    }
    // Back to the format canvas uses, so the result can be drawn or saved like any other picture
    // here.
    return grey.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Sizes are in pixels, not points, so the lettering keeps its proportion to the picture whatever
// resolution the platform reports. If the named family is not installed, the style hint steers the
// choice to another sans serif face, and the text may then come out with a different width.
QFont font(int pixels, bool bold = true, bool italic = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// The gradient runs in the painter's coordinates, not relative to the shape being filled, so
// callers pass the top and bottom of the shape. Above top and below bottom the end colours
// continue.
QLinearGradient vertical(qreal top, qreal bottom, QColor a, QColor b) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// Round caps extend a line by half its width beyond both end points. Callers pass Qt::FlatCap
// where a stroke has to stop exactly at its coordinates, as in the plus signs and the grid lines.
QPen pen(QColor c, qreal w, Qt::PenCapStyle cap = Qt::RoundCap) {
    return QPen(c, w, Qt::SolidLine, cap, Qt::RoundJoin);
}

// The palette of the program's artwork.
const QColor kBlue(0x2d, 0x6c, 0xc0);
const QColor kBlueLight(0x6a, 0xa6, 0xf0);
const QColor kBlueDark(0x1f, 0x4a, 0x8a);
const QColor kGreen(0x2e, 0x9b, 0x45);
const QColor kGreenLight(0x6c, 0xcf, 0x7c);
const QColor kRed(0xc8, 0x35, 0x2b);
const QColor kRedLight(0xf0, 0x72, 0x62);
const QColor kGold(0xe0, 0xa0, 0x20);
const QColor kGoldLight(0xf8, 0xd4, 0x6a);
const QColor kInk(0x3c, 0x42, 0x4a);
// The translucent white of the light copy that footerGlyph draws first. Its alpha must stay below
// 255: duplicateGlyph and funnelGlyph recognise the light pass by it and leave out their fill.
const QColor kEmboss(255, 255, 255, 200);

// ---------------------------------------------------------------- shared pieces

// A database cylinder in the box r.
void cylinder(QPainter& p, const QRectF& r, QColor light, QColor dark, QColor rim) {
    // Height of the ellipses that form the lid, the bands and the foot, as a share of the box
    // height. For the logo's box, 112 high, it is about 29.
    const qreal eh = r.height() * 0.26;
    QPainterPath body;
    // The outline goes down the left side, along the front of the foot (180 degrees
    // counter-clockwise from the left, thus through the bottom), up the right side and back along
    // the front rim of the lid. It leaves out the back half of the lid, which the ellipse drawn
    // last supplies.
    body.moveTo(r.left(), r.top() + eh / 2);
    body.lineTo(r.left(), r.bottom() - eh / 2);
    body.arcTo(QRectF(r.left(), r.bottom() - eh, r.width(), eh), 180, 180);
    body.lineTo(r.right(), r.top() + eh / 2);
    body.arcTo(QRectF(r.left(), r.top(), r.width(), eh), 0, -180);
    // Runs from left to right with the lightest point at 35 percent, off the middle, which makes
    // the flat shape read as round and lit from the left.
    QLinearGradient side(r.left(), 0, r.right(), 0);
    side.setColorAt(0, dark);
    side.setColorAt(0.35, light);
    side.setColorAt(1, dark);
    // The rim grows with the cylinder but does not fall below one pixel: the logo's width of 92
    // gives about 3.8, a width of 11 gives 1.
    p.setPen(pen(rim, qMax<qreal>(1, r.width() / 24)));
    p.setBrush(side);
    p.drawPath(body);
    // bands between the stacked discs
    p.setBrush(Qt::NoBrush);
    // Divides the straight part of the side into three equal discs. In the logo's box, top 8 and
    // height 112, the band ellipses are centred at about 50.2 and 77.8.
    for (int i = 1; i <= 2; ++i) {
        const qreal y = r.top() + eh / 2 + (r.height() - eh) * i / 3.0;
        // drawArc counts in sixteenths of a degree, hence the factor 16, whereas
        // QPainterPath::arcTo above takes whole degrees.
        p.drawArc(QRectF(r.left(), y - eh / 2, r.width(), eh), 180 * 16, 180 * 16);
    }
    // The lid comes last so that it covers the upper edge of the body. It is still outlined with
    // the rim pen, as only the brush has changed since the body was drawn.
    p.setBrush(vertical(r.top(), r.top() + eh, light.lighter(130), light));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), eh));
}

// An embossed glyph for the footer bars: a light copy one pixel lower, then the ink.
void footerGlyph(QPainter& p, const std::function<void(QPainter&, QColor)>& draw, QColor ink) {
    // Saving and restoring undoes the shift and also any pen or brush the first pass left behind.
    // A glyph is drawn twice with different colours, so it must take its main colour from its
    // argument and set each pen and brush it relies on.
    p.save();
    p.translate(0, 1);
    draw(p, kEmboss);
    p.restore();
    draw(p, ink);
}

// A rounded button face used by the structure page's buttons, pressed or not.
void bezel(QPainter& p, const QRectF& r, bool down) {
    // Pressed, the rim is darker and the face runs from dark to light, the reverse of the raised
    // face, so the button seems to sink. Callers pass a box set in by half a pixel so that the one
    // pixel outline fills whole pixels.
    p.setPen(pen(down ? QColor(0x7a, 0x7a, 0x7a) : QColor(0x9c, 0x9c, 0x9c), 1));
    p.setBrush(down ? vertical(r.top(), r.bottom(), QColor(0xb8, 0xb8, 0xb8), QColor(0xd4, 0xd4, 0xd4))
                    : vertical(r.top(), r.bottom(), QColor(0xff, 0xff, 0xff), QColor(0xdc, 0xdc, 0xdc)));
    p.drawRoundedRect(r, 4, 4);
}

// A small check box of side s at (x, y): ticked, dashed (mixed) or empty, live or greyed.
enum class Tick { None, Check, Dash };
void checkBox(QPainter& p, qreal x, qreal y, qreal s, Tick tick, bool live) {
    // Set in by half a pixel on each side so that the one pixel outline lies on whole pixels: for
    // s = 14 at x = 0 the box runs from 0.5 to 13.5.
    const QRectF box(x + 0.5, y + 0.5, s - 1, s - 1);
    p.setPen(pen(live ? QColor(0x5f, 0x7a, 0x63) : QColor(0xb0, 0xb0, 0xb0), 1));
    p.setBrush(live ? vertical(y, y + s, QColor(0xfe, 0xfe, 0xfe), QColor(0xe2, 0xec, 0xe3))
                    : vertical(y, y + s, QColor(0xf6, 0xf6, 0xf6), QColor(0xe8, 0xe8, 0xe8)));
    p.drawRoundedRect(box, s / 5, s / 5);
    const QColor ink = live ? kGreen : QColor(0xa4, 0xa4, 0xa4);
    if (tick == Tick::Check) {
        // The tick is given as fractions of the side, so it scales with the box. For s = 14 at the
        // origin it goes from (3.1, 7.3) down to (5.9, 10.4) and up to (11.2, 3.4), well inside
        // the outline.
        QPainterPath t;
        t.moveTo(x + s * 0.22, y + s * 0.52);
        t.lineTo(x + s * 0.42, y + s * 0.74);
        t.lineTo(x + s * 0.80, y + s * 0.24);
        // The stroke follows the box size but keeps at least 1.8 pixels, or the tick would fade
        // out in small boxes: s = 14 gives about 2.2, s = 7 gives 1.8.
        p.setPen(pen(ink, qMax<qreal>(1.8, s / 6.5)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(t);
    } else if (tick == Tick::Dash) {
        p.setPen(pen(ink, qMax<qreal>(1.8, s / 6.5)));
        p.drawLine(QPointF(x + s * 0.27, y + s / 2), QPointF(x + s * 0.73, y + s / 2));
    }
}

// A circular arrow around c of radius r, open from startDeg over spanDeg (counter-clockwise
// positive, as QPainter counts), with its head at the end.
void circularArrow(QPainter& p, QPointF c, qreal r, qreal startDeg, qreal spanDeg, QColor col, qreal w) {
    // The flat cap ends the arc exactly where the head's base begins; a round one would bulge out
    // behind the head.
    p.setPen(pen(col, w, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), int(startDeg * 16), int(spanDeg * 16));
    const qreal end = qDegreesToRadians(startDeg + spanDeg);
    // The end of the arc, which becomes the middle of the head's base and not its point. The sine
    // is subtracted because y grows downwards on the picture while the angles count
    // counter-clockwise.
    const QPointF tip(c.x() + r * std::cos(end), c.y() - r * std::sin(end));
    // tangent in the direction of travel
    const qreal dir = spanDeg > 0 ? 1 : -1;
    // Unit vector along the circle in the direction of travel. At angle 0 with a positive span it
    // is (0, -1), straight up, which is where a counter-clockwise arc heads from the rightmost
    // point; a negative span turns it round.
    const QPointF tangent(-std::sin(end) * dir, -std::cos(end) * dir);
    const QPointF normal(std::cos(end), -std::sin(end));
    const qreal h = w * 1.9;
    QPolygonF head;
    // The head reaches a length h beyond the arc's end, so the whole arrow is longer than spanDeg.
    // Callers that chain arrows in a circle leave a gap for it.
    head << tip + tangent * h << tip + normal * h * 0.95 << tip - normal * h * 0.95;
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawPolygon(head);
}

// ---------------------------------------------------------------- search row buttons

QImage searchRowButton(bool plus, bool down) {
    // Plus and minus, raised and pressed, all use the same opaque disc, and the sign lies wholly
    // inside it. Their coverage is therefore identical, which lets drawAll write one mask for the
    // four pictures.
    QImage img = canvas(16, 17);
    QPainter p;
    begin(p, img);
    const QRectF disc(0.5, 1, 15, 15);
    // The light centre sits up and to the left of the disc's middle, so the button looks like a
    // lit bead.
    QRadialGradient g(disc.center() + QPointF(-2, -3), 11);
    g.setColorAt(0, down ? QColor(0xa8, 0xa8, 0xa8) : QColor(0xff, 0xff, 0xff));
    g.setColorAt(1, down ? QColor(0x78, 0x78, 0x78) : QColor(0xc8, 0xc8, 0xc8));
    p.setPen(pen(down ? QColor(0x55, 0x55, 0x55) : QColor(0x88, 0x88, 0x88), 1));
    p.setBrush(g);
    p.drawEllipse(disc);
    const QColor ink = down ? QColor(0xfa, 0xfa, 0xfa) : QColor(0x44, 0x44, 0x44);
    // With flat caps the bars are exactly 8 pixels long, from 4 before to 4 after the centre at
    // (8, 8.5).
    p.setPen(pen(ink, 2.2, Qt::FlatCap));
    const QPointF c = disc.center();
    p.drawLine(QPointF(c.x() - 4, c.y()), QPointF(c.x() + 4, c.y()));
    if (plus) p.drawLine(QPointF(c.x(), c.y() - 4), QPointF(c.x(), c.y() + 4));
    return img;
}

// ---------------------------------------------------------------- value buttons of a search row

enum class ComboLook { Blue, Disabled, Graphite };
QImage comboButton(ComboLook look) {
    QImage img = canvas(19, 19);
    QPainter p;
    begin(p, img);
    const QRectF r(0.5, 0.5, 18, 18);
    // The looks differ in colour alone; the shape below the switch is common to them. A new look
    // has to set all four colours, since an unset QColor is invalid and paints as black.
    QColor top, bottom, rim, arrow;
    switch (look) {
    case ComboLook::Blue:
        top = kBlueLight; bottom = QColor(0x2b, 0x6b, 0xd0); rim = QColor(0x24, 0x57, 0xa8); arrow = QColor(0xfe, 0xfe, 0xfe);
        break;
    case ComboLook::Disabled:
        top = QColor(0xee, 0xee, 0xee); bottom = QColor(0xd2, 0xd2, 0xd2); rim = QColor(0xb5, 0xb5, 0xb5); arrow = QColor(0x9a, 0x9a, 0x9a);
        break;
    case ComboLook::Graphite:
        top = QColor(0xcf, 0xd4, 0xdc); bottom = QColor(0x8a, 0x93, 0xa0); rim = QColor(0x5f, 0x68, 0x75); arrow = QColor(0xfe, 0xfe, 0xfe);
        break;
    }
    p.setPen(pen(rim, 1));
    p.setBrush(vertical(0, 19, top, bottom));
    p.drawRoundedRect(r, 4.5, 4.5);
    p.setPen(Qt::NoPen);
    p.setBrush(arrow);
    // The arrow is a triangle pointing down, centred on x = 9.5 like the button itself.
    p.drawPolygon(QPolygonF() << QPointF(5, 7.5) << QPointF(14, 7.5) << QPointF(9.5, 13));
    return img;
}

// ---------------------------------------------------------------- connection indicator

QImage oval(QColor light, QColor dark) {
    // The colours are opaque and do not affect the shape, so the green and the red lamp have the
    // same coverage and share the mask that drawAll takes from the green one.
    QImage img = canvas(24, 24);
    QPainter p;
    begin(p, img);
    const QRectF r(2, 2, 20, 20);
    QRadialGradient g(QPointF(10, 9), 13);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setPen(pen(dark.darker(140), 1));
    p.setBrush(g);
    p.drawEllipse(r);
    p.setPen(Qt::NoPen);
    // A white gloss that fades from alpha 210 to 20 over the upper half. It lies inside the disc,
    // so it lightens the colour without changing the outline.
    p.setBrush(vertical(3, 12, QColor(255, 255, 255, 210), QColor(255, 255, 255, 20)));
    p.drawEllipse(QRectF(6, 3.5, 12, 8));
    return img;
}

// ---------------------------------------------------------------- the program's logo

QImage logo(int size) {
    QImage img = canvas(size, size);
    QPainter p;
    begin(p, img);
    // The artwork is laid out on a grid of 128 by 128 and scaled to the requested size, pens
    // included. At size 128 the factor is 1.
    const qreal s = size / 128.0;
    p.scale(s, s);
    cylinder(p, QRectF(18, 8, 92, 112), QColor(0x72, 0xaa, 0xf2), QColor(0x1f, 0x4f, 0x9a), QColor(0x17, 0x3a, 0x72));
    // the V of the name, a bold chevron on the front of the stack
    QPainterPath v;
    // Outer edge down the left arm, inner notch at (64, 84), then the right arm and the blunt foot
    // between x = 56 and 72. The figure is symmetrical about x = 64, the middle of the cylinder.
    v.moveTo(34, 44);
    v.lineTo(52, 44);
    v.lineTo(64, 84);
    v.lineTo(76, 44);
    v.lineTo(94, 44);
    v.lineTo(72, 106);
    v.lineTo(56, 106);
    v.closeSubpath();
    p.setPen(pen(QColor(0x8a, 0x5a, 0x00), 2.5));
    p.setBrush(vertical(44, 106, kGoldLight, kGold));
    p.drawPath(v);
    return img;
}

// ---------------------------------------------------------------- enum marker of the grid

QImage miniArrows(QColor ink) {
    // Two triangles, up and down, with a gap of two pixels between y = 4 and y = 6. The ink
    // changes the colour only, so differently coloured versions fit the same mask.
    QImage img = canvas(7, 10);
    QPainter p;
    begin(p, img);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF() << QPointF(0, 4) << QPointF(3.5, 0) << QPointF(7, 4));
    p.drawPolygon(QPolygonF() << QPointF(0, 6) << QPointF(3.5, 10) << QPointF(7, 6));
    return img;
}

// ---------------------------------------------------------------- server tools

QImage flushIcon() {
    QImage img = canvas(25, 25);
    QPainter p;
    begin(p, img);
    QRadialGradient g(QPointF(10, 9), 15);
    g.setColorAt(0, QColor(0x8c, 0xc4, 0xff));
    g.setColorAt(1, QColor(0x1f, 0x5a, 0xb8));
    p.setPen(pen(kBlueDark, 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(1.5, 1.5, 22, 22));
    // the swirl of emptied caches: two arrows chasing each other
    circularArrow(p, QPointF(12.5, 12.5), 6.5, 100, 140, QColor(0xfe, 0xfe, 0xfe), 2.2);
    // Half a turn after the first arrow. The arcs run from 100 to 240 degrees and from 280 to 420,
    // which leaves two gaps of 40 degrees where the heads have room.
    circularArrow(p, QPointF(12.5, 12.5), 6.5, 280, 140, QColor(0xfe, 0xfe, 0xfe), 2.2);
    return img;
}

QImage variablesIcon() {
    QImage img = canvas(28, 25);
    QPainter p;
    begin(p, img);
    p.setPen(pen(QColor(0x9a, 0xa8, 0xbc), 1));
    p.setBrush(vertical(2, 23, QColor(0xfe, 0xfe, 0xfe), QColor(0xe0, 0xe8, 0xf4)));
    p.drawRoundedRect(QRectF(1.5, 2.5, 25, 20), 4, 4);
    p.setFont(font(13));
    // Text is drawn with the pen, not the brush, so the outline colour set for the panel has to be
    // replaced before drawText.
    p.setPen(kBlueDark);
    p.drawText(QRectF(1, 2, 26, 20), Qt::AlignCenter, QStringLiteral("{x}"));
    return img;
}

QImage optimizeIcon() {
    QImage img = canvas(25, 25);
    QPainter p;
    begin(p, img);
    const QPointF c(12.5, 15);
    // dial
    p.setPen(pen(QColor(0x55, 0x5c, 0x66), 1.2));
    p.setBrush(vertical(3, 23, QColor(0xfe, 0xfe, 0xfe), QColor(0xd8, 0xdc, 0xe2)));
    QPainterPath dial;
    dial.moveTo(1.5, 20.5);
    dial.lineTo(1.5, 15);
    // From the left end clockwise over the top to the right end. The circle's box is centred on
    // (12.5, 15), the point c where the needle is fixed.
    dial.arcTo(QRectF(1.5, 4, 22, 22), 180, -180);
    dial.lineTo(23.5, 20.5);
    dial.closeSubpath();
    p.drawPath(dial);
    // the scale, slow to fast
    const QColor zones[3] = {kGreen, kGold, kRed};
    for (int i = 0; i < 3; ++i) {
        p.setPen(pen(zones[i], 2.6, Qt::FlatCap));
        // Three zones of 60 degrees start at 180, 120 and 60 and run clockwise; drawing 58 of the
        // 60 leaves a two degree gap between neighbours. The box has the same centre as the dial.
        p.drawArc(QRectF(4.5, 7, 16, 16), (180 - i * 60) * 16, -58 * 16);
    }
    // needle towards fast
    p.setPen(pen(kInk, 2));
    // Points to about 43 degrees above the horizontal, which falls in the third zone (60 down to 2
    // degrees).
    p.drawLine(c, QPointF(19, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(c, 2.2, 2.2);
    return img;
}

QImage privilegesIcon() {
    QImage img = canvas(25, 25);
    QPainter p;
    begin(p, img);
    // shackle
    p.setPen(pen(QColor(0x7c, 0x82, 0x8a), 2.6, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(7.5, 12);
    shackle.lineTo(7.5, 8);
    // Clockwise over the top, joining the two straight legs into one open path. It is stroked
    // without a brush; a fill would close the path and cover the opening of the shackle.
    shackle.arcTo(QRectF(7.5, 3, 10, 10), 180, -180);
    shackle.lineTo(17.5, 12);
    p.drawPath(shackle);
    // body
    p.setPen(pen(QColor(0x8a, 0x5a, 0x00), 1));
    p.setBrush(vertical(11, 23, kGoldLight, kGold));
    // Drawn after the shackle, whose legs end at y = 12, half a pixel below the upper edge of the
    // body. The body covers these ends, so no seam shows.
    p.drawRoundedRect(QRectF(4.5, 11.5, 16, 12), 2.5, 2.5);
    // keyhole
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5a, 0x3a, 0x00));
    p.drawEllipse(QPointF(12.5, 16), 2, 2);
    p.drawRect(QRectF(11.7, 16, 1.6, 4.5));
    return img;
}

QImage killIcon() {
    QImage img = canvas(25, 25);
    QPainter p;
    begin(p, img);
    // an octagon: stop the thread
    QPolygonF oct;
    for (int i = 0; i < 8; ++i) {
        // Starting at 22.5 degrees turns the octagon so that it has flat sides at the top, bottom,
        // left and right; starting at 0 would stand it on a corner.
        const qreal a = qDegreesToRadians(22.5 + 45.0 * i);
        oct << QPointF(12.5 + 11 * std::cos(a), 12.5 + 11 * std::sin(a));
    }
    p.setPen(pen(QColor(0x8a, 0x1a, 0x12), 1));
    p.setBrush(vertical(1, 24, kRedLight, kRed));
    p.drawPolygon(oct);
    // The cross is 0xfe white, not 0xff, as this icon is saved through onWhite, where pure white
    // means transparent.
    p.setPen(pen(QColor(0xfe, 0xfe, 0xfe), 2.8));
    p.drawLine(QPointF(8.5, 8.5), QPointF(16.5, 16.5));
    p.drawLine(QPointF(16.5, 8.5), QPointF(8.5, 16.5));
    return img;
}

QImage processesIcon() {
    QImage img = canvas(28, 25);
    QPainter p;
    begin(p, img);
    p.setPen(pen(QColor(0x9a, 0xa8, 0xbc), 1));
    p.setBrush(vertical(2, 23, QColor(0xfe, 0xfe, 0xfe), QColor(0xe0, 0xe8, 0xf4)));
    p.drawRoundedRect(QRectF(1.5, 2.5, 25, 20), 3, 3);
    // one line per server thread, each with its running light
    const QColor lights[3] = {kGreen, kGreen, kGold};
    for (int i = 0; i < 3; ++i) {
        // Rows at 7.5, 12.5 and 17.5. The third is shorter and has a gold light, so that the rows
        // do not look like a plain pattern.
        const qreal y = 7.5 + i * 5;
        p.setPen(Qt::NoPen);
        p.setBrush(lights[i]);
        p.drawEllipse(QPointF(6.5, y), 1.8, 1.8);
        p.setBrush(QColor(0x5a, 0x6e, 0x8c));
        p.drawRoundedRect(QRectF(10, y - 1.2, i == 2 ? 9 : 13, 2.4), 1, 1);
    }
    return img;
}

// ---------------------------------------------------------------- structure page buttons

QImage showCreateTableGlyph() {
    // Background left transparent, as structureButton lays the glyph over a button face; the
    // canvas has the same 25 by 25 size as that face, so no offset is needed.
    QImage img = canvas(25, 25);
    QPainter p;
    begin(p, img);
    // a page of SQL with a small table at its head
    QPainterPath page;
    page.moveTo(6.5, 3.5);
    page.lineTo(15.5, 3.5);
    page.lineTo(19.5, 7.5);
    page.lineTo(19.5, 21.5);
    page.lineTo(6.5, 21.5);
    page.closeSubpath();
    p.setPen(pen(QColor(0x6a, 0x72, 0x7e), 1));
    p.setBrush(QColor(0xfe, 0xfe, 0xfe));
    p.drawPath(page);
    p.setBrush(QColor(0xdc, 0xe0, 0xe6));
    // The folded corner fills the triangle that the page outline cuts off between (15.5, 3.5) and
    // (19.5, 7.5).
    p.drawPolygon(QPolygonF() << QPointF(15.5, 3.5) << QPointF(15.5, 7.5) << QPointF(19.5, 7.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRect(QRectF(8.5, 6, 6, 2));
    p.setBrush(QColor(0xb8, 0xcc, 0xe8));
    p.drawRect(QRectF(8.5, 8, 6, 3));
    const QColor code[4] = {QColor(0x9b, 0x3d, 0xb8), kBlue, kGreen, kBlue};
    const qreal len[4] = {9, 7, 8, 5};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(code[i]);
        // Four bars at y = 12.5, 14.7, 16.9 and 19.1; the last ends at 20.3, above the lower edge
        // of the page at 21.5.
        p.drawRect(QRectF(8.5, 12.5 + i * 2.2, len[i], 1.2));
    }
    return img;
}

QImage reservedWordsGlyph() {
    QImage img = canvas(25, 25);
    QPainter p;
    begin(p, img);
    // an open book of the language's words
    const QColor cover(0x8a, 0x3a, 0x2a);
    p.setPen(pen(cover, 1.2));
    p.setBrush(QColor(0xfe, 0xfe, 0xfe));
    QPainterPath left, right;
    // Both pages share the spine at x = 12.5, from y = 7 to 19.5, and are mirror images of each
    // other, so a change to one has to be repeated in the other with x replaced by 25 - x.
    left.moveTo(12.5, 7);
    left.cubicTo(10, 5.5, 6, 5.5, 3.5, 6.5);
    left.lineTo(3.5, 19);
    left.cubicTo(6, 18, 10, 18, 12.5, 19.5);
    left.closeSubpath();
    right.moveTo(12.5, 7);
    right.cubicTo(15, 5.5, 19, 5.5, 21.5, 6.5);
    right.lineTo(21.5, 19);
    right.cubicTo(19, 18, 15, 18, 12.5, 19.5);
    right.closeSubpath();
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(pen(QColor(0x6a, 0x7a, 0x90), 1, Qt::FlatCap));
    for (int i = 0; i < 4; ++i) {
        // Rows at 9.5, 11.9, 14.3 and 16.7. The ends near the spine lie 0.3 lower, following the
        // curve of the pages.
        const qreal y = 9.5 + i * 2.4;
        p.drawLine(QPointF(5.5, y), QPointF(11, y + 0.3));
        p.drawLine(QPointF(14, y + 0.3), QPointF(19.5, y));
    }
    // the reserved word marked
    p.setPen(pen(kRed, 1.4, Qt::FlatCap));
    // Lies exactly on the second row of the right page (9.5 + 2.4 = 11.9) and is wider than the
    // grey line, 1.4 against 1, so it covers it. If the row spacing changes, these numbers must
    // change with it.
    p.drawLine(QPointF(14, 11.9 + 0.3), QPointF(19.5, 11.9));
    return img;
}

QImage structureButton(const QImage& glyph, bool down) {
    QImage img = canvas(25, 25);
    QPainter p;
    begin(p, img);
    bezel(p, QRectF(0.5, 0.5, 24, 24), down);
    // The glyph moves one pixel right and down with the pressed face. It is drawn after the bezel,
    // which would otherwise cover it.
    p.drawImage(down ? QPointF(1, 1) : QPointF(0, 0), glyph);
    return img;
}

// ---------------------------------------------------------------- footer bar icons (16 x 16)

using Glyph = std::function<void(QPainter&, QColor)>;

// Turns a glyph into a finished icon on 16 by 16 pixels through footerGlyph. Since the light copy
// lies one pixel lower, whatever a glyph draws in the last row loses its copy at the edge.
QImage footerIcon(const Glyph& draw, QColor ink = kInk) {
    QImage img = canvas(16, 16);
    QPainter p;
    begin(p, img);
    footerGlyph(p, draw, ink);
    return img;
}

// The crossing point is (8, 7.5), and both bars are 10 pixels long. Plus and minus use the same
// horizontal bar, so the two signs line up side by side.
void plusGlyph(QPainter& p, QColor c) {
    p.setPen(pen(c, 2.4, Qt::FlatCap));
    p.drawLine(QPointF(3, 7.5), QPointF(13, 7.5));
    p.drawLine(QPointF(8, 2.5), QPointF(8, 12.5));
}

void minusGlyph(QPainter& p, QColor c) {
    p.setPen(pen(c, 2.4, Qt::FlatCap));
    p.drawLine(QPointF(3, 7.5), QPointF(13, 7.5));
}

void duplicateGlyph(QPainter& p, QColor c) {
    p.setPen(pen(c, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2.5, 1.5, 8, 9), 1, 1);
    // In the ink pass the front sheet is filled with an opaque light grey, which hides the lines
    // of the sheet behind it. In the light pass, recognised by the translucent colour, that fill
    // would paint a solid block under the icon, so it is left out.
    p.setBrush(c.alpha() < 255 ? QColor(Qt::transparent) : QColor(0xf4, 0xf4, 0xf4));
    p.drawRoundedRect(QRectF(5.5, 4.5, 8, 9), 1, 1);
    p.setPen(pen(c, 1.4, Qt::FlatCap));
    p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 11.5));
    p.drawLine(QPointF(7, 9), QPointF(12, 9));
}

void refreshGlyph(QPainter& p, QColor c) {
    // A negative span runs clockwise: from 120 degrees over 300 to -180, the leftmost point (3,
    // 7.5). The head continues upwards from there into the 60 degree gap.
    circularArrow(p, QPointF(8, 7.5), 5, 120, -300, c, 1.8);
}

void resizeColumnsGlyph(QPainter& p, QColor c) {
    p.setPen(pen(c, 1.4, Qt::FlatCap));
    p.drawLine(QPointF(1.5, 2), QPointF(1.5, 13));
    p.drawLine(QPointF(14.5, 2), QPointF(14.5, 13));
    p.setPen(pen(c, 1.4));
    p.drawLine(QPointF(4, 7.5), QPointF(12, 7.5));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The heads are drawn over the ends of the shaft, which runs from 4 to 12, and their points
    // reach a little further, to 3.5 and 12.5, so no round cap sticks out.
    p.drawPolygon(QPolygonF() << QPointF(3.5, 7.5) << QPointF(6.5, 4.5) << QPointF(6.5, 10.5));
    p.drawPolygon(QPolygonF() << QPointF(12.5, 7.5) << QPointF(9.5, 4.5) << QPointF(9.5, 10.5));
}

void keyGlyph(QPainter& p, QColor c) {
    p.setPen(pen(c, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.8, 7.5), 2.8, 2.8);
    p.setPen(pen(c, 1.8, Qt::FlatCap));
    // The shaft begins at 7.6, the edge of the ring (centre 4.8 plus radius 2.8), so the ring
    // stays open. The two teeth differ in length, 3.5 and 2.5.
    p.drawLine(QPointF(7.6, 7.5), QPointF(14.5, 7.5));
    p.drawLine(QPointF(12.5, 7.5), QPointF(12.5, 11));
    p.drawLine(QPointF(10, 7.5), QPointF(10, 10));
}

void trashGlyph(QPainter& p, QColor c) {
    p.setPen(pen(c, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(2.5, 3.5), QPointF(13.5, 3.5));
    p.drawLine(QPointF(6, 3.5), QPointF(6.5, 1.5));
    p.drawLine(QPointF(6.5, 1.5), QPointF(9.5, 1.5));
    p.drawLine(QPointF(9.5, 1.5), QPointF(10, 3.5));
    // An open path without a line across the top, leaving a gap below the lid. This needs the
    // empty brush set above, because drawPath would otherwise fill the can.
    QPainterPath can;
    can.moveTo(3.8, 5);
    can.lineTo(4.8, 14);
    can.lineTo(11.2, 14);
    can.lineTo(12.2, 5);
    p.drawPath(can);
    p.setPen(pen(c, 1.1, Qt::FlatCap));
    p.drawLine(QPointF(6.6, 6.5), QPointF(6.9, 12.5));
    p.drawLine(QPointF(9.4, 6.5), QPointF(9.1, 12.5));
}

void sigmaGlyph(QPainter& p, QColor c) {
    QPainterPath s;
    s.moveTo(12.5, 4);
    s.lineTo(12.5, 2);
    s.lineTo(3.5, 2);
    s.lineTo(8.5, 7.5);
    s.lineTo(3.5, 13);
    s.lineTo(12.5, 13);
    s.lineTo(12.5, 11);
    p.setPen(pen(c, 1.8, Qt::FlatCap));
    // The path is open, and a fill would join its ends and blot out the notch of the letter, so
    // the brush is cleared.
    p.setBrush(Qt::NoBrush);
    p.drawPath(s);
}

void clipboardGlyph(QPainter& p, QColor c) {
    p.setPen(pen(c, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 12), 1.5, 1.5);
    // The clip is filled with the glyph's own colour, unlike the board, and drawn after it so that
    // it covers the board's upper edge.
    p.setBrush(c);
    p.drawRoundedRect(QRectF(5.5, 1, 5, 3), 1, 1);
    p.setPen(pen(c, 1.1, Qt::FlatCap));
    p.drawLine(QPointF(5, 7), QPointF(11, 7));
    p.drawLine(QPointF(5, 9.5), QPointF(11, 9.5));
    p.drawLine(QPointF(5, 12), QPointF(9, 12));
}

void sortGlyph(QPainter& p, QColor c) {
    p.setPen(pen(c, 1.6, Qt::FlatCap));
    // The shaft ends at 11 while the head begins at 10; the overlap keeps smoothing from leaving a
    // pale line between them.
    p.drawLine(QPointF(4, 1.5), QPointF(4, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF() << QPointF(0.8, 10) << QPointF(7.2, 10) << QPointF(4, 14));
    p.setPen(pen(c, 1.6, Qt::FlatCap));
    p.drawLine(QPointF(8.5, 3), QPointF(15, 3));
    p.drawLine(QPointF(8.5, 7), QPointF(13, 7));
    // The bars shrink from 6.5 to 4.5 to 2.5 pixels, all starting at x = 8.5, to show an ordered
    // list.
    p.drawLine(QPointF(8.5, 11), QPointF(11, 11));
}

// Takes one argument more than a Glyph, so drawAll wraps it in a lambda. With allShown the heading
// row between y = 2.5 and 5 is filled across all columns.
void columnsGlyph(QPainter& p, QColor c, bool allShown) {
    p.setPen(pen(c, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 2.5, 13, 10));
    p.drawLine(QPointF(1.5, 5), QPointF(14.5, 5));
    p.drawLine(QPointF(5.8, 2.5), QPointF(5.8, 12.5));
    p.drawLine(QPointF(10.2, 2.5), QPointF(10.2, 12.5));
    if (allShown) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRect(QRectF(1.5, 2.5, 13, 2.5));
    }
}

void funnelGlyph(QPainter& p, QColor c) {
    QPainterPath f;
    f.moveTo(1.5, 2.5);
    f.lineTo(14.5, 2.5);
    f.lineTo(9.5, 8);
    f.lineTo(9.5, 13.5);
    f.lineTo(6.5, 12);
    f.lineTo(6.5, 8);
    f.closeSubpath();
    p.setPen(pen(c, 1.2));
    // The ink pass fills the funnel with its own colour at alpha 90, a light tint. The light pass
    // keeps to the outline, or the tint would lie on a white shape instead of the bar behind.
    p.setBrush(c.alpha() < 255 ? QColor(Qt::transparent) : QColor(c.red(), c.green(), c.blue(), 90));
    p.drawPath(f);
}

void turnArrowGlyph(QPainter& p, QColor c, bool forward) {
    p.save();
    if (!forward) {
        // Mirrors the arrow within the 16 pixel canvas: x becomes 16 - x, so the point at 15 lands
        // on 1. The shift must come before the scale, as QPainter applies later calls to the
        // coordinates first; the restore at the end keeps the mirroring from leaking into what is
        // drawn next.
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    QPainterPath a;
    a.moveTo(3, 13);
    a.cubicTo(2, 6, 6, 4.5, 11, 5.5);
    p.setPen(pen(c, 1.9, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(a);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Drawn over the end of the curve at (11, 5.5), which lies inside the triangle, so curve and
    // head join without a gap.
    p.drawPolygon(QPolygonF() << QPointF(15, 6) << QPointF(10, 1.5) << QPointF(9.5, 10));
    p.restore();
}

void averageGlyph(QPainter& p, QColor c) {
    p.setPen(pen(c, 1.6, Qt::FlatCap));
    // A bar over an x, the usual sign for a mean. The bar has flat ends and the x round ones.
    p.drawLine(QPointF(3.5, 2.5), QPointF(12.5, 2.5));
    p.setPen(pen(c, 1.9));
    p.drawLine(QPointF(4, 6), QPointF(12, 14));
    p.drawLine(QPointF(12, 6), QPointF(4, 14));
}

QImage globeIcon() {
    QImage img = canvas(16, 16);
    QPainter p;
    begin(p, img);
    const QRectF r(1, 1, 14, 14);
    QRadialGradient g(QPointF(6, 5), 11);
    g.setColorAt(0, QColor(0x8c, 0xc4, 0xff));
    g.setColorAt(1, QColor(0x1f, 0x5a, 0xb8));
    p.setPen(pen(kBlueDark, 1));
    p.setBrush(g);
    p.drawEllipse(r);
    p.setPen(pen(QColor(0xfe, 0xfe, 0xfe, 220), 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 1.2, 6, 13.6));
    p.drawLine(QPointF(8, 1.2), QPointF(8, 14.8));
    p.drawLine(QPointF(1.3, 8), QPointF(14.7, 8));
    // Parallels as parts of ellipses that lie mostly off the globe. This one uses the lower side
    // of an ellipse ending at y = 6, so it sags; the next uses the upper side of one beginning at
    // y = 10, so it arches. The bends run away from the equator's line being straight.
    p.drawArc(QRectF(2, -2, 12, 8), 200 * 16, 140 * 16);
    p.drawArc(QRectF(2, 10, 12, 8), 20 * 16, 140 * 16);
    return img;
}

// ---------------------------------------------------------------- toolbar page buttons (32 x 32)

QImage contentPageIcon() {
    QImage img = canvas(32, 32);
    QPainter p;
    begin(p, img);
    const QRectF sheet(2.5, 4.5, 27, 23);
    p.setPen(pen(QColor(0x4a, 0x5a, 0x70), 1));
    p.setBrush(QColor(0xfe, 0xfe, 0xfe));
    p.drawRoundedRect(sheet, 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(5, 10, kBlueLight, kBlue));
    QPainterPath head;
    head.addRoundedRect(QRectF(3, 5, 26, 6), 2, 2);
    // Squares off the lower corners of the heading, leaving the upper ones round like the sheet.
    head.addRect(QRectF(3, 8, 26, 3));
    // simplified merges the two overlapping shapes into one. Without it the default odd-even fill
    // would leave the area they share, y 8 to 11, empty.
    p.drawPath(head.simplified());
    // alternate rows and a selected row, as the grid shows them
    p.setBrush(QColor(0xed, 0xf3, 0xfe));
    p.drawRect(QRectF(3, 15, 26, 4));
    p.setBrush(QColor(0x38, 0x75, 0xd7));
    p.drawRect(QRectF(3, 19, 26, 4));
    p.setBrush(QColor(0xed, 0xf3, 0xfe));
    p.drawRect(QRectF(3, 23, 26, 4));
    p.setPen(pen(QColor(0xc3, 0xc3, 0xc3), 1, Qt::FlatCap));
    // The half pixel puts the one pixel line on a single column of pixels instead of spreading it
    // over two.
    for (int x : {11, 20}) p.drawLine(QPointF(x + 0.5, 11), QPointF(x + 0.5, 27));
    return img;
}

QImage queryPageIcon() {
    QImage img = canvas(32, 32);
    QPainter p;
    begin(p, img);
    QPainterPath page;
    page.moveTo(4.5, 2.5);
    page.lineTo(20.5, 2.5);
    page.lineTo(26.5, 8.5);
    page.lineTo(26.5, 29.5);
    page.lineTo(4.5, 29.5);
    page.closeSubpath();
    p.setPen(pen(QColor(0x4a, 0x5a, 0x70), 1));
    p.setBrush(QColor(0xfe, 0xfe, 0xfe));
    p.drawPath(page);
    p.setBrush(QColor(0xdc, 0xe2, 0xea));
    p.drawPolygon(QPolygonF() << QPointF(20.5, 2.5) << QPointF(20.5, 8.5) << QPointF(26.5, 8.5));
    // coloured SQL lines
    const QColor ink[5] = {QColor(0x9b, 0x3d, 0xb8), kBlue, kBlue, QColor(0x9b, 0x3d, 0xb8), kGreen};
    const qreal x0[5] = {7, 9, 9, 7, 9};
    const qreal len[5] = {10, 12, 8, 9, 6};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        p.setBrush(ink[i]);
        // Bars at y = 7, 10.6, 14.2, 17.8 and 21.4; x0 indents some of them, as statements are
        // usually laid out.
        p.drawRoundedRect(QRectF(x0[i], 7 + i * 3.6, len[i], 1.8), 0.8, 0.8);
    }
    // run
    QRadialGradient g(QPointF(22, 22), 9);
    g.setColorAt(0, kGreenLight);
    g.setColorAt(1, kGreen);
    p.setPen(pen(QColor(0x1c, 0x6a, 0x2c), 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(17.5, 19.5, 12, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfe, 0xfe, 0xfe));
    // The triangle's centre of gravity is at x = (21.8 + 21.8 + 26.8) / 3, about 23.5, the centre
    // of the round button. Centring its box instead would make it look shifted to the left.
    p.drawPolygon(QPolygonF() << QPointF(21.8, 22.5) << QPointF(21.8, 28.5) << QPointF(26.8, 25.5));
    return img;
}

void gear(QPainter& p, QPointF c, qreal r, QColor fill, QColor rim) {
    QPainterPath g;
    const int teeth = 8;
    // Sixteen steps round the circle, alternately at the full radius (tooth) and at 0.72 of it
    // (gap): 7.5 and 5.4 for a radius of 7.5.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a = M_PI * i / teeth;
        const qreal rr = (i % 2 == 0) ? r : r * 0.72;
        // Each step covers 9 degrees to either side of its middle, 18 of the 22.5 available. The
        // remaining 4.5 degrees become the slanted flank between a tooth and a gap.
        const qreal a0 = a - M_PI / (teeth * 2) * 0.8, a1 = a + M_PI / (teeth * 2) * 0.8;
        const QPointF p0(c.x() + rr * std::cos(a0), c.y() + rr * std::sin(a0));
        const QPointF p1(c.x() + rr * std::cos(a1), c.y() + rr * std::sin(a1));
        if (i == 0) g.moveTo(p0); else g.lineTo(p0);
        g.lineTo(p1);
    }
    g.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, r * 0.3, r * 0.3);
    p.setPen(pen(rim, 1));
    p.setBrush(fill);
    // The hole is cut out of the path and not painted over, so that whatever was drawn behind the
    // gear shows through it.
    p.drawPath(g.subtracted(hole));
}

QImage structurePageIcon() {
    QImage img = canvas(32, 32);
    QPainter p;
    begin(p, img);
    const QRectF card(2.5, 2.5, 22, 25);
    p.setPen(pen(QColor(0x4a, 0x5a, 0x70), 1));
    p.setBrush(QColor(0xfe, 0xfe, 0xfe));
    p.drawRoundedRect(card, 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(3, 8, QColor(0x5a, 0x6e, 0x8c), QColor(0x34, 0x44, 0x5c)));
    QPainterPath head;
    head.addRoundedRect(QRectF(3, 3, 21, 6), 2, 2);
    head.addRect(QRectF(3, 6, 21, 3));
    // As in contentPageIcon, merging keeps the overlap of the two shapes from being left empty by
    // the odd-even fill.
    p.drawPath(head.simplified());
    // the fields, each with its type chip; the first is the key
    const QColor chip[4] = {kGold, kBlue, kGreen, kBlue};
    for (int i = 0; i < 4; ++i) {
        const qreal y = 11.5 + i * 4;
        p.setBrush(chip[i]);
        p.drawRoundedRect(QRectF(5, y, 3, 3), 0.8, 0.8);
        p.setBrush(QColor(0x8a, 0x96, 0xa8));
        p.drawRoundedRect(QRectF(10, y + 0.6, i == 2 ? 8 : 11, 1.8), 0.8, 0.8);
    }
    // Drawn last, over the lower right corner of the card. With its outline it reaches 23.5 + 7.5
    // + 0.5 = 31.5, just inside the 32 pixel canvas.
    gear(p, QPointF(23.5, 23.5), 7.5, QColor(0x9a, 0xa2, 0xae), QColor(0x4a, 0x52, 0x5e));
    return img;
}

// Everything is measured from the centre of the head in units of s, while the outline stays one
// pixel wide at any size. The body ends 14 * s below the head's centre, so callers must leave that
// much room: at y = 14 and s = 1.15 it ends at 30.1 of 32.
void person(QPainter& p, QPointF head, qreal s, QColor light, QColor dark) {
    QPainterPath body;
    body.moveTo(head.x() - 7 * s, head.y() + 14 * s);
    body.cubicTo(head.x() - 7 * s, head.y() + 6 * s, head.x() + 7 * s, head.y() + 6 * s,
                 head.x() + 7 * s, head.y() + 14 * s);
    body.closeSubpath();
    p.setPen(pen(dark.darker(130), 1));
    p.setBrush(vertical(head.y() + 6 * s, head.y() + 14 * s, light, dark));
    p.drawPath(body);
    QRadialGradient g(head + QPointF(-1.2 * s, -1.5 * s), 5 * s);
    g.setColorAt(0, light.lighter(120));
    g.setColorAt(1, dark);
    p.setBrush(g);
    // The head follows the body so that it covers the top of the shoulders.
    p.drawEllipse(head, 4 * s, 4 * s);
}

QImage usersPageIcon() {
    QImage img = canvas(32, 32);
    QPainter p;
    begin(p, img);
    // The greyish figure is painted first and stands behind; the blue one, larger and lower,
    // overlaps it.
    person(p, QPointF(20, 9), 1.0, QColor(0x9a, 0xb0, 0xcc), QColor(0x5a, 0x6e, 0x8c));
    person(p, QPointF(12, 14), 1.15, kBlueLight, kBlue);
    return img;
}

QImage relationsPageIcon() {
    QImage img = canvas(32, 32);
    QPainter p;
    begin(p, img);
    auto table = [&p](const QRectF& r) {
        p.setPen(pen(QColor(0x4a, 0x5a, 0x70), 1));
        p.setBrush(QColor(0xfe, 0xfe, 0xfe));
        p.drawRoundedRect(r, 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, 3.5));
        p.setBrush(QColor(0x8a, 0x96, 0xa8));
        for (int i = 0; i < 2; ++i)
            p.drawRect(QRectF(r.left() + 2, r.top() + 6 + i * 3, r.width() - 5, 1.4));
    };
    // the link between two fields
    p.setPen(pen(QColor(0xd0, 0x7a, 0x10), 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath link;
    link.moveTo(14, 9);
    link.lineTo(18.5, 9);
    link.lineTo(18.5, 22);
    link.lineTo(18, 22);
    // The link goes down before the tables, which cover its ends. It starts inside the first table
    // at x = 14 and ends inside the second at (18, 22), so it seems to come out from under them.
    p.drawPath(link);
    table(QRectF(1.5, 2.5, 13, 13));
    table(QRectF(17.5, 16.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd0, 0x7a, 0x10));
    // The dots are painted after the tables and mark where the link leaves the first one and
    // enters the second. Moving a table means moving the link and its dot as well.
    p.drawEllipse(QPointF(15, 9), 2, 2);
    p.drawEllipse(QPointF(18.5, 16.5), 2, 2);
    return img;
}

// ---------------------------------------------------------------- toolbar database button

QImage menuDbPopup() {
    QImage img = canvas(150, 32);
    QPainter p;
    begin(p, img);
    p.setPen(pen(QColor(0x98, 0x98, 0x98), 1));
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, QColor(0xfd, 0xfd, 0xfd));
    // Two stops almost at the same place, 0.5 and 0.51, make a sharp step at half the height
    // instead of a smooth run, which gives the glassy look.
    g.setColorAt(0.5, QColor(0xee, 0xee, 0xee));
    g.setColorAt(0.51, QColor(0xe3, 0xe3, 0xe3));
    g.setColorAt(1, QColor(0xf2, 0xf2, 0xf2));
    p.setBrush(g);
    // The outline ends at 30.5, so the last of the 32 rows stays transparent.
    p.drawRoundedRect(QRectF(0.5, 0.5, 149, 30), 5, 5);
    return img;
}

QImage toolbarArrow() {
    QImage img = canvas(16, 10);
    QPainter p;
    begin(p, img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x3a, 0x3a));
    p.drawPolygon(QPolygonF() << QPointF(3, 2.5) << QPointF(12, 2.5) << QPointF(7.5, 7.5));
    return img;
}

// ---------------------------------------------------------------- footer bar parts

QImage footerBarBg() {
    QImage img = canvas(8, 24);
    QPainter p(&img);
    // The columns are identical, so the picture can be repeated or stretched sideways without a
    // visible seam. The next two fills overwrite rows 0 and 1 with the dark edge and the highlight
    // below it, so they must follow this one.
    p.fillRect(0, 0, 8, 24, vertical(1, 24, QColor(0xf4, 0xf4, 0xf4), QColor(0xd6, 0xd6, 0xd6)));
    p.fillRect(0, 0, 8, 1, QColor(0x9a, 0x9a, 0x9a));
    p.fillRect(0, 1, 8, 1, QColor(0xfc, 0xfc, 0xfc));
    return img;
}

QImage footerDivider() {
    QImage img = canvas(1, 24);
    QPainter p(&img);
    QLinearGradient g(0, 1, 0, 24);
    g.setColorAt(0, QColor(0xa8, 0xa8, 0xa8));
    g.setColorAt(0.5, QColor(0x98, 0x98, 0x98));
    g.setColorAt(1, QColor(0xb4, 0xb4, 0xb4));
    p.fillRect(0, 1, 1, 23, g);
    // The top pixel has the same grey as the top row of footerBarBg, so the bar's upper edge runs
    // on unbroken across a divider.
    p.fillRect(0, 0, 1, 1, QColor(0x9a, 0x9a, 0x9a));
    return img;
}

// The field of a footer popup: an 18 pixel high white lozenge; the left end, a middle that is
// stretched, and the right end with its arrows.
void fieldRows(QPainter& p, int x, int w) {
    // Edge, 16 rows of gradient, edge: rows 0, 1 to 16 and 17. The left end and the middle both
    // come from here, so their rows meet exactly when set side by side.
    p.fillRect(x, 0, w, 1, QColor(0x80, 0x80, 0x80));
    p.fillRect(x, 1, w, 16, vertical(1, 17, QColor(0xfe, 0xfe, 0xfe), QColor(0xee, 0xee, 0xee)));
    p.fillRect(x, 17, w, 1, QColor(0x9c, 0x9c, 0x9c));
}

QImage footerPopupLeft() {
    QImage img = canvas(9, 18);
    QPainter p;
    begin(p, img);
    fieldRows(p, 0, 9);
    // The closing edge at the left, painted over the first column after the rows. footerPopupBg
    // has no such column, as it is the part between the ends.
    p.fillRect(0, 0, 1, 18, QColor(0x80, 0x80, 0x80));
    return img;
}

QImage footerPopupBg() {
    QImage img = canvas(4, 18);
    QPainter p(&img);
    fieldRows(p, 0, 4);
    return img;
}

QImage footerPopupRight() {
    QImage img = canvas(20, 18);
    QPainter p;
    begin(p, img);
    // Smoothing is off for the frame of whole-pixel rectangles and on again for the two arrows,
    // whose sides are slanted.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(0, 0, 20, 18, vertical(0, 18, kBlueLight, QColor(0x2b, 0x6b, 0xd0)));
    p.fillRect(0, 0, 20, 1, QColor(0x24, 0x57, 0xa8));
    p.fillRect(0, 17, 20, 1, QColor(0x24, 0x57, 0xa8));
    p.fillRect(19, 0, 1, 18, QColor(0x24, 0x57, 0xa8));
    p.fillRect(0, 0, 1, 18, QColor(0x24, 0x57, 0xa8));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfe, 0xfe, 0xfe));
    p.drawPolygon(QPolygonF() << QPointF(5, 7.5) << QPointF(8.5, 3.5) << QPointF(12, 7.5));
    p.drawPolygon(QPolygonF() << QPointF(5, 10.5) << QPointF(8.5, 14.5) << QPointF(12, 10.5));
    return img;
}

// ---------------------------------------------------------------- slider, splitter, grips

// The track rows are drawn by the slider itself (y 3 to 7); the caps close them off.
const QRgb kTrack[5] = {0xffc3c3c3, 0xff4e4e4e, 0xff828282, 0xff9e9e9e, 0xffd2d2d2};

// Builds both caps from one rule by counting columns from the outer end: for the left cap x = 0 is
// outermost, for the right cap x = 3. The five rows take their colours from kTrack, so the caps
// continue the track.
QImage sliderEdge(bool left) {
    QImage img(4, 5, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x) {
            const int fromEnd = left ? x : 3 - x;
            const bool corner = (y == 0 || y == 4) && fromEnd == 0;
            const bool soft = (y == 0 || y == 4) && fromEnd == 1;
            // Skipped pixels keep the transparent fill. Together with the half transparent pixel
            // beside each corner (alpha 170) this rounds the end of the track.
            if (corner) continue;
            QColor c = QColor::fromRgb(kTrack[y]);
            // The outermost column gets one grey in its remaining rows 1 to 3 and closes the track
            // off. As the corners are already skipped, they are not touched.
            if (fromEnd == 0) c = QColor(0x6a, 0x6a, 0x6a);
            if (soft) c.setAlpha(170);
            img.setPixelColor(x, y, c);
        }
    return img;
}

QImage sliderKnob() {
    QImage img = canvas(11, 11);
    QPainter p;
    begin(p, img);
    QRadialGradient g(QPointF(4, 3.5), 8);
    g.setColorAt(0, QColor(0xff, 0xff, 0xff));
    g.setColorAt(1, QColor(0xb8, 0xb8, 0xb8));
    p.setPen(pen(QColor(0x6e, 0x6e, 0x6e), 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(0.5, 0.5, 10, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(5.5, 5.5), 1.6, 1.6);
    return img;
}

QImage dimpleImage() {
    QImage img = canvas(5, 5);
    QPainter p;
    begin(p, img);
    QLinearGradient g(0, 0, 5, 5);
    g.setColorAt(0, QColor(0x55, 0x55, 0x55));
    g.setColorAt(1, QColor(0xd8, 0xd8, 0xd8));
    p.setPen(Qt::NoPen);
    // The light disc is drawn first and 0.6 pixels further right and down. The dark one then
    // covers most of it, leaving a bright edge at the lower right, so the dot looks pressed in.
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(QRectF(0.6, 0.6, 4.4, 4.4));
    p.setBrush(g);
    p.drawEllipse(QRectF(0, 0, 4.2, 4.2));
    return img;
}

QImage winResizer() {
    QImage img = canvas(16, 16);
    QPainter p;
    begin(p, img);
    for (int i = 0; i < 3; ++i) {
        // Three diagonals towards the lower right corner, starting at 4, 8 and 12 on the last
        // column and row. Each has a white line one pixel lower beside the grey one, which makes
        // it look engraved.
        const qreal o = 4 + i * 4;
        p.setPen(pen(QColor(255, 255, 255, 230), 1, Qt::FlatCap));
        p.drawLine(QPointF(15, o + 1), QPointF(o + 1, 15));
        p.setPen(pen(QColor(0x80, 0x80, 0x80), 1, Qt::FlatCap));
        p.drawLine(QPointF(15, o), QPointF(o, 15));
    }
    return img;
}

// ---------------------------------------------------------------- grid and list pieces

QImage headerBackground(int w, int h) {
    // The gradient takes a fixed 15 rows, and the rows from 15 to h form the line beneath. A
    // height of 16 gives a line of one pixel; with 15 or less there would be none.
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.fillRect(0, 0, w, 15, vertical(0, 15, QColor(0xff, 0xff, 0xff), QColor(0xe2, 0xe2, 0xe2)));
    p.fillRect(0, 15, w, h - 15, QColor(0xb4, 0xb4, 0xb4));
    return img;
}

QImage cornerRect() {
    QImage img = canvas(16, 17);
    QPainter p(&img);
    // Uses the same gradient as headerBackground so that the corner continues the headings. It has
    // two rows of line instead of one, and a left edge painted last over both.
    p.fillRect(0, 0, 16, 15, vertical(0, 15, QColor(0xff, 0xff, 0xff), QColor(0xe2, 0xe2, 0xe2)));
    p.fillRect(0, 15, 16, 2, QColor(0xb4, 0xb4, 0xb4));
    p.fillRect(0, 0, 1, 17, QColor(0xc3, 0xc3, 0xc3));
    return img;
}

// The colours of the popup button's rows, top to bottom, as the popup-cell list draws its middle.
const QRgb kPopupRows[16] = {0x7f7f7f, 0xfefefe, 0xf3f3f3, 0xeeeeee, 0xededed, 0xededed, 0xeeeeee, 0xe3e3e3,
                             0xe5e5e5, 0xeaeaea, 0xf0f0f0, 0xf4f4f4, 0xf8f8f8, 0xfefefe, 0x424242, 0xc6c6c6};

QImage macPopupLeft() {
    // Drawn pixel by pixel on white, which the list shows as transparent.
    QImage img(6, 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    // kPopupRows holds colours without alpha, so the opaque bits are added. Each row has a single
    // colour, which makes this end continue the middle that the list draws from the same values.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 6; ++x) img.setPixel(x, y, 0xff000000 | kPopupRows[y]);
    // rounded left end: frame column and cut corners
    for (int y = 1; y < 14; ++y) img.setPixel(0, y, 0xff7f7f7f);
    // The corners are cut after the frame column has been drawn, since its rows 1 and 13 are
    // turned white again here. The single pixels set below then carry the frame round the bend in
    // intermediate greys.
    for (int y : {0, 1, 13, 14, 15}) img.setPixel(0, y, 0xffffffff);
    for (int y : {0, 15}) img.setPixel(1, y, 0xffffffff);
    img.setPixel(1, 1, 0xff7f7f7f);
    img.setPixel(1, 13, 0xff5a5a5a);
    img.setPixel(1, 14, 0xff9a9a9a);
    img.setPixel(0, 2, 0xffa0a0a0);
    img.setPixel(0, 12, 0xff8a8a8a);
    return img;
}

QImage macPopupArrow() {
    QImage img(18, 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // the blue end with its two arrows, on the same frame rows as the middle
    p.fillRect(0, 1, 17, 13, vertical(1, 14, kBlueLight, QColor(0x2b, 0x6b, 0xd0)));
    p.fillRect(0, 0, 16, 1, QColor(0x24, 0x57, 0xa8));
    p.fillRect(0, 14, 16, 1, QColor(0x1c, 0x40, 0x80));
    // The same grey as the last entry of kPopupRows, so the soft line under the button runs
    // through all its parts.
    p.fillRect(0, 15, 16, 1, QColor(0xc6, 0xc6, 0xc6));
    p.fillRect(0, 0, 1, 15, QColor(0x24, 0x57, 0xa8));
    // The right edge covers rows 2 to 12 only; the pixels at column 16 in rows 1 and 13 step
    // inwards and round the corners.
    p.fillRect(17, 2, 1, 11, QColor(0x24, 0x57, 0xa8));
    p.fillRect(16, 1, 1, 1, QColor(0x24, 0x57, 0xa8));
    p.fillRect(16, 13, 1, 1, QColor(0x24, 0x57, 0xa8));
    p.fillRect(17, 0, 1, 2, Qt::white);
    p.fillRect(17, 13, 1, 3, Qt::white);
    p.fillRect(16, 14, 2, 2, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfe, 0xfe, 0xfe));
    p.drawPolygon(QPolygonF() << QPointF(5, 6.5) << QPointF(8.5, 2.5) << QPointF(12, 6.5));
    p.drawPolygon(QPolygonF() << QPointF(5, 8.5) << QPointF(8.5, 12.5) << QPointF(12, 8.5));
    return img;
}

QImage checkFace(Tick tick, bool live) {
    QImage img = canvas(14, 14);
    QPainter p;
    begin(p, img);
    // The box fills the canvas, and the tick stays within the opaque box. Ticked, empty and greyed
    // faces therefore have the same coverage and can share one mask.
    checkBox(p, 0, 0, 14, tick, live);
    return img;
}

QImage tickAll(bool ticked) {
    QImage img = canvas(24, 26);
    QPainter p;
    begin(p, img);
    for (int i = 0; i < 3; ++i) {
        // Rows at 3, 10 and 17. The bar beside each box starts 2.6 below its top, so its middle
        // lies at 3.5, half the box's side of 7.
        const qreal y = 3 + i * 7;
        checkBox(p, 2, y, 7, ticked ? Tick::Check : Tick::None, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x6a, 0x76, 0x88));
        p.drawRoundedRect(QRectF(11, y + 2.6, i == 1 ? 8 : 11, 1.8), 0.8, 0.8);
    }
    return img;
}

QImage tableIcon() {
    QImage img = canvas(16, 16);
    QPainter p;
    begin(p, img);
    p.setPen(pen(QColor(0x4a, 0x5a, 0x70), 1));
    p.setBrush(QColor(0xfe, 0xfe, 0xfe));
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRect(QRectF(2, 3, 12, 3));
    p.setPen(pen(QColor(0x9a, 0xa6, 0xb8), 1, Qt::FlatCap));
    // Coordinates ending in .5 keep these one pixel lines on single rows and columns; the heading
    // is filled before them and stays clear, as the upright lines begin at its lower edge, y = 6.
    p.drawLine(QPointF(2, 9.5), QPointF(14, 9.5));
    p.drawLine(QPointF(6.5, 6), QPointF(6.5, 13));
    p.drawLine(QPointF(10.5, 6), QPointF(10.5, 13));
    return img;
}

QImage selectionGradient() {
    QImage img = canvas(8, 20);
    QPainter p(&img);
    p.fillRect(0, 0, 8, 20, vertical(0, 20, QColor(0x6c, 0x9c, 0xe4), QColor(0x35, 0x69, 0xc8)));
    // Replaces the first row of the gradient with a darker edge. As the columns are alike, the
    // picture can be widened without a seam.
    p.fillRect(0, 0, 8, 1, QColor(0x4c, 0x80, 0xd6));
    return img;
}

QImage apertureTabs() {
    QImage img = canvas(240, 22);
    QPainter p;
    begin(p, img);
    auto tab = [&p](qreal x, qreal w, bool selected) {
        QPainterPath t;
        t.moveTo(x, 21.5);
        t.lineTo(x + 4, 3.5);
        t.quadTo(x + 5, 1.5, x + 8, 1.5);
        t.lineTo(x + w - 8, 1.5);
        t.quadTo(x + w - 5, 1.5, x + w - 4, 3.5);
        t.lineTo(x + w, 21.5);
        p.setPen(pen(QColor(0x8c, 0x8c, 0x8c), 1));
        p.setBrush(selected ? vertical(1, 22, QColor(0xff, 0xff, 0xff), QColor(0xf2, 0xf2, 0xf2))
                            : vertical(1, 22, QColor(0xe2, 0xe2, 0xe2), QColor(0xc8, 0xc8, 0xc8)));
        p.drawPath(t);
    };
    // The tabs are painted from right to left so that each overlaps the one to its right: they are
    // 82 wide but stand only 74 apart. The selected one must come last to lie on top.
    tab(150, 82, false);
    tab(76, 82, false);
    p.setPen(pen(QColor(0x8c, 0x8c, 0x8c), 1, Qt::FlatCap));
    // The base line goes over the two tabs at the back but under the selected one, so it has to be
    // drawn between them.
    p.drawLine(QPointF(0, 21.5), QPointF(240, 21.5));
    tab(2, 82, true);
    p.setPen(pen(QColor(0xf2, 0xf2, 0xf2), 1, Qt::FlatCap));
    // Paints over the selected tab's lower outline with the colour its gradient ends in, so that
    // the tab opens into the area beneath it.
    p.drawLine(QPointF(2.5, 21.5), QPointF(83.5, 21.5));
    return img;
}

QImage refreshDatabases(bool down) {
    QImage img = canvas(24, 24);
    QPainter p;
    begin(p, img);
    if (down) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawEllipse(QRectF(0.5, 0.5, 23, 23));
        // Shifts the cylinder and the arrows by half a pixel when pressed. It comes after the dark
        // disc, which stays in place behind them.
        p.translate(0.5, 0.5);
    }
    cylinder(p, QRectF(8, 7, 8, 10), QColor(0x72, 0xaa, 0xf2), QColor(0x1f, 0x4f, 0x9a), kBlueDark);
    const QColor arrow = down ? kBlueDark : QColor(0x2a, 0x8a, 0x3c);
    // The arcs run from 100 to 250 degrees and from 280 to 430, leaving gaps of 30 degrees for the
    // heads.
    circularArrow(p, QPointF(12, 12), 9.5, 100, 150, arrow, 2);
    circularArrow(p, QPointF(12, 12), 9.5, 280, 150, arrow, 2);
    return img;
}

QImage rightArrowGrey() {
    QImage img = canvas(21, 26);
    QPainter p;
    begin(p, img);
    p.setPen(pen(QColor(0x6a, 0x6a, 0x6a), 1));
    p.setBrush(vertical(6, 20, QColor(0xa8, 0xa8, 0xa8), QColor(0x82, 0x82, 0x82)));
    // The shaft lies between y = 10 and 16 and the head between 5.5 and 20.5, both symmetrical
    // about y = 13, half the height of the picture.
    p.drawPolygon(QPolygonF() << QPointF(2.5, 10) << QPointF(10, 10) << QPointF(10, 5.5) << QPointF(18.5, 13)
                              << QPointF(10, 20.5) << QPointF(10, 16) << QPointF(2.5, 16));
    return img;
}

QImage varoSmall(bool live) {
    QImage img = canvas(16, 16);
    QPainter p;
    begin(p, img);
    cylinder(p, QRectF(2.5, 1.5, 11, 13), QColor(0x72, 0xaa, 0xf2), QColor(0x1f, 0x4f, 0x9a), kBlueDark);
    // This small V has no outline and its own coordinates. Scaling logo() down to 16 would shrink
    // its outline of 2.5 to about 0.3 pixels.
    QPainterPath v;
    v.moveTo(4.5, 6);
    v.lineTo(6.6, 6);
    v.lineTo(8, 10.2);
    v.lineTo(9.4, 6);
    v.lineTo(11.5, 6);
    v.lineTo(9, 13);
    v.lineTo(7, 13);
    v.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kGoldLight);
    p.drawPath(v);
    // Ends the painting explicitly, because the finished picture is read by inactiveLook while the
    // painter is still in scope.
    p.end();
    return live ? img : inactiveLook(img, 0.7);
}

// ---------------------------------------------------------------- help and about

QImage helpBanner() {
    QImage img = canvas(280, 46);
    QPainter p;
    begin(p, img);
    QLinearGradient g(0, 0, 280, 46);
    g.setColorAt(0, QColor(0x3f, 0x80, 0xda));
    g.setColorAt(1, QColor(0x23, 0x52, 0x9e));
    p.setPen(pen(QColor(0x1a, 0x3e, 0x7a), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, 279, 45), 8, 8);
    p.setPen(Qt::NoPen);
    // The gloss on the upper part fades from alpha 70 to 8, so its lower edge is barely visible.
    // It is painted before the text, which would otherwise be veiled by it.
    p.setBrush(vertical(1, 22, QColor(255, 255, 255, 70), QColor(255, 255, 255, 8)));
    p.drawRoundedRect(QRectF(2, 2, 276, 20), 7, 7);
    // the question mark in its ring
    p.setPen(pen(QColor(0xfe, 0xfe, 0xfe), 2.5));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(QPointF(26, 23), 15, 15);
    p.setFont(font(22));
    // drawText uses the pen colour. This pen also serves the title after the question mark; only
    // the font changes in between.
    p.setPen(QColor(0xfe, 0xfe, 0xfe));
    p.drawText(QRectF(11, 8, 30, 30), Qt::AlignCenter, QStringLiteral("?"));
    p.setFont(font(19));
    p.drawText(QRectF(52, 0, 220, 46), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Help Topics"));
    return img;
}

QImage aboutBack() {
    // Opaque from edge to edge, since the background fill covers the whole picture; for this
    // reason it does not start from a transparent canvas.
    QImage img(300, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter p;
    begin(p, img);
    p.fillRect(0, 0, 300, 300, vertical(0, 300, QColor(0xf6, 0xf9, 0xfd), QColor(0xd8, 0xe5, 0xf4)));
    // soft rings behind the logo
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 5; ++i) {
        // From ring to ring the radius grows from 70 to 158 while alpha falls from 150 to 50 and
        // the width from 10 to 6, so the rings fade outwards. From the second one on they run off
        // the right edge, as 212 + 92 is more than 300.
        p.setPen(pen(QColor(255, 255, 255, 150 - i * 25), 10 - i));
        p.drawEllipse(QPointF(212, 120), 70 + i * 22, 70 + i * 22);
    }
    // a band along the foot for the link
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawRect(QRectF(0, 270, 300, 30));
    p.setPen(pen(QColor(0xb8, 0xca, 0xe2), 1, Qt::FlatCap));
    p.drawLine(QPointF(0, 269.5), QPointF(300, 269.5));
    p.drawLine(QPointF(40, 58.5), QPointF(260, 58.5));
    return img;
}

// ---------------------------------------------------------------- the chime

void writeDing() {
    const int rate = 44100;
    const double seconds = 0.8;
    // 44100 samples per second for 0.8 seconds make 35280 samples. The strikes are added into mix
    // as floating point numbers, so their sum cannot overflow before it is scaled.
    const int n = int(rate * seconds);
    std::vector<double> mix(n, 0.0);
    // two bell strikes a major third apart, each with quickly fading overtones
    struct Strike { double at, freq, gain; };
    // Start in seconds, frequency in hertz and loudness. The second strike begins at sample 4851,
    // while the first is still sounding.
    const Strike strikes[] = {{0.0, 1046.50, 1.0}, {0.11, 1318.51, 0.85}};
    // Per partial: multiple of the strike's frequency, level, and the time in seconds in which it
    // falls to about 37 percent. Higher partials fade faster, and the last one, at 4.2, is not a
    // whole multiple, which gives the metallic ring of a bell.
    const double partials[][3] = {{1.0, 1.0, 0.30}, {2.0, 0.35, 0.12}, {3.0, 0.12, 0.07}, {4.2, 0.06, 0.04}};
    for (const Strike& s : strikes)
        for (int i = int(s.at * rate); i < n; ++i) {
            const double t = double(i) / rate - s.at;
            // Rises from 0 to 1 within 4 milliseconds, about 176 samples, so that the strike does
            // not begin with a click.
            const double attack = qMin(1.0, t / 0.004);
            double v = 0;
            for (const auto& pa : partials) v += pa[1] * std::exp(-t / pa[2]) * std::sin(2 * M_PI * s.freq * pa[0] * t);
            mix[i] += s.gain * attack * v;
        }
    double peak = 0;
    for (double v : mix) peak = qMax(peak, std::abs(v));
    // Brings the loudest sample to 45 percent of full scale, about 14745 of 32767, whatever the
    // strikes add up to. A silent mix would divide by zero, so it gets the factor 0.
    const double scale = peak > 0 ? 0.45 / peak : 0;
    QByteArray data;
    data.reserve(n * 2);
    for (int i = 0; i < n; ++i) {
        // The bells have not quite died away at the end, and cutting them off would click. The
        // last 0.03 seconds, 1323 samples, therefore go down to almost zero: the final sample is
        // multiplied by 1/1323.
        const double fadeOut = qMin(1.0, double(n - i) / (0.03 * rate));
        // The bound comes before the conversion, because turning a double outside the range of
        // qint16 into one is undefined in C++.
        const qint16 s = qint16(qBound(-32767.0, mix[i] * scale * fadeOut * 32767.0, 32767.0));
        // Low byte first, as WAV requires. Writing the bytes one by one makes the file the same
        // whatever the byte order of the machine.
        data.append(char(s & 0xff));
        data.append(char((s >> 8) & 0xff));
    }
    auto le32 = [](QByteArray& b, quint32 v) { for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff)); };
    auto le16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xff)); b.append(char(v >> 8)); };
    QByteArray wav("RIFF");
    // The RIFF size leaves out the first 8 bytes of the file. The other header fields take 36
    // bytes, so 70560 bytes of samples give 70596 here and a file of 70604.
    le32(wav, quint32(36 + data.size()));
    // Two fields in one string: the form type WAVE and the identifier of the format chunk, whose
    // trailing space belongs to it.
    wav.append("WAVEfmt ");
    // Length of the format chunk, the sum of the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2.
    // The fields must be written in exactly this order.
    le32(wav, 16);
    le16(wav, 1);          // PCM
    le16(wav, 1);          // mono
    le32(wav, rate);
    // One channel of two bytes per sample: 88200. A change of channels or sample size has to be
    // carried into this field, the block align and the loop that writes the samples.
    le32(wav, rate * 2);   // bytes per second
    le16(wav, 2);          // block align
    le16(wav, 16);         // bits per sample
    wav.append("data");
    le32(wav, quint32(data.size()));
    wav.append(data);
    QFile f(outDir + QStringLiteral("/ding.wav"));
    // A short write counts as a failure just like a file that cannot be opened; in the latter case
    // the write is not attempted.
    if (!f.open(QIODevice::WriteOnly) || f.write(wav) != wav.size()) {
        std::fprintf(stderr, "drawpictures: cannot write ding.wav\n");
        ++failures;
    }
}

// ---------------------------------------------------------------- the catalogue

void writeMasked(const QString& name, const QImage& art, QColor bg) { save(flattened(art, bg), name); }

// Writes the complete set of pictures, grouped by how the program makes them transparent: white as
// the transparent colour, a separate mask, or their own alpha. A picture must be saved in the way
// its group requires, as the wrong form would show a solid background or lose its soft edges.
// Where several pictures share a mask, they must keep exactly the same outline.
void drawAll() {
    const QColor page(0xe8, 0xe8, 0xe8);

    // white transparent
    save(onWhite(rightArrowGrey()), QStringLiteral("rightarrowgrey"));
    save(onWhite(comboButton(ComboLook::Blue)), QStringLiteral("comboboxpopup"));
    save(onWhite(comboButton(ComboLook::Disabled)), QStringLiteral("comboboxpopupdisabled"));
    save(onWhite(killIcon()), QStringLiteral("killprocess"));

    // masked, with their masks
    const QImage add = searchRowButton(true, false);
    writeMasked(QStringLiteral("addparameter"), add, page);
    writeMasked(QStringLiteral("addparameterdown"), searchRowButton(true, true), page);
    writeMasked(QStringLiteral("subtractparameter"), searchRowButton(false, false), page);
    writeMasked(QStringLiteral("subtractparameterdown"), searchRowButton(false, true), page);
    // One mask for the four buttons above. It fits because plus and minus lie inside the same
    // disc; changing the disc in one state alone would break this.
    save(maskOf(add), QStringLiteral("addparametermask"));

    const QImage green = oval(QColor(0x9c, 0xf0, 0x8a), QColor(0x1e, 0x8a, 0x2c));
    writeMasked(QStringLiteral("greenOval"), green, page);
    writeMasked(QStringLiteral("redOval"), oval(QColor(0xff, 0x9a, 0x8a), QColor(0xb8, 0x1e, 0x14)), page);
    save(maskOf(green), QStringLiteral("ovalMask"));

    const QImage logoArt = logo(128);
    // The colour behind the logo is a pale blue instead of the page grey; it is seen only where
    // the mask is not applied.
    writeMasked(QStringLiteral("logo128"), logoArt, QColor(0xf0, 0xf4, 0xfa));
    save(maskOf(logoArt), QStringLiteral("logo128mask"));

    const QImage checked = checkFace(Tick::Check, true);
    writeMasked(QStringLiteral("greenCheckmark"), checked, Qt::white);
    writeMasked(QStringLiteral("greenUnCheckmark"), checkFace(Tick::None, true), Qt::white);
    writeMasked(QStringLiteral("greenCheckmarkdisabled"), checkFace(Tick::Check, false), Qt::white);
    // Taken from the ticked face and valid for the empty and the greyed one too, as the tick does
    // not reach beyond the box.
    save(maskOf(checked), QStringLiteral("greenCheckmarkmask"));

    const QImage mini = miniArrows(QColor(0x58, 0x58, 0x70));
    writeMasked(QStringLiteral("minipopups"), mini, Qt::white);
    // White ink on a white background makes a picture that is white throughout; the arrows exist
    // only in the mask, which is why it cannot be used without one.
    writeMasked(QStringLiteral("minipopupswhite"), miniArrows(QColor(0xff, 0xff, 0xff)), Qt::white);
    save(maskOf(mini), QStringLiteral("minipopupsmask"));

    const QImage flushArt = flushIcon();
    writeMasked(QStringLiteral("flush"), flushArt, page);
    save(maskOf(flushArt), QStringLiteral("flushmask"));

    const QImage graphite = comboButton(ComboLook::Graphite);
    writeMasked(QStringLiteral("comboboxpopupgray"), graphite, page);
    save(maskOf(graphite), QStringLiteral("comboboxpopupgraymask"));

    // Picture and mask names are listed in pairs because the mask's name does not follow from the
    // picture's by one rule: structuremenubutton1 goes with structuremenubuttonmask, and
    // menubuttonUsers with menubuttonusersmask.
    const struct { const char* name; const char* mask; QImage art; } pageButtons[] = {
        {"contentmenubutton", "contentmenubuttonmask", contentPageIcon()},
        {"customquerymenubutton", "customquerymenubuttonmask", queryPageIcon()},
        {"structuremenubutton1", "structuremenubuttonmask", structurePageIcon()},
        {"menubuttonUsers", "menubuttonusersmask", usersPageIcon()},
        {"relationshipsmenubutton", "relationshipsmenubuttonmask", relationsPageIcon()},
    };
    for (const auto& b : pageButtons) {
        writeMasked(QString::fromLatin1(b.name), b.art, page);
        save(maskOf(b.art), QString::fromLatin1(b.mask));
    }

    const QImage arrow = toolbarArrow();
    writeMasked(QStringLiteral("toolbarpopuparrow"), arrow, page);
    save(maskOf(arrow), QStringLiteral("toolbarpopuparrowmask"));

    const QImage globe = globeIcon();
    writeMasked(QStringLiteral("footerglobal"), globe, page);
    save(maskOf(globe), QStringLiteral("footerglobalmask"));

    // shown as they are
    save(refreshDatabases(false), QStringLiteral("refreshdbs"));
    save(refreshDatabases(true), QStringLiteral("refreshdbsdown"));
    save(menuDbPopup(), QStringLiteral("menudbpopup"));
    save(footerBarBg(), QStringLiteral("footerbarbg"));
    save(footerDivider(), QStringLiteral("footerdivider"));
    save(footerPopupBg(), QStringLiteral("footerpopupbg"));
    save(footerPopupRight(), QStringLiteral("footerpopupright"));
    save(footerPopupLeft(), QStringLiteral("footerPopupleft"));
    save(sliderEdge(true), QStringLiteral("slideredgeleft"));
    save(sliderEdge(false), QStringLiteral("slideredgeright"));
    save(sliderKnob(), QStringLiteral("sliderknob"));
    save(dimpleImage(), QStringLiteral("dimple"));
    save(headerBackground(8, 16), QStringLiteral("headerbackground"));
    // This picture and the next are already drawn opaque on white, so they are saved directly.
    // Passing them through onWhite would turn their white corners from 255 into 254, and these
    // would no longer count as transparent.
    save(macPopupLeft(), QStringLiteral("macpopupleft16"));
    save(macPopupArrow(), QStringLiteral("macpopuparrow16"));
    save(checkFace(Tick::Dash, true), QStringLiteral("mixedcheckbox"));
    save(checkFace(Tick::Dash, false), QStringLiteral("mixedcheckboxdisabled"));
    save(apertureTabs(), QStringLiteral("ApertureTabs"));
    save(processesIcon(), QStringLiteral("processes"));
    save(optimizeIcon(), QStringLiteral("optimize"));
    save(variablesIcon(), QStringLiteral("VARIABLES"));
    save(privilegesIcon(), QStringLiteral("showprivileges"));
    save(cornerRect(), QStringLiteral("cornerrect"));

    // The glyphs are drawn once and laid on three button faces each: raised, pressed and inactive.
    const QImage words = reservedWordsGlyph();
    const QImage create = showCreateTableGlyph();
    save(structureButton(words, false), QStringLiteral("reservedwords"));
    save(structureButton(words, true), QStringLiteral("reservedwordsdown"));
    // The whole button is greyed, face and glyph together, at the default opacity of 0.55.
    save(inactiveLook(structureButton(words, false)), QStringLiteral("reservedwordsinactive"));
    save(structureButton(create, false), QStringLiteral("showcreatetable"));
    save(structureButton(create, true), QStringLiteral("showcreatetabledown"));
    save(inactiveLook(structureButton(create, false)), QStringLiteral("showcreatetableinactive"));

    // The glyph functions match Glyph and are passed by name; without a second argument the ink is
    // kInk.
    save(footerIcon(plusGlyph, kGreen), QStringLiteral("footeraddrecord"));
    save(footerIcon(minusGlyph, kRed), QStringLiteral("footerdeleterecord"));
    save(footerIcon(duplicateGlyph), QStringLiteral("footerduplicate"));
    save(footerIcon(refreshGlyph), QStringLiteral("footerrefresh"));
    save(footerIcon(resizeColumnsGlyph), QStringLiteral("footerresizecolumns"));
    save(footerIcon(keyGlyph, QColor(0x9a, 0x6a, 0x00)), QStringLiteral("footerpassword"));
    save(footerIcon(trashGlyph, QColor(0x8a, 0x2a, 0x22)), QStringLiteral("footeremptytable"));
    save(footerIcon(sigmaGlyph), QStringLiteral("footersummation"));
    save(footerIcon(clipboardGlyph), QStringLiteral("footerclipboard"));
    save(footerIcon(sortGlyph), QStringLiteral("footersort"));
    // columnsGlyph and turnArrowGlyph take an extra flag, which these lambdas fill in to match the
    // signature of Glyph.
    save(footerIcon([](QPainter& p, QColor c) { columnsGlyph(p, c, true); }), QStringLiteral("footershowallcols"));
    save(footerIcon(funnelGlyph), QStringLiteral("footerlimitcols"));
    save(footerIcon([](QPainter& p, QColor c) { turnArrowGlyph(p, c, true); }), QStringLiteral("footerredo"));
    save(footerIcon([](QPainter& p, QColor c) { turnArrowGlyph(p, c, false); }), QStringLiteral("footerundo"));
    save(footerIcon(averageGlyph), QStringLiteral("footeraverage"));

    save(winResizer(), QStringLiteral("WINRESIZER"));
    save(varoSmall(true), QStringLiteral("varo16"));
    save(varoSmall(false), QStringLiteral("varo16inactive"));
    save(tableIcon(), QStringLiteral("tableicon"));
    save(selectionGradient(), QStringLiteral("selectiongradient"));
    save(tickAll(true), QStringLiteral("checkallnew"));
    save(tickAll(false), QStringLiteral("uncheckallnew"));
    save(helpBanner(), QStringLiteral("helpbanner"));
    save(aboutBack(), QStringLiteral("aboutback"));
}

} // namespace

// Exit codes: 0 when everything was written, 1 when the folder or a file could not be written, 2
// for a wrong call. The platform and the message handler are set before the application is
// created, because its constructor already loads the platform and may print messages.
int main(int argc, char** argv) {
    // Text needs a font database, which needs a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform complains about a runtime folder it never uses; keep the build quiet.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        // Drops warnings that mention this one variable and nothing else; other messages still
        // reach stderr.
        if (type == QtWarningMsg && msg.contains(QLatin1String("XDG_RUNTIME_DIR"))) return;
        std::fprintf(stderr, "%s\n", qPrintable(msg));
    });
    QGuiApplication app(argc, argv);
    // Checked after the application is created, since its constructor takes the options Qt knows,
    // such as -platform, out of argc and argv. What remains must be the program's name and the
    // folder.
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawpictures <output folder>\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders as well and also succeeds when the folder already exists, so
    // a repeated run overwrites its files in place.
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "drawpictures: cannot create %s\n", argv[1]);
        return 1;
    }
    drawAll();
    writeDing();
    // Failures were reported as they happened. The exit code lets a build stop here instead of
    // going on with an incomplete set of pictures.
    if (failures) return 1;
    std::printf("drawpictures: %d pictures and ding.wav in %s\n", written, qPrintable(outDir));
    return 0;
}
