#pragma once
// The data grid of the content page: a canvas that paints its own headings and cells from the
// state in listboxcanvasData, places its single edit cell over one cell, raises the edit cell's
// focus, text and key events as its own, and scrolls with the mouse wheel through its window's
// scroll bars.
//
// Each paint is one whole pass (candraw): only the columns and rows on screen are touched, so a
// million rows paint as fast as a thousand. An error inside a pass ends it and is shown once as
// "paintcontentlistbox Nil Object" (or Out Of Bounds, Type Mismatch) until a pass succeeds again.
//
// The window (parentwindow) gives the grid its inactive look through its property "iaminactive"
// and holds the grid's scroll bars as children named "ScrollBar1" (rows) and "ScrollBar2"
// (columns); their value-changed handlers set scrollposition and scrollpositionX and repaint.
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

class QPainter;
class QScrollBar;

namespace varo {

class listboxcanvaseditcell;

class listboxcanvasClass : public QWidget, public listboxcanvasData {
    Q_OBJECT
public:
    explicit listboxcanvasClass(QWidget* parent = nullptr);
    ~listboxcanvasClass() override;

    // The content page's settings: 18-pixel rows, the system font at 11 pixels, the green bar,
    // and the control's place on the page (0, 100, 836 x 435).
    void setcontentpagelayout();

    // Not owned: the window owns the edit cell and itself.
    QPointer<listboxcanvaseditcell> activecell;
    QPointer<QWidget> parentwindow;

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
    void refresh() override;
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
    QScrollBar* scrollbar(const char* name) const;
    void reportpainterror(const QString& message);

    bool opened_ = false;
    bool tracking_ = false;
    bool contextualClick_ = false;
    QPoint wheelRemainder_;
    QString reportedPaintError_;
};

// Two pictures of one size mixed pixel by pixel by their weights.
QImage BlendPicturesMBS(const QImage& first, double firstWeight, const QImage& second, double secondWeight);

} // namespace varo
