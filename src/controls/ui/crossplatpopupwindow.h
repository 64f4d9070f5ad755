#pragma once
// The value-list popup window: the values of one popup cell of a popuplistbox, one per 15-pixel
// row, beside the cell. The pointer highlights the row under it, the arrows move the highlight
// and typed letters jump to the first value that begins with them; a click, Return or Enter
// writes the value into the cell, tells the list and closes the window. Tab closes it without a
// choice.
//
// It is a frameless tool window that never takes the keyboard: the list keeps the focus and
// hands the arrows, Return, Enter and letters on to it. At most one is open; other parts close
// it by its class or its title "crossplatpopupwindow" (closeall).
//
// listindex is the index in list of the highlighted value. Whatever scrolls the list, the
// highlight stays on a row in view, so Return and Enter take the value the window shows
// highlighted.
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QScrollBar;

namespace varo {

class crossplatpopupwindow;
class popuplistbox;

// Empties the window's typed letters on every tick.
class keystroketimer : public QTimer {
    Q_OBJECT
public:
    explicit keystroketimer(QObject* parent = nullptr);
    QPointer<crossplatpopupwindow> parentwindow;
    void Event_Action();
};

class crossplatpopupwindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 15;

    // The open window, or a new hidden one whose Open handler has run.
    static crossplatpopupwindow* instance();
    // The open window, or null.
    static crossplatpopupwindow* openwindow();
    // Closes every value window: those of this class and any window titled
    // "crossplatpopupwindow".
    static void closeall();

    qint32 mydaughterrow = 0;
    qint32 listindex = 0;
    QStringList list{QString()};
    qint32 scrollposition = 0;
    QPointer<popuplistbox> mylistbox;
    qint32 mydaughtercolumn = 0;
    QString keyphrase;

    QScrollBar* ScrollBar1() const { return ScrollBar1_; }
    keystroketimer* Timer1() const { return Timer1_; }
    // The number of rows the window shows.
    int rows() const { return height() / kRowHeight; }

    void ScrollBar1_ValueChanged();
    // The key as a one-character text; always false.
    bool Event_KeyDown(const QString& key);
    void Event_Resized();
    void Event_Paint(QPainter& g);
    bool Event_MouseDown(int x, int y);
    void Event_MouseMove(int x, int y);
    void Event_Open();
    void removetitlebar(qint32 a, qint32 b, qint32 c, qint32 d);
    // Highlights the first value that begins with keyphrase and brings it into view.
    void searchformyphrase();

    // Highlights item index (or none, -1) and scrolls it into view; repaints.
    void sethighlight(int index);
    // Writes item k into the served cell, tells the list and closes; an index outside list
    // writes nothing.
    void choose(int k);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    crossplatpopupwindow();

    QScrollBar* ScrollBar1_ = nullptr;
    keystroketimer* Timer1_ = nullptr;
};

} // namespace varo
