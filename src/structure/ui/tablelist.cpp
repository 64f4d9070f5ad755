#include "structure/ui/tablelist.h"

#include "app/ui/resources.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"

#include <QFont>
#include <QPainter>

namespace varo {

namespace {

const QColor kListBackground(0xDA, 0xDE, 0xE8);
const QColor kCaptionText(0x3F, 0x3F, 0x3F);

// Rows 0 and 1 are one caption block; its text is drawn into each of the four cells at an offset
// that makes the pieces join (the first column is 24 pixels wide, rows 20 high), since a cell
// can only paint inside itself.
void paintCaption(QPainter& g, const Listbox& list, int row, int column, int width, int height) {
    g.fillRect(0, 0, width, height, kListBackground);
    if (list.ListCount() == 0) return;
    QFont bold = g.font();
    bold.setBold(true);
    bold.setPixelSize(12);
    g.setFont(bold);
    g.setPen(kCaptionText);
    const int x = column == 0 ? 3 : -21;
    const int y = row == 0 ? 24 : 4;
    g.drawText(x, y, list.Cell(0, 0));
}

} // namespace

void bindTableListPainting(Listbox& table, const TableBrowser& w) {
    Listbox* list = &table;
    const TableBrowser* window = &w;
    list->CellBackgroundPaint = [list](QPainter& g, int row, int column) {
        const QRect cell = list->visualRect(list->model()->index(row, column));
        if (row <= 1) {
            paintCaption(g, *list, row, column, cell.width(), cell.height());
            return true;
        }
        if (list->Selected(row)) {
            if (const QImage* pic = selectiongradient(); pic && !pic->isNull())
                g.drawImage(QRect(0, 0, cell.width(), cell.height()), *pic);
            else
                g.fillRect(0, 0, cell.width(), cell.height(), list->palette().highlight());
        } else {
            g.fillRect(0, 0, cell.width(), cell.height(), kListBackground);
        }
        if (column == 0) {
            if (const QImage* pic = tableicon(); pic && !pic->isNull())
                g.drawImage((cell.width() - pic->width()) / 2, (cell.height() - pic->height()) / 2, *pic);
        }
        return true;
    };
    list->CellTextPaint = [list, window](QPainter& g, int row, int, int, int) {
        if (row <= 1) return true;  // the caption block draws its own text
        if (list->Selected(row)) g.setPen(QColor(0xFF, 0xFF, 0xFF));
        else if (window->iaminactive) g.setPen(QColor(132, 132, 132));
        else g.setPen(Qt::black);
        return false;
    };
    // The empty space under the last row matches the rows.
    QPalette p = list->palette();
    p.setColor(QPalette::Base, kListBackground);
    list->setPalette(p);
}

} // namespace varo
