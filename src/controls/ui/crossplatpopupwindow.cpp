/*
 * Shows a list of values, follows a highlight through it and writes the chosen value back to the
 * list box that asked. A caller gets the window from instance() and fills in list and the target
 * cell. Mouse, keys, typed letters and the scroll bar all act on listindex and scrollposition,
 * which painting and choose then read. Closing ends the window's life: closeEvent gives up the
 * shared pointer and Qt deletes the widget.
 */
#include "controls/ui/crossplatpopupwindow.h"

#include "controls/popuplistlogic.h"
#include "controls/ui/popuplistbox.h"
#include "platform/errors.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace varo {

namespace {

// The single open window; it also turns null by itself if the window is destroyed.
QPointer<crossplatpopupwindow> current;

QFont systemFont11() {
    QFont font = QApplication::font();
    font.setPixelSize(11);
    return font;
}

} // namespace

// ---- keystroketimer -----------------------------------------------------------------------------

keystroketimer::keystroketimer(QObject* parent) : QTimer(parent) {
    connect(this, &QTimer::timeout, this, &keystroketimer::Event_Action);
}

void keystroketimer::Event_Action() {
    if (parentwindow) parentwindow->keyphrase.clear();
}

// ---- crossplatpopupwindow -----------------------------------------------------------------------

crossplatpopupwindow* crossplatpopupwindow::instance() {
    if (current) return current;
    auto* window = new crossplatpopupwindow();
    // Set before the Open handler, so a call to openwindow() from there would already find this
    // window.
    current = window;
    window->Event_Open();
    return window;
}

crossplatpopupwindow* crossplatpopupwindow::openwindow() { return current; }

void crossplatpopupwindow::closeall() {
    // Works from its own copy of the window list while windows are being closed.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (qobject_cast<crossplatpopupwindow*>(w) || w->windowTitle() == QLatin1String("crossplatpopupwindow")) w->close();
}

crossplatpopupwindow::crossplatpopupwindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
    // The keyboard stays with the list that opened the window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves would arrive only with a button held down, and the highlight could
    // not follow the pointer.
    setMouseTracking(true);
    setWindowTitle(QStringLiteral("crossplatpopupwindow"));
    setObjectName(QStringLiteral("crossplatpopupwindow"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(pal);
    setMinimumSize(32, 15);
    setMaximumSize(32000, 32000);
    resize(300, 300);

    ScrollBar1_ = new QScrollBar(Qt::Vertical, this);
    ScrollBar1_->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1_->setFocusPolicy(Qt::NoFocus);
    ScrollBar1_->setRange(0, 100);
    ScrollBar1_->setValue(0);
    ScrollBar1_->setSingleStep(1);
    ScrollBar1_->setPageStep(20);
    ScrollBar1_->setTracking(true);
    connect(ScrollBar1_, &QScrollBar::valueChanged, this, &crossplatpopupwindow::ScrollBar1_ValueChanged);

    Timer1_ = new keystroketimer(this);
    Timer1_->setInterval(2000);
    Timer1_->start();
    // A hidden widget gets its resize event only when it is shown, so the scroll bar is placed
    // directly here.
    Event_Resized();
}

void crossplatpopupwindow::Event_Open() {
    scrollposition = 0;
    Timer1_->parentwindow = this;
}

void crossplatpopupwindow::removetitlebar(qint32, qint32, qint32, qint32) {}

void crossplatpopupwindow::Event_Resized() {
    // The bar is 15 pixels wide and ends one pixel short of the right edge, the top and the
    // bottom, which leaves the frame visible.
    ScrollBar1_->setGeometry(width() - 16, 1, 15, height() - 2);
    ScrollBar1_->update();
}

void crossplatpopupwindow::resizeEvent(QResizeEvent*) { Event_Resized(); }

void crossplatpopupwindow::ScrollBar1_ValueChanged() {
    scrollposition = ScrollBar1_->value();
    // scrollposition has to be current by now, because the highlight is fitted to the rows that
    // begin there.
    listindex = popuplist::keepInView(listindex, scrollposition, rows(), static_cast<int>(list.size()));
    update();
}

void crossplatpopupwindow::sethighlight(int index) {
    // Set before any scrolling: setValue calls ScrollBar1_ValueChanged at once, and that handler
    // reads listindex.
    listindex = index;
    // isHidden tells whether the bar itself was hidden, so this also works before the window is
    // first shown, when isVisible would be false.
    if (index >= 0 && !ScrollBar1_->isHidden()) {
        const int top = popuplist::scrollToShow(index, scrollposition, rows(), static_cast<int>(list.size()));
        // The scroll bar's handler takes the new position; it keeps this highlight, now in view.
        if (top != ScrollBar1_->value()) ScrollBar1_->setValue(top);
    }
    update();
}

void crossplatpopupwindow::searchformyphrase() {
    // An empty phrase, as after a timer tick, leaves the highlight where it is.
    if (!keyphrase.isEmpty()) {
        const int found = popuplist::searchPhrase(list, keyphrase, listindex);
        if (found != listindex) sethighlight(found);
    }
    update();
}

void crossplatpopupwindow::choose(int k) {
    // An index of -1, meaning no highlight, ends here too, and the window stays open.
    if (k < 0 || k >= list.size()) return;
    const QString v = popuplist::chosenValue(list.at(k));
    // Telling the list may run code that destroys this window. The value, row and column are
    // therefore copied out first, and self is checked before closing.
    QPointer<crossplatpopupwindow> self(this);
    if (popuplistbox* box = mylistbox) {
        const int row = mydaughterrow;
        const int column = mydaughtercolumn;
        // The cell is written before renderpopupchange, so whoever is told finds the new value
        // already in place.
        box->setCell(row, column, v);
        box->InvalidateCell(row, column);
        box->renderpopupchange(row, column, v);
    }
    if (self) close();
}

// Handles the keys that move, choose or leave. Since it returns false, keyPressEvent goes on to
// pass every key to QWidget as well.
bool crossplatpopupwindow::Event_KeyDown(const QString& key) {
    using popuplist::Key;
    const int count = static_cast<int>(list.size());
    switch (popuplist::classifyKey(key)) {
    case Key::Enter:
    case Key::Return: choose(listindex); break;
    case Key::Up: sethighlight(popuplist::highlightUp(listindex, count)); break;
    case Key::Down: sethighlight(popuplist::highlightDown(listindex, count)); break;
    case Key::Tab: close(); break;
    default: break;
    }
    return false;
}

void crossplatpopupwindow::keyPressEvent(QKeyEvent* event) {
    if (!Event_KeyDown(keyText(event))) QWidget::keyPressEvent(event);
}

bool crossplatpopupwindow::Event_MouseDown(int, int y) {
    // With scrollposition 4, a click at y = 32 is in row 2 and chooses item 6.
    choose(scrollposition + y / kRowHeight);
    return false;
}

void crossplatpopupwindow::Event_MouseMove(int x, int y) {
    // The strip over a shown scroll bar belongs to no row, so the highlight goes out there.
    if (!ScrollBar1_->isHidden() && x >= width() - 16) {
        listindex = -1;
    } else {
        const int index = scrollposition + y / kRowHeight;
        listindex = index >= 0 && index < list.size() ? index : -1;
    }
    // Repainted in both cases, so what is drawn is always what Return would take.
    update();
}

void crossplatpopupwindow::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    Event_MouseDown(at.x(), at.y());
    event->accept();
}

void crossplatpopupwindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    Event_MouseMove(at.x(), at.y());
}

void crossplatpopupwindow::Event_Paint(QPainter& g) {
    const int W = width();
    const int H = height();
    // Whole rows only: a height of 47 draws 3 rows, the same count that rows() gives for
    // scrolling.
    const int R = H / kRowHeight;
    // At least one pixel each way, because a QImage without area is null and cannot be painted on.
    // With the scroll bar shown, the picture ends just before it.
    QImage picture(std::max(1, ScrollBar1_->isHidden() ? W - 2 : W - 19), std::max(1, H - 2), QImage::Format_ARGB32);
    picture.fill(QColor(255, 255, 255));

    g.setPen(QColor(0, 0, 0));
    g.setBrush(Qt::NoBrush);
    g.drawRect(0, 0, W - 1, H - 1);

    QPainter p(&picture);
    p.setFont(systemFont11());
    const int highlightRow = listindex - scrollposition;
    // The Active colours are named outright because this window does not take activation and would
    // otherwise show the inactive highlight.
    if (listindex != -1 && highlightRow >= 0 && highlightRow < R)
        p.fillRect(1, kRowHeight * highlightRow + 1, picture.width(), 13, palette().color(QPalette::Active, QPalette::Highlight));
    p.setPen(QColor(0, 0, 0));
    const int last = std::min(static_cast<int>(list.size()) - 1, scrollposition + R - 1);
    for (int j = scrollposition; j <= last; ++j) {
        // j starts at scrollposition, so a position before the list is caught here and handled in
        // paintEvent.
        checkIndex(j, list.size());
        p.drawText(3, kRowHeight * (j - scrollposition) + 12, list.at(j));
    }
    p.end();
    g.drawImage(1, 1, picture);
}

void crossplatpopupwindow::paintEvent(QPaintEvent*) {
    QPainter g(this);
    try {
        Event_Paint(g);
    } catch (const RuntimeError& error) {
        // Painting stops where it failed and the window stays open; the fault is told once,
        // after the paint, not again on every repaint.
        reportonce(QStringLiteral("paintxplatwindow ") + error.kindText(), [message = QStringLiteral("paintxplatwindow ") + error.kindText()] {
            // The text was copied into the call because error no longer exists once the paint is
            // over.
            MsgBox(message);
        });
    }
}

void crossplatpopupwindow::closeEvent(QCloseEvent* event) {
    // Given up now, since deletion comes later; instance() can then make a new window at once. The
    // comparison keeps a window that is no longer current from clearing its successor.
    if (current == this) current = nullptr;
    Timer1_->stop();
    QWidget::closeEvent(event);
}

} // namespace varo
