/*
 * Draws the window's simple controls with QPainter and keeps rows, hidden cells, tags and bold
 * cells on top of a QTableWidget. Mouse input on a canvas or the arrows passes through a small
 * piece of press state, which decides whether a later move or release reaches the owner's handler.
 * Appearance follows state: a handler or timer changes a member, asks for a repaint, and the paint
 * code reads the member back. The list box stores everything in its table items, and a delegate
 * passes each cell to the list's own painting. The popup helpers work as a pair: one fills a box
 * in bulk, the other inserts a single name and relies on the layout the first one made, with a
 * fixed entry at index 0.
 */
#include "controls/ui/framecontrols.h"

#include "controls/popuplistlogic.h"
#include "platform/errors.h"
#include "platform/ui/interfacelook.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTimer>

#include <cmath>

namespace varo {

namespace {
// Cells past the column count ride on the row's first item, so they move with the row.
constexpr int kHiddenCellsRole = Qt::UserRole + 1;
// The tag has a role of its own, so it is kept apart from the cell's text and from the hidden
// cells on the same item.
constexpr int kTagRole = Qt::UserRole + 2;
} // namespace

namespace {

// The application's style, except that a popup menu of a great many entries drops down as a
// list of a screenful of rows: as a menu over the control the style would measure every entry's
// text before it opens (the better part of a second for 50,000 names) and show them all at once.
class LongListStyle : public QProxyStyle {
public:
    // Built from the style's name, so the proxy gets a base style of its own. Handing it the
    // application's style object would make the proxy its owner, and destroying one box would
    // destroy the style of the whole program.
    LongListStyle() : QProxyStyle(QApplication::style()->name()) {}
    static constexpr int kLong = 1000;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override {
        // The count includes the fixed first entry: a box of 1000 entries still opens as a menu,
        // one of 1001 as a list.
        if (hint == SH_ComboBox_Popup)
            if (auto* box = qobject_cast<const QComboBox*>(widget); box && box->count() > kLong) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

} // namespace

// The new model is a child of the box, and QComboBox deletes a model it is parent to when another
// is set, so repeated refills do not pile up. Setting a model also makes its first entry the
// current one, so a caller that wants another choice must set it afterwards.
void listNames(QComboBox* box, const QString& first, const QStringList& names) {
    if (names.isEmpty()) {
        box->clear();
        return;
    }
    // The property marks a box already prepared, so refills do not stack up further styles.
    // QWidget::setStyle takes no ownership, hence the style is made a child of the box.
    if (!box->property("varoLongList").toBool()) {
        box->setProperty("varoLongList", true);
        auto* style = new LongListStyle;
        style->setParent(box);
        box->setStyle(style);
        // The control has its place and size; measuring every entry for a size it never takes
        // would cost as much as the popup's measuring.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Every row of the popup's list is one line of the same font: the list need not measure
        // each of them to lay them out.
        if (auto* view = qobject_cast<QListView*>(box->view())) view->setUniformItemSizes(true);
    }
    QStringList items;
    items.reserve(names.size() + 1);
    items << first;
    items += names;
    // One model made from the list at once, rather than an item object for every name; the
    // popup's own model goes with it.
    box->setModel(new QStringListModel(items, box));
}

// Scans until the first name that compares greater. Equal names are stepped over, so a duplicate
// lands after its twin, and capitals sort before small letters: "beta" among "Zeta", "alpha",
// "gamma" gives 2. The list must already be in this order, or the scan stops too early.
qsizetype namePlace(const QStringList& names, const QString& name) {
    qsizetype at = 0;
    while (at < names.size() && QString::compare(names.at(at), name, Qt::CaseSensitive) <= 0) ++at;
    return at;
}

void addName(QComboBox* box, const QString& first, const QString& name) {
    const QSignalBlocker quiet(box);
    if (box->count() == 0) {
        listNames(box, first, {name});
        // Filling the box selected its first entry; this takes the choice away again.
        box->setCurrentIndex(-1);
        return;
    }
    QStringList names;
    for (int i = 1; i < box->count(); ++i) names << box->itemText(i);
    // Read before the insertion, which may itself move the current index. With first, a, c and c
    // chosen (2), adding b gives place 1 and index 2, so the choice becomes 3. With nothing
    // chosen, -1 is below every possible place and stays -1.
    const int chosen = box->currentIndex();
    // The names were collected from index 1 on, so the place among them is one less than the index
    // in the box.
    const int at = int(namePlace(names, name)) + 1;
    box->insertItem(at, name);
    // An item put ahead of the chosen one moves it down a place, still chosen.
    box->setCurrentIndex(chosen >= at ? chosen + 1 : chosen);
}

// ---- Canvas ------------------------------------------------------------------------------------

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // The backdrop may not cover the whole widget, so Qt must go on preparing the background
    // before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// Keeps its own QImage, so the caller's pointer is not needed after the call.
void Canvas::setBackdrop(const QImage* picture) {
    Backdrop = picture ? *picture : QImage();
    update();
}

void Canvas::Event_Open() {
    if (opened_) return;
    // Set before the handler runs, so a handler that shows or opens the canvas again does not
    // raise Open twice.
    opened_ = true;
    if (Open) Open();
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter g(this);
    if (!Backdrop.isNull()) g.drawImage(0, 0, Backdrop);
    if (Paint) Paint(g);
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Without a handler, or when it answers false, the moves and the release of this press are
    // dropped. The press is accepted either way, so it does not go on to the parent widget.
    tracking_ = MouseDown ? MouseDown(at.x(), at.y()) : false;
    event->accept();
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    if (!tracking_) return;
    const QPoint at = event->position().toPoint();
    if (MouseDrag) MouseDrag(at.x(), at.y());
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!tracking_) return;
    // Cleared before the handler is called, so moves that arrive while it runs an event loop of
    // its own are not taken for drags.
    tracking_ = false;
    const QPoint at = event->position().toPoint();
    if (MouseUp) MouseUp(at.x(), at.y());
}

void Canvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Event_Open();
}

// ---- Rectangle ---------------------------------------------------------------------------------

Rectangle::Rectangle(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void Rectangle::paintEvent(QPaintEvent*) {
    QPainter g(this);
    // A pen is centred on its path, so the outline is moved in by half its width to stay inside
    // the widget. With a border of 1 in a widget 10 wide, the path runs from 0.5 to 9.5 and the
    // stroke covers 0 to 10.
    const QRectF box = QRectF(rect()).adjusted(BorderWidth / 2.0, BorderWidth / 2.0, -BorderWidth / 2.0, -BorderWidth / 2.0);
    if (OvalWidth > 0 || OvalHeight > 0) g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(FillColor);
    if (BorderWidth > 0) g.setPen(QPen(BorderColor, BorderWidth));
    else g.setPen(Qt::NoPen);
    const QRectF shape = BorderWidth > 0 ? box : QRectF(rect());
    // The oval sizes are full diameters while Qt takes radii: an oval of 16 gives corners of
    // radius 8.
    if (OvalWidth > 0 || OvalHeight > 0) g.drawRoundedRect(shape, OvalWidth / 2.0, OvalHeight / 2.0);
    else g.drawRect(shape);
}

RoundRectangle::RoundRectangle(QWidget* parent) : Rectangle(parent) {
    OvalWidth = 16;
    OvalHeight = 16;
}

// ---- ProgressWheel -----------------------------------------------------------------------------

ProgressWheel::ProgressWheel(QWidget* parent) : QWidget(parent), spin_(new QTimer(this)) {
    setFocusPolicy(Qt::NoFocus);
    // Twelve steps of 80 ms make one turn in just under a second. The timer starts only when the
    // wheel is shown and stops when it is hidden.
    spin_->setInterval(80);
    connect(spin_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % 12;
        update();
    });
}

void ProgressWheel::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double outer = std::min(width(), height()) / 2.0 - 1;
    const double inner = outer * 0.45;
    for (int i = 0; i < 12; ++i) {
        // Counts how many steps ago spoke i was the leading one; adding 12 keeps the remainder
        // from going negative. At step 2, spoke 2 has age 0 and is opaque, spoke 1 has age 1
        // (alpha 12/13), and spoke 3 has age 11 (alpha 2/13), which gives the fading tail.
        const int age = (step_ - i + 12) % 12;
        QColor c(0x40, 0x40, 0x40);
        c.setAlphaF(1.0 - age / 13.0);
        g.setPen(QPen(c, std::max(2.0, outer / 5), Qt::SolidLine, Qt::RoundCap));
        const double a = i * M_PI / 6;
        g.drawLine(centre + QPointF(std::cos(a) * inner, std::sin(a) * inner),
                   centre + QPointF(std::cos(a) * outer, std::sin(a) * outer));
    }
}

void ProgressWheel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    spin_->start();
}

void ProgressWheel::hideEvent(QHideEvent* event) {
    spin_->stop();
    QWidget::hideEvent(event);
}

// ---- UpDownArrows ------------------------------------------------------------------------------

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void UpDownArrows::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    // Integer division gives the odd pixel to the lower button: a height of 15 is split into 7 and
    // 8.
    const int half = h / 2;
    g.setPen(QColor(0x8A, 0x8A, 0x8A));
    g.setBrush(pressed_ == 1 ? QColor(0xB8, 0xB8, 0xB8) : QColor(0xF4, 0xF4, 0xF4));
    g.drawRoundedRect(QRectF(0.5, 0.5, w - 1, half - 0.5), 3, 3);
    g.setBrush(pressed_ == -1 ? QColor(0xB8, 0xB8, 0xB8) : QColor(0xF4, 0xF4, 0xF4));
    g.drawRoundedRect(QRectF(0.5, half, w - 1, h - half - 0.5), 3, 3);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x30, 0x30, 0x30));
    const double cx = w / 2.0;
    const double s = std::max(2.0, w / 4.0);
    g.drawPolygon(QPolygonF({QPointF(cx - s, half / 2.0 + s / 2), QPointF(cx + s, half / 2.0 + s / 2), QPointF(cx, half / 2.0 - s / 2)}));
    const double mid = half + (h - half) / 2.0;
    g.drawPolygon(QPolygonF({QPointF(cx - s, mid - s / 2), QPointF(cx + s, mid - s / 2), QPointF(cx, mid + s / 2)}));
}

void UpDownArrows::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->position().y() < height() / 2.0 ? 1 : -1;
    update();
}

void UpDownArrows::mouseReleaseEvent(QMouseEvent* event) {
    // The half pressed decides the event, not the half under the pointer at release; letting go
    // outside the widget cancels it. The state is reset first, so the arrow is already up when the
    // handler runs.
    const int was = pressed_;
    pressed_ = 0;
    update();
    if (!rect().contains(event->position().toPoint())) return;
    if (was == 1 && Up) Up();
    else if (was == -1 && Down) Down();
}

// ---- Line --------------------------------------------------------------------------------------

Line::Line(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Clicks pass through the line to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Unlike a canvas, a line does not open itself when shown: Open is raised only if someone calls
// this.
void Line::Event_Open() {
    if (opened_) return;
    opened_ = true;
    if (Open) Open();
}

void Line::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setPen(QPen(LineColor, LineWidth));
    g.drawLine(0, 0, width(), 0);
}

// ---- Listbox -----------------------------------------------------------------------------------

class ListboxDelegate : public QStyledItemDelegate {
public:
    explicit ListboxDelegate(Listbox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The item's text, alignment and font go to the list's painting, its background and
        // selection to the backdrop.
        QStyleOptionViewItem backdrop = option;
        initStyleOption(&backdrop, index);
        const QString text = backdrop.text;
        // The text was taken out just before; left in, it would reach the list's painting a second
        // time as part of the backdrop option.
        backdrop.text.clear();
        list_->paintCell(painter, backdrop, index.row(), index.column(), text, backdrop.displayAlignment, backdrop.font,
                         list_->Selected(index.row()));
    }

private:
    Listbox* list_;
};

Listbox::Listbox(QWidget* parent) : ListboxBase(parent) {
    setItemDelegate(new ListboxDelegate(this));
    setUpList();
}

void Listbox::setColumnCount(int count) {
    // The base function is not virtual, so a call through a QTableWidget pointer would change the
    // count without applying the widths again.
    QTableWidget::setColumnCount(count);
    applyColumnWidths();
}

// Cells start without an item, so writers come here to have one made; the table then owns it. The
// callers check the range where they need to.
QTableWidgetItem* Listbox::itemAt(int row, int column) {
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, column, it);
    }
    return it;
}

void Listbox::AddRow(const QStringList& cells) { InsertRow(rowCount(), cells); }

void Listbox::InsertRow(int row, const QStringList& cells) {
    // A row equal to the count is allowed and appends. Fewer cells than columns leave the rest
    // empty; surplus ones are kept hidden.
    if (row < 0 || row > rowCount()) throw OutOfBoundsException("row out of range");
    insertRow(row);
    for (int c = 0; c < cells.size(); ++c) setCell(row, c, cells.at(c));
}

void Listbox::RemoveRow(int row) {
    if (row < 0 || row >= rowCount()) throw OutOfBoundsException("row out of range");
    removeRow(row);
}

void Listbox::DeleteAllRows() {
    // Removes the cells' items but leaves the headings.
    clearContents();
    setRowCount(0);
}

void Listbox::setHeading(const QStringList& headings) {
    for (int c = 0; c < columnCount(); ++c) {
        auto* h = horizontalHeaderItem(c);
        if (!h) {
            h = new QTableWidgetItem;
            setHorizontalHeaderItem(c, h);
        }
        // Columns beyond the given list get an empty heading, and surplus headings are ignored.
        h->setText(headings.value(c));
    }
}

QStringList Listbox::Heading() const {
    QStringList h;
    for (int c = 0; c < columnCount(); ++c) h << (horizontalHeaderItem(c) ? horizontalHeaderItem(c)->text() : QString());
    return h;
}

QString Listbox::Cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0) return {};
    if (column < columnCount()) {
        const QTableWidgetItem* it = item(row, column);
        return it ? it->text() : QString();
    }
    const QTableWidgetItem* first = columnCount() > 0 ? item(row, 0) : nullptr;
    // Hidden cells are numbered from the current column count: with 3 columns, cell 4 is hidden
    // entry 1. Changing the count afterwards shifts what each hidden number means, so set the
    // columns before filling rows.
    return first ? first->data(kHiddenCellsRole).toStringList().value(column - columnCount()) : QString();
}

void Listbox::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0) throw OutOfBoundsException("cell out of range");
    if (column < columnCount()) {
        itemAt(row, column)->setText(text);
        return;
    }
    if (columnCount() == 0) throw OutOfBoundsException("cell out of range");
    QTableWidgetItem* first = itemAt(row, 0);
    QStringList hidden = first->data(kHiddenCellsRole).toStringList();
    // Gaps are padded with empty texts. With 3 columns and nothing hidden yet, writing cell 4
    // gives index 1 and stores an empty text followed by the new one.
    const int at = column - columnCount();
    while (hidden.size() <= at) hidden << QString();
    hidden[at] = text;
    // The list read from the item is a copy, so it must be stored back for the change to last.
    first->setData(kHiddenCellsRole, hidden);
}

QString Listbox::CellTag(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->data(kTagRole).toString() : QString();
}

void Listbox::setCellTag(int row, int column, const QString& tag) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) throw OutOfBoundsException("cell out of range");
    itemAt(row, column)->setData(kTagRole, tag);
}

bool Listbox::CellBold(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it && it->font().bold();
}

void Listbox::setCellBold(int row, int column, bool bold) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) throw OutOfBoundsException("cell out of range");
    QTableWidgetItem* it = itemAt(row, column);
    // Starts from the list's font rather than the item's, so the cell keeps the list's family and
    // size and differs only in weight.
    QFont f = font();
    f.setBold(bold);
    it->setFont(f);
}

void Listbox::setColumnAlignment(int column, Qt::Alignment alignment) {
    // Alignment is stored on each existing item, so rows added later do not get it; call this
    // after filling the list.
    for (int r = 0; r < rowCount(); ++r) itemAt(r, column)->setTextAlignment(alignment | Qt::AlignVCenter);
}

void Listbox::setTextSize(int pixels) {
    // Must come first, as the heading font below is derived from the size it sets.
    ListboxBase::setTextSize(pixels);
    const QFont f = font();
    // The headings are a pixel smaller than the rows, as a list's headings are on the desktop the
    // layouts were drawn for, so that they fit their columns. A heading row whose sections were
    // made before the font was set keeps the font it had then, so it is given its font itself.
    horizontalHeader()->setFont(listHeadingFont(f));
}

} // namespace varo
