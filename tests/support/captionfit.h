#pragma once
// Finds the texts of a window that do not fit where they are drawn: a caption, heading or label
// wider (or, by its ink, taller) than its space, one that reaches past a container that clips it,
// or one that runs into a neighbouring control. Each control is measured the way it draws: Qt's
// controls through their style's text rectangles, the drawn controls through their own layout
// and measuring functions. Header-only: only the programs that link the windows use it.
//
// When VARO_GRAB_DIR names a folder, every window looked at is also saved there as a
// picture, with its frame where a window manager draws one, for looking at by eye.
#include "controls/footerbar.h"
#include "controls/gridtext.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/tabcontrolcanvas.h"
#include "controls/ui/toolbar1.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>

namespace varo::test {

namespace captionfit {

// One drawn text: where it is drawn (typographic width, ink height) and the room it has, both in
// the coordinates of owner.
struct Drawn {
    const QWidget* owner = nullptr;
    QString text;
    QRect drawn;
    QRect room;
    bool solidNeighbour = true;  // other texts must not run into this one
};

inline QString describe(const QWidget* w) {
    QString path;
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
        const QString name = p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName();
        path = path.isEmpty() ? name : name + "/" + path;
    }
    return path.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : path;
}

// The ink of one line of text whose baseline is at baseline, spanning [left, left + advance].
inline QRect lineBox(const QFontMetricsF& fm, const QString& text, double left, double baseline) {
    const QRectF ink = fm.tightBoundingRect(text);
    const double advance = fm.horizontalAdvance(text);
    const double top = ink.isEmpty() ? baseline - fm.ascent() : baseline + ink.top();
    const double bottom = ink.isEmpty() ? baseline + fm.descent() : baseline + ink.bottom();
    return QRect(QPoint(int(std::floor(left)), int(std::floor(top))),
                 QPoint(int(std::ceil(left + advance)) - 1, int(std::ceil(bottom)) - 1));
}

// Text laid out by QPainter::drawText(rect, flags, text), as the style draws item texts: the
// advance box across, the ink up and down.
inline QRect itemTextBox(const QFont& font, const QRect& rect, int flags, const QString& text) {
    const QFontMetricsF fm(font);
    const QRectF box = fm.boundingRect(QRectF(rect), flags, text);
    const QStringList lines = text.split('\n');
    if (!(flags & Qt::TextWordWrap) && lines.size() == 1) return lineBox(fm, text, box.left(), box.top() + fm.ascent());
    // Several lines: the box across, the first line's ink top to the last line's ink bottom.
    const QRectF inkTop = fm.tightBoundingRect(lines.first());
    const QRectF inkBottom = fm.tightBoundingRect(lines.last());
    const double top = box.top() + fm.ascent() + (inkTop.isEmpty() ? -fm.ascent() : inkTop.top());
    const double bottom = box.bottom() - fm.descent() + (inkBottom.isEmpty() ? fm.descent() : inkBottom.bottom());
    return QRect(QPoint(int(std::floor(box.left())), int(std::floor(top))),
                 QPoint(int(std::ceil(box.right())) - 1, int(std::ceil(bottom)) - 1));
}

inline QString plainOf(const QLabel* l) {
    const bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (!rich) return l->text();
    QTextDocument d;
    d.setHtml(l->text());
    return d.toPlainText();
}

inline void label(const QLabel* l, QList<Drawn>& out) {
    const QString text = plainOf(l);
    if (text.trimmed().isEmpty() || !l->pixmap().isNull()) return;
    QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int flags = int(QStyle::visualAlignment(l->layoutDirection(), l->alignment()));
    if (l->wordWrap()) flags |= Qt::TextWordWrap;
    Drawn d{l, text, itemTextBox(l->font(), room, flags, text), l->rect()};
    d.room.setLeft(room.left());
    d.room.setRight(room.right());
    out << d;
}

inline void button(const QAbstractButton* b, QList<Drawn>& out) {
    QString text = b->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (text.trimmed().isEmpty()) return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = text;
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    int align = Qt::AlignCenter;
    if (qobject_cast<const QCheckBox*>(b)) {
        element = QStyle::SE_CheckBoxContents;
        align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<const QRadioButton*>(b)) {
        element = QStyle::SE_RadioButtonContents;
        align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<const QToolButton*>(b)) {
        if (auto* item = qobject_cast<const ToolButton*>(b); item && item->isSpace()) return;  // shows nothing
        // A tool button's caption has the whole button, below its icon when it has one.
        const QFontMetrics fm(b->font());
        const int advance = fm.horizontalAdvance(text);
        const QRect r = b->rect();
        out << Drawn{b, text, QRect((r.width() - advance) / 2, r.bottom() - fm.height(), advance, fm.height()), r};
        return;
    }
    QRect room = b->style()->subElementRect(element, &opt, b);
    if (!opt.icon.isNull() && element == QStyle::SE_PushButtonContents) room.setLeft(room.left() + opt.iconSize.width() + 4);
    // The style draws the caption within its contents rectangle, and clips it there.
    out << Drawn{b, text, itemTextBox(b->font(), room, align | Qt::TextShowMnemonic, text), room};
}

inline void comboBox(const QComboBox* box, QList<Drawn>& out) {
    if (box->isEditable() || box->currentText().trimmed().isEmpty()) return;
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.currentText = box->currentText();
    opt.editable = false;
    const QRect room = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
    // The style clips the shown item to the edit field.
    out << Drawn{box, box->currentText(), itemTextBox(box->font(), room, Qt::AlignLeft | Qt::AlignVCenter, box->currentText()),
                 room};
}

inline void groupBox(const QGroupBox* g, QList<Drawn>& out) {
    if (g->title().trimmed().isEmpty()) return;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    opt.textAlignment = g->alignment();
    const QRect room = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    Drawn d{g, g->title(), itemTextBox(g->font(), room, Qt::AlignLeft | Qt::AlignVCenter, g->title()), g->rect(), false};
    d.room.setLeft(room.left());
    d.room.setRight(room.right());
    out << d;
}

// A list's heading row: each shown section's text against the style's label rectangle, to which
// the style clips it.
inline void header(const QHeaderView* h, QList<Drawn>& out) {
    if (!h->isVisible() || h->orientation() != Qt::Horizontal || !h->model()) return;
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i) || h->sectionSize(i) <= 0) continue;
        const int x = h->sectionViewportPosition(i);
        if (x >= h->width() || x + h->sectionSize(i) <= 0) continue;
        const QString text = h->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty()) continue;
        QStyleOptionHeader opt;
        opt.initFrom(h);
        opt.rect = QRect(x, 0, h->sectionSize(i), h->height());
        opt.section = i;
        opt.text = text;
        opt.textAlignment = h->defaultAlignment();
        opt.orientation = Qt::Horizontal;
        const QRect room = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h);
        out << Drawn{h, text, itemTextBox(h->font(), room, int(opt.textAlignment), text), room, false};
    }
}

// The drawn grid cuts a heading that does not fit its column; a cut heading is a clipped one.
inline void grid(const listboxcanvasClass* g, QList<Drawn>& out) {
    const QFontMetricsF fm(g->gridfont());
    const TextWidth width = [&fm](const QString& t) { return fm.horizontalAdvance(t); };
    int x = 0;
    for (int c = g->data().scrollpositionX; c < g->data().heading.size() && x < g->width(); ++c) {
        if (!g->data().shown(c)) continue;
        const int w = g->columnrecord(c).widthactual;
        const QString text = g->data().heading(c);
        if (!text.isEmpty() && headingcut(text, w, g->data().elipsiswidth, width) != text)
            out << Drawn{g, text, QRect(x, 0, int(std::ceil(fm.horizontalAdvance(text))) + g->data().elipsiswidth, 16),
                         QRect(x, 0, w, 16), false};
        x += w;
    }
}

// A footer item draws its caption where the footer bar's rules put it; a popup shows its entry
// only when it fits the field, and shows nothing otherwise.
inline void footer(const FooterBarCanvas* f, QList<Drawn>& out) {
    if (f->type == FooterPopup && f->icon.isNull()) {
        const std::optional<QString> entry = f->shownEntry();
        if (!entry || entry->isEmpty()) return;
        QFont font = f->font();
        font.setPixelSize(footerbar::kPopupTextSize);
        const double tw = QFontMetricsF(font).horizontalAdvance(*entry);
        const QRect field = footerbar::popupField(f->size());
        if (!footerbar::popupTextFits(tw, field.width()))
            out << Drawn{f, *entry, QRect(field.left() + footerbar::kPopupTextLeft, field.top(), int(std::ceil(tw)), field.height()),
                         field.adjusted(footerbar::kPopupTextLeft, 0, -20, 0)};
        return;
    }
    if (f->text.isEmpty() || (f->type == FooterButton && !f->icon.isNull())) return;
    if (f->type != FooterButton && f->type != FooterBar && f->type != FooterToggle) return;
    QFont font = f->font();
    font.setPixelSize(std::max(1, int(f->textsize)));
    const QFontMetricsF fm(font);
    const double tw = fm.horizontalAdvance(f->text);
    const QRect box = lineBox(fm, f->text, footerbar::textLeft(f->width(), tw, false),
                              footerbar::textBaseline(f->height(), f->textsize, false));
    out << Drawn{f, f->text, box, f->rect()};
}

// The tab strip lays its tabs out by their measured widths; they must all lie within it.
inline void tabStrip(const TabControlCanvas* t, QList<Drawn>& out) {
    int x = 0;
    for (int i = 0; i < t->TabCount(); ++i) {
        const int w = t->tabWidths.value(i);
        if (x + w > t->width())
            out << Drawn{t, t->TabTitles.value(i), QRect(x, 0, w, t->height()), t->rect(), false};
        x += w;
    }
}

inline QList<Drawn> textsOf(const QWidget* w) {
    QList<Drawn> out;
    if (auto* l = qobject_cast<const QLabel*>(w)) label(l, out);
    else if (auto* b = qobject_cast<const QAbstractButton*>(w)) button(b, out);
    else if (auto* c = qobject_cast<const QComboBox*>(w)) comboBox(c, out);
    else if (auto* g = qobject_cast<const QGroupBox*>(w)) groupBox(g, out);
    else if (auto* h = qobject_cast<const QHeaderView*>(w)) header(h, out);
    else if (auto* grid = qobject_cast<const listboxcanvasClass*>(w)) captionfit::grid(grid, out);
    else if (auto* f = qobject_cast<const FooterBarCanvas*>(w)) footer(f, out);
    else if (auto* t = qobject_cast<const TabControlCanvas*>(w)) tabStrip(t, out);
    return out;
}

// A control that a text must not be drawn over.
inline bool solid(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const FooterBarCanvas*>(w);
}

inline bool related(const QWidget* a, const QWidget* b) { return a == b || a->isAncestorOf(b) || b->isAncestorOf(a); }

inline QRect inWindow(const QWidget* w, const QRect& r) {
    return QRect(w->mapTo(w->window(), r.topLeft()), r.size());
}

} // namespace captionfit

// Every text of window's shown controls that does not fit, one line each: where, the text, why.
inline QStringList clippedTexts(const QWidget* window) {
    using namespace captionfit;
    QList<const QWidget*> widgets{window};
    for (const QWidget* w : window->findChildren<QWidget*>()) widgets << w;
    QList<Drawn> texts;
    for (const QWidget* w : widgets)
        if (w->isVisible() && w->window() == window) texts << textsOf(w);

    QStringList problems;
    for (const Drawn& d : texts) {
        const QString where = describe(d.owner) + " \"" + d.text + "\"";
        if (!d.room.contains(d.drawn)) {
            problems << QStringLiteral("%1 needs %2x%3 at (%4,%5), has %6x%7 at (%8,%9)")
                            .arg(where).arg(d.drawn.width()).arg(d.drawn.height()).arg(d.drawn.x()).arg(d.drawn.y())
                            .arg(d.room.width()).arg(d.room.height()).arg(d.room.x()).arg(d.room.y());
            continue;
        }
        // Every container clips what it holds.
        const QRect box = inWindow(d.owner, d.drawn);
        for (const QWidget* p = d.owner->parentWidget(); p && p != window; p = p->parentWidget())
            if (!inWindow(p, p->rect()).contains(box)) {
                problems << where + " reaches out of " + describe(p);
                break;
            }
        // Neighbours: their controls, and the texts of other labels.
        for (const QWidget* other : widgets) {
            if (!other->isVisible() || other->window() != window || related(other, d.owner) || !solid(other)) continue;
            if (qobject_cast<const QAbstractButton*>(other) && other->rect().isEmpty()) continue;
            if (box.intersects(inWindow(other, other->rect()))) problems << where + " runs into " + describe(other);
        }
        for (const Drawn& e : texts) {
            if (&e == &d || !e.solidNeighbour || related(e.owner, d.owner)) continue;
            if (box.intersects(inWindow(e.owner, e.drawn))) problems << where + " runs into \"" + e.text + "\"";
        }
    }
    return problems;
}

// Saves a picture of window into the folder VARO_GRAB_DIR names, if it names one.
inline void savePicture(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("VARO_GRAB_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    QTest::qWait(150);  // the window manager's frame and a last repaint
    QPixmap picture;
    if (QScreen* screen = window->screen(); screen && QGuiApplication::platformName() == QLatin1String("xcb"))
        picture = screen->grabWindow(0, window->frameGeometry().x(), window->frameGeometry().y(),
                                     window->frameGeometry().width(), window->frameGeometry().height());
    if (picture.isNull()) picture = window->grab();
    picture.save(folder + "/" + name + ".png");
}

} // namespace varo::test
