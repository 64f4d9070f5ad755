#pragma once
// The part of Module1 that needs no window: the answers of the last modal dialog, the SSH shell's
// output hand-off, the flag of the automatic connect, the console hook and the range test. The
// window half (the opener and the placing of dialogs) is app/ui/module1.h, which includes this one.
//
// Everything here is used on the main thread only, and carries one exchange at a time: every
// dialog that uses it is modal.
#include <QPoint>
#include <QRect>
#include <QString>

namespace varo::Module1 {

// Answer of the last dialog: true for its confirming button, false for cancel. Openers reset it.
inline bool modalresponse = false;
// The text typed, or the item chosen, in the last confirmed input dialog. A cancelled dialog
// leaves the previous text here, so read it only after a true modalresponse.
inline QString dialoguetext;
// The check box of the last confirmed InputCheckboxModal.
inline bool dialoguecheckbox = false;

// The output last read from the SSH tunnel's shell, and whether the dialogue has yet to
// handle it.
inline QString SSHtext;
inline bool SSHresponse = false;

// The automatic connect to the default favourite has happened in this process.
inline bool openedfavoritewindow = false;

// True when x lies between a and b, both ends included, whichever of a and b is the larger.
bool isbetween(qint32 x, qint32 a, qint32 b);

// The console hook of the dump writer and the import wizard. It shows nothing.
void mysqlwritetoconsole(const QString& text);

// Where a dialog of this width goes over a main window whose content area is mainWindow: its
// top at the main window's top, centred across it (worked out in floating point, then cut to
// whole pixels).
QPoint dialogposition(const QRect& mainWindow, int dialogWidth);

} // namespace varo::Module1
