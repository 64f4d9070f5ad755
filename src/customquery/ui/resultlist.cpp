#include "customquery/ui/resultlist.h"

#include "cellviewer/ui/tableviewereditor1.h"
#include "controls/ui/footerbarcanvas.h"
#include "customquery/ui/queryrunner.h"
#include "mainwindow/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "platform/mysqlserver.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>

namespace varo {

// ---- Filling ----------------------------------------------------------------------------------

ResultListFill::ResultListFill(Listbox& list, std::shared_ptr<RecordSet> rs, ResultCellRule rule, QObject* parent)
    : QObject(parent), list_(list), rs_(std::move(rs)), rule_(std::move(rule)) {}

void ResultListFill::start() {
    const std::vector<FieldInfo>& fields = rs_->fields();
    const int count = int(fields.size());
    QStringList headings;
    headings.reserve(count);
    for (const FieldInfo& f : fields) headings << QString::fromUtf8(f.name);
    list_.setColumnCount(count);
    list_.setColumnWidths(widthListText(arrivalColumnWidths(list_.width(), count)));
    list_.setHeading(headings);
    slice();
}

void ResultListFill::slice() {
    const RowStore& rows = rs_->rows();
    const qsizetype total = rows.rowCount();
    const int columns = rows.fieldCount();
    // A slice of about a frame's time, then the event loop gets its turn: the window paints the
    // rows so far and answers the user between slices.
    QElapsedTimer clock;
    clock.start();
    list_.setUpdatesEnabled(false);
    while (row_ < total) {
        const qsizetype end = std::min(total, row_ + 250);
        list_.setRowCount(int(end));
        for (; row_ < end; ++row_)
            for (int c = 0; c < columns; ++c)
                list_.setCell(int(row_), c, resultCellText(rows.cell(row_, c), rows.isNull(row_, c), c, rule_));
        if (clock.elapsed() > 30) break;
    }
    list_.setUpdatesEnabled(true);
    if (row_ < total) {
        QTimer::singleShot(0, this, &ResultListFill::slice);
        return;
    }
    emit finished(row_);
}

// ---- Column fit -------------------------------------------------------------------------------

namespace {

// Text widths for the column fit. A long result is measured cell by cell, so the common case
// (Latin-1 text) adds up the characters' advances from a table instead of shaping every text;
// kerning is left out of the measure so that the sum is the text's width. Other text is shaped.
class TextWidths {
public:
    explicit TextWidths(const QFont& font) : fm_(unkerned(font)) { latin_.fill(-1); }

    int operator()(const QString& text) {
        double w = 0;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u >= 0x100) return int(std::round(fm_.horizontalAdvance(text)));
            double& a = latin_[u];
            if (a < 0) a = fm_.horizontalAdvance(c);
            w += a;
        }
        return int(std::round(w));
    }

private:
    static QFont unkerned(QFont f) {
        f.setKerning(false);
        return f;
    }
    QFontMetricsF fm_;
    std::array<double, 256> latin_;
};

} // namespace

void resetlistbox2columns(TableBrowser& window) {
    Listbox& list = *checked(window.ListBox2);
    const int rows = list.ListCount();
    if (rows == 0) return;
    TextWidths width(list.font());
    const QStringList headings = list.Heading();
    QList<int> widths;
    for (int i = 0; i < list.ColumnCount(); ++i)
        widths << fittedColumnWidth(width(headings.value(i)), rows, [&](int j) { return width(list.Cell(j, i)); });
    // As the list's width text, so a resize of the window keeps them.
    list.setColumnWidths(widthListText(widths));
}

// ---- The list's handlers ------------------------------------------------------------------------

void QueryRunner::bindResultList() {
    Listbox& list = *w_.ListBox2;
    list.CellBackgroundPaint = [this](QPainter& g, int row, int column) { return ListBox2_CellBackgroundPaint(g, row, column); };
    list.CellTextPaint = [this](QPainter& g, int row, int column, int, int) { return ListBox2_CellTextPaint(g, row, column); };
    list.CellClick = [this](int row, int column, int, int) { return ListBox2_CellClick(row, column); };
    list.DoubleClick = [this] { ListBox2_DoubleClick(); };
    connect(w_.Canvas552, &FooterBarCanvas::Action, this, [this] { Canvas552_Action(); });
    connect(w_.Canvas553, &FooterBarCanvas::Action, this, [this] { Canvas553_Action(); });
    connect(w_.Canvas56, &FooterBarCanvas::MovedSplitter, this, [this](qint32) { Canvas56_MovedSplitter(); });
}

bool QueryRunner::ListBox2_CellBackgroundPaint(QPainter& g, int row, int column) {
    const Listbox& list = *w_.ListBox2;
    if (row < list.ListCount() && row % 2 == 0)
        g.fillRect(QRect(1, 0, list.columnWidth(column) - 2, list.rowHeight(row)), w_.mygreenbarcolor);
    return false;
}

bool QueryRunner::ListBox2_CellTextPaint(QPainter& g, int row, int column) {
    const Listbox& list = *w_.ListBox2;
    QColor colour(0, 0, 0);
    if (list.Selected(row)) colour = QColor(0xFF, 0xFF, 0xFF);
    else if (w_.iaminactive) colour = QColor(0x84, 0x84, 0x84);
    g.setPen(colour);
    g.setFont(list.font());
    g.drawText(QPoint(5, 11), list.Cell(row, column));
    return true;
}

bool QueryRunner::ListBox2_CellClick(int row, int column) {
    Listbox& list = *w_.ListBox2;
    const int last = list.ListCount() - 1;
    if (row == last && list.Cell(row, column) == QLatin1StringView("*")) {
        QStringList above;
        above.reserve(last);
        for (int i = 0; i < last; ++i) above << list.Cell(i, column);
        list.setCell(row, column, columnTotal(above));
    }
    w_.l2editrow = row;
    w_.l2editcol = column;
    return false;
}

void QueryRunner::ListBox2_DoubleClick() {
    const Listbox& list = *w_.ListBox2;
    // The last clicked cell may be gone with a new result; nothing opens then.
    if (w_.l2editrow < 0 || w_.l2editrow >= list.ListCount() || w_.l2editcol < 0 || w_.l2editcol >= list.ColumnCount())
        throw OutOfBoundsException("no such result cell");
    tableviewereditor1::open(w_, 2);
}

void QueryRunner::Canvas552_Action() { resetlistbox2columns(w_); }

void QueryRunner::Canvas553_Action() {
    Listbox& list = *w_.ListBox2;
    if (list.ListCount() == 0) return;
    list.AddRow({QStringLiteral("Total")});
    const int last = list.ListCount() - 1;
    for (int c = 1; c < list.ColumnCount(); ++c) list.setCell(last, c, QStringLiteral("*"));
    list.setListIndex(last);
}

void QueryRunner::Canvas56_MovedSplitter() {
    const int top = w_.windowRect(w_.Canvas56).top();
    const int barHeight = w_.windowRect(w_.Canvas56).height();
    QRect editor = w_.windowRect(w_.EditField2);
    editor.setHeight(std::max(0, top - editor.top()));
    w_.setWindowRect(w_.EditField2, editor);
    for (QWidget* item : {static_cast<QWidget*>(w_.RunQuerybutton), static_cast<QWidget*>(w_.Canvas39),
                          static_cast<QWidget*>(w_.Canvas391), static_cast<QWidget*>(w_.Canvas681),
                          static_cast<QWidget*>(w_.Canvas671), static_cast<QWidget*>(w_.Canvas661),
                          static_cast<QWidget*>(w_.Canvas651)}) {
        QRect r = w_.windowRect(item);
        r.moveTop(top);
        w_.setWindowRect(item, r);
    }
    QRect list = w_.windowRect(w_.ListBox2);
    list.moveTop(top + barHeight);
    list.setHeight(std::max(0, w_.contentArea()->height() - 85 - list.top()));
    w_.setWindowRect(w_.ListBox2, list);
}

} // namespace varo
