#pragma once
// The query tab strip without its widget: the titles, the selection, the measured widths, the
// query texts that the custom-query page keeps per tab, and what a click means. TabControlCanvas
// (controls/ui) is this plus the canvas, its built-in artwork, the rename sheet and the Change
// event.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>

namespace varo {

struct TabStripModel {
    // The four lists share one upper bound: one element per tab.
    QStringList TabTitles;
    QList<bool> selected{false};
    QList<qint32> tabWidths;
    qint32 totaltabswidth = 0;
    qint32 tabheight = 20;
    QString textfont = QStringLiteral("Tahoma");
    qint32 textsize = 11;
    QString CSVTitles = QStringLiteral("Tab 1,Tab 2,Tab 3");
    qint32 InitialTab = 0;
    QStringList QueryStrings;
    // The tick count at the end of the last selecting click, and where that click was. Far in
    // the past until the first click, so the first click always selects, however soon after
    // the program started it comes.
    qint64 startclick = std::numeric_limits<qint32>::min();
    qint32 startx = 0;
    qint32 starty = 0;

    // The margin of a tab beyond its title's width (15 pixels on each side).
    static constexpr int kTabMargin = 30;
    // Ticks within which a second click on the same spot renames, and how near it must be.
    static constexpr int kSecondClickTicks = 30;
    static constexpr int kSecondClickSlop = 3;

    // Titles from CSVTitles (three default ones when it is empty), the other lists sized to them
    // and InitialTab selected; an InitialTab that names no tab selects the first.
    void loadMyTabs();
    // Measures every title (width gives a title's width in Tahoma at 11 pixels) and rebuilds the
    // widths and their sum.
    void SetTabWidths(const std::function<double(const QString&)>& width);

    qint32 SelectedTab() const;
    qint32 value() const { return SelectedTab(); }
    // Makes tab n the only selected one. OutOfBoundsException, with the selection unchanged,
    // when n names no tab.
    void SetTab(qint32 n);
    qint32 TabCount() const { return static_cast<qint32>(TabTitles.size()); }
    qint32 LastTab() const { return TabCount() - 1; }

    // The number of tabs every list has an element for; drawing and hit testing stay within it
    // even if code outside the strip has let the lists drift apart.
    qint32 usableTabs() const;
    // The left edge of tab i: the sum of the widths before it.
    qint32 tabLeft(qint32 i) const;
    // The tab whose inside holds x (both edges excluded), or -1.
    qint32 hitTest(int x) const;

    // What a release at (x, y) at tick now means.
    struct Click {
        enum Kind { Nothing, Select, Rename } kind = Nothing;
        qint32 tab = -1;
        // A selecting click: once its selection is done, endSelectingClick() restarts the
        // second-click window.
        bool selecting = false;
    };
    Click clickAt(int x, int y, qint64 now);
    void endSelectingClick(qint64 now) { startclick = now; }
};

} // namespace varo
