#pragma once
// The settings that the main window's pages give their controls as they make them: fonts sized in
// pixels, a text colour, a filled rectangle, and the list boxes' common look. The frame uses them
// for its own pages and every page object for its own, so a page looks the same whoever makes it.
#include <QAbstractItemView>
#include <QFont>
#include <QRgb>

class QWidget;

namespace varo {

class Rectangle;

namespace pagelayout {

QFont pixelFont(const QFont& base, int pixels, bool bold = false);
void setTextColour(QWidget* w, QRgb rgb);
void fill(Rectangle* r, QRgb fillColour, int border, QRgb borderColour = 0);
// A list box as the pages use it: no focus ring, rows of one height, columns the user may resize.
void listSettings(QAbstractItemView* list, int rowHeight, int textSize, Qt::ScrollBarPolicy vertical,
                  Qt::ScrollBarPolicy horizontal, QAbstractItemView::SelectionMode selection);

} // namespace pagelayout
} // namespace varo
