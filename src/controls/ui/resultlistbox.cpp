/*
 * Keeps a query result as cells over a shared row store and makes text only when a cell is painted
 * or read. The delegate asks the list for a cell's text, the list checks the range, and the model
 * picks between typed text and converted server bytes. Methods that change rows or columns wrap
 * the change in the model's begin and end calls, so the view and the cells agree. A long result
 * can be revealed in steps, and adding a row, setting a cell or changing the column count first
 * reveals the rest.
 */
#include "controls/ui/resultlistbox.h"

#include "platform/encodings.h"
#include "platform/errors.h"
#include "platform/mysqlserver.h"

#include <QStyledItemDelegate>

#include <algorithm>

namespace varo {

// ---- Model ---------------------------------------------------------------------------------------

ResultListModel::ResultListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ResultListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows(); }

int ResultListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

// A maxChars of 0 means the whole text. For typed text, a limit of 10 on 25 characters takes 11
// here, and truncateText makes the final cut.
QString ResultListModel::text(int row, int column, qsizetype maxChars) const {
    const CellMatrix::Cell v = cells_.cell(row, column);
    QString text;
    switch (v.kind) {
    case CellMatrix::Kind::Typed:
        text = (maxChars > 0 && v.text.size() > maxChars ? v.text.first(maxChars + 1) : v.text).toString();
        break;
    case CellMatrix::Kind::Server: {
        const QByteArrayView bytes = leadingBytes(v.bytes, maxChars);
        // The converter also receives NULLs and decides how they look; without a converter a NULL
        // gives the empty text.
        if (shown_) text = shown_(bytes, v.isnull, column);
        else if (!v.isnull) text = QString::fromUtf8(bytes);
        break;
    }
    case CellMatrix::Kind::Empty: break;
    }
    // Applied to the result as well, since a converter may return more characters than the bytes
    // it was given.
    truncateText(text, maxChars);
    return text;
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shownRows() || index.column() >= cells_.columncount())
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

class ResultListDelegate : public QStyledItemDelegate {
public:
    explicit ResultListDelegate(ResultListbox* list) : QStyledItemDelegate(list), list_(list) {}

    // A cell 120 pixels wide asks for at most 121 characters. The lower bound of 1 keeps the limit
    // above 0, which would fetch the whole value.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The selection's highlight only: the text comes through the list's painting.
        QStyleOptionViewItem backdrop = option;
        backdrop.text.clear();
        backdrop.features &= ~QStyleOptionViewItem::HasDisplay;
        // No character is narrower than a pixel: the cell's width in characters is all it can show.
        list_->paintCell(painter, backdrop, index.row(), index.column(),
                         list_->ShownCell(index.row(), index.column(), std::max(option.rect.width(), 1) + 1), Qt::AlignLeft,
                         list_->font(), option.state & QStyle::State_Selected);
    }

private:
    ResultListbox* list_;
};

} // namespace

// ---- List ----------------------------------------------------------------------------------------

ResultListbox::ResultListbox(QWidget* parent) : ListboxBase(parent), model_(new ResultListModel(this)) {
    setModel(model_);
    setItemDelegate(new ResultListDelegate(this));
    setUpList();
}

void ResultListbox::setColumnCount(int count) {
    // Must come before the reset begins, since it may announce inserted rows of its own.
    showAllRows();
    count = std::max(count, 0);
    ++generation_;
    model_->beginResetModel();
    model_->columns_ = count;
    // Bounds are the last index, so 3 columns give 2 and none give -1. The headings are then cut
    // or padded to the same count, which setHeading relies on when it indexes them.
    model_->cells_.redim(model_->cells_.rowubound(), count - 1);
    while (model_->headings_.size() > count) model_->headings_.removeLast();
    while (model_->headings_.size() < count) model_->headings_.append(QString());
    model_->endResetModel();
    applyColumnWidths();
}

void ResultListbox::setRows(std::shared_ptr<const RowStore> rows, ShownText shown, int firstRows) {
    ++generation_;
    model_->beginResetModel();
    // Read before rows is moved from; a null store counts as no fields.
    const int fields = rows ? rows->fieldCount() : 0;
    // With 3 columns and 5 fields the bound is 4, so the two extra fields stay readable through
    // Cell though the view shows no column for them.
    model_->cells_.adopt(std::move(rows), std::max(model_->columns_, fields) - 1);
    model_->shown_ = std::move(shown);
    // For 1000 rows, a firstRows of 200 shows 200, while 1000 or a negative number gives -1, every
    // row.
    model_->shownRowCount_ = firstRows >= 0 && firstRows < model_->cells_.rowcount() ? firstRows : -1;
    model_->endResetModel();
    applyColumnWidths();
}

// With 1000 rows, 200 shown and a count of 500, rows 200 to 699 are announced and 700 show. The
// next such call adds the last 300 and returns true.
bool ResultListbox::showMoreRows(int count) {
    const int from = model_->shownRows();
    const int more = std::min(std::max(count, 0), rowsToShow());
    if (more > 0) {
        model_->beginInsertRows({}, from, from + more - 1);
        model_->shownRowCount_ = from + more;
        model_->endInsertRows();
    }
    // Back to -1 so the shown count follows the cells' own row count, which AddRow needs when it
    // grows them.
    if (model_->shownRowCount_ >= model_->cells_.rowcount()) model_->shownRowCount_ = -1;
    return model_->shownRowCount_ < 0;
}

void ResultListbox::AddRow(const QStringList& cells) {
    showAllRows();
    CellMatrix& m = model_->cells_;
    const int row = m.rowcount();
    model_->beginInsertRows({}, row, row);
    // The column bound never shrinks here: a row of 5 cells in a 3-column list raises it to at
    // least 4. Empty texts are not stored.
    m.redim(row, std::max({m.columnubound(), int(cells.size()) - 1, model_->columns_ - 1}));
    for (int c = 0; c < cells.size(); ++c)
        if (!cells.at(c).isEmpty()) m.setTyped(row, c, cells.at(c));
    model_->endInsertRows();
}

void ResultListbox::DeleteAllRows() {
    ++generation_;
    model_->beginResetModel();
    // Dropped inside the reset, so rows still held back are discarded without being shown first.
    model_->shownRowCount_ = -1;
    model_->cells_.redim(-1, std::max(model_->columns_ - 1, -1));
    model_->shown_ = nullptr;
    model_->endResetModel();
    applyColumnWidths();
}

void ResultListbox::setHeading(const QStringList& headings) {
    // Missing headings become empty and surplus ones are ignored.
    for (int c = 0; c < model_->columns_; ++c) model_->headings_[c] = headings.value(c);
    if (model_->columns_ > 0) emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columns_ - 1);
}

QString ResultListbox::Cell(int row, int column) const {
    const CellMatrix& m = model_->cells_;
    // The limit is the cells' column count, not the list's, so unshown columns can be read. Rows
    // not yet shown read as empty.
    if (row < 0 || row >= model_->shownRows() || column < 0 || column >= m.columncount()) return {};
    return model_->text(row, column);
}

QString ResultListbox::ShownCell(int row, int column, qsizetype maxChars) const {
    const CellMatrix& m = model_->cells_;
    if (row < 0 || row >= model_->shownRows() || column < 0 || column >= m.columncount()) return {};
    return model_->text(row, column, maxChars);
}

void ResultListbox::setCell(int row, int column, const QString& text) {
    // Runs before the range check, so a row still held back can be written.
    showAllRows();
    CellMatrix& m = model_->cells_;
    if (row < 0 || row >= m.rowcount() || column < 0) throw OutOfBoundsException("cell out of range");
    if (column >= m.columncount()) {
        // A list without columns is not widened by a write.
        if (model_->columns_ == 0) throw OutOfBoundsException("cell out of range");
        m.redim(m.rowubound(), column);
    }
    m.setTyped(row, column, text);
    // Only columns the view knows are announced; the model has no index for the others.
    if (column < model_->columns_) {
        const QModelIndex i = model_->index(row, column);
        emit model_->dataChanged(i, i, {Qt::DisplayRole});
    }
}

} // namespace varo
