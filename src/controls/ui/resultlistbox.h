#pragma once
// The query page's result list: a list box with the Listbox's rows-and-cells interface whose
// rows are a result's own store, shared and never copied. A cell's text is derived from the
// server's bytes when the list draws or reads it, so a million rows cost the store and four
// bytes a row, not an object a cell. Rows added by the program (the sum row) and cells it sets
// (a total) lie over the store, as typed cells do in the content grid. Its look, width list,
// selection, cell events and painting are the Listbox's (ListboxBase).
#include "controls/cellmatrix.h"
#include "controls/ui/listboxbase.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <memory>

namespace varo {

class RowStore;

// How a server value shows in a column: (bytes, NULL, column) to text.
using ShownText = std::function<QString(QByteArrayView value, bool isNull, int column)>;

// The table model over the cells: rows and columns as the list has them, each cell's text made
// when asked.
class ResultListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    friend class ResultListbox;
    QString text(int row, int column, qsizetype maxChars = 0) const;
    // The rows the view has been told of: all of the cells' rows, or while a long result is
    // handed over in steps, the first of them.
    int shownRows() const { return shownRowCount_ < 0 ? cells_.rowcount() : shownRowCount_; }

    CellMatrix cells_;
    int shownRowCount_ = -1;  // -1: every row
    int columns_ = 0;
    QStringList headings_;
    ShownText shown_;
};

class ResultListbox : public ListboxBase<ResultListbox, QTableView> {
    Q_OBJECT
public:
    explicit ResultListbox(QWidget* parent = nullptr);

    int ColumnCount() const { return model_->columns_; }
    void setColumnCount(int count);
    int ListCount() const { return model_->shownRows(); }
    void AddRow(const QStringList& cells);
    void DeleteAllRows();
    void setHeading(const QStringList& headings);
    QStringList Heading() const { return model_->headings_; }

    // The result's rows in place of the list's rows: the store is shared, not copied. shown
    // makes each server value's text. The column count stays; set it first. With firstRows
    // given, the list shows only that many of them until showMoreRows has shown the rest: the
    // view keeps a record per row, and telling it of millions at once would hold the window
    // for as long as that takes.
    void setRows(std::shared_ptr<const RowStore> rows, ShownText shown, int firstRows = -1);
    // Up to `count` more of the rows set; true once every row shows. Any other change of the
    // rows shows them all first.
    bool showMoreRows(int count);
    // Rows set but not shown yet.
    int rowsToShow() const { return model_->cells_.rowcount() - model_->shownRows(); }
    // What the list's rows are: the store's rows and the cells laid over them.
    const CellMatrix& cells() const { return model_->cells_; }
    // Changes whenever the rows are replaced or emptied, so that work on the old rows can stop.
    quint64 rowsGeneration() const { return generation_; }

    // Reads out of range give the empty text.
    QString Cell(int row, int column) const;
    // What a cell can show: at most maxChars characters of its text (maxChars > 0), so a value of
    // megabytes is neither decoded nor drawn whole.
    QString ShownCell(int row, int column, qsizetype maxChars) const;
    // Writes out of range throw OutOfBoundsException; a cell past the column count is kept.
    void setCell(int row, int column, const QString& text);

private:
    void showAllRows() { showMoreRows(rowsToShow()); }

    ResultListModel* model_;
    quint64 generation_ = 0;
};

} // namespace varo
