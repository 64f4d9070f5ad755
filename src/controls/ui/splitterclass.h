#pragma once
// A thin drawn bar that the user drags to share a window's room between the controls on either
// side of it: sideways, or up and down when isvert is set. It moves itself within its limits,
// shows a resize pointer and a small grip, and raises movedsplitter after every move; the
// window then lays out its neighbours from the bar's new place.
//
// The window's layout sets the properties, then calls Event_Open() (a bar first shown without
// having been opened opens then).
#include "controls/splitterbar.h"

#include <QPointer>
#include <QWidget>

namespace varo {

class splitterClass : public QWidget, public SplitterModel {
    Q_OBJECT
public:
    explicit splitterClass(QWidget* parent = nullptr);

    // The window whose height topsbyformula measures; while it is unset the bar's own window
    // is measured.
    QPointer<QWidget> parentwindow;

    // Opening: the pointer for the bar's direction, then Open.
    void Event_Open();
    bool isOpened() const { return opened_; }
    // Raises Open.
    void passalongopenevent() { emit Open(); }
    // Raises movedsplitter with distance.
    void movedthesplitter(qint32 distance) { emit movedsplitter(distance); }

signals:
    // The bar was dragged; distance is positive downwards or to the right.
    void movedsplitter(qint32 distance);
    void Open();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool opened_ = false;
    bool tracking_ = false;
};

} // namespace varo
