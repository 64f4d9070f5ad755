/*
 * Paints a data grid into a widget, turns Qt's input events into the owner's handler calls, and
 * sorts long grids on a thread. A paint event runs candraw, which has paintpass lay down the
 * background, then each visible column's heading and cells from left to right, then the picture of
 * a dragged column, then the frame. The methods share data_, and a change to it shows once
 * update() has brought a new pass. sortrows hands a copy of the cells to a worker thread, and
 * endsort takes the result over back on the window's thread. Scroll bars and the inactive test
 * must be set before painting headings or turning the wheel.
 */
#include "controls/ui/listboxcanvas.h"

#include "app/module1core.h"
#include "app/ui/resources.h"
#include "controls/gridtext.h"
#include "controls/ui/listboxcanvaseditcell.h"
#include "platform/errors.h"
#include "platform/ui/interfacelook.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <memory>
#include <thread>

namespace varo {

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0x00, 0x00, 0x00);
const QColor kSelection = QColor::fromRgb(kSelectionFill);
const QColor kDivider(195, 195, 195);
const QColor kHeadingInk(50, 50, 50);
const QColor kInactiveInk(132, 132, 132);
const QColor kBlockFill(0xFD, 0xE3, 0xC0);
const QColor kBlockFrame(0xD8, 0xB9, 0x7F);

// Replaces the top byte with full opacity, since a colour given as plain 24 bits would otherwise
// have alpha 0: 0xFDE3C0 becomes 0xFFFDE3C0.
QColor rgb(quint32 value) { return QColor::fromRgb(QRgb(0xFF000000u | (value & 0xFFFFFFu))); }

// The painter's font must be set before this is called. The metrics are copied into the returned
// function, so a later font change on the painter does not reach it.
TextWidth measurer(const QPainter& p) {
    const QFontMetricsF metrics(p.font(), p.device());
    return [metrics](const QString& text) { return metrics.horizontalAdvance(text); };
}

// The pass's frame: one pixel inside the given size, as a framed rectangle covers it.
void frame(QPainter& p, int width, int height, const QColor& colour) {
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's size in each direction, so a
    // width of 836 is drawn as 835 and covers pixels 0 to 835.
    p.drawRect(0, 0, width - 1, height - 1);
}

} // namespace

// Working state of a single paintpass call, shared by the heading and cell painters and dropped
// when the pass ends or throws.
struct listboxcanvasClass::Pass {
    explicit Pass(QPainter& painter) : g(painter) {}
    QPainter& g;
    int gw = 0, gh = 0;            // the graphics handed to the pass
    std::vector<int> lefts;        // the column left list
    // Index into lefts. It moves on only for columns that are shown, so it is not a column number.
    int count = 0;                 // painted-column count
    // -1 makes the row loop in paintcells run zero times.
    int span = -1;                 // visible row span
    // Set by paintheading, so a column's heading has to be painted before its cells.
    bool inactive = false;
    QFont font;
    QImage moved;                  // the moved-column picture, while a column is dragged
    QImage underlay;
    // Declared after the pictures so that it is destroyed before them: a painter must not outlive
    // the image it paints on, even when an error ends the pass early.
    std::unique_ptr<QPainter> mp;  // its graphics
};

listboxcanvasClass::listboxcanvasClass(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking Qt reports moves only while a button is held, and MouseMove would never be
    // raised.
    setMouseTracking(true);
    // Every pass paints the whole control.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// A sort under way: what it sorts (its own copy of the cells), the order once it is ready.
struct listboxcanvasClass::SortJob {
    CellMatrix cells;  // sorted on the thread, once the order is known
    quint64 revision = 0;  // the grid's cells when the sort began
    int column = 0;
    bool numeric = false, descending = false;
    TextEncoding reading;
    std::shared_ptr<const listboxcanvasData::SortMemory> before;  // what the last sort left, if still true
    std::function<void()> beforeMove, done;
    // Left empty when the sort fails, which endsort notices by its size.
    std::vector<quint32> order;
    std::vector<bool> tied;
    // Must be joined before the job is destroyed, as destroying a running std::thread ends the
    // program.
    std::thread worker;
};

listboxcanvasClass::~listboxcanvasClass() {
    // The edit cell can outlive the grid, so its pointer back is cleared. A cell that already
    // belongs to another grid is left alone.
    if (activecell && activecell->parentlistbox == this) activecell->parentlistbox = nullptr;
    // The order would have nowhere to go; the event it posts goes with this object.
    if (sortJob_ && sortJob_->worker.joinable()) sortJob_->worker.join();
}

// Takes one of three ways: a short grid is sorted at once, an order already worked out is applied
// at once, and otherwise a thread does the work. beforeMove and done run on the caller's thread in
// each case. True means the sort was accepted, not that it has ended.
bool listboxcanvasClass::sortrows(int column, bool numeric, bool descending, std::function<void()> beforeMove,
                                  std::function<void()> done) {
    if (sortJob_) return false;
    const int n = data_.listcount();
    if (n < backgroundsortrows) {
        // An empty grid skips the column check, but beforeMove and done still run for it.
        if (n > 0) checkIndex(column, data_.matrix().columncount());
        if (beforeMove) beforeMove();
        if (descending) data_.sortRecordsetDesc(column, numeric);
        else data_.sortRecordsetAsc(column, numeric);
        if (done) done();
        return true;
    }
    checkIndex(column, data_.matrix().columncount());
    // A turn of the order worked out ahead leaves only the rows to move, done at once.
    if (std::optional<listboxcanvasData::SortOutcome> ready = data_.readyoutcome(column, numeric, descending)) {
        if (beforeMove) beforeMove();
        data_.takesortoutcome(std::move(*ready), column, numeric, descending);
        if (done) done();
        return true;
    }
    // The values follow the order of SortJob's fields, so a new field needs its value at the same
    // place here. The revision is read together with the copy, which lets endsort tell whether the
    // grid has changed since.
    sortJob_.reset(new SortJob{data_.matrix(), data_.matrix().revision(), column, numeric, descending, data_.sortencoding(),
                               data_.sortmemory(), std::move(beforeMove), std::move(done), {}, {}, {}});
    // The plain pointer stays valid for the thread's whole life: sortJob_ is given up only in
    // endsort and the destructor, and both join the thread first.
    SortJob* job = sortJob_.get();
    // The thread works on the job alone and leaves data_ untouched, so the window can go on
    // painting and editing.
    job->worker = std::thread([this, job] {
        // An exception that leaves a thread's function ends the program, so all of them stop here.
        try {
            listboxcanvasData::SortOutcome sorted = listboxcanvasData::sortoutcome(
                job->cells, job->column, job->numeric, job->descending, job->reading, job->before.get());
            job->order = std::move(sorted.order);
            job->tied = std::move(sorted.tied);
            // The rows are moved here too, so the window only takes the sorted copy over.
            job->cells.permuteRows(job->order);
        } catch (...) {
            job->order.clear();  // no order: the rows stay as they are
        }
        // Queued, so endsort runs in the window's thread, where widgets may be touched. Called
        // directly it would make the worker join itself.
        QMetaObject::invokeMethod(this, [this] { endsort(); }, Qt::QueuedConnection);
    });
    return true;
}

void listboxcanvasClass::endsort() {
    // Taking the job out first makes sorting() false, so a handler called below may already start
    // the next sort.
    std::unique_ptr<SortJob> job = std::move(sortJob_);
    if (!job) return;
    // The worker posts its event as its last step, so this wait is short. After it the job's
    // results can be read without a lock.
    job->worker.join();
    // Both tests are needed: the revision catches cells that changed meanwhile, the size catches a
    // failed sort, whose 0 entries do not match, say, 100000 rows.
    if (job->revision == data_.matrix().revision() && job->order.size() == size_t(data_.listcount())) {
        if (job->beforeMove) job->beforeMove();
        // The copy was already put in order on the thread, so it replaces the grid's cells whole.
        data_.takesortedcells(std::move(job->cells), job->column, job->numeric, job->descending, std::move(job->tied));
    } else {
        // The rows are not in the column's order: no marker says they are.
        data_.lastsortcolumn = -1;
        update();
    }
    if (job->done) job->done();
}

void listboxcanvasClass::setcontentpagelayout() {
    data_.defaultrowheight = 18;
    data_.textfont = QStringLiteral("system");
    data_.textsize = 11;
    data_.greenbarcolor = kGreenBarFill;
    setGeometry(0, 100, 836, 435);
}

// An empty family or "system" in any case keeps the widget's own family, and a size of 0 or less
// keeps its own size. The size is in pixels, like the row height the text has to fit.
QFont listboxcanvasClass::gridfont() const {
    QFont f = font();
    if (!data_.textfont.isEmpty() && data_.textfont.compare(QLatin1String("system"), Qt::CaseInsensitive) != 0)
        f.setFamily(data_.textfont);
    if (data_.textsize > 0) f.setPixelSize(data_.textsize);
    return f;
}

// Like the setters below, this changes data_ and then asks for a repaint. update() only schedules
// one, so many calls in a row end in a single pass.
void listboxcanvasClass::redimcell(int rowUpperBound, int columnUpperBound) {
    data_.redimcell(rowUpperBound, columnUpperBound);
    update();
}

void listboxcanvasClass::setrows(std::shared_ptr<const RowStore> rows, const std::vector<int>& fieldOfColumn) {
    data_.setrows(std::move(rows), fieldOfColumn);
    update();
}

void listboxcanvasClass::setcell(int row, int column, const QString& text) {
    data_.setcell(row, column, text);
    update();
}

void listboxcanvasClass::setcellvalue(int row, int column, std::optional<QByteArray> bytes) {
    data_.setcellvalue(row, column, std::move(bytes));
    update();
}

void listboxcanvasClass::copycell(int fromRow, int fromColumn, int toRow, int toColumn) {
    data_.copycell(fromRow, fromColumn, toRow, toColumn);
    update();
}

void listboxcanvasClass::setsummaryrow(int row, bool summary) {
    data_.setsummaryrow(row, summary);
    update();
}

void listboxcanvasClass::deleteallrows() {
    data_.deleteallrows();
    update();
}

void listboxcanvasClass::addrow(const QString& text) {
    data_.addrow(text);
    update();
}

void listboxcanvasClass::insertrow(int index, const QString& text) {
    data_.insertrow(index, text);
    update();
}

void listboxcanvasClass::removerow(int index) {
    data_.removerow(index);
    update();
}

// With -1 the pass paints neither headings nor cells, just the background and the frame.
void listboxcanvasClass::setlastindex(qint32 row) {
    data_.lastindex = row;
    update();
}

void listboxcanvasClass::setlistindex(qint32 row) {
    data_.listindex = row;
    update();
}

// Together with the edit column this is the fixed corner of the dragged block that paintcells
// tints.
void listboxcanvasClass::seteditrow(qint32 row) {
    data_.editrow = row;
    update();
}

void listboxcanvasClass::seteditcolumn(qint32 column) {
    data_.editcolumn = column;
    update();
}

void listboxcanvasClass::setwindowparts(QScrollBar* rows, QScrollBar* columns, std::function<bool()> windowinactive) {
    // Held as QPointer, so a scroll bar that is destroyed reads as null here and scrollbar()
    // throws instead of following a dead pointer.
    rowsbar_ = rows;
    columnsbar_ = columns;
    windowinactive_ = std::move(windowinactive);
    update();
}

bool listboxcanvasClass::windowinactive() const {
    if (!windowinactive_) throw NilObjectException("no parent window");
    return windowinactive_();
}

QScrollBar* listboxcanvasClass::scrollbar(const QPointer<QScrollBar>& bar) const {
    if (!bar) throw NilObjectException("no scroll bar");
    return bar.data();
}

// ---- Painting ---------------------------------------------------------------------------------

void listboxcanvasClass::paintEvent(QPaintEvent*) {
    QPainter g(this);
    Event_Paint(g);
}

void listboxcanvasClass::Event_Paint(QPainter& g) { candraw(g); }

// Errors are caught here because an exception must not travel through Qt's event handling. What
// was painted before the error stays on the target.
void listboxcanvasClass::candraw(QPainter& g) {
    QString failure;
    auto run = [&](QPainter& target, const QImage* gridImage) {
        try {
            paintpass(target, gridImage);
        } catch (const RuntimeError& error) {
            failure = QStringLiteral("paintcontentlistbox ") + error.kindText();
        } catch (const std::exception&) {
            failure = QStringLiteral("-");  // ends the pass without a message
        }
    };
    if (data_.reorderingacol) {
        // While a column is dragged the pass paints into a picture of the grid first, so the
        // dragged column's overlay can let the grid beneath show through.
        QImage buffer(g.device()->width(), g.device()->height(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels until it is filled.
        buffer.fill(kWhite);
        {
            // The inner block ends this painter before the finished buffer is drawn.
            QPainter bp(&buffer);
            run(bp, &buffer);
        }
        g.drawImage(0, 0, buffer);
    } else {
        run(g, nullptr);
    }
    // Only a clean pass forgets the last message. The "-" of an unnamed failure leaves it
    // remembered, so the same message is not shown again after one.
    if (failure.isEmpty()) reportedPaintError_.clear();
    else if (failure != QLatin1String("-")) reportpainterror(failure);
}

// The message is remembered before the box opens, because repaints while it is open come through
// here too. The timer is tied to this object, so nothing is shown if the grid is destroyed first.
void listboxcanvasClass::reportpainterror(const QString& message) {
    // The same fault comes back with every repaint; it is shown once until a pass succeeds.
    if (message == reportedPaintError_) return;
    reportedPaintError_ = message;
    // Not from inside the paint event: a modal box there would paint over itself.
    QTimer::singleShot(0, this, [this, message] { MsgBox(message, window()); });
}

// gridImage is null except while a column is dragged. Then it is the very picture g paints on, so
// it can be read back for the overlay once the columns are done.
void listboxcanvasClass::paintpass(QPainter& g, const QImage* gridImage) {
    Pass pass(g);
    pass.gw = g.device()->width();
    pass.gh = g.device()->height();
    pass.font = gridfont();

    // The widget is marked opaque, so Qt does not clear it beforehand; this fill removes what the
    // last pass left.
    g.fillRect(QRect(0, 0, pass.gw, pass.gh), kWhite);
    const QImage* strip = headerbackground();
    if (!strip) throw NilObjectException("no headerbackground");
    g.drawImage(QRect(0, 0, pass.gw, strip->height()), *strip, strip->rect());

    if (!data_.column.empty()) {
        pass.lefts = data_.columnlayout(width());
        if (data_.lastindex != -1) {
            pass.span = data_.visiblerowspan(height());
            const int last = data_.lastpaintedcolumn(width());
            if (data_.reorderingacol) {
                // A width or height of 0 would give a null image, on which no painter can work.
                const int w = std::max(1, columnrecord(data_.reordercolumn).widthactual);
                pass.moved = QImage(w, std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
                pass.moved.fill(kWhite);
                pass.underlay = QImage(pass.moved.size(), QImage::Format_ARGB32_Premultiplied);
                // The part copied from the grid may reach past its edge, so the picture needs
                // defined pixels of its own.
                pass.underlay.fill(kWhite);
                pass.mp = std::make_unique<QPainter>(&pass.moved);
                pass.mp->setFont(pass.font);
                g.drawImage(QRect(1, 0, pass.gw - 2, strip->height()), *strip, strip->rect());
            }
            for (int c = data_.scrollpositionX; c <= last; ++c) {
                if (!data_.shown(c)) continue;
                // lefts is read by painted columns. With scrollpositionX 2 and column 3 hidden,
                // column 4 is the second one painted and takes lefts[1].
                if (pass.count < 0 || size_t(pass.count) >= pass.lefts.size())
                    throw OutOfBoundsException("column left list");
                const int colx = data_.columnx(c, pass.lefts[size_t(pass.count)]);
                // The dragged column goes into pass.moved, both heading and cells, so its own
                // place in the grid gets no text.
                if (data_.reorderingacol && c == data_.reordercolumn) paintmovedheading(pass, c);
                else paintheading(pass, c, colx);
                paintcells(pass, c, colx);
                ++pass.count;
            }
            if (pass.mp) {
                // Painting on the picture must be over before it is blended.
                pass.mp->end();
                int x = 0;
                // Adds up the shown widths in front of the dragged column to find where it stood.
                // With 100 and 80 before it and a drag of 25 it is drawn at x 205. If it is hidden
                // or scrolled off to the left, no overlay appears.
                for (int c = data_.scrollpositionX; c < data_.columncount; ++c) {
                    if (!data_.shown(c)) continue;
                    if (c != data_.reordercolumn) {
                        x += columnrecord(c).widthactual;
                        continue;
                    }
                    const QRect place(x + data_.reordercoldelta, 0, pass.underlay.width(), pass.underlay.height());
                    if (gridImage) {
                        QPainter up(&pass.underlay);
                        // By now the other columns are painted, so the copy holds what lies
                        // beneath the dragged column at its present offset.
                        up.drawImage(pass.underlay.rect(), *gridImage, place);
                    }
                    // Seven parts of the dragged column to three of the grid. The frame is drawn
                    // after the mix so that it keeps its full colour.
                    QImage blended = BlendPicturesMBS(pass.moved, 0.7, pass.underlay, 0.3);
                    {
                        QPainter bp(&blended);
                        frame(bp, blended.width(), blended.height(), kDivider);
                    }
                    g.drawImage(place.topLeft(), blended);
                    break;
                }
            }
        }
    }
    // Comes last because row fills run to the grid's right edge and would cover it.
    frame(g, pass.gw, pass.gh, kDivider);
}

void listboxcanvasClass::paintheading(Pass& pass, int c, int colx) {
    QPainter& g = pass.g;
    const int w = columnrecord(c).widthactual;
    const int right = colx + w;
    g.setPen(QPen(kDivider, 1));
    // Ends at y 16, as the first row starts at y 17 in paintcells.
    g.drawLine(right, 0, right, 16);

    pass.inactive = windowinactive();
    const QColor ink = pass.inactive ? kInactiveInk : kHeadingInk;
    g.setPen(QPen(ink, 1));
    if (data_.lastsortcolumn == c) {
        // With 18-pixel rows m is 9. For a right edge of 200 the ascending marker then has its
        // corners at (191, 12), (194, 6) and (197, 12), and the descending one at (191, 7), (194,
        // 13) and (197, 7).
        const int m = wholepixels(data_.defaultrowheight / 2.0);
        // The seven-element point list of the sort marker: elements 1 to 6 hold its corners.
        int points[7] = {0};
        // Any direction other than "A" draws the descending marker.
        if (data_.lastsortdirection.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0) {
            const int up[6] = {right - 9, m + 3, right - 6, m - 3, right - 3, m + 3};
            std::copy(up, up + 6, points + 1);
        } else {
            const int down[6] = {right - 9, m - 2, right - 6, m + 4, right - 3, m - 2};
            std::copy(down, down + 6, points + 1);
        }
        const QPoint corners[3] = {{points[1], points[2]}, {points[3], points[4]}, {points[5], points[6]}};
        g.setBrush(ink);
        g.drawPolygon(corners, 3);
        g.setBrush(Qt::NoBrush);
    }
    // Has to come before measurer(g), which copies the painter's current font.
    g.setFont(pass.font);
    const TextWidth width = measurer(g);
    const QString text = headingcut(data_.heading(c), w, data_.elipsiswidth, width);
    const double tw = width(text);
    // Centres the text in the column: for a left edge of 100, a width of 80 and a text 30 wide,
    // the middle is 140 and the text starts at 125.
    const int x = wholepixels((right - w / 2.0) - tw / 2.0);
    // The baseline: 18-pixel rows and 11-pixel text give 9 + 6 - 1 = 14.
    const int y = wholepixels(data_.defaultrowheight / 2.0 + std::ceil(data_.textsize / 2.0) - 1);
    if (!text.isEmpty()) g.drawText(QPoint(x, y), text);
}

// Coordinates here are the picture's own, with 0 at the column's left edge, so colx plays no part.
// The font was set when the pass opened the painter.
void listboxcanvasClass::paintmovedheading(Pass& pass, int c) {
    QPainter& p = *pass.mp;
    const int w = columnrecord(c).widthactual;
    const QImage* strip = headerbackground();
    if (!strip) throw NilObjectException("no headerbackground");
    p.drawImage(QRect(1, 0, w, strip->height()), *strip, strip->rect());
    p.setPen(QPen(kHeadingInk, 1));
    const TextWidth width = measurer(p);
    const QString text = headingcut(data_.heading(c), w, data_.elipsiswidth, width);
    const double tw = width(text);
    const int x = wholepixels(pass.moved.width() / 2.0 - tw / 2.0);
    // The baseline does not depend on the row height: 11-pixel text gives 6 + 8 - 1 = 13.
    const int y = wholepixels(std::ceil(data_.textsize / 2.0) + 8 - 1);
    if (!text.isEmpty()) p.drawText(QPoint(x, y), text);
}

void listboxcanvasClass::paintcells(Pass& pass, int c, int colx) {
    const int rowh = data_.defaultrowheight;
    const int rowub = cellrowubound();
    const int colub = cellcolumnubound();
    const bool moving = data_.reorderingacol && c == data_.reordercolumn;
    // Runs from the first visible row over the span, whose end can lie past the last row; such
    // rows are skipped.
    for (int r = data_.scrollposition; r <= data_.scrollposition + pass.span; ++r) {
        if (r < 0 || r > rowub || c < 0 || c > colub) continue;
        // Rows start below the 17-pixel heading. With scrollposition 10 and 18-pixel rows, row 12
        // starts at 2 * 18 + 17 = 53.
        const int rowtop = rowh * (r - data_.scrollposition) + 17;
        // The selection list can be shorter than the cell matrix. A row without an entry gets no
        // fill and counts as not selected.
        const bool hasEntry = r <= data_.selected.ubound();
        const bool sel = hasEntry && data_.selected(r);
        // Goes by the row's number, not its place on screen, so the bars move with their rows when
        // scrolling.
        const bool even = r % 2 == 0;

        if (moving) {
            QPainter& p = *pass.mp;
            // Wider than the picture, which clips it. Odd rows that are not selected keep the
            // white the picture was filled with.
            const QRect band(1, rowtop + 1, pass.gw - 1, rowh - 1);
            if (hasEntry && (sel || even)) p.fillRect(band, sel ? kSelection : rgb(data_.greenbarcolor));
            if (hasEntry) p.setPen(QPen(sel ? kWhite : kBlack, 1));
            // A text far longer than any column is cut long before its thousandth character.
            const QString text = movedcelltext(showncell(r, c, 1000), columnrecord(c).widthactual, data_.elipsiswidth, measurer(p));
            p.drawText(QPoint(3, rowtop + 13), text);
            continue;
        }

        QPainter& g = pass.g;
        const int w = columnrecord(c).widthactual;
        const bool inBlock = data_.justdragged && Module1::isbetween(r, data_.editrow, data_.draggedtorow) &&
                             Module1::isbetween(c, data_.editcolumn, data_.draggedtocolumn);
        if (inBlock) {
            // The four edges are drawn per cell; a cell's bottom edge lies on the top edge of the
            // row below.
            g.fillRect(QRect(colx + 1, rowtop, w, rowh), kBlockFill);
            g.setPen(QPen(kBlockFrame, 1));
            g.drawLine(colx, rowtop, colx + w, rowtop);
            g.setPen(QPen(kBlockFrame, 1));
            g.drawLine(colx, rowtop, colx, rowtop + rowh);
            g.setPen(QPen(kBlockFrame, 1));
            g.drawLine(colx + w, rowtop, colx + w, rowtop + rowh);
            g.setPen(QPen(kBlockFrame, 1));
            g.drawLine(colx + 1, rowtop + rowh, colx + w, rowtop + rowh);
        } else if (hasEntry) {
            // Reaches to the grid's right edge, not just the column's, so the bar goes on past the
            // last column. That works only because columns are painted from left to right: each
            // later one covers its part again, and the reverse order would wipe out finished text.
            const QRect fill(colx + 1, rowtop + 1, pass.gw - (colx + 1), rowh - 1);
            if (sel) g.fillRect(fill, kSelection);
            else if (even) g.fillRect(fill.adjusted(0, 0, 0, 1), rgb(data_.greenbarcolor));
            else g.fillRect(fill, kWhite);
        }
        // The block's pale fill covers the selection there, so its text keeps the dark ink: white
        // on it could not be read.
        paintcelltext(pass, g, r, c, colx, rowtop, sel && !inBlock, hasEntry);
    }
}

// sel arrives as false for a cell in the dragged block even if its row is selected, so marker and
// ink both suit the pale fill.
void listboxcanvasClass::paintcelltext(Pass& pass, QPainter& g, int r, int c, int colx, int rowtop, bool sel, bool hasEntry) {
    const ColumnClass& record = columnrecord(c);
    const int w = record.widthactual;
    const int rowh = data_.defaultrowheight;
    if (record.type.compare(QLatin1String("enum"), Qt::CaseInsensitive) == 0) {
        const QImage* marker = sel ? minipopupswhite() : minipopups();
        if (!marker) throw NilObjectException("no enum marker");
        // The marker starts 9 pixels in from the column's right edge and is centred on the row's
        // height.
        g.drawImage(QPoint(colx + w - 9, wholepixels(rowtop + rowh / 2.0 - marker->height() / 2.0)), *marker);
    }
    if (hasEntry) g.setPen(QPen(sel ? kWhite : (pass.inactive ? kInactiveInk : kBlack), 1));
    const int baseline = wholepixels(rowtop + rowh / 2.0 + data_.textsize / 2.0);
    const TextWidth width = measurer(g);
    if (record.rjustified) {
        // Asks for the whole text, while the left-aligned branch asks for a limited number of
        // characters.
        const QString text = righttextcut(showncell(r, c), w, data_.elipsiswidth, width);
        const int tw = wholepixels(width(text));
        // Leaves 3 pixels at the right: for a left edge of 100, a width of 80 and a text 30 wide
        // it starts at 147.
        g.drawText(QPoint(colx + w - tw - 3, baseline), text);
    } else {
        // Asks for one character beyond the limit, so a text that exceeds the limit can still be
        // told from one that just fits it.
        const QString text = lefttextcut(showncell(r, c, kLeftTextLimit + 1), w, width);
        // Kept to one line within the column: the platform shortens what is still too wide.
        const QFontMetricsF metrics(g.font(), g.device());
        g.drawText(QPoint(colx + 4, baseline), metrics.elidedText(text, Qt::ElideRight, std::max(0, w - 5)));
    }
    // The row's fill runs on to the right, so this white line is what parts the columns. It is
    // drawn after the fill and the text, or they would cover it.
    if (hasEntry) g.fillRect(QRect(colx + w, rowtop + 1, 1, rowh), kWhite);
}

// The weights are scaled to add up to 1, so 7 and 3 mix like 0.7 and 0.3. The result has the first
// picture's size; a second one of another size is stretched to it.
QImage BlendPicturesMBS(const QImage& first, double firstWeight, const QImage& second, double secondWeight) {
    // This format keeps colour and alpha apart in 32-bit pixels, which the QRgb access below and
    // the separate mixing of each channel rely on.
    QImage a = first.convertToFormat(QImage::Format_ARGB32);
    QImage b = second.convertToFormat(QImage::Format_ARGB32);
    if (b.size() != a.size()) b = b.scaled(a.size());
    const double sum = firstWeight + secondWeight;
    // Keeps the division below from a zero sum; the first picture is returned unmixed.
    if (sum <= 0) return a;
    const double wa = firstWeight / sum, wb = secondWeight / sum;
    QImage out(a.size(), QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        QRgb* po = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // For example, 100 and 200 at weights 0.7 and 0.3 give 70 + 60 = 130.
            auto mix = [&](int ca, int cb) { return std::clamp(int(std::lround(ca * wa + cb * wb)), 0, 255); };
            po[x] = qRgba(mix(qRed(pa[x]), qRed(pb[x])), mix(qGreen(pa[x]), qGreen(pb[x])),
                          mix(qBlue(pa[x]), qBlue(pb[x])), mix(qAlpha(pa[x]), qAlpha(pb[x])));
        }
    }
    return out;
}

// ---- Wheel and metrics ------------------------------------------------------------------------

bool listboxcanvasClass::Event_MouseWheel(int, int, int deltaX, int deltaY) {
    // Moves by the full number of rows. QScrollBar holds values within its range, so 2 with a
    // delta of -3 stops at the minimum. A bar is looked up only if its direction turned, so a
    // missing one matters only then.
    if (deltaY != 0) {
        QScrollBar* bar = scrollbar(rowsbar_);
        if (deltaY > 0) {
            if (bar->value() < bar->maximum()) bar->setValue(bar->value() + deltaY);
        } else if (bar->value() > 0) {
            bar->setValue(bar->value() + deltaY);
        }
    }
    if (deltaX != 0) {
        QScrollBar* bar = scrollbar(columnsbar_);
        // Sideways only the sign counts: one column per call, however large the delta.
        if (deltaX > 0) {
            if (bar->value() < bar->maximum()) bar->setValue(bar->value() + 1);
        } else if (bar->value() > 0) {
            bar->setValue(bar->value() - 1);
        }
    }
    return false;
}

void listboxcanvasClass::wheelEvent(QWheelEvent* event) {
    // A wheel step is 120; finer wheels and touch pads add up to whole steps.
    wheelRemainder_ += event->angleDelta();
    // Integer division cuts towards zero, so the remainder keeps its sign. Three turns of 50 make
    // 150: one step, with 30 kept for the next event.
    const int stepsX = wheelRemainder_.x() / 120;
    const int stepsY = wheelRemainder_.y() / 120;
    wheelRemainder_ -= QPoint(stepsX * 120, stepsY * 120);
    const QPoint at = event->position().toPoint();
    // Turning the wheel towards the user goes to later rows, as the wheel's steps count them.
    bool handled = false;
    if (stepsX != 0 || stepsY != 0) handled = Event_MouseWheel(at.x(), at.y(), -stepsX, -stepsY);
    // An event that is not accepted goes on to the parent widget, even when the scroll bar has
    // moved.
    event->setAccepted(handled);
}

void listboxcanvasClass::measuretheelipsis() {
    // The headings, the right-aligned cells and the dragged column are cut with this width. No
    // repaint is asked for here.
    data_.elipsiswidth = wholepixels(QFontMetricsF(font(), this).horizontalAdvance(kEllipsis));
}

// ---- Edit cell --------------------------------------------------------------------------------

void listboxcanvasClass::editcell(int row, int column) {
    if (!activecell) throw NilObjectException("no edit cell");
    const listboxcanvasData::EditCellPlace place = data_.editcellplace(row, column);
    listboxcanvaseditcell* field = activecell;
    QPoint at(place.left, place.top);
    // The edit cell may be a child of another widget than the grid. The position is then taken to
    // window coordinates and from there into that parent's own, as move() works in the parent's.
    if (field->parentWidget() && field->parentWidget() != this)
        at = field->parentWidget()->mapFrom(window(), mapTo(window(), at));
    field->move(at);
    field->show();
    // Set before takefocus(), so that events the cell raises from then on can name this row and
    // column.
    field->parentcolumn = column;
    field->parentrow = row;
    const QString text = cell(row, column);
    field->filltext(text);
    field->setSelection(0, int(text.size()));
    field->resize(place.width, place.height);
    field->takefocus();
    field->update();
}

// The edit cell reports through this and the three methods below, which add the grid itself so
// that one handler can serve several grids. Without a handler the answer is false.
bool listboxcanvasClass::passalongcellkeydownfromeditcell(int row, int column, const QString& key) {
    return CellKeyDown ? CellKeyDown(this, row, column, key) : false;
}

void listboxcanvasClass::passalongtextchangefromeditcell(int row, int column) {
    if (CellTextChange) CellTextChange(this, row, column);
}

void listboxcanvasClass::passalongCellGotFocus(int row, int column) {
    if (CellGotFocus) CellGotFocus(this, row, column);
}

void listboxcanvasClass::passalonglostfocus(int row, int column) {
    if (CellLostFocus) CellLostFocus(this, row, column);
}

// ---- The canvas's own events, for the owner ----------------------------------------------------

void listboxcanvasClass::Event_Open() {
    if (opened_) return;
    // Set before the handler runs, so a handler that hides and shows the grid again does not raise
    // Open twice.
    opened_ = true;
    if (Open) Open();
}

void listboxcanvasClass::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Event_Open();
}

void listboxcanvasClass::mousePressEvent(QMouseEvent* event) {
    // Noted before MouseDown runs, so the handler can already ask IsContextualClick().
    contextualClick_ = event->button() == Qt::RightButton;
    const QPoint at = event->position().toPoint();
    tracking_ = MouseDown ? MouseDown(at.x(), at.y()) : false;
}

void listboxcanvasClass::mouseDoubleClickEvent(QMouseEvent* event) {
    // The owner tells a double click from two presses by itself.
    mousePressEvent(event);
}

void listboxcanvasClass::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A drag after an unclaimed press raises nothing at all; MouseMove is for moves with no button
    // held.
    if (event->buttons() != Qt::NoButton) {
        if (tracking_ && MouseDrag) MouseDrag(at.x(), at.y());
    } else if (MouseMove) {
        MouseMove(at.x(), at.y());
    }
}

void listboxcanvasClass::mouseReleaseEvent(QMouseEvent* event) {
    if (!tracking_) return;
    // Cleared before MouseUp, so moves that arrive while the handler runs no longer count as a
    // drag.
    tracking_ = false;
    const QPoint at = event->position().toPoint();
    if (MouseUp) MouseUp(at.x(), at.y());
}

void listboxcanvasClass::enterEvent(QEnterEvent*) {
    if (MouseEnter) MouseEnter();
}

void listboxcanvasClass::leaveEvent(QEvent*) {
    if (MouseExit) MouseExit();
}

void listboxcanvasClass::keyPressEvent(QKeyEvent* event) {
    const QString key = listboxcanvaseditcell::keytext(event);
    if (!key.isEmpty() && KeyDown && KeyDown(key)) {
        event->accept();
        return;
    }
    // Keys without text and keys the owner does not consume get Qt's usual treatment, which passes
    // them to the parent.
    QWidget::keyPressEvent(event);
}

void listboxcanvasClass::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Coming back to the window restores the focus the grid already had, so the owner is not told.
    if (event->reason() == Qt::ActiveWindowFocusReason) return;
    if (GotFocus) GotFocus();
}

void listboxcanvasClass::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Switching windows or opening a menu takes the keyboard away for a while but leaves the grid
    // the window's focus widget, so LostFocus is not raised.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    if (LostFocus) LostFocus();
}

} // namespace varo
