#pragma once
// The plain controls the main window is built from where Qt has nothing of the same shape: a
// canvas with a backdrop picture whose mouse and paint events go to its window, the drawn button
// canvas, filled rectangles, a busy wheel, the little up/down arrows, a line, the multi-column
// list box, and the control arrays of the search rows.
//
// Events are members holding the window's handler; one that is not set does nothing, and one that
// answers a boolean then answers false. Subsystems set them when they attach to a window.
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>
#include <QWidget>

#include "controls/ui/listboxbase.h"
#include "platform/errors.h"

#include <functional>
#include <source_location>
#include <vector>

class QComboBox;
class QPainter;
class QTimer;

namespace varo {

// Checked access to a control or picture that a call returns (a control-array element, a
// picture resource): throws NilObjectException when there is none.
template <typename T>
T* present(T* p, std::source_location where = std::source_location::current()) {
    if (!p) throw NilObjectException("nil object", where);
    return p;
}

// Refills a popup menu with first, then names, as one insertion: a database may hold tens of
// thousands of tables, which item by item, each measured for the popup's list, would hold the
// window for half a second. No names empties it, first included. The popup's selection and its
// signals are the caller's.
void listNames(QComboBox* box, const QString& first, const QStringList& names);
// Where name goes among names listed as the server lists a database's tables, by their
// characters: the index of the first name after it.
qsizetype namePlace(const QStringList& names, const QString& name);
// Adds name, in its place, to a popup that listNames filled with first; the popup's chosen item
// stays chosen and it signals nothing. An empty popup gets first and name, with nothing chosen.
void addName(QComboBox* box, const QString& first, const QString& name);

// A canvas: shows its backdrop picture unscaled at its top-left corner and hands its events on.
// A MouseDown handler answers true to receive the drags and the MouseUp of the same press.
class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);

    // A missing picture leaves the canvas without a backdrop; it still takes presses.
    void setBackdrop(const QImage* picture);
    QImage Backdrop;

    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseDrag;
    std::function<void(int x, int y)> MouseUp;
    // Draws over the backdrop.
    std::function<void(QPainter& g)> Paint;
    std::function<void()> Open;

    // Raises Open once; it runs by itself when the canvas is first shown.
    void Event_Open();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool tracking_ = false;
    bool opened_ = false;
};

// A canvas button whose window draws it and handles its mouse: the window presses it on a
// press, draws from isPressed() and lets it go on the release.
class ButtonCanvas : public Canvas {
    Q_OBJECT
public:
    using Canvas::Canvas;
    bool isPressed() const { return ispressed_; }
    // Shows it pressed or let go and repaints it.
    void setPressed(bool on) {
        ispressed_ = on;
        update();
    }

private:
    bool ispressed_ = false;
};

// A filled rectangle with a border; a rounded one when the oval is set.
class Rectangle : public QWidget {
    Q_OBJECT
public:
    explicit Rectangle(QWidget* parent = nullptr);
    QColor FillColor{0xFF, 0xFF, 0xFF};
    QColor BorderColor{0, 0, 0};
    int BorderWidth = 1;
    // Corner oval of a rounded rectangle; 0 for square corners.
    int OvalWidth = 0;
    int OvalHeight = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class RoundRectangle : public Rectangle {
    Q_OBJECT
public:
    explicit RoundRectangle(QWidget* parent = nullptr);
};

// The busy wheel: turns while it is shown.
class ProgressWheel : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWheel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* spin_ = nullptr;
    int step_ = 0;
};

// The little arrows: a click on the upper half raises Up, on the lower half Down.
class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);
    std::function<void()> Up;
    std::function<void()> Down;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int pressed_ = 0;  // 1 up, -1 down
};

// A line between two points of its own rectangle.
class Line : public QWidget {
    Q_OBJECT
public:
    explicit Line(QWidget* parent = nullptr);
    QColor LineColor{0, 0, 0};
    int LineWidth = 1;
    std::function<void()> Open;
    void Event_Open();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool opened_ = false;
};

// The multi-column list box. Rows and cells as the rest of the program knows them (a row of cells,
// more cells than columns kept unshown, cell tags, bold cells, a heading row, a width list), on a
// QTableWidget. Its look, width list, selection, cell events and painting are ListboxBase's; its
// heading row is drawn a pixel smaller than its rows.
class Listbox : public ListboxBase<Listbox, QTableWidget> {
    Q_OBJECT
public:
    explicit Listbox(QWidget* parent = nullptr);

    int ColumnCount() const { return columnCount(); }
    void setColumnCount(int count);
    int ListCount() const { return rowCount(); }
    void AddRow(const QStringList& cells);
    void InsertRow(int row, const QStringList& cells);
    void RemoveRow(int row);
    void DeleteAllRows();
    void setHeading(const QStringList& headings);
    QStringList Heading() const;

    // Reads out of range give the empty text.
    QString Cell(int row, int column) const;
    // Writes out of range throw OutOfBoundsException; a cell past the column count is kept.
    void setCell(int row, int column, const QString& text);
    QString CellTag(int row, int column) const;
    void setCellTag(int row, int column, const QString& tag);
    bool CellBold(int row, int column) const;
    void setCellBold(int row, int column, bool bold);
    void setColumnAlignment(int column, Qt::Alignment alignment);

    // The rows' text size; the heading row's follows it.
    void setTextSize(int pixels);

private:
    QTableWidgetItem* itemAt(int row, int column);
};

// A control array: like controls under one name told apart by their index from 0. Element 0 is
// made with the window and stays; the search-row commands create further elements as copies of
// element 0 and close them again, the later ones renumbering. Each binder runs for element 0 and
// for every element created afterwards, so a new element raises its events into the same
// handlers; a handler learns the row from indexOf.
template <typename T>
class ControlArray {
public:
    // Element i, or null when there is none.
    T* operator()(int i) const { return i >= 0 && i < elements_.size() ? elements_.at(i).data() : nullptr; }
    T* first() const { return (*this)(0); }
    T* last() const { return elements_.isEmpty() ? nullptr : elements_.last().data(); }
    int count() const { return int(elements_.size()); }
    int indexOf(const QObject* element) const {
        for (int i = 0; i < elements_.size(); ++i)
            if (elements_.at(i) == element) return i;
        return -1;
    }
    QList<T*> elements() const {
        QList<T*> list;
        for (const auto& e : elements_) list << e.data();
        return list;
    }

    // A new last element: element 0's settings, the same parent and bindings, an index of its own.
    T* create() {
        T* e = maker_ ? maker_() : nullptr;
        if (!e) return nullptr;
        elements_.append(e);
        for (const auto& b : binders_) b(e);
        return e;
    }
    // Closes element i; element 0 is never closed.
    void close(int i) {
        if (i <= 0 || i >= elements_.size()) return;
        T* e = elements_.takeAt(i).data();
        delete e;
    }
    void bind(std::function<void(T*)> binder) {
        for (const auto& e : elements_)
            if (e) binder(e.data());
        binders_.push_back(std::move(binder));
    }

    // For the window's layout: element 0, and how a copy of it is made.
    void setElementZero(T* e) {
        elements_.clear();
        elements_.append(e);
    }
    void setMaker(std::function<T*()> maker) { maker_ = std::move(maker); }

private:
    QList<QPointer<T>> elements_;
    std::function<T*()> maker_;
    std::vector<std::function<void(T*)>> binders_;
};

} // namespace varo
