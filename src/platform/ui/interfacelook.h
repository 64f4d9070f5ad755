#pragma once
// The program's interface fonts and selection colours, set once for every window.
//
// The window layouts were drawn for a desktop whose "system" font and Tahoma have particular
// widths; sizes are pixels, one layout point to a pixel. These are the packaged families that
// hold those layouts' texts in the space they were drawn for.
#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace varo {

// The family of the "system" (and the small system) font: metrically Arial/Helvetica.
QString systemFontFamily();
// The family drawn where a control asks for "Tahoma" and the machine has no Tahoma of its own.
QString tahomaStandInFamily();
// The system font's standard size, for a text that names no size.
constexpr int systemFontStandardPixels = 13;

// The system font at a pixel size.
QFont systemFont(int pixels, bool bold = false);
// The font of a list's heading row for a list whose rows are drawn in rowFont: a pixel smaller.
QFont listHeadingFont(const QFont& rowFont);

// A selected row of a list or of the grid: white text on the selection blue, dark enough for
// the white to read (a contrast of at least 4.5 to 1).
inline constexpr QRgb kSelectionFill = 0x3874D6;
inline constexpr QRgb kSelectionText = 0xFFFFFF;
// The pale band of every other row in the program's lists and the grid.
inline constexpr QRgb kGreenBarFill = 0xEDF3FE;

// The contrast between two colours, 1 to 21, by their relative luminance (the WCAG formula).
double contrastRatio(const QColor& a, const QColor& b);

// Makes the families above the application's (its default font and the stand-in for Tahoma),
// and the selection colours its palette's highlight. Runs by itself when a QApplication starts in
// any program that links the window services.
void applyInterfaceLook();

// The edge that a sheet drawn without the window manager's frame paints round itself, setting it
// off from the window it hangs from; for the sheet's paintEvent.
void paintSheetEdge(QWidget& sheet);

// For a sheet built without the window manager's frame (Qt::FramelessWindowHint) that paints
// nothing of its own: gives it that edge and, when the user may resize it, a grip that stays in
// its lower right corner, since it has no frame to drag.
void drawAsSheet(QWidget& sheet, bool resizable);

} // namespace varo
