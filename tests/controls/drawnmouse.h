#pragma once
// Mouse input for the drawn controls' tests: the events a window system delivers to a control
// that has taken the press, sent straight to it, so drags and releases outside it behave as they
// do under the mouse grab.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace varo::test {

inline void mouseEvent(QWidget* w, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void press(QWidget* w, QPoint at) { mouseEvent(w, QEvent::MouseButtonPress, at); }
inline void drag(QWidget* w, QPoint at) { mouseEvent(w, QEvent::MouseMove, at); }
inline void release(QWidget* w, QPoint at) { mouseEvent(w, QEvent::MouseButtonRelease, at); }
inline void click(QWidget* w, QPoint at = {5, 5}) {
    press(w, at);
    release(w, at);
}

} // namespace varo::test
