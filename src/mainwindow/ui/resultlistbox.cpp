/*
 * Shows a table of text that comes either from a shared row store or from cells typed in by code.
 * The model keeps the cells in a CellMatrix and turns them into text when asked, the delegate
 * paints them, and the list changes the model's fields directly between its begin and end calls.
 * Handlers such as CellTextPaint, CellClick and Change are optional and tested before each call.
 * The matrix may be wider than the columns shown, so the column count and the matrix width are
 * checked separately.
 */
#include "mainwindow/ui/resultlistbox.h"

#include "controls/popuplistlogic.h"
#include "platform/errors.h"
#include "platform/mysqlserver.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace varo {

// ---- Model ---------------------------------------------------------------------------------------

ResultListModel::ResultListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ResultListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cells_.rowcount(); }

// The number of columns shown, which may be less than the matrix holds; a valid parent gives 0
// because cells have no children.
int ResultListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

// Does no range check of its own: data() and Cell() test row and column first. Server bytes go
// through shown_ when one is set, with the null flag, so that the handler decides how NULL looks;
// otherwise they are read as UTF-8 and NULL gives an empty string.
QString ResultListModel::text(int row, int column) const {
    const CellMatrix::Cell v = cells_.cell(row, column);
    switch (v.kind) {
    case CellMatrix::Kind::Typed: return v.text.toString();
    case CellMatrix::Kind::Server:
        if (shown_) return shown_(v.bytes, v.isnull, column);
        return v.isnull ? QString() : QString::fromUtf8(v.bytes);
    case CellMatrix::Kind::Empty: break;
    }
    return QString();
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    // The matrix is tested as well as the index, as it can be narrower than columns_ when rows and
    // columns are set up separately.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= cells_.rowcount() || index.column() >= cells_.columncount())
        return {};
    return text(index.row(), index.column());
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return headings_.value(section);
}

Qt::ItemFlags ResultListModel::flags(const QModelIndex& index) const {
    // Read-only: nothing in the list is edited in place.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---- Painting ------------------------------------------------------------------------------------

namespace {

// Paints a cell in two steps, background and then text, and lets the list's handlers take over
// either one by answering true.
class ResultListDelegate : public QStyledItemDelegate {
public:
    explicit ResultListDelegate(ResultListbox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row();
        const int column = index.column();
        painter->save();
        painter->setClipRect(option.rect);
        bool noBackground = false;
        if (list_->CellBackgroundPaint) {
            // The inner save and restore keep the handler's pen, brush and shift of origin from
            // reaching the steps below.
            painter->save();
            painter->translate(option.rect.topLeft());
            noBackground = list_->CellBackgroundPaint(*painter, row, column);
            painter->restore();
        }
        if (!noBackground) {
            // The selection's highlight only: the text comes below, through the handler.
            QStyleOptionViewItem o = option;
            o.text.clear();
            o.features &= ~QStyleOptionViewItem::HasDisplay;
            const QWidget* w = o.widget;
            (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
        }
        // The text handler sets the pen (and may draw the text itself); the list draws the text in
        // that pen unless it answers true.
        painter->translate(option.rect.topLeft());
        painter->setFont(list_->font());
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(selected ? list_->palette().color(QPalette::HighlightedText) : QColor(Qt::black));
        // The 3 and 0 passed here are where the list's own text box starts, so a handler that
        // draws the text can line up with it. A cell 100 wide leaves a box of 94, from 3 to 97.
        const bool noText = list_->CellTextPaint && list_->CellTextPaint(*painter, row, column, 3, 0);
        if (!noText) {
            const QRect box(3, 0, option.rect.width() - 6, option.rect.height());
            const QString shown = painter->fontMetrics().elidedText(list_->Cell(row, column), Qt::ElideRight, box.width());
            painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
        painter->restore();
    }

private:
    ResultListbox* list_;
};

} // namespace

// ---- List ----------------------------------------------------------------------------------------

ResultListbox::ResultListbox(QWidget* parent) : QTableView(parent), model_(new ResultListModel(this)) {
    setModel(model_);
    setItemDelegate(new ResultListDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // Without this, the style's own minimum could keep rows taller than the height asked for.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    horizontalHeader()->setFixedHeight(16);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->hide();
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Must come after setModel, which gives the view a new selection model; connections made to an
    // earlier one would be lost.
    connectSelection();
}

// The handlers are looked up when a signal comes, so they may be set or replaced at any time. The
// cell left hears of the move before the cell entered. A model reset drops the selection without
// these signals, so replacing the rows does not run Change.
void ResultListbox::connectSelection() {
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (Change) Change();
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now, const QModelIndex& was) {
        if (was.isValid() && CellLostFocus) CellLostFocus(was.row(), was.column());
        if (now.isValid() && CellGotFocus) CellGotFocus(now.row(), now.column());
    });
}

void ResultListbox::setColumnCount(int count) {
    count = std::max(count, 0);
    // Counts up whenever the columns or the whole contents are replaced, but not for AddRow or
    // setCell.
    ++generation_;
    model_->beginResetModel();
    model_->columns_ = count;
    // redim takes the last indexes, not counts: three columns pass 2, and none pass -1.
    model_->cells_.redim(model_->cells_.rowubound(), count - 1);
    while (model_->headings_.size() > count) model_->headings_.removeLast();
    while (model_->headings_.size() < count) model_->headings_.append(QString());
    model_->endResetModel();
    applyColumnWidths();
}

void ResultListbox::setRows(std::shared_ptr<const RowStore> rows, ShownText shown) {
    ++generation_;
    model_->beginResetModel();
    // Read before the move below, which leaves rows empty. A null store counts as no fields.
    const int fields = rows ? rows->fieldCount() : 0;
    // The wider of the two wins: with 3 columns shown and 5 fields the last index is 4, so Cell
    // can still read the two fields that no column shows.
    model_->cells_.adopt(std::move(rows), std::max(model_->columns_, fields) - 1);
    // Changed inside the reset, so the view never shows the new rows through the old conversion.
    model_->shown_ = std::move(shown);
    model_->endResetModel();
    applyColumnWidths();
}

void ResultListbox::AddRow(const QStringList& cells) {
    CellMatrix& m = model_->cells_;
    const int row = m.rowcount();
    model_->beginInsertRows({}, row, row);
    // Adds the row and widens the matrix if needed, never narrowing it: with 2 columns and 4 cells
    // the last column index becomes at least 3. The extra cells are stored but not shown.
    m.redim(row, std::max({m.columnubound(), int(cells.size()) - 1, model_->columns_ - 1}));
    for (int c = 0; c < cells.size(); ++c)
        if (!cells.at(c).isEmpty()) m.setTyped(row, c, cells.at(c));
    model_->endInsertRows();
}

void ResultListbox::DeleteAllRows() {
    ++generation_;
    model_->beginResetModel();
    model_->cells_.redim(-1, std::max(model_->columns_ - 1, -1));
    model_->shown_ = nullptr;
    model_->endResetModel();
    applyColumnWidths();
}

void ResultListbox::setInitialValue(const QString& value) {
    QString text = value;
    // The pair goes first; otherwise its line feed would become a second carriage return and add a
    // blank row.
    text.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(u'\n', u'\r');
    const QStringList rows = text.split(u'\r');
    // With a heading on, the first line names the columns and the rows stay as they are. Without
    // one, each line becomes a row and its tabs divide the cells; an empty value still gives one
    // blank row.
    if (HasHeading()) {
        setHeading(rows.value(0).split(u'\t'));
        return;
    }
    DeleteAllRows();
    for (const QString& r : rows) AddRow(r.split(u'\t'));
}

void ResultListbox::setHasHeading(bool on) { horizontalHeader()->setVisible(on); }

// Asks for the hidden flag because isVisible() would be false until the window itself is shown.
bool ResultListbox::HasHeading() const { return !horizontalHeader()->isHidden(); }

void ResultListbox::setHeading(const QStringList& headings) {
    // Missing headings become empty and surplus ones are ignored. setColumnCount keeps headings_
    // at columns_ entries, which makes the index valid.
    for (int c = 0; c < model_->columns_; ++c) model_->headings_[c] = headings.value(c);
    if (model_->columns_ > 0) emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columns_ - 1);
}

// Out of range gives an empty string, where setCell throws.
QString ResultListbox::Cell(int row, int column) const {
    const CellMatrix& m = model_->cells_;
    if (row < 0 || row >= m.rowcount() || column < 0 || column >= m.columncount()) return {};
    return model_->text(row, column);
}

void ResultListbox::setCell(int row, int column, const QString& text) {
    CellMatrix& m = model_->cells_;
    if (row < 0 || row >= m.rowcount() || column < 0) throw OutOfBoundsException("cell out of range");
    // A column past the matrix widens it, unless the list has no columns at all. With 3 columns,
    // writing to column 5 stores the text, but the view is not told, as it has no such cell to
    // repaint.
    if (column >= m.columncount()) {
        if (model_->columns_ == 0) throw OutOfBoundsException("cell out of range");
        m.redim(m.rowubound(), column);
    }
    m.setTyped(row, column, text);
    if (column < model_->columns_) {
        const QModelIndex i = model_->index(row, column);
        emit model_->dataChanged(i, i, {Qt::DisplayRole});
    }
}

void ResultListbox::setColumnWidths(const QString& widthList) {
    columnWidths_ = widthList;
    applyColumnWidths();
}

// The widths depend on the viewport's width, so this runs again after each reset, resize and show.
void ResultListbox::applyColumnWidths() {
    const QList<int> widths = popuplist::columnWidths(columnWidths_, ColumnCount(), viewport()->width());
    for (int i = 0; i < widths.size(); ++i) setColumnWidth(i, widths.at(i));
}

void ResultListbox::setDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(height, 1);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
}

void ResultListbox::setTextSize(int pixels) {
    QFont f = font();
    f.setPixelSize(pixels);
    setFont(f);
}

int ResultListbox::ListIndex() const {
    const QItemSelection s = selectionModel()->selection();
    // The top of the first selected range; with several ranges that need not be the highest
    // selected row.
    return s.isEmpty() ? -1 : s.first().top();
}

void ResultListbox::setListIndex(int row) {
    if (row < 0) {
        // Removes the highlight, but the current cell stays where it was.
        clearSelection();
        return;
    }
    selectRow(row);
}

bool ResultListbox::Selected(int row) const {
    if (row < 0 || row >= ListCount() || ColumnCount() == 0) return false;
    return selectionModel()->isRowSelected(row, {});
}

// rowAt gives -1 when no row lies at the top edge, as in an empty list; that counts as 0.
int ResultListbox::ScrollPosition() const { return rowAt(0) < 0 ? 0 : rowAt(0); }

void ResultListbox::Event_Open() {
    if (opened_) return;
    // Set before the handler runs, so a show caused by Open itself cannot run it twice.
    opened_ = true;
    if (Open) Open();
}

void ResultListbox::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    applyColumnWidths();
}

void ResultListbox::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (index.isValid() && CellClick) {
        const QRect cell = visualRect(index);
        // The handler gets the press relative to the cell: at x 62 in a cell starting at 50 it
        // receives 12. Answering true ends the press here, so the selection does not change.
        if (CellClick(index.row(), index.column(), at.x() - cell.left(), at.y() - cell.top())) return;
    }
    QTableView::mousePressEvent(event);
}

void ResultListbox::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // Runs after Qt's own handling, and also for a double click below the last row.
    if (DoubleClick) DoubleClick();
}

void ResultListbox::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    // The columns get their widths first, so an Open handler finds them laid out.
    applyColumnWidths();
    Event_Open();
}

} // namespace varo
