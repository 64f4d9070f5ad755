#pragma once
// The content footer's column commands: "Limit columns for recordset" opens ColumnSelector, the
// fields of the grid's table each with a box, where unchecking hides a column and dragging a row
// moves the grid's column at once; "Show all columns" draws every column again. The choice is
// the grid's own (the fields' hide flags and limitingfields): nothing goes to the server and no
// rows are read again.
#include <QDialog>
#include <QPointer>
#include <QTreeWidget>

#include <functional>

class QPushButton;

namespace varo {

class TableBrowser;
class listboxcanvasClass;

// The chooser's list: rows of a box ("Show"), the field's name ("Column") and two unshown cells,
// its type and "primary". Rows move by dragging; the list reports where a dropped row lands and
// moves it only when the handler lets it.
class ColumnSelectorList : public QTreeWidget {
    Q_OBJECT
public:
    explicit ColumnSelectorList(QWidget* parent = nullptr);

    // A press on a cell; true claims it, and the list then neither selects, toggles nor drags.
    std::function<bool(int row, int column, int x, int y)> CellClick;
    // The dragged row was dropped to become row newPosition; true keeps the list as it is.
    std::function<bool(int newPosition, int parentRow)> DragReorderRows;

    // Drops the row that is being dragged so that it becomes row newPosition, as a drop there
    // does: the handler first, then the row moves unless it was claimed.
    void droprow(int from, int newPosition);

    QTreeWidgetItem* row(int r) const { return topLevelItem(r); }
    int rowcount() const { return topLevelItemCount(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Asks CellClick about the press; true when it claimed it (the event is then accepted).
    bool claimed(QMouseEvent* event);
    bool refused_ = false;  // the press was claimed, so its release is too
};

class ColumnSelector : public QDialog {
    Q_OBJECT
public:
    // The one chooser; made for Module1::pwindow, and filled from its grid, when there is none
    // (or the one there is works for another main window). Throws NilObjectException without a
    // main window.
    static ColumnSelector* instance();

    // The main window and the grid the chooser works on.
    TableBrowser* parentwindow() const;
    QPointer<listboxcanvasClass> parentlistbox;
    // The list row of the last click: the row a drag takes.
    qint32 clickedrow = 0;

    // Each row's box, from the first row.
    bool checked(int row) const;
    void setchecked(int row, bool on);

    // ---- Handlers, named after the control and the event -------------------------------------------
    void Open();
    bool ListBox1_CellClick(int row, int column, int x, int y);
    bool ListBox1_DragReorderRows(int newPosition, int parentRow);
    void Canvas1_MouseUp();
    void Canvas2_MouseUp();
    void PushButton1_Action();  // Okay
    void PushButton2_Action();  // Cancel

    ColumnSelectorList* ListBox1 = nullptr;
    QWidget* Canvas1 = nullptr;
    QWidget* Canvas2 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit ColumnSelector(TableBrowser& window);
    TableBrowser& parentwindow_;
};

// "Limit columns for recordset": beeps over an empty grid, else shows the chooser, application
// modal, over the top of window, and returns it without waiting for it to close.
ColumnSelector* Canvas521_action(TableBrowser& window);
// "Show all columns": every field of the grid drawn again; the order and widths stay.
void Canvas522_action(TableBrowser& window);

// Binds the two footer buttons of window's content page to the commands above.
void bindColumnChooser(TableBrowser& window);

} // namespace varo
