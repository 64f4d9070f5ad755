// The footer's Total and Average buttons: a summary row under the loaded rows, computed from the
// values the grid holds. It is a display aid only; nothing is sent to the server.
#include "content/summaryrow.h"
#include "content/ui/contentpage.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/listboxcanvas.h"
#include "mainwindow/ui/tablebrowser.h"

#include <QScrollBar>

namespace varo {

namespace {

// The number a grid cell reads as: a server value by its leading number, a typed text likewise.
double cellNumber(const listboxcanvasClass& g, int row, int column) {
    const CellMatrix::Cell cell = g.cellvalue(row, column);
    if (cell.kind == CellMatrix::Kind::Server) return leadingValue(cell.bytes, cell.isnull);
    const QByteArray typed = cell.text.toUtf8();
    return leadingValue(typed, false);
}

} // namespace

void ContentPage::addsummaryrow(SummaryKind kind) {
    listboxcanvasClass& g = *Contentlistbox_;
    int n = g.listcount();
    if (n == 0) return;
    const QString label = summaryLabel(kind);
    if (g.cell(n - 1, 0).compare(label, Qt::CaseInsensitive) != 0) {
        const int u = n - 1;
        g.redimcell(u + 1, std::max(g.data().columncount - 1, 0));
        g.setlastindex(u);
        g.addrow(label);
        g.setsummaryrow(u + 1);  // never written, deleted or used as a key
        if (ScrollBar1_) ScrollBar1_->setMaximum(ScrollBar1_->maximum() + 1);
        n = g.listcount();
        for (int c = 0; c < g.data().columncount; ++c) {
            const std::shared_ptr<ColumnClass> col = c < g.data().column.size() ? g.data().column.at(c) : nullptr;
            const QString heading = c < g.data().heading.size() ? g.data().heading.at(c) : QString();
            if (!col || !takesPartInSummary(col->isnumeric, heading)) continue;
            const double value = summaryValue(
                kind, n - 1, [&g, c](qsizetype r) { return cellNumber(g, int(r), c); },
                [&g](qsizetype r) { return g.issummaryrow(int(r)); });
            g.setcell(n - 1, c, summaryResultText(value));
        }
    }
    const int rowHeight = g.data().defaultrowheight > 0 ? g.data().defaultrowheight : 18;
    const double visible = double(g.height() - 16) / rowHeight;
    if (visible < n) g.change()->scrollposition = int(n - visible + 1);
    {
        const auto d = g.change();
        d->selected.redim(n - 1);
        for (int r = 0; r < n; ++r) d->selected(r) = false;
        d->selectedrows.redim(0);
        d->listindex = n - 1;
        d->selected(n - 1) = true;
    }
    if (ScrollBar1_) ScrollBar1_->setValue(ScrollBar1_->maximum());
}

void ContentPage::bindSummaries() {
    connect(Canvas5224_, &FooterBarCanvas::Action, this, [this] { addsummaryrow(SummaryKind::Total); });
    connect(Canvas53111_, &FooterBarCanvas::Action, this, [this] { addsummaryrow(SummaryKind::Average); });
}

} // namespace varo
