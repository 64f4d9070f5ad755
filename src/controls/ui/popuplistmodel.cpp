/*
 * Paints a list cell by offering it first to the list's background and text handlers, then drawing
 * whatever they decline, all in coordinates that start at the cell's corner.
 */
#include "controls/ui/popuplistmodel.h"

#include "controls/ui/popuplistbox.h"

#include <QPainter>

namespace varo {

PopupListDelegate::PopupListDelegate(popuplistbox* list) : QStyledItemDelegate(list), list_(list) {}

void PopupListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    const int column = index.column();
    const QSize cell = option.rect.size();
    painter->save();
    // The clip is set before the origin moves, because option.rect is in the view's coordinates.
    painter->setClipRect(option.rect);
    painter->translate(option.rect.topLeft());
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (!list_->Event_CellBackgroundPaint(*painter, cell, row, column)) list_->paintDefaultBackground(*painter, cell, row);
    // Set after the background and before the text handler, which may replace this pen.
    painter->setPen(list_->Selected(row) ? list_->palette().color(QPalette::HighlightedText) : QColor(0, 0, 0));
    if (!list_->Event_CellTextPaint(*painter, row, column, 3, 0)) list_->paintDefaultText(*painter, cell, row, column);
    painter->restore();
}

} // namespace varo
