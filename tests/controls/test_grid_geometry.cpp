// Where the grid paints: the column layout, the last painted column, the visible rows, the
// shift of columns during a drag and the edit cell's place; and how texts are cut to fit.
#include "controls/gridtext.h"
#include "controls/listboxcanvasdata.h"

#include <gtest/gtest.h>

using namespace varo;

namespace {

// A grid without rows, built only from column widths. Each column gets a record, an empty heading
// and a field record at the same index, since the layout reads widths from the records and the
// hide flag from the fields.
struct Columns : listboxcanvasData {
    explicit Columns(const std::vector<int>& widths, const std::vector<bool>& hidden = {}) {
        columncount = int(widths.size());
        myfieldschema = std::make_shared<FieldSchemaClass>();
        for (size_t c = 0; c < widths.size(); ++c) {
            auto record = std::make_shared<ColumnClass>();
            record->widthactual = widths[c];
            // No layout below hands out -7, so a record that still holds it was not written by the
            // pass.
            record->left = -7;
            column.append(record);
            heading.append(QString());
            mysqlFieldClass f;
            // The hidden list may be shorter than the widths; columns past its end are visible.
            f.hide = c < hidden.size() && hidden[c];
            myfieldschema->idxfield.push_back(f);
        }
        // The row height behind the numbers in the row span and edit cell tests.
        defaultrowheight = 18;
    }
};

// Five pixels a character, as a plain measure for the cuts.
double fivePixels(const QString& text) { return 5.0 * text.size(); }

} // namespace

TEST(GridGeometry, ColumnLayoutAndLastPaintedColumn) {
    {
        Columns g({100, 150, 200});
        // Column 2 starts at 250, inside the 300 pixels, so it counts as painted although it ends
        // at 450.
        EXPECT_EQ(g.columnlayout(300), (std::vector<int>{0, 100, 250}));
        EXPECT_EQ(g.columnrecord(2).left, 250);
        EXPECT_EQ(g.lastpaintedcolumn(300), 2);
        EXPECT_TRUE(g.rightwide);
    }
    {
        Columns g({100, 150, 200});
        // When the columns end before the right edge, the list closes with one more entry, the end
        // of the last column: 250 + 200 = 450.
        EXPECT_EQ(g.columnlayout(500), (std::vector<int>{0, 100, 250, 450}));
        EXPECT_EQ(g.lastpaintedcolumn(500), 2);
        EXPECT_FALSE(g.rightwide);
        g.rightwide = true;  // once set, a pass never clears it
        g.lastpaintedcolumn(500);
        EXPECT_TRUE(g.rightwide);
    }
    {
        Columns g({100, 150, 200}, {false, true, false});
        // A hidden column gets no entry and takes no width, so column 2 moves up to 100. It ends
        // at exactly 300, which already counts as reaching the edge: no closing entry, and
        // rightwide is set.
        EXPECT_EQ(g.columnlayout(300), (std::vector<int>{0, 100}));
        EXPECT_EQ(g.columnrecord(1).left, -7);
        EXPECT_EQ(g.columnrecord(2).left, 100);
        EXPECT_EQ(g.lastpaintedcolumn(300), 2);
        EXPECT_TRUE(g.rightwide);
    }
    {
        // The layout stops after the first column past the right edge.
        Columns g({200, 200, 200, 200});
        EXPECT_EQ(g.columnlayout(300), (std::vector<int>{0, 200}));
        // Column 2 starts at 400, past the edge: its record is still written, but it is left out
        // of the list and column 3 is not reached.
        EXPECT_EQ(g.columnrecord(2).left, 400);
        EXPECT_EQ(g.columnrecord(3).left, -7);
        EXPECT_EQ(g.lastpaintedcolumn(300), 1);
        g.scrollpositionX = 2;
        // Scrolled by two columns, the layout starts with column 2 at 0, and column 3 follows at
        // 200.
        EXPECT_EQ(g.columnlayout(300), (std::vector<int>{0, 200}));
        EXPECT_EQ(g.columnrecord(2).left, 0);
    }
    {
        Columns g({100});
        g.myfieldschema.reset();
        EXPECT_THROW(g.columnlayout(300), NilObjectException);
    }
}

TEST(GridGeometry, VisibleRows) {
    Columns g({100});
    g.lastindex = 100;
    EXPECT_EQ(g.visiblerowspan(300), 16);  // Ceil(284 / 18)
    g.lastindex = 5;
    EXPECT_EQ(g.visiblerowspan(300), 5);
    // Scrolled beyond the last row, the span goes negative instead of stopping at 0.
    g.scrollposition = 8;
    EXPECT_LT(g.visiblerowspan(300), 0);
}

TEST(GridGeometry, ColumnsMakeRoomForADraggedColumn) {
    Columns g({10, 20, 30, 40, 50, 60, 70});
    g.reorderingacol = true;
    g.reordercolumn = 2;
    g.reordercollandloc = 5;
    // The columns between the old and the new place move left by the dragged column's width: 500 -
    // 30 = 470.
    for (int c : {3, 4, 5}) EXPECT_EQ(g.columnx(c, 500), 470) << c;
    for (int c : {0, 1, 6}) EXPECT_EQ(g.columnx(c, 500), 500) << c;
    g.reordercolumn = 5;
    g.reordercollandloc = 2;
    // Dragged the other way, they move right by the width of column 5: 500 + 60 = 560.
    for (int c : {2, 3, 4}) EXPECT_EQ(g.columnx(c, 500), 560) << c;
    for (int c : {1, 6}) EXPECT_EQ(g.columnx(c, 500), 500) << c;
    g.reordercollandloc = 5;
    for (int c = 0; c < 7; ++c) EXPECT_EQ(g.columnx(c, 500), 500) << c;
    g.reordercollandloc = -1;  // the pointer never lay inside a column
    for (int c : {0, 1, 2, 3, 4}) EXPECT_EQ(g.columnx(c, 500), 560) << c;
    EXPECT_EQ(g.columnx(6, 500), 500);
    // The drag columns keep their values here; the flag alone switches the shift off.
    g.reorderingacol = false;
    EXPECT_EQ(g.columnx(3, 500), 500);
}

TEST(GridGeometry, EditCellPlace) {
    Columns g({80, 90, 100, 110}, {false, false, true, false});
    struct Case { int spx, sp, row, column, left, top; };
    // The top is 19 + (row - scrollposition) * 18: row 7 scrolled by 4 gives 73, and row 2, above
    // the view, gives -17. Column 3 starts at 80 + 90 = 170 because column 2 is hidden, and the
    // first column starts at 1, not 0.
    for (const Case& c : {Case{0, 0, 0, 0, 1, 19}, Case{0, 0, 0, 1, 80, 19}, Case{1, 0, 0, 0, 1, 19},
                          Case{0, 0, 0, 3, 170, 19}, Case{0, 4, 7, 0, 1, 73}, Case{0, 4, 2, 1, 80, -17}}) {
        g.scrollpositionX = c.spx;
        g.scrollposition = c.sp;
        const auto place = g.editcellplace(c.row, c.column);
        EXPECT_EQ(place.left, c.left) << c.column;
        EXPECT_EQ(place.top, c.top) << c.row;
        // Three pixels less than the row height of 18.
        EXPECT_EQ(place.height, 15);
        EXPECT_EQ(place.width, g.columnrecord(c.column).widthactual);
    }
}

TEST(GridText, HeadingCut) {
    // Column 100, ellipsis 15: room for 85 pixels, 17 characters.
    const QString fits(17, QChar('x')), over(18, QChar('x'));
    EXPECT_EQ(headingcut(QString(10, QChar('x')), 100, 15, fivePixels), QString(10, QChar('x')));
    EXPECT_EQ(headingcut(fits, 100, 15, fivePixels), fits);
    // At 90 pixels the text would fit the column itself; it is cut because the ellipsis room is
    // always held back.
    EXPECT_EQ(headingcut(over, 100, 15, fivePixels), QString(17, QChar('x')) + "...");
    EXPECT_EQ(headingcut(QString(), 100, 15, fivePixels), QString());
    // The room is negative here, so no character is left before the dots.
    EXPECT_EQ(headingcut(QStringLiteral("abc"), 10, 15, fivePixels), QStringLiteral("..."));
}

TEST(GridText, RightAlignedCut) {
    // Column 60: whole up to 57 pixels; else "..." and the tail within 45 pixels.
    EXPECT_EQ(righttextcut(QString(11, QChar('9')), 60, 15, [](const QString& t) { return 5.0 * t.size() + 2; }),
              QString(11, QChar('9')));  // exactly 57
    // The dots count towards the 45 pixels: "...789012" is nine characters, 9 * 5 = 45.
    EXPECT_EQ(righttextcut(QStringLiteral("123456789012"), 60, 15, fivePixels), QStringLiteral("...789012"));
    EXPECT_EQ(righttextcut(QStringLiteral("123456789012"), 20, 15, fivePixels), QStringLiteral("..."));
}

TEST(GridText, LeftAlignedCut) {
    const QString twoLines = QStringLiteral("first") + QChar(13) + QStringLiteral("second");
    EXPECT_EQ(lefttextcut(twoLines, 200, fivePixels), QStringLiteral("first..."));
    // "first" takes 25 pixels and is still returned whole: a narrow column loses the dots, not
    // characters.
    EXPECT_EQ(lefttextcut(twoLines, 20, fivePixels), QStringLiteral("first"));
    const QString feeds = QStringLiteral("a") + QChar(10) + QStringLiteral("b");
    // Only the carriage return ends the first line here; a lone line feed stays in the text.
    EXPECT_EQ(lefttextcut(feeds, 200, fivePixels), feeds);
    // 101 characters take 505 of 2000 pixels, so the limit of 100 characters makes this cut, not
    // the width.
    EXPECT_EQ(lefttextcut(QString(101, QChar('y')), 2000, fivePixels), QString(100, QChar('y')) + "...");
    EXPECT_EQ(lefttextcut(QString(100, QChar('y')), 2000, fivePixels), QString(100, QChar('y')));
}

TEST(GridText, MovedColumnCut) {
    const QString cd = QStringLiteral("ab") + QChar(13) + QChar(10) + QStringLiteral("cd");
    EXPECT_EQ(movedcelltext(cd, 200, 15, fivePixels), QStringLiteral("ab..."));
    // Here a line feed cuts too, and an empty first line leaves just the dots.
    EXPECT_EQ(movedcelltext(QChar(10) + QStringLiteral("x"), 200, 15, fivePixels), QStringLiteral("..."));
    // Blank texts come back uncut even when wider than the column, and a zero character counts as
    // blank.
    EXPECT_EQ(movedcelltext(QStringLiteral("   "), 5, 15, fivePixels), QStringLiteral("   "));
    const QString zero = QStringLiteral(" ") + QChar(0) + QStringLiteral(" ");
    EXPECT_EQ(movedcelltext(zero, 5, 15, fivePixels), zero);
    // Room 35 pixels (7 characters): a text of 7 fits whole.
    EXPECT_EQ(movedcelltext(QStringLiteral("abcdefg"), 50, 15, fivePixels), QStringLiteral("abcdefg"));
    // Longer: the shortest beginning whose width with "..." exceeds 35, that is 5 characters.
    EXPECT_EQ(movedcelltext(QStringLiteral("abcdefgh"), 50, 15, fivePixels), QStringLiteral("abcde..."));
    EXPECT_EQ(movedcelltext(QStringLiteral("abc"), 10, 15, fivePixels), QStringLiteral("..."));
}

TEST(GridText, WholePixelsDropTheFraction) {
    EXPECT_EQ(wholepixels(14.5), 14);
    // Rounds down, not towards zero: -0.5 becomes -1.
    EXPECT_EQ(wholepixels(-0.5), -1);
    EXPECT_EQ(wholepixels(3.0), 3);
}
