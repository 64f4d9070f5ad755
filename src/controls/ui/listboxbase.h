#pragma once
// What the two multi-column list boxes have in common, whatever holds their rows: Listbox keeps
// them as a QTableWidget's items, ResultListbox over a result's store in a QTableView. Each list
// keeps its own rows, cells and heading (ColumnCount, setHeading, DeleteAllRows, AddRow); this
// gives both the same look, width list, selection, cell events and painting frame.
//
// Cell painting goes to CellBackgroundPaint and CellTextPaint first, with the painter's origin
// at the cell's corner; an answer of true leaves that part undrawn by the list itself.
#include "controls/popuplistlogic.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <functional>

namespace varo {

// List is the list box itself (it derives from ListboxBase<List, View>), View the Qt view it is.
template <typename List, typename View>
class ListboxBase : public View {
public:
    explicit ListboxBase(QWidget* parent) : View(parent) {}

    // Rows separated by carriage returns or line feeds, cells by tabs: the heading when the list
    // has one, else its rows.
    void setInitialValue(const QString& value) {
        QString text = value;
        text.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(u'\n', u'\r');
        const QStringList rows = text.split(u'\r');
        if (HasHeading()) {
            list().setHeading(rows.value(0).split(u'\t'));
            return;
        }
        list().DeleteAllRows();
        for (const QString& r : rows) list().AddRow(r.split(u'\t'));
    }
    void setHasHeading(bool on) { this->horizontalHeader()->setVisible(on); }
    bool HasHeading() const { return !this->horizontalHeader()->isHidden(); }

    // A width list: "24,*", ".6*,*"; none shares the width equally. It follows the list's width.
    void setColumnWidths(const QString& widthList) {
        columnWidths_ = widthList;
        applyColumnWidths();
    }
    QString ColumnWidths() const { return columnWidths_; }
    void setDefaultRowHeight(int height) {
        defaultRowHeight_ = std::max(height, 1);
        this->verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    }
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void setTextSize(int pixels) {
        QFont f = this->font();
        f.setPixelSize(pixels);
        this->setFont(f);
    }

    // The first selected row, -1 for none.
    int ListIndex() const {
        const QItemSelection s = this->selectionModel()->selection();
        return s.isEmpty() ? -1 : s.first().top();
    }
    void setListIndex(int row) {
        if (row < 0) {
            this->clearSelection();
            return;
        }
        this->selectRow(row);
    }
    bool Selected(int row) const {
        const QModelIndex i = this->model()->index(row, 0);
        return i.isValid() && this->selectionModel()->isRowSelected(row, {});
    }
    int ScrollPosition() const { return this->rowAt(0) < 0 ? 0 : this->rowAt(0); }

    std::function<bool(QPainter& g, int row, int column)> CellBackgroundPaint;
    std::function<bool(QPainter& g, int row, int column, int x, int y)> CellTextPaint;
    std::function<bool(int row, int column, int x, int y)> CellClick;
    std::function<void(int row, int column)> CellGotFocus;
    std::function<void(int row, int column)> CellLostFocus;
    std::function<void()> Change;
    std::function<void()> DoubleClick;
    std::function<void()> Open;
    void Event_Open() {
        if (opened_) return;
        opened_ = true;
        if (Open) Open();
    }

    // A cell painted by the list's delegate: the handlers first, then what they leave to the list.
    // backdrop draws the cell's background and selection (its text already cleared); text is drawn
    // in font, aligned sideways as alignment says and centred up and down, in the selection's text
    // colour when selected, else black.
    void paintCell(QPainter* painter, const QStyleOptionViewItem& backdrop, int row, int column, const QString& text,
                   Qt::Alignment alignment, const QFont& font, bool selected) const {
        const QRect rect = backdrop.rect;
        painter->save();
        painter->setClipRect(rect);
        bool noBackground = false;
        if (CellBackgroundPaint) {
            painter->save();
            painter->translate(rect.topLeft());
            noBackground = CellBackgroundPaint(*painter, row, column);
            painter->restore();
        }
        if (!noBackground) {
            const QWidget* w = backdrop.widget;
            (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &backdrop, painter, w);
        }
        // The text handler sets the pen (and may draw the text itself); the list draws the text in
        // that pen unless it answers true.
        painter->translate(rect.topLeft());
        painter->setFont(font);
        painter->setPen(selected ? this->palette().color(QPalette::HighlightedText) : QColor(Qt::black));
        const bool noText = CellTextPaint && CellTextPaint(*painter, row, column, 3, 0);
        if (!noText) {
            const QRect box(3, 0, rect.width() - 6, rect.height());
            const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, box.width());
            painter->drawText(box, (int(alignment) & ~int(Qt::AlignTop | Qt::AlignBottom)) | Qt::AlignVCenter, shown);
        }
        painter->restore();
    }

protected:
    // The list's look and its selection events; called by the list once its model is set.
    void setUpList() {
        this->setSelectionBehavior(QAbstractItemView::SelectRows);
        this->setSelectionMode(QAbstractItemView::SingleSelection);
        this->setEditTriggers(QAbstractItemView::NoEditTriggers);
        this->setShowGrid(false);
        this->setWordWrap(false);
        this->setTabKeyNavigation(false);
        QHeaderView* rows = this->verticalHeader();
        rows->hide();
        rows->setMinimumSectionSize(1);
        rows->setSectionResizeMode(QHeaderView::Fixed);
        rows->setDefaultSectionSize(defaultRowHeight_);
        QHeaderView* heading = this->horizontalHeader();
        heading->setFixedHeight(16);
        heading->setHighlightSections(false);
        heading->setMinimumSectionSize(1);
        heading->setSectionResizeMode(QHeaderView::Interactive);
        heading->setStretchLastSection(false);
        heading->hide();
        this->setAttribute(Qt::WA_MacShowFocusRect, false);
        QObject::connect(this->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            if (Change) Change();
        });
        QObject::connect(this->selectionModel(), &QItemSelectionModel::currentChanged, this,
                         [this](const QModelIndex& now, const QModelIndex& was) {
                             if (was.isValid() && CellLostFocus) CellLostFocus(was.row(), was.column());
                             if (now.isValid() && CellGotFocus) CellGotFocus(now.row(), now.column());
                         });
    }

    void applyColumnWidths() {
        const QList<int> widths = popuplist::columnWidths(columnWidths_, list().ColumnCount(), this->viewport()->width());
        for (int i = 0; i < widths.size(); ++i) this->setColumnWidth(i, widths.at(i));
    }

    void resizeEvent(QResizeEvent* event) override {
        View::resizeEvent(event);
        applyColumnWidths();
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        const QModelIndex index = this->indexAt(at);
        if (index.isValid() && CellClick) {
            const QRect cell = this->visualRect(index);
            if (CellClick(index.row(), index.column(), at.x() - cell.left(), at.y() - cell.top())) return;
        }
        View::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        View::mouseDoubleClickEvent(event);
        if (DoubleClick) DoubleClick();
    }
    void showEvent(QShowEvent* event) override {
        View::showEvent(event);
        applyColumnWidths();
        Event_Open();
    }

private:
    List& list() { return static_cast<List&>(*this); }
    const List& list() const { return static_cast<const List&>(*this); }

    QString columnWidths_;
    int defaultRowHeight_ = 20;
    bool opened_ = false;
};

} // namespace varo
