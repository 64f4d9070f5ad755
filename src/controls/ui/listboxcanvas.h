#pragma once
// The data grid of the content page: a canvas that paints its own headings and cells from the
// state it holds (listboxcanvasData), places its single edit cell over one cell, raises the edit
// cell's focus, text and key events as its own, and scrolls with the mouse wheel through its
// window's scroll bars.
//
// The grid holds its state; nobody else writes it. data() reads it. The cell matrix, the rows,
// the current row and the edit position have member functions of their own; any other change
// (the selection flags, which the content logic sets, the scroll position, the drag state) goes
// through change(), a handle to the state. Every change made through them repaints the grid, so
// no caller repaints it by hand.
//
// Each paint is one whole pass (candraw): only the columns and rows on screen are touched, so a
// million rows paint as fast as a thousand. An error inside a pass ends it and is shown once as
// "paintcontentlistbox Nil Object" (or Out Of Bounds, Type Mismatch) until a pass succeeds again.
//
// The page that owns the grid hands it the window's parts it works with (setwindowparts): the
// scroll bars of its rows and of its columns, which the wheel turns and whose value-changed
// handlers set scrollposition and scrollpositionX, and the window's inactive flag, which gives
// the grid its inactive look.
//
// Events. The four cell events come only from the edit cell, with its row and column. The
// canvas's own events, except painting and the wheel, go to the owner's handlers unchanged:
// MouseDown (true claims the press; only then do MouseDrag and MouseUp follow it), MouseMove,
// MouseEnter, MouseExit, KeyDown (true consumes the key), GotFocus, LostFocus and Open. A
// handler that is not set is skipped and counts as false.
#include "controls/listboxcanvasdata.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class QPainter;
class QScrollBar;

namespace varo {

class listboxcanvaseditcell;

class listboxcanvasClass : public QWidget {
    Q_OBJECT
public:
    explicit listboxcanvasClass(QWidget* parent = nullptr);
    ~listboxcanvasClass() override;

    // The content page's settings: 18-pixel rows, the system font at 11 pixels, the green bar,
    // and the control's place on the page (0, 100, 836 x 435).
    void setcontentpagelayout();

    // ---- The state -------------------------------------------------------------------------------

    const listboxcanvasData& data() const { return data_; }

    // A handle to the state for a change that has no member function of its own, or for the
    // logic that changes the grid (`selectrow(*grid->change(), r)`). The grid repaints when the
    // handle goes: at the end of the statement that made it, or of the scope that keeps it.
    class Change {
    public:
        explicit Change(listboxcanvasClass& grid) : grid_(&grid) {}
        Change(Change&& other) noexcept : grid_(std::exchange(other.grid_, nullptr)) {}
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;
        Change& operator=(Change&&) = delete;
        ~Change() {
            if (grid_) grid_->update();
        }
        listboxcanvasData* operator->() const { return &grid_->data_; }
        listboxcanvasData& operator*() const { return grid_->data_; }

    private:
        listboxcanvasClass* grid_;
    };
    Change change() { return Change(*this); }

    // ---- The cell matrix (listboxcanvasData says what each does) ---------------------------------

    int cellrowubound() const { return data_.cellrowubound(); }
    int cellcolumnubound() const { return data_.cellcolumnubound(); }
    int listcount() const { return data_.listcount(); }
    QString cell(int row, int column) const { return data_.cell(row, column); }
    QString showncell(int row, int column, qsizetype maxChars = 0) const { return data_.showncell(row, column, maxChars); }
    CellMatrix::Cell cellvalue(int row, int column) const { return data_.cellvalue(row, column); }
    bool cellisnull(int row, int column) const { return data_.cellisnull(row, column); }
    CellMatrix::RowIdentity rowidentity(int row) const { return data_.rowidentity(row); }
    int rowwithidentity(const CellMatrix::RowIdentity& identity) const { return data_.rowwithidentity(identity); }
    bool issummaryrow(int row) const { return data_.issummaryrow(row); }
    const ColumnClass& columnrecord(int c) const { return data_.columnrecord(c); }

    void redimcell(int rowUpperBound, int columnUpperBound);
    void setrows(std::shared_ptr<const RowStore> rows, const std::vector<int>& fieldOfColumn = {});
    void setcell(int row, int column, const QString& text);
    void setcellvalue(int row, int column, std::optional<QByteArray> bytes);
    void copycell(int fromRow, int fromColumn, int toRow, int toColumn);
    void setsummaryrow(int row, bool summary = true);
    void deleteallrows();
    void addrow(const QString& text);
    void insertrow(int index, const QString& text);
    void removerow(int index);
    void sortRecordsetAsc(int column, bool numeric) { data_.sortRecordsetAsc(column, numeric); }
    void sortRecordsetDesc(int column, bool numeric) { data_.sortRecordsetDesc(column, numeric); }
    bool reorderthecellarray(int fromcolumn, int tocolumn) { return data_.reorderthecellarray(fromcolumn, tocolumn); }
    // The same sort, which keeps the window going: a grid of backgroundsortrows rows or more is
    // sorted on a thread of its own from a copy of the cells, its rows staying as they are until
    // the order is ready. beforeMove runs just before the rows move, done once the sort has
    // ended (both at once for a shorter grid, and for a click that turns the order round once
    // that order has been worked out ahead). Cells that change meanwhile make the order stale:
    // the rows then stay as they are, without a sort marker, and done still runs. While a sort
    // is under way another is refused (false).
    bool sortrows(int column, bool numeric, bool descending, std::function<void()> beforeMove, std::function<void()> done);
    bool sorting() const { return sortJob_ != nullptr; }
    int backgroundsortrows = 100000;

    // ---- The current row and the edit position -------------------------------------------------

    qint32 lastindex() const { return data_.lastindex; }
    void setlastindex(qint32 row);
    qint32 listindex() const { return data_.listindex; }
    void setlistindex(qint32 row);
    qint32 editrow() const { return data_.editrow; }
    void seteditrow(qint32 row);
    qint32 editcolumn() const { return data_.editcolumn; }
    void seteditcolumn(qint32 column);

    // Not owned: the window owns the edit cell and itself.
    QPointer<listboxcanvaseditcell> activecell;
    // The window's parts, from the page that owns them. Until they are handed over (or once a
    // scroll bar is gone) a paint pass or a wheel turn is a Nil Object.
    void setwindowparts(QScrollBar* rows, QScrollBar* columns, std::function<bool()> windowinactive);

    // ---- Operations ------------------------------------------------------------------------------

    void Event_Paint(QPainter& g);
    // Always false: the wheel is not claimed.
    bool Event_MouseWheel(int x, int y, int deltaX, int deltaY);
    // Opens the edit cell over cell (row, column): placed, filled with the cell's text (which
    // is no edit), all selected, given the focus. Does not scroll.
    void editcell(int row, int column);
    // One painting pass onto g.
    void candraw(QPainter& g);
    bool passalongcellkeydownfromeditcell(int row, int column, const QString& key);
    void passalongtextchangefromeditcell(int row, int column);
    void passalongCellGotFocus(int row, int column);
    void passalonglostfocus(int row, int column);
    // Measures "..." in the control's own font into elipsiswidth.
    void measuretheelipsis();
    // Raises Open once; it runs by itself when the grid is first shown.
    void Event_Open();

    // The last press was a contextual click (the right button).
    bool IsContextualClick() const { return contextualClick_; }
    // The font of the headings and cells: textfont ("system" is the desktop's) at textsize pixels.
    QFont gridfont() const;

    // ---- Events ----------------------------------------------------------------------------------

    std::function<void(listboxcanvasClass* grid, int row, int column)> CellGotFocus;
    std::function<bool(listboxcanvasClass* grid, int row, int column, const QString& key)> CellKeyDown;
    std::function<void(listboxcanvasClass* grid, int row, int column)> CellLostFocus;
    std::function<void(listboxcanvasClass* grid, int row, int column)> CellTextChange;

    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseDrag;
    std::function<void(int x, int y)> MouseUp;
    std::function<void(int x, int y)> MouseMove;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;
    std::function<bool(const QString& key)> KeyDown;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void()> Open;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Pass;
    void paintpass(QPainter& g, const QImage* gridImage);
    void paintheading(Pass& pass, int c, int colx);
    void paintmovedheading(Pass& pass, int c);
    void paintcells(Pass& pass, int c, int colx);
    void paintcelltext(Pass& pass, QPainter& p, int row, int c, int colx, int rowtop, bool selectedRow, bool hasEntry);
    bool windowinactive() const;
    QScrollBar* scrollbar(const QPointer<QScrollBar>& bar) const;
    void reportpainterror(const QString& message);
    struct SortJob;
    void endsort();

    // The state, which repaints the grid whenever its own operations ask for it (a sort, a
    // column move).
    struct Data : listboxcanvasData {
        explicit Data(listboxcanvasClass& owner) : owner_(owner) {}
        void refresh() override { owner_.update(); }
        listboxcanvasClass& owner_;
    };
    Data data_{*this};

    QPointer<QScrollBar> rowsbar_;
    QPointer<QScrollBar> columnsbar_;
    std::function<bool()> windowinactive_;

    bool opened_ = false;
    bool tracking_ = false;
    bool contextualClick_ = false;
    QPoint wheelRemainder_;
    QString reportedPaintError_;
    std::unique_ptr<SortJob> sortJob_;
};

// Two pictures of one size mixed pixel by pixel by their weights.
QImage BlendPicturesMBS(const QImage& first, double firstWeight, const QImage& second, double secondWeight);

} // namespace varo
