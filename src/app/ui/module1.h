#pragma once
// Module1: the hand-off between a main window and the modal dialogs and child windows it opens.
//
// The protocol: the opener sets pwindow to itself before it first refers to the dialog (a dialog
// that works on its parent copies pwindow when it opens), places the dialog with placedialog,
// shows it modally, and afterwards reads modalresponse, and only when that is true
// dialoguetext or dialoguecheckbox.
#include "app/module1core.h"

#include <QPointer>
#include <QWidget>

namespace varo {

class TableBrowser;

namespace Module1 {

// The main window that opens the next dialog or child window. It never keeps that window alive,
// and it reads as null once the window is gone.
inline QPointer<QWidget> pwindow;

// pwindow as the main window it is; null when there is none. (A template so that this header
// needs only the declaration of TableBrowser; callers include its header.)
template <typename Window = TableBrowser>
Window* pwindowAs() {
    return qobject_cast<Window*>(pwindow.data());
}

// Moves dialog over mainWindow: its top at the main window's top, centred across it. Does
// nothing when either is missing.
void placedialog(QWidget* dialog, const QWidget* mainWindow);
// Moves window to the middle of mainWindow, kept on mainWindow's screen: where a window that the
// program places nowhere in particular opens. Does nothing when either is missing.
void centreover(QWidget* window, const QWidget* mainWindow);

} // namespace Module1
} // namespace varo
