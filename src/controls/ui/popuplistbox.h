#pragma once
// The popup-cell list: a list box whose columns can hold popup cells, which take one value out
// of a value list, and check-box cells, which hold "1" (checked), "0" or the empty text
// (unchecked) and "-1" (mixed). It paints its cells itself (striped rows, an inactive look),
// moves from cell to cell with Tab, opens the value-list popup window for a popup cell reached
// from the keyboard, and works with an in-place edit cell (rpeditcell) for its text cells.
//
// The owner configures it with popupcols, checkboxcols and valuelists before it opens; it reports
// through its signals, raised synchronously on the main thread, so an owner's handler may change
// the list (or move the edited cell again) before the list goes on.
//
// The list box part (rows, cells, tags, headings, column widths, selection) is the framework's
// list box of the rest of the program, here on a QTableView. Cells beyond the column count stay
// with their row, unshown; the features keep hidden values there.
#include "controls/popuplistlogic.h"
#include "controls/ui/rpeditcell.h"

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include <functional>

class QPainter;

namespace varo {

class crossplatpopupwindow;
class PopupListModel;

// The values of one popup column.
class popupvlist {
public:
    QStringList valueitems{QString()};
};

class popuplistbox : public QTableView {
    Q_OBJECT
public:
    explicit popuplistbox(QWidget* parent = nullptr);
    ~popuplistbox() override;

    // ---- The framework's list box --------------------------------------------------------------

    int ColumnCount() const;
    void setColumnCount(int count);
    int ListCount() const;
    // A row of cells; more cells than columns are kept, unshown.
    void AddRow(const QStringList& cells);
    void InsertRow(int row, const QStringList& cells);
    void RemoveRow(int row);
    void DeleteAllRows();
    // Rows separated by carriage returns (or line feeds), cells by tabs: the heading row when the
    // list has a heading, else its rows.
    void setInitialValue(const QString& value);
    void setHeading(const QStringList& headings);
    QStringList Heading() const;
    void setHasHeading(bool on);
    bool HasHeading() const;

    // Out of range reads give the empty text; writes out of range throw OutOfBoundsException.
    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    QString CellTag(int row, int column) const;
    void setCellTag(int row, int column, const QString& tag);
    bool CellBold(int row, int column) const;
    void setCellBold(int row, int column, bool bold);
    void setColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment ColumnAlignment(int column) const;
    void InvalidateCell(int row, int column);

    // The width list ("*,*,.6*,55"); the actual widths follow the list's width.
    void setColumnWidths(const QString& widthList);
    QString ColumnWidths() const { return columnWidths_; }
    int ColumnWidthActual(int column) const;

    int DefaultRowHeight() const { return defaultRowHeight_; }
    void setDefaultRowHeight(int height);
    QString TextFont() const { return textFont_; }
    void setTextFont(const QString& family);
    int TextSize() const { return textSize_; }
    void setTextSize(int pixels);

    // The selected row, -1 for none; setting -1 deselects every row.
    int ListIndex() const;
    void setListIndex(int row);
    bool Selected(int row) const;
    // The first row in view.
    int ScrollPosition() const;

    // ---- Settings (applied by the layout before the list opens) -------------------------------

    QString popupcols;
    QString valuelists;
    QString checkboxcols;
    bool usemixedcheckbox = false;
    bool recordwasedited = false;
    QString oldfieldname;
    QColor greenbarcolor{0, 0, 0};
    bool useminiarrowsforpopup = false;
    QColor popuparrowcolor{0, 0, 0};
    bool dontdrawinactivecbox = false;
    bool usegreenbar = false;
    QString nogreenbarcolorrows;
    bool gbarcolorisdark = false;

    // ---- State ----------------------------------------------------------------------------------

    QList<int> pcolindexes{0};
    QList<popupvlist> popupvlists{popupvlist()};
    QList<int> cboxcolindexes{0};
    QStringList currentconditionallist{QString()};
    qint32 cellclickrow = 0;
    qint32 cellclickcolumn = 0;
    QList<int> rpcolumntype;
    qint32 editrow = 0;
    qint32 editcol = 0;
    qint32 focusrow = 0;
    qint32 focuscol = 0;
    // The window that holds the list (the owner sets it; the value window is placed on the
    // list's own position on the screen, so it serves only the owner).
    QPointer<QWidget> myparentwindow;
    // The main window's inactive flag, which gives the inactive look, handed by the page that
    // owns the list. Without one the list looks active.
    std::function<bool()> windowinactive;
    bool iamopen = false;

    // ---- Operations -----------------------------------------------------------------------------

    // The opening: parses the three settings once, then raises Open. Runs by itself when the list
    // is first shown; the layout may run it earlier.
    void Event_Open();
    // The key as a one-character text (codes 3, 9, 13, 28 to 31 for Enter, Tab, Return and the
    // arrows); true when the list consumed it.
    bool Event_KeyDown(const QString& key);
    // Paints the cell's background, a check box's face and a whole popup cell into g, whose origin
    // is the cell's corner; true when the list box is to draw no background of its own.
    bool Event_CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column);
    // Sets the pen of g for a text cell's text; true when the list box is to draw no text.
    bool Event_CellTextPaint(QPainter& g, int row, int column, int x, int y);
    // A click at (x, y) from the cell's corner; always false, so the list box's own handling
    // (the selection) follows.
    bool Event_CellClick(int row, int column, int x, int y);

    void renderpopupchange(int row, int column, const QString& value);
    void rendercheckboxchange(int row, int column, const QString& value);
    bool conditionallist(int row, int column);
    void passalongcellclick(int row, int column);
    void passalongcellbgpaint(QPainter& g, int row, int column);
    // Opens the value-list popup window for a popup cell, beside it on the screen.
    void popmypopupwindow(int row, int column);
    // Moves the edited cell one column to the right; row and column travel on into
    // MovedToEditableCell.
    void movetonextcell(int row, int column);
    // Kept for the class's shape: popup cells draw their small arrows as triangles.
    void paintwin32smallarrows(QPainter& g);

    // The owner's answer to conditionalpopuplistrequested: true after it has put the values for
    // that cell into currentconditionallist. Without one every popup cell offers its column's list.
    std::function<bool(int row, int column)> conditionalpopuplistrequested;

signals:
    void Open();
    void popupchanged(int row, int column, const QString& value);
    void checkboxchanged(int row, int column, const QString& value);
    void CellClick(int row, int column);
    void CellBackgroundPaint(QPainter* g, int row, int column);
    void checkboxGotFocus(popuplistbox* list, int row, int column);
    void MovedToEditableCell(int row, int column);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setListFont(const QFont& font);
    friend class PopupListDelegate;
    bool windowInactive() const;
    popuplist::CellState cellState(int row, int column) const;
    void paintPopupCell(QPainter& g, const QSize& cell, int row, int column, bool selected);
    void paintCheckboxCell(QPainter& g, const QSize& cell, int row, int column);
    // The framework's own drawing of a cell, where the handlers leave it.
    void paintDefaultBackground(QPainter& g, const QSize& cell, int row);
    void paintDefaultText(QPainter& g, const QSize& cell, int row, int column);
    void applyColumnWidths();
    void takeHighlightedValue(crossplatpopupwindow* window);
    void endEditing();
    QFont cellFont(int row, int column) const;

    PopupListModel* model_ = nullptr;
    QString columnWidths_;
    int defaultRowHeight_ = 20;
    QString textFont_;
    int textSize_ = 0;
};

// Takes the keyboard from whichever control has it, so an edit ends before the list goes on.
void clearKeyboardFocus();

// The one-character text of a key press, with the codes the key handlers compare.
QString keyText(const QKeyEvent* event);

// Runs report once control is back in the event loop, the first time key is given in this
// process, and never again for that key: a fault found while painting would otherwise be told
// on every repaint, and a message box must not open inside a paint.
void reportonce(const QString& key, std::function<void()> report);

} // namespace varo
