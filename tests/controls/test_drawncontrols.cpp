// The drawn controls' rules without their widgets: the splitter drags and their limits, the
// footer-bar item's list, press and drawing positions, the tab strip's titles, widths and click
// timing, and the slider's mapping between knob and value.
#include "controls/footerbar.h"
#include "controls/slider.h"
#include "controls/splitterbar.h"
#include "controls/splitterdrag.h"
#include "controls/tabstrip.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

using namespace varo;

namespace {

// ---- Splitter drags ----------------------------------------------------------------------------

struct DragCase {
    // Printed when a case fails, to say which rule it covers.
    const char* what;
    bool upDown;
    // The bar's place before the drag, the signed distance of the drag, and the limits for the new
    // place.
    int position, distance, low, high;
    // False when the drag function gives no step. The test then returns before it reads the two
    // fields below, which such cases leave at 0.
    bool moves;
    // Where the bar ends, and the distance handed on to the caller. The two can disagree at a
    // limit: sideways from 162 by 150 stops at 262 yet reports 150, while an up-and-down drag that
    // is cut short reports 0.
    int newPosition, reported;
};

// Each DragCase below runs as a test of its own, so one failing case does not hide the others.
class SplitterDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(SplitterDrag, MovesWithinItsLimits) {
    const DragCase& c = GetParam();
    const auto step = c.upDown ? dragUpDown(c.position, c.distance, c.low, c.high)
                               : dragSideways(c.position, c.distance, c.low, c.high);
    // An assertion rather than an expectation: if a step was due and none came, the test stops
    // here instead of reading an empty optional.
    ASSERT_EQ(step.has_value(), c.moves) << c.what;
    if (!step) return;
    EXPECT_EQ(step->position, c.newPosition) << c.what;
    EXPECT_EQ(step->reported, c.reported) << c.what;
}

// The cases sit on both sides of each limit. From 195 a drag of -100 would reach 95, so it stops
// at 115 and reports 0, while -80 lands on 115 exactly and reports -80. A bar already past its
// limit, 330 against 319, cannot go further out, but a drag of -5 takes it to 325 and does not
// snap it to 319.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitterDrag,
    ::testing::Values(
        // The query page's grip: up-and-down, 115 .. 319.
        DragCase{"up past the top limit stops there and reports 0", true, 195, -100, 115, 319, true, 115, 0},
        DragCase{"down within the limits", true, 195, 10, 115, 319, true, 205, 10},
        DragCase{"up exactly to the limit reports the distance", true, 195, -80, 115, 319, true, 115, -80},
        DragCase{"down past the bottom limit reports 0", true, 300, 50, 115, 319, true, 319, 0},
        DragCase{"at the top limit, further up does nothing", true, 115, -5, 115, 319, false, 0, 0},
        DragCase{"beyond the bottom limit, further down does nothing", true, 330, 5, 115, 319, false, 0, 0},
        DragCase{"beyond the bottom limit, up moves", true, 330, -5, 115, 319, true, 325, -5},
        DragCase{"no distance, no step", true, 195, 0, 115, 319, false, 0, 0},
        // The structure page's table-list splitter: sideways, 162 .. 262.
        DragCase{"sideways at the left limit, left does nothing", false, 162, -20, 162, 262, false, 0, 0},
        DragCase{"sideways past the right limit stops but reports all", false, 162, 150, 162, 262, true, 262, 150},
        // The favourites editor's bar: 207 .. 407.
        DragCase{"favourites bar right 100", false, 271, 100, 207, 407, true, 371, 100},
        DragCase{"favourites bar right 150 stops at 407", false, 271, 150, 207, 407, true, 407, 150},
        DragCase{"favourites bar back left 80", false, 407, -80, 207, 407, true, 327, -80},
        // The help window's bar: 214 .. 300.
        DragCase{"help bar left 30 stops at 214, reports -30", false, 224, -30, 214, 300, true, 214, -30},
        DragCase{"help bar further left does nothing", false, 214, -1, 214, 300, false, 0, 0},
        DragCase{"sideways no distance", false, 224, 0, 214, 300, false, 0, 0}));

TEST(SplitterLimits, ByFormulaKeepTheirDistanceFromTheWindowBottom) {
    // The structure page's field-bar grip in a window 621 pixels high.
    TopLimits limits = topLimitsByFormula(621, 0, 400, 44);
    // Both distances are measured up from the window's bottom, so the larger one gives the lower
    // limit: 621 - 400 = 221 and 621 - 44 = 577.
    EXPECT_EQ(limits.low, 221);
    EXPECT_EQ(limits.high, 577);
    // A parent that begins 40 pixels down the window has the same bottom, 40 nearer its top.
    limits = topLimitsByFormula(621, 40, 400, 44);
    // The parent's offset comes off both limits: 221 - 40 = 181 and 577 - 40 = 537.
    EXPECT_EQ(limits.low, 181);
    EXPECT_EQ(limits.high, 537);
}

TEST(SplitterBar, DragsByItsDirectionAndPlacesItsGrip) {
    SplitterModel bar;
    bar.minleft = 207;
    bar.maxleft = 407;
    // Stores the grab point; dragAt() measures its distance from here, so a press has to come
    // before a drag.
    bar.pressAt(3, 100);
    // Sideways: the y of the mouse plays no part.
    auto step = bar.dragAt(103, 500, 271, 19, bar.topLimits(0, 0));
    ASSERT_TRUE(step);
    // The mouse went from x 3 to x 103, so the bar goes from 271 to 371, inside 207 .. 407.
    EXPECT_EQ(step->position, 371);

    SplitterModel upDown;
    upDown.isvert = true;
    upDown.mintop = 100;
    upDown.maxtop = 300;
    upDown.pressAt(2, 2);
    step = upDown.dragAt(50, -18, 0, 110, upDown.topLimits(0, 0));
    ASSERT_TRUE(step);
    // The mouse went from y 2 to y -18, a distance of -20. 110 - 20 = 90 is above the top limit,
    // so the bar stops at 100 and, being cut short, reports 0.
    EXPECT_EQ(step->position, 100);
    EXPECT_EQ(step->reported, 0);
    // With this set, topLimits() works from the window's height and no longer from mintop and
    // maxtop, which still hold 100 and 300.
    upDown.topsbyformula = true;
    upDown.mintopfromwintop = 400;
    upDown.maxtopfromwinheight = 44;
    EXPECT_EQ(upDown.topLimits(621, 0).low, 221);

    // Both results fit half of each side, rounded down, less 2: 312 / 2 - 2 = 154, and widths 6
    // and 7 both give 1.
    EXPECT_EQ(SplitterModel::gripOrigin(QSize(6, 312)), QPoint(1, 154));
    EXPECT_EQ(SplitterModel::gripOrigin(QSize(7, 352)), QPoint(1, 174));
}

// ---- Footer-bar item ---------------------------------------------------------------------------

TEST(FooterBarItem, PopupListComesFromItsItemsWhenItOpens) {
    FooterBarModel engine;
    engine.type = FooterPopup;
    engine.popupitems = QStringLiteral("MyISAM,ISAM,InnoDB,BDB");
    // The list is built from popupitems at this call, so the text has to be set first.
    engine.openList();
    EXPECT_EQ(engine.listcount(), 4);
    EXPECT_EQ(engine.list(1), QStringLiteral("ISAM"));
    // Four entries have the indexes 0 to 3; 4 is the first one past the end, and a negative index
    // throws as well.
    EXPECT_THROW(engine.list(4), OutOfBoundsException);
    EXPECT_THROW(engine.list(-1), OutOfBoundsException);

    // Blanks and empty entries stay, in order.
    FooterBarModel odd;
    odd.type = FooterPopup;
    odd.popupitems = QStringLiteral(" a,,b ,-");
    odd.openList();
    EXPECT_EQ(odd.popuplist, (QStringList{QStringLiteral(" a"), QString(), QStringLiteral("b "), QStringLiteral("-")}));

    // Only a popup makes a list, and an empty popupitems makes none.
    FooterBarModel button;
    button.popupitems = QStringLiteral("x,y");
    button.openList();
    EXPECT_EQ(button.listcount(), 0);
    FooterBarModel empty;
    empty.type = FooterPopup;
    empty.openList();
    EXPECT_EQ(empty.listcount(), 0);
}

TEST(FooterBarItem, PressSetsItsStateAndSaysWhetherItTakesTheMouse) {
    FooterBarModel toggle;
    toggle.type = FooterToggle;
    // The result says whether the item keeps the mouse for itself. A toggle and a splitter do; the
    // popup further down does not, though it too counts as pressed.
    EXPECT_TRUE(toggle.pressAt(1, 1));
    EXPECT_TRUE(toggle.isPressed());
    EXPECT_EQ(toggle.state, 1);
    toggle.pressAt(1, 1);
    // Each press flips the state, 0 to 1 and back.
    EXPECT_EQ(toggle.state, 0);
    toggle.state = 7;  // anything but 0 and 1 becomes 0
    toggle.pressAt(1, 1);
    EXPECT_EQ(toggle.state, 0);

    FooterBarModel popup;
    popup.type = FooterPopup;
    EXPECT_FALSE(popup.pressAt(1, 1));
    EXPECT_TRUE(popup.isPressed());

    FooterBarModel grip;
    grip.type = FooterSplitterUpDown;
    EXPECT_TRUE(grip.pressAt(7, 9));
    EXPECT_EQ(grip.startx, 7);
    EXPECT_EQ(grip.starty, 9);
    FooterBarModel button;
    button.pressAt(7, 9);
    EXPECT_EQ(button.startx, 0);  // only splitters keep the grab point
}

TEST(FooterBarItem, DragsOnlyAsASplitterAndNeverAtTheRightEnd) {
    FooterBarModel grip;
    grip.type = FooterSplitterUpDown;
    grip.mintop = 115;
    grip.maxtop = 319;
    grip.pressAt(200, 12);
    const TopLimits limits = grip.topLimits(621, 0);
    // The mouse went from y 12 to y -88, a distance of -100; 195 - 100 = 95 lies above 115, so the
    // grip stops there and reports 0. The change in x plays no part.
    auto step = grip.dragAt(0, -88, 0, 195, limits.low, limits.high);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->position, 115);
    EXPECT_EQ(step->reported, 0);

    grip.topsbyformula = true;
    grip.mintopfromwintop = 400;
    grip.maxtopfromwinheight = 44;
    const TopLimits formula = grip.topLimits(621, 0);
    EXPECT_EQ(formula.low, 221);
    EXPECT_EQ(formula.high, 577);

    FooterBarModel sideways;
    sideways.type = FooterSplitterSideways;
    sideways.minleft = 162;
    sideways.maxleft = 262;
    sideways.pressAt(7, 12);
    // The last two arguments are the up-and-down limits, and a sideways drag ignores them: 162 +
    // (157 - 7) = 312 is held at maxleft, 262, and the full 150 is reported.
    step = sideways.dragAt(157, 12, 162, 0, 0, 0);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->position, 262);
    EXPECT_EQ(step->reported, 150);

    for (qint32 type = 0; type <= 5; ++type) {
        // The copy keeps the limits and the grab point (7, 12), so the drag below covers 150
        // sideways and 88 down. Either splitter type could move by that; isrightend is what stops
        // it.
        FooterBarModel end = sideways;
        end.type = type;
        end.isrightend = true;
        EXPECT_FALSE(end.dragAt(157, 100, 162, 200, 0, 1000)) << "type " << type;
    }
    FooterBarModel button;
    EXPECT_FALSE(button.dragAt(50, 50, 0, 0, 0, 1000));
}

TEST(FooterBarItem, PopupShowsTheEntryAtListindexOnly) {
    FooterBarModel popup;
    popup.type = FooterPopup;
    popup.popuplist = {QStringLiteral("UTF8"), QStringLiteral("-")};
    popup.text = QStringLiteral("never shown");
    // With no entry chosen there is nothing to show, and text does not stand in for it.
    EXPECT_FALSE(popup.shownEntry());
    popup.listindex = 0;
    EXPECT_EQ(popup.shownEntry(), QStringLiteral("UTF8"));
    // Two entries have the indexes 0 and 1, so 2 is just past the end. It gives no entry, unlike
    // list(), which throws.
    popup.listindex = 2;
    EXPECT_FALSE(popup.shownEntry());
    popup.listindex = -5;
    EXPECT_FALSE(popup.shownEntry());
}

TEST(FooterBarDrawing, CaptionAndIconPositions) {
    using namespace footerbar;
    // True as the last argument moves the drawing by one pixel: the caption down from 15 to 16 and
    // right from 6 to 7, and the icon by one both ways.
    EXPECT_EQ(textBaseline(24, 11, false), 15);
    EXPECT_EQ(textBaseline(24, 11, true), 16);
    EXPECT_EQ(textBaseline(24, 10, false), 15);
    EXPECT_EQ(textLeft(52, 40, false), 6);
    EXPECT_EQ(textLeft(52, 40, true), 7);
    // The width is cut before it is halved: 40.9 counts as 40.
    EXPECT_EQ(textLeft(52, 40.9, false), 6);
    // Wider than the item: still centred, cut toward zero.
    EXPECT_EQ(textLeft(20, 41, false), -10);
    // The icon is centred on both axes: (32 - 16) / 2 = 8 and (24 - 16) / 2 = 4.
    EXPECT_EQ(iconOrigin(QSize(32, 24), QSize(16, 16), false), QPoint(8, 4));
    EXPECT_EQ(iconOrigin(QSize(32, 24), QSize(16, 16), true), QPoint(9, 5));
}

TEST(FooterBarDrawing, PopupFieldAndWhatFitsInIt) {
    using namespace footerbar;
    // The field is inset by 5 at the left and right and by 3 at the top and bottom: 179 - 10 = 169
    // and 24 - 6 = 18.
    EXPECT_EQ(popupField(QSize(179, 24)), QRect(5, 3, 169, 18));
    EXPECT_EQ(popupTextBaseline(), 13);
    // The text has to be narrower than the field less 20. For 169 that is 149, so 148.9 fits and
    // 149 itself does not.
    EXPECT_TRUE(popupTextFits(148.9, 169));
    EXPECT_FALSE(popupTextFits(149, 169));
    // A field too narrow for any text shows none, even the empty one.
    EXPECT_FALSE(popupTextFits(0, 20));
    EXPECT_FALSE(popupTextFits(0, -4));
}

TEST(FooterBarDrawing, GripLines) {
    using footerbar::gripLines;
    const std::vector<QLine> upDown = gripLines(FooterSplitterUpDown, QSize(423, 24));
    // The size is asserted because the lines are read by index next.
    ASSERT_EQ(upDown.size(), 3u);
    // Three lines, 3 pixels apart around the middle height 12, each reaching 5 to either side of x
    // 211, which is half of 423 rounded down.
    EXPECT_EQ(upDown[0], QLine(206, 9, 216, 9));
    EXPECT_EQ(upDown[1], QLine(206, 12, 216, 12));
    EXPECT_EQ(upDown[2], QLine(206, 15, 216, 15));
    // An odd width and the even one above it must give the same columns, so the grip does not
    // shift between them.
    for (int width : {15, 16}) {
        const std::vector<QLine> sideways = gripLines(FooterSplitterSideways, QSize(width, 24));
        ASSERT_EQ(sideways.size(), 3u);
        QList<int> xs;
        for (const QLine& l : sideways) {
            EXPECT_EQ(l.y1(), 8);
            EXPECT_EQ(l.y2(), 16);
            EXPECT_EQ(l.x1(), l.x2());
            xs << l.x1();
        }
        // Sorted first, so the test fixes which columns are drawn but not the order they come in.
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(xs, (QList<int>{5, 7, 9})) << "width " << width;
    }
    EXPECT_TRUE(gripLines(FooterButton, QSize(40, 24)).empty());
}

// ---- Tab strip ---------------------------------------------------------------------------------

// Every character 7 pixels wide, and a fraction to drop.
double sevenEach(const QString& title) { return title.size() * 7 + 0.6; }

// Builds a strip in the order it needs: loadMyTabs() makes the titles from CSVTitles, and
// SetTabWidths() then measures those titles. Tests that leave out the second step can check titles
// and selection, but not widths or hits.
TabStripModel openedStrip(const QString& csv = QStringLiteral("Tab 1,Tab 2,Tab 3")) {
    TabStripModel strip;
    strip.CSVTitles = csv;
    strip.loadMyTabs();
    strip.SetTabWidths(sevenEach);
    return strip;
}

TEST(TabStrip, OpensWithItsTitlesSelectionAndQueryTexts) {
    TabStripModel strip = openedStrip();
    EXPECT_EQ(strip.TabTitles, (QStringList{QStringLiteral("Tab 1"), QStringLiteral("Tab 2"), QStringLiteral("Tab 3")}));
    EXPECT_EQ(strip.selected, (QList<bool>{true, false, false}));
    EXPECT_EQ(strip.QueryStrings, (QStringList{QString(), QString(), QString()}));
    // Five characters measure 5 * 7 + 0.6 = 35.6; the fraction is dropped and a margin of 30
    // added, which gives 65. Three such tabs make 195.
    EXPECT_EQ(strip.tabWidths, (QList<qint32>{65, 65, 65}));
    EXPECT_EQ(strip.totaltabswidth, 195);
    EXPECT_EQ(strip.TabCount(), 3);
    EXPECT_EQ(strip.LastTab(), 2);

    // Two commas in a row give an empty title, a tab of the margin alone.
    strip = openedStrip(QStringLiteral("ab,,cd"));
    EXPECT_EQ(strip.TabTitles.size(), 3);
    EXPECT_EQ(strip.TabTitles[1], QString());
    EXPECT_EQ(strip.tabWidths[1], 30);

    // No titles at all gives the three default tabs.
    strip = openedStrip(QString());
    EXPECT_EQ(strip.TabTitles, (QStringList{QStringLiteral("Tab 1"), QStringLiteral("Tab 2"), QStringLiteral("Tab 3")}));

    // A title without a comma is one tab.
    strip = openedStrip(QStringLiteral("Only"));
    EXPECT_EQ(strip.TabCount(), 1);
    EXPECT_EQ(strip.selected, QList<bool>{true});
}

TEST(TabStrip, InitialTabChoosesTheSelectionAndAnUnknownOneFallsBackToTheFirst) {
    TabStripModel strip;
    // No titles are set here, so the three default tabs are used and 2 names the last of them.
    strip.InitialTab = 2;
    strip.loadMyTabs();
    EXPECT_EQ(strip.SelectedTab(), 2);
    // 3 is the first number past the three tabs. A bad InitialTab falls back quietly, while
    // SetTab() throws for one.
    for (qint32 bad : {3, -1, 99}) {
        TabStripModel s;
        s.InitialTab = bad;
        s.loadMyTabs();
        EXPECT_EQ(s.selected, (QList<bool>{true, false, false})) << bad;
    }
}

TEST(TabStrip, SelectionAndSetTab) {
    TabStripModel strip = openedStrip();
    strip.SetTab(2);
    EXPECT_EQ(strip.selected, (QList<bool>{false, false, true}));
    EXPECT_EQ(strip.value(), 2);
    // A number that names no tab is refused and the selection stays.
    EXPECT_THROW(strip.SetTab(3), OutOfBoundsException);
    EXPECT_THROW(strip.SetTab(-1), OutOfBoundsException);
    EXPECT_EQ(strip.SelectedTab(), 2);
    strip.selected.fill(false);
    // With no tab marked as selected the answer is still 0, so it does not prove that the first
    // tab is selected.
    EXPECT_EQ(strip.SelectedTab(), 0);
    TabStripModel none;
    none.selected.clear();
    // An empty strip returns before the range check that makes SetTab(3) throw above.
    none.SetTab(0);  // nothing to select: nothing happens
    EXPECT_TRUE(none.selected.isEmpty());
}

TEST(TabStrip, HitTestExcludesBothEdges) {
    const TabStripModel strip = openedStrip();  // tabs 0..65, 65..130, 130..195
    const struct {
        // A tab of -1 means that no tab was hit. The shared edges 65 and 130 belong to neither
        // neighbour, and the outer edges 0 and 195 miss too.
        int x, tab;
    } cases[] = {{0, -1}, {1, 0}, {64, 0}, {65, -1}, {66, 1}, {129, 1}, {130, -1}, {194, 2}, {195, -1}, {400, -1}, {-3, -1}};
    for (const auto& c : cases) EXPECT_EQ(strip.hitTest(c.x), c.tab) << "x " << c.x;
    // A tab's left edge is the sum of the widths before it: 65 + 65.
    EXPECT_EQ(strip.tabLeft(2), 130);
}

TEST(TabStrip, ClickTiming) {
    TabStripModel strip = openedStrip();
    // The very first click selects, however early it comes.
    auto click = strip.clickAt(80, 10, 5);
    // selecting tells the caller that this click opens a new click window, while kind tells it
    // what to do with the tab. The two are separate, as the click at tick 36 shows.
    EXPECT_TRUE(click.selecting);
    EXPECT_EQ(click.kind, TabStripModel::Click::Select);
    EXPECT_EQ(click.tab, 1);
    // clickAt() only reports the tab. The caller selects it and then calls endSelectingClick(),
    // whose tick is the one later clicks are timed from.
    strip.SetTab(click.tab);
    strip.endSelectingClick(5);

    // A second click on the same spot within 30 ticks renames; the click window is not restarted.
    click = strip.clickAt(82, 13, 35);
    // 35 - 5 = 30 ticks is still inside the window, and (82, 13) is 2 and 3 pixels away from the
    // click at (80, 10).
    EXPECT_FALSE(click.selecting);
    EXPECT_EQ(click.kind, TabStripModel::Click::Rename);
    EXPECT_EQ(click.tab, 1);
    EXPECT_EQ(strip.startclick, 5);

    // 4 pixels away within the window: nothing at all, and the window stays that of tick 5.
    click = strip.clickAt(84, 10, 20);
    EXPECT_EQ(click.kind, TabStripModel::Click::Nothing);
    EXPECT_FALSE(click.selecting);
    click = strip.clickAt(80, 6, 20);
    EXPECT_EQ(click.kind, TabStripModel::Click::Nothing);
    click = strip.clickAt(77, 7, 35);  // still judged against the click at (80, 10)
    // 3 pixels away on both axes and 30 ticks later are the furthest that still rename; 4 pixels
    // on either axis was already too far above.
    EXPECT_EQ(click.kind, TabStripModel::Click::Rename);

    // 31 ticks after: a new selecting click; on the selected tab it selects nothing.
    click = strip.clickAt(80, 10, 36);
    // 36 - 5 = 31 ticks is past the window. Tab 1 is already selected, so there is nothing to
    // select, but timing starts afresh from this click.
    EXPECT_TRUE(click.selecting);
    EXPECT_EQ(click.kind, TabStripModel::Click::Nothing);
    EXPECT_EQ(strip.startx, 80);
    strip.endSelectingClick(36);

    // A second click on a boundary renames nothing.
    strip.clickAt(65, 10, 100);
    strip.endSelectingClick(100);
    click = strip.clickAt(65, 10, 110);
    // The spot matches and only 10 ticks have passed, but x 65 is the edge between two tabs and so
    // names none.
    EXPECT_EQ(click.kind, TabStripModel::Click::Nothing);
}

TEST(TabStrip, ListsThatDriftApartAreNeverReadPastTheirEnd) {
    TabStripModel strip = openedStrip();
    strip.TabTitles << QStringLiteral("Tab 4");  // added without its width
    // The count follows the shortest list: four titles but three widths give 3, and once selected
    // is down to two entries it gives 2.
    EXPECT_EQ(strip.usableTabs(), 3);
    EXPECT_EQ(strip.hitTest(300), -1);
    strip.selected.removeLast();
    EXPECT_EQ(strip.usableTabs(), 2);
}

// ---- Slider ------------------------------------------------------------------------------------

constexpr int kPrefsWidth = 120;  // the Preferences slider: 120 wide, 1 .. 1000

TEST(Slider, MapsKnobAndValueBothWays) {
    SliderModel s;
    const struct {
        int knob, value;
    } toValue[] = {{0, 1}, {1, 10}, {54, 500}, {108, 1000}, {109, 1000}};
    // The values fit a travel of 108 pixels, the width less 12: knob 54 gives 1 + 999 * 54 / 108 =
    // 500.5, cut to 500. Knob 109 would come to 1009 and is held at the maximum.
    for (const auto& c : toValue) {
        s.slidevalue = c.knob;
        s.setvalue(kPrefsWidth);
        EXPECT_EQ(s.value, c.value) << "knob " << c.knob;
    }
    const struct {
        int value, knob;
    } toKnob[] = {{10, 0}, {1000, 108}, {505, 54}, {1, 0}, {2000, 216}, {-500, -54}};
    // The way back is cut down too, so it is not an exact inverse: knob 1 gives value 10, but
    // value 10 gives 9 * 108 / 999 = 0.97, knob 0. Nothing is held to the range here, so 2000 puts
    // the knob at 216 and -500 at -54.
    for (const auto& c : toKnob) {
        s.value = c.value;
        s.setslidevalue(kPrefsWidth);
        EXPECT_EQ(s.slidevalue, c.knob) << "value " << c.value;
    }
}

TEST(Slider, NoRangeToMapGivesTheLeftEndInsteadOfAFault) {
    SliderModel same;
    // Equal ends would mean dividing by a range of zero; the value becomes that one number and the
    // knob goes to 0.
    same.minimum = same.maximum = 5;
    same.slidevalue = 30;
    same.setvalue(kPrefsWidth);
    EXPECT_EQ(same.value, 5);
    same.value = 9;
    same.setslidevalue(kPrefsWidth);
    EXPECT_EQ(same.slidevalue, 0);
    // At 12 the travel is already zero, and below that it would be negative.
    for (int width : {12, 11, 5, 0, -3}) {
        SliderModel narrow;
        narrow.value = 500;
        narrow.setslidevalue(width);
        EXPECT_EQ(narrow.slidevalue, 0) << width;
        narrow.setvalue(width);
        EXPECT_GE(narrow.value, narrow.minimum) << width;
        narrow.pressAt(1, 1);
        narrow.dragAt(40, 1, width);  // must end, whatever the width
        EXPECT_GE(narrow.slidevalue, 0) << width;
    }
}

TEST(Slider, DragsOnlyFromTheKnob) {
    SliderModel s;
    s.slidevalue = 20;
    s.pressAt(40, 5);  // beside the knob (20 .. 31)
    // Set even by a press beside the knob, and cleared by release().
    EXPECT_TRUE(s.dontresetme);
    auto step = s.dragAt(60, 5, kPrefsWidth);
    EXPECT_FALSE(step.changed);
    EXPECT_EQ(s.slidevalue, 20);
    s.release();
    EXPECT_FALSE(s.dontresetme);

    // On the knob: a drag that comes back to the press raises changed without moving.
    s.pressAt(25, 5);
    step = s.dragAt(25, 5, kPrefsWidth);
    // changed says that the knob is being dragged, moved that its place differs; a caller that
    // needs a new position has to look at moved.
    EXPECT_TRUE(step.changed);
    EXPECT_FALSE(step.moved);
    EXPECT_EQ(s.slidevalue, 20);
    step = s.dragAt(30, 5, kPrefsWidth);
    EXPECT_TRUE(step.changed);
    EXPECT_EQ(s.slidevalue, 25);
    // The grab point follows the mouse, so the next drag is measured from 30. Left at 25, it would
    // count these 5 pixels twice.
    EXPECT_EQ(s.startx, 30);
}

TEST(Slider, DragsToBothEnds) {
    SliderModel s;
    s.pressAt(5, 5);
    int changes = 0;
    for (int x = 10; x <= 200; x += 10) changes += s.dragAt(x, 5, kPrefsWidth).changed ? 1 : 0;
    // The knob can stop at 109, one pixel past the 108 that already gives the maximum, and the
    // value is still 1000. dragAt() updates the value itself; setvalue() is not called here.
    EXPECT_EQ(s.slidevalue, 109);
    EXPECT_EQ(s.value, 1000);
    EXPECT_GT(changes, 10);

    SliderModel left;
    left.slidevalue = 10;
    left.pressAt(15, 5);
    left.dragAt(-40, 5, kPrefsWidth);
    // The mouse went 55 pixels left from a knob at 10, which would be -45; the knob stops at 0,
    // and that maps to the minimum.
    EXPECT_EQ(left.slidevalue, 0);
    EXPECT_EQ(left.value, left.minimum);
}

} // namespace
