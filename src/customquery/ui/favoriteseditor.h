#pragma once
// The "Edit Favorites" window: the saved custom queries of Prefsmodule.customqueryfavs by name,
// the query of the clicked one coloured as SQL where "Update" stores it, renaming by a double
// click, reordering by dragging a row, and the delete area at the bottom right. Renames, updates
// and deletions are saved at once; "Close" writes the list back in its order, rebuilds the
// favourites popup of the main window that opened it, and closes.
//
// One window at a time: asking for it while it is open gives the open one, unchanged. It belongs
// to the main window that opened it and closes with it. It serves no menu command of its own, so
// it draws no menu bar: only the main windows carry one.
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QPushButton;
class QTextEdit;

namespace varo {

class TableBrowser;
class Canvas;
class Rectangle;
class splitterClass;

// The favourites list: one column, the name shown and the query kept with it unshown.
class FavoritesList : public QListWidget {
    Q_OBJECT
public:
    explicit FavoritesList(QWidget* parent = nullptr);
    // A press on a row, before the list selects it.
    std::function<void(int row)> CellClick;
    std::function<void()> DoubleClick;
    // Ends the editing of a name in place, keeping the typed text; false when none was open.
    // (Ending it this way raises no closeEditor of the delegate.)
    bool finishEditing();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class EditFavorites : public QMainWindow {
    Q_OBJECT
public:
    // The content area when the window is made.
    static constexpr int kWidth = 850;
    static constexpr int kHeight = 384;
    // Where a row keeps its query.
    static constexpr int kQueryRole = Qt::UserRole + 1;
    // The name the main window's popup shows for the row (renames reach it only with "Close").
    static constexpr int kPopupNameRole = Qt::UserRole + 2;

    // The open window, or null.
    static EditFavorites* existing();
    // The open window; otherwise a new one, opened for the main window in Module1::pwindow.
    static EditFavorites* instance();
    // What "Edit favorites..." does: the window for window (the open one when there is one),
    // shown and brought to the front; returns at once.
    static EditFavorites* open(TableBrowser& window);

    QPointer<TableBrowser> parentwindow;
    qint32 editcol = 0;

    FavoritesList* ListBox1 = nullptr;
    splitterClass* Canvas3 = nullptr;
    Rectangle* Rectangle1 = nullptr;
    QTextEdit* EditField1 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Close"
    QPushButton* PushButton2 = nullptr;  // "Update"
    Canvas* Canvas1 = nullptr;           // the delete area

    QWidget* contentArea() const { return content_; }
    // A row's two texts.
    QString rowName(int row) const;
    QString rowQuery(int row) const;
    // The selected row, -1 for none.
    int selectedRow() const;

    // ==== Handlers ============================================================================
    void Event_Open();
    void propagatequeries();
    void ListBox1_CellClick(int row);
    void ListBox1_DoubleClick();
    void ListBox1_CellLostFocus(int row);
    void ListBox1_DragReorderRows(int from, int to);
    void PushButton2_Action();
    bool Canvas1_MouseDown();
    void Canvas1_MouseUp();
    void PushButton1_Action();
    void Canvas3_movedsplitter(qint32 distance);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EditFavorites(TableBrowser* parent);
    void createControls();
    void followEdges(QSize from, QSize to);
    // The favourites element that row stands for, -1 for none.
    qsizetype elementOf(int row) const;

    QWidget* content_ = nullptr;
    QSize laidOutSize_;
    struct Placed {
        QWidget* widget;
        int edges;
    };
    QList<Placed> placed_;
    int editingRow_ = -1;
};

} // namespace varo
