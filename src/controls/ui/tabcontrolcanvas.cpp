#include "controls/ui/tabcontrolcanvas.h"

#include "app/ui/module1.h"
#include "controls/ui/inputsheetmodal.h"
#include "platform/ticks.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace varo {

namespace {

const QColor kBodyOutline(0x99, 0x99, 0x99);
const QColor kTitle(0x1C, 0x1C, 0x1C);
const QColor kSelectedTitleLight(0xF5, 0xF5, 0xF5);
const QColor kRailLeftFill(0xAD, 0xAD, 0xAD);
const QColor kRailRightFill(0xDE, 0xDE, 0xDE);

QFont measuringFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

int whole(double v) { return static_cast<int>(v); }

// A picture stretched into a rectangle; a rectangle without width or height draws nothing.
void stretch(QPainter& g, const QRect& target, const QImage& picture, const QRect& source = {}) {
    if (picture.isNull() || target.width() <= 0 || target.height() <= 0) return;
    if (source.isNull())
        g.drawImage(target, picture);
    else
        g.drawImage(target, picture, source);
}

// A picture at its own size, or only its top-left part of the given size.
void place(QPainter& g, int x, int y, const QImage& picture, QSize crop = {}) {
    if (picture.isNull()) return;
    if (crop.isEmpty())
        g.drawImage(x, y, picture);
    else
        g.drawImage(QPoint(x, y), picture, QRect(QPoint(0, 0), crop.boundedTo(picture.size())));
}

} // namespace

QImage withMask(const QImage& picture, const QImage& mask) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = std::min(out.width(), mask.width());
    const int h = std::min(out.height(), mask.height());
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb m = mask.pixel(x, y);
            const int opacity = 255 - qGray(m);
            const QRgb p = line[x];
            line[x] = qRgba(qRed(p), qGreen(p), qBlue(p), opacity * qAlpha(p) / 255);
        }
    }
    return out;
}

TabControlCanvas::TabControlCanvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // The strip is cleared to its background before every paint.
    setAutoFillBackground(true);
}

void TabControlCanvas::Event_Open() {
    // Opening happens once: a second call would make the lists again.
    if (opened_) return;
    opened_ = true;
    loadMyTabs();
    SetTabWidths();
    LoadClassGraphics();
    update();
}

void TabControlCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!opened_) Event_Open();
}

double TabControlCanvas::titleWidth(const QString& title) {
    return QFontMetricsF(measuringFont()).horizontalAdvance(title);
}

void TabControlCanvas::SetTabWidths() { TabStripModel::SetTabWidths(&TabControlCanvas::titleWidth); }

void TabControlCanvas::SetTab(qint32 n) {
    TabStripModel::SetTab(n);
    update();
}

QImage TabControlCanvas::LoadImage(const QString& text) {
    const QStringList fields = text.split(QLatin1Char('|'));
    if (fields.size() < 3) return {};
    bool okW = false, okH = false;
    const int w = fields[0].trimmed().toInt(&okW);
    const int h = fields[1].trimmed().toInt(&okH);
    if (!okW || !okH || w <= 0 || h <= 0) return {};
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    const QStringList entries = fields[2].split(QLatin1Char(','));
    const qsizetype count = std::min<qsizetype>(entries.size(), qsizetype(w) * h);
    for (qsizetype i = 0; i < count; ++i) {
        const QString& e = entries[i];
        if (e.size() < 9) continue;
        const int red = e.mid(0, 3).toInt();
        const int green = e.mid(3, 3).toInt();
        const int blue = e.right(3).toInt();
        picture.setPixel(int(i % w), int(i / w), qRgb(std::min(red, 255), std::min(green, 255), std::min(blue, 255)));
    }
    return picture;
}

void TabControlCanvas::LoadClassGraphics() {
    const struct {
        QImage* picture;
        const char* name;
    } pictures[] = {
        {&darktabbackground, "darktabbackground"}, {&darktabdivider, "darktabdivider"},
        {&darktableft, "darktableft"},             {&darktabright, "darktabright"},
        {&interiorgradient, "interiorgradient"},   {&railleft, "railleft"},
        {&railleftmask, "railleftmask"},           {&railpic, "railpic"},
        {&railright, "railright"},                 {&railrightmask, "railrightmask"},
        {&whitetabback, "whitetabback"},           {&whitetableft, "whitetableft"},
        {&whitetableftmask, "whitetableftmask"},   {&whitetabright, "whitetabright"},
        {&whitetabrightmask, "whitetabrightmask"},
    };
    for (const auto& p : pictures) *p.picture = LoadImage(builtInPictureText(QString::fromLatin1(p.name)));

    const auto mask = [](QImage& picture, const QImage& m) {
        if (!picture.isNull() && !m.isNull()) picture = withMask(picture, m);
    };
    mask(railleft, railleftmask);
    mask(railright, railrightmask);
    mask(whitetableft, whitetableftmask);
    mask(whitetabright, whitetabrightmask);
    mask(darktableft, whitetableftmask);
    mask(darktabright, whitetabrightmask);
}

void TabControlCanvas::mousePressEvent(QMouseEvent* event) {
    // Taken, so that the release comes here.
    event->accept();
}

void TabControlCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const Click click = clickAt(at.x(), at.y(), Ticks());
    if (click.selecting) {
        QPointer<TabControlCanvas> alive(this);
        if (click.kind == Click::Select) {
            SetTab(click.tab);
            emit Change();
        }
        // Counted from the end of the Change handler, however long it took.
        if (alive) endSelectingClick(Ticks());
        return;
    }
    if (click.kind == Click::Rename) renameTab(click.tab);
}

void TabControlCanvas::renameTab(qint32 i) {
    InputSheetModal* sheet = InputSheetModal::instance();
    sheet->StaticText1()->setText(QStringLiteral("Name this tab..."));
    // A sheet belongs to its window: modal over that window alone, and shown over it.
    QWidget* win = window();
    if (sheet->parentWidget() != win) sheet->setParent(win, sheet->windowFlags());
    sheet->setWindowModality(Qt::WindowModal);
    Module1::placedialog(sheet, win);
    QPointer<TabControlCanvas> alive(this);
    sheet->exec();
    if (!alive || !Module1::modalresponse) return;
    if (i < 0 || i >= TabTitles.size()) return;
    TabTitles[i] = Module1::dialoguetext;
    SetTabWidths();
    update();
}

void TabControlCanvas::paintEvent(QPaintEvent*) {
    const qint32 count = usableTabs();
    // Before opening, or with lists that name no tab, there is nothing to draw from.
    if (count <= 0 || railpic.isNull()) return;

    QPainter g(this);
    const int T = tabheight;
    const int Wg = width();
    const int Hg = height();
    const qint32 S = std::min(SelectedTab(), count - 1);
    const int D = tabLeft(S);
    const int WS = tabWidths[S];
    const QColor background = palette().color(backgroundRole());

    // 1. The font of the unselected titles.
    QFont font(textfont);
    font.setPixelSize(std::max(1, int(textsize)));
    g.setFont(font);

    // 2. The dark row spans the tabs only.
    place(g, 0, 0, darktableft);
    place(g, totaltabswidth - darktabright.width(), 0, darktabright);
    stretch(g, QRect(darktableft.width(), 0, totaltabswidth - darktableft.width() - darktabright.width(), darktabbackground.height()),
            darktabbackground);

    // 3. Dividers, except where a boundary touches the selected tab.
    for (qint32 i = 0; i + 1 < count; ++i) {
        if (i == S || i + 1 == S) continue;
        place(g, tabLeft(i) + tabWidths[i] - 1, 0, darktabdivider);
    }

    // 4. The page body.
    stretch(g, QRect(0, T, Wg, Hg - T), interiorgradient);
    g.setPen(kBodyOutline);
    if (Wg > 0 && Hg - T > 0) g.drawRect(QRect(0, T, Wg - 1, Hg - T - 1));

    // 5. The unselected titles, centred in their tabs.
    const int titleBaseline = whole(T / 2.0 + textsize / 2.0 - 1);
    g.setPen(kTitle);
    for (qint32 i = 0; i < count; ++i) {
        if (i == S) continue;
        const int Wi = tabWidths[i];
        g.drawText(whole(tabLeft(i) + Wi / 2.0 - (Wi - kTabMargin) / 2.0), titleBaseline, TabTitles[i]);
    }

    // 6. The selected tab.
    if (S == 0) {
        g.fillRect(0, 0, 6, 6, background);
        place(g, 0, 0, whitetableft, QSize(whitetableft.width(), T + 1));
    } else {
        place(g, D, 0, whitetableft, QSize(whitetableft.width(), T + 2));
    }
    stretch(g, QRect(D + whitetableft.width(), 0, WS - whitetableft.width() - whitetabright.width(), T + 1), whitetabback,
            QRect(0, 0, whitetabback.width(), std::min(T + 1, whitetabback.height())));
    place(g, D + WS - whitetabright.width(), 0, whitetabright, QSize(whitetabright.width(), T + 1));

    // 7. The selected title, always in the measuring font, with a light copy a pixel lower.
    g.setFont(measuringFont());
    const int selectedX = whole(D + WS / 2.0 - (WS - kTabMargin) / 2.0);
    g.setPen(kSelectedTitleLight);
    g.drawText(selectedX, whole(T / 2.0 + 11 / 2.0), TabTitles[S]);
    g.setPen(Qt::black);
    g.drawText(selectedX, whole(T / 2.0 + 11 / 2.0 - 1), TabTitles[S]);

    // 8. The rail along the top of the body; below the selected tab it lacks its top two rows.
    stretch(g, QRect(railleft.width(), T, D - railleft.width() + 1, railpic.height()), railpic);
    stretch(g, QRect(D + WS, T, Wg - D - WS - railright.width(), railpic.height()), railpic);
    stretch(g, QRect(1, T + 2, Wg - 2, railpic.height() - 2), railpic, QRect(0, 2, railpic.width(), railpic.height() - 2));

    // 9. The rail's ends; with the first tab selected the tab runs into the body at the left.
    if (S != 0) {
        g.fillRect(1, T, 4, 7, kRailLeftFill);
        place(g, 0, T, railleft);
    }
    g.fillRect(Wg - 6, T, 6, 7, background);
    g.fillRect(Wg - 6, T, 6, 7, kRailRightFill);
    place(g, Wg - 6, T, railright);
}

} // namespace varo
