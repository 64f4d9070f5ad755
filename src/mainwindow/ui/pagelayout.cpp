/*
 * Gives controls the look that the window's pages share, by setting properties on whatever the
 * caller passes in. Each function stands alone and keeps no state, so a call can be repeated later
 * with other values.
 */
#include "mainwindow/ui/pagelayout.h"

#include "controls/ui/popuplistbox.h"
#include "controls/ui/framecontrols.h"
#include "controls/ui/resultlistbox.h"

#include <QPalette>
#include <QWidget>

namespace varo::pagelayout {

// Works on a copy, so the base font keeps its size while its family carries over; pixels must be
// above 0.
QFont pixelFont(const QFont& base, int pixels, bool bold) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Sets both roles because labels draw with WindowText, while edit fields and item views draw with
// Text.
void setTextColour(QWidget* w, QRgb rgb) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgb(rgb));
    p.setColor(QPalette::Text, QColor::fromRgb(rgb));
    w->setPalette(p);
}

void fill(Rectangle* r, QRgb fillColour, int border, QRgb borderColour) {
    r->FillColor = QColor::fromRgb(fillColour);
    r->BorderWidth = border;
    r->BorderColor = QColor::fromRgb(borderColour);
}

void listSettings(QAbstractItemView* list, int rowHeight, int textSize, Qt::ScrollBarPolicy vertical,
                  Qt::ScrollBarPolicy horizontal, QAbstractItemView::SelectionMode selection) {
    list->setAttribute(Qt::WA_MacShowFocusRect, false);
    list->setVerticalScrollBarPolicy(vertical);
    list->setHorizontalScrollBarPolicy(horizontal);
    list->setSelectionMode(selection);
    // Row height and text size are set through each list class's own setters; another kind of view
    // gets just the settings above.
    if (auto* l = qobject_cast<Listbox*>(list)) {
        l->setDefaultRowHeight(rowHeight);
        l->setTextSize(textSize);
    } else if (auto* r = qobject_cast<ResultListbox*>(list)) {
        r->setDefaultRowHeight(rowHeight);
        r->setTextSize(textSize);
    } else if (auto* p = qobject_cast<popuplistbox*>(list)) {
        p->setDefaultRowHeight(rowHeight);
        p->setTextSize(textSize);
    }
}

} // namespace varo::pagelayout
