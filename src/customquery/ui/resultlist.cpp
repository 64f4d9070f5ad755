#include "customquery/ui/resultlist.h"

#include "cellviewer/ui/tableviewereditor1.h"
#include "content/contentview.h"
#include "controls/ui/footerbarcanvas.h"
#include "customquery/ui/querypage.h"
#include "customquery/ui/queryrunner.h"
#include "controls/gridsort.h"
#include "controls/ui/resultlistbox.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "platform/encodings.h"
#include "platform/mysqlserver.h"
#include "platform/ui/interfacelook.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>

namespace varo {

// ---- Column fit -------------------------------------------------------------------------------

// Text widths for the column fit. A long result is measured cell by cell, so the common case
// (Latin-1 text) adds up the characters' advances from a table instead of shaping every text;
// kerning is left out of the measure so that the sum is the text's width. Other text is shaped.
// Bytes that read as themselves (numbers as the list shows them, ASCII text) are measured as
// they are, with no string made.
class ColumnFit::Measure {
public:
    Measure(const QFont& font, const ResultCellRule& rule)
        : fm_(unkerned(font)), plain_(rule.encoding ? *rule.encoding : *encodingByName(u"UTF8")) {
        latin_.fill(-1);
    }

    int operator()(QStringView text) {
        double w = 0;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u >= 0x100) return int(std::round(fm_.horizontalAdvance(text.toString())));
            w += advance(u);
        }
        return int(std::round(w));
    }
    // Printable ASCII only.
    int ascii(const char* p, qsizetype n) {
        double w = 0;
        for (qsizetype i = 0; i < n; ++i) w += advance(uchar(p[i]));
        return int(std::round(w));
    }
    bool plain(QByteArrayView bytes) const { return plain_.plain(bytes); }

private:
    double advance(char16_t u) {
        double& a = latin_[u];
        if (a < 0) a = fm_.horizontalAdvance(QChar(u));
        return a;
    }
    static QFont unkerned(QFont f) {
        f.setKerning(false);
        return f;
    }
    QFontMetricsF fm_;
    PlainAscii plain_;
    std::array<double, 256> latin_;
};

namespace {
constexpr qsizetype kFitChars = 501;
} // namespace

ColumnFit::ColumnFit(ResultListbox& list, ResultCellRule rule)
    : QObject(&list), list_(&list), rule_(std::move(rule)), generation_(list.rowsGeneration()),
      measure_(std::make_shared<Measure>(list.font(), rule_)) {}

int ColumnFit::cellWidth(int row, int column) {
    const CellMatrix::Cell v = list_->cells().cell(row, column);
    switch (v.kind) {
    case CellMatrix::Kind::Typed: return (*measure_)(v.text);
    case CellMatrix::Kind::Empty: return 0;
    case CellMatrix::Kind::Server: break;
    }
    if (v.isnull) return 0;
    NumberText number;
    if (resultNumberText(v.bytes, column, rule_, number)) return measure_->ascii(number.data(), number.size());
    // The fit looks no further than 500 pixels, and no character is narrower than a pixel: a
    // long text's beginning is as wide as the fit needs to know.
    const QByteArrayView bytes = leadingBytes(v.bytes, kFitChars);
    if (measure_->plain(bytes)) return measure_->ascii(bytes.data(), bytes.size());
    QString text = resultCellText(bytes, false, column, rule_);
    truncateText(text, kFitChars);
    return (*measure_)(text);
}

void ColumnFit::start() {
    const QStringList headings = list_->Heading();
    widths_.assign(size_t(list_->ColumnCount()), 0);
    column_ = 0;
    row_ = 0;
    best_ = widths_.empty() ? 0 : (*measure_)(headings.value(0));
    slice();
}

void ColumnFit::slice() {
    // The rows went (a new run, the list emptied): these widths would belong to nothing.
    if (!list_ || list_->rowsGeneration() != generation_) {
        emit done();
        deleteLater();
        return;
    }
    // Half a frame's time, then the event loop gets its turn.
    QElapsedTimer clock;
    clock.start();
    // As many rows as the content page's fit reads: the widths of a long result's first rows
    // are those of the rest in all but rare cases, and reading every cell would keep the row
    // count waiting far longer than the rows took to arrive.
    const int rows = int(std::min<qsizetype>(list_->ListCount(), kFitRowLimit));
    const int columns = int(widths_.size());
    const QStringList headings = list_->Heading();
    int measured = 0;
    while (column_ < columns) {
        // The fit's rule, one cell at a time so that it can stop anywhere: the scan of a column
        // ends once it has reached 500 pixels, or at its first cell wider than that.
        bool ended = row_ >= rows || best_ >= 500;
        while (!ended) {
            const int w = cellWidth(row_, column_);
            ++row_;
            if (w > best_) {
                if (w > 500) break;
                best_ = w;
            }
            ended = row_ >= rows || best_ >= 500;
            if ((++measured & 255) == 0 && clock.elapsed() >= 8) {
                QTimer::singleShot(0, this, &ColumnFit::slice);
                return;
            }
        }
        widths_[size_t(column_)] = best_ + 13;
        ++column_;
        row_ = 0;
        if (column_ < columns) best_ = (*measure_)(headings.value(column_));
    }
    // As the list's width text, so a resize of the window keeps them.
    list_->setColumnWidths(widthListText(QList<int>(widths_.begin(), widths_.end())));
    emit done();
    deleteLater();
}

ColumnFit* resetlistbox2columns(TableBrowser& window) {
    ResultListbox& list = *QueryPage::in(window).ListBox2();
    if (list.ListCount() == 0) return nullptr;
    const QueryRunner* runner = QueryRunner::of(window);
    QPointer<ColumnFit> fit = new ColumnFit(list, runner ? runner->listRule() : ResultCellRule{});
    bool ended = false;
    const QMetaObject::Connection watch = QObject::connect(fit, &ColumnFit::done, fit, [&ended] { ended = true; });
    fit->start();
    QObject::disconnect(watch);
    return ended || !fit ? nullptr : fit.data();
}

// ---- Filling ----------------------------------------------------------------------------------

namespace {
// Rows the list is told of at a time: the view's record of them is made in a millisecond or
// two, so a key press waits little longer than a slice of steps however long the result.
constexpr int kRowsPerStep = 1 << 16;
} // namespace

ResultListFill::ResultListFill(ResultListbox& list, std::shared_ptr<RecordSet> rs, ResultCellRule rule, QObject* parent)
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
    // The list shares the record set's rows; each cell's text is made when it is drawn or read,
    // with the rule of this run (a later change of the switch leaves these rows as they are).
    const ResultCellRule rule = rule_;
    list_.setRows(
        rs_->shareRows(),
        [rule](QByteArrayView value, bool isNull, int column) { return resultCellText(value, isNull, column, rule); },
        kRowsPerStep);
    rows_ = list_.ListCount() + list_.rowsToShow();
    rs_.reset();
    if (rows_ == 0) {
        emit finished(rows_);
        return;
    }
    if (list_.rowsToShow() > 0) QTimer::singleShot(0, this, &ResultListFill::showMore);
    else fit();
}

void ResultListFill::showMore() {
    // Steps for about half a frame's time, then the event loop gets its turn.
    QElapsedTimer clock;
    clock.start();
    bool all = false;
    while (!(all = list_.showMoreRows(kRowsPerStep)) && clock.elapsed() < 8) {
    }
    if (all) fit();
    else QTimer::singleShot(0, this, &ResultListFill::showMore);
}

void ResultListFill::fit() {
    auto* fit = new ColumnFit(list_, rule_);
    connect(fit, &ColumnFit::done, this, [this] { emit finished(rows_); });
    // The rows are painted first; the fit follows from the event loop.
    QTimer::singleShot(0, fit, &ColumnFit::start);
}

// ---- The list's handlers ------------------------------------------------------------------------

void QueryRunner::bindResultList() {
    ResultListbox& list = *p_.ListBox2();
    list.CellBackgroundPaint = [this](QPainter& g, int row, int column) { return ListBox2_CellBackgroundPaint(g, row, column); };
    list.CellTextPaint = [this](QPainter& g, int row, int column, int, int) { return ListBox2_CellTextPaint(g, row, column); };
    list.CellClick = [this](int row, int column, int, int) { return ListBox2_CellClick(row, column); };
    list.DoubleClick = [this] { ListBox2_DoubleClick(); };
    connect(p_.Canvas552(), &FooterBarCanvas::Action, this, [this] { Canvas552_Action(); });
    connect(p_.Canvas553(), &FooterBarCanvas::Action, this, [this] { Canvas553_Action(); });
    connect(p_.Canvas56(), &FooterBarCanvas::MovedSplitter, this, [this](qint32) { Canvas56_MovedSplitter(); });
}

bool QueryRunner::ListBox2_CellBackgroundPaint(QPainter& g, int row, int column) {
    const ResultListbox& list = *p_.ListBox2();
    if (row < list.ListCount() && row % 2 == 0)
        g.fillRect(QRect(1, 0, list.columnWidth(column) - 2, list.rowHeight(row)), QColor::fromRgb(kGreenBarFill));
    return false;
}

bool QueryRunner::ListBox2_CellTextPaint(QPainter& g, int row, int column) {
    const ResultListbox& list = *p_.ListBox2();
    QColor colour(0, 0, 0);
    if (list.Selected(row)) colour = QColor(0xFF, 0xFF, 0xFF);
    else if (w_.iaminactive) colour = QColor(0x84, 0x84, 0x84);
    g.setPen(colour);
    g.setFont(list.font());
    // As much of the text as the column can show (no character is narrower than a pixel).
    g.drawText(QPoint(5, 11), list.ShownCell(row, column, std::max(list.columnWidth(column), 1) + 1));
    return true;
}

bool QueryRunner::ListBox2_CellClick(int row, int column) {
    ResultListbox& list = *p_.ListBox2();
    const int last = list.ListCount() - 1;
    if (row == last && list.ShownCell(row, column, 2) == QLatin1StringView("*")) {
        // Each text as the list shows it, read one at a time rather than gathered.
        double total = 0;
        for (int i = 0; i < last; ++i) total += totalValue(list.Cell(i, column));
        list.setCell(row, column, totalText(total));
    }
    p_.l2editrow_ = row;
    p_.l2editcol_ = column;
    return false;
}

void QueryRunner::ListBox2_DoubleClick() {
    const ResultListbox& list = *p_.ListBox2();
    // The last clicked cell may be gone with a new result; nothing opens then.
    if (p_.l2editrow_ < 0 || p_.l2editrow_ >= list.ListCount() || p_.l2editcol_ < 0 || p_.l2editcol_ >= list.ColumnCount())
        throw OutOfBoundsException("no such result cell");
    tableviewereditor1::openReadOnly(w_, list.Cell(p_.l2editrow_, p_.l2editcol_));
}

void QueryRunner::Canvas552_Action() { resetlistbox2columns(w_); }

void QueryRunner::Canvas553_Action() {
    ResultListbox& list = *p_.ListBox2();
    if (list.ListCount() == 0) return;
    list.AddRow({QStringLiteral("Total")});
    const int last = list.ListCount() - 1;
    for (int c = 1; c < list.ColumnCount(); ++c) list.setCell(last, c, QStringLiteral("*"));
    list.setListIndex(last);
}

void QueryRunner::Canvas56_MovedSplitter() {
    const int top = w_.windowRect(p_.Canvas56()).top();
    const int barHeight = w_.windowRect(p_.Canvas56()).height();
    QRect editor = w_.windowRect(p_.EditField2());
    editor.setHeight(std::max(0, top - editor.top()));
    w_.setWindowRect(p_.EditField2(), editor);
    for (QWidget* item : {static_cast<QWidget*>(p_.RunQuerybutton()), static_cast<QWidget*>(p_.Canvas39()),
                          static_cast<QWidget*>(p_.Canvas391()), static_cast<QWidget*>(p_.Canvas681()),
                          static_cast<QWidget*>(p_.Canvas671()), static_cast<QWidget*>(p_.Canvas661()),
                          static_cast<QWidget*>(p_.Canvas651())}) {
        QRect r = w_.windowRect(item);
        r.moveTop(top);
        w_.setWindowRect(item, r);
    }
    QRect list = w_.windowRect(p_.ListBox2());
    list.moveTop(top + barHeight);
    list.setHeight(std::max(0, w_.contentArea()->height() - 85 - list.top()));
    w_.setWindowRect(p_.ListBox2(), list);
}

} // namespace varo
