#pragma once
// The rows of a popup-cell list and the painting of its cells: the list's model holds the cells,
// their tags and bold marks, the headings and the alignments; the delegate hands each cell's
// painting to the list's handlers.
#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QStyledItemDelegate>

#include <algorithm>

namespace varo {

class popuplistbox;

class PopupListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    struct Row {
        QStringList cells;
        QHash<int, QString> tags;
        QSet<int> bold;
    };
    QList<Row> rows;
    int columns = 1;
    QStringList headings;
    QHash<int, Qt::Alignment> alignments;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole) return {};
        return rows.at(index.row()).cells.value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return headings.value(section);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    void changed(int row, int column) {
        const QModelIndex at = index(row, column);
        if (at.isValid()) emit dataChanged(at, at);
    }
    void setColumns(int count) {
        beginResetModel();
        columns = std::max(count, 0);
        endResetModel();
    }
    void insert(int row, const QStringList& cells) {
        beginInsertRows({}, row, row);
        rows.insert(row, Row{cells, {}, {}});
        endInsertRows();
    }
    void remove(int row) {
        beginRemoveRows({}, row, row);
        rows.removeAt(row);
        endRemoveRows();
    }
    void clear() {
        beginResetModel();
        rows.clear();
        endResetModel();
    }
};

// Hands the painting of every cell to the list's handlers, with a painter whose origin is the
// cell's corner, and draws what they leave as the list box itself would.
class PopupListDelegate : public QStyledItemDelegate {
public:
    explicit PopupListDelegate(popuplistbox* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    popuplistbox* list_;
};


} // namespace varo
