#pragma once
// The query tab strip of the custom-query page: a row of named tabs drawn from built-in grey
// artwork. A click on another tab selects it and raises Change; a second click on the same spot
// within half a second renames the tab through the input sheet. The strip sizes QueryStrings to
// its tabs; the custom-query page fills and reads it.
//
// Code that adds a tab from outside keeps the four lists (TabTitles, selected, tabWidths,
// QueryStrings) at one length and totaltabswidth equal to the sum of the widths.
#include "controls/tabstrip.h"

#include <QImage>
#include <QWidget>

namespace varo {

class TabControlCanvas : public QWidget, public TabStripModel {
    Q_OBJECT
public:
    explicit TabControlCanvas(QWidget* parent = nullptr);

    // The built-in artwork, made when the strip opens.
    QImage darktabbackground, darktabdivider, darktableft, darktabright, interiorgradient;
    QImage railleft, railleftmask, railpic, railright, railrightmask;
    QImage whitetabback, whitetableft, whitetableftmask, whitetabright, whitetabrightmask;

    // Opening, once the window has set the properties: titles, widths, artwork. Raises nothing.
    // A strip first shown without having been opened opens then.
    void Event_Open();
    bool isOpened() const { return opened_; }

    // Makes tab n the only selected one and repaints; raises no Change.
    void SetTab(qint32 n);
    // Measures the titles in Tahoma at 11 pixels, whatever textfont and textsize say.
    void SetTabWidths();
    // A title's width in that measuring font.
    static double titleWidth(const QString& title);
    // The height of railpic; 0 before the strip has opened.
    qint32 RailHeight() const { return railpic.isNull() ? 0 : railpic.height(); }

    // A picture from its text: "width|height|" then width x height entries RRRGGGBBB joined by
    // ",", row by row from the top. Entries missing from a short text leave their pixels black;
    // a text without a usable size gives a null picture.
    static QImage LoadImage(const QString& text);
    // Builds the fifteen pictures and gives the six masked ones their masks.
    void LoadClassGraphics();
    // The text of a built-in picture, by its property name; empty for an unknown name.
    static QString builtInPictureText(const QString& name);

    // Renames tab i through the input sheet (prompt "Name this tab..."): an Okay takes the text
    // exactly as typed and remeasures the tabs; a Cancel changes nothing. Raises no Change.
    void renameTab(qint32 i);

signals:
    void Change();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool opened_ = false;
};

// Gives picture the mask: where the mask is white the picture becomes transparent, where it is
// black opaque, a grey m leaves it (255 - m)/255 opaque. Outside the mask's size the picture
// stays opaque.
QImage withMask(const QImage& picture, const QImage& mask);

} // namespace varo
