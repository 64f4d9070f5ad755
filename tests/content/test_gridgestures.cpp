// The content grid's gesture rules: which row, column, heading or divider a point hits (hidden
// columns take no room), the widths a resize leaves, the autoscroll bands, the double click, the
// selection lists, and the copy of the entered row, which follows its row through a sort.
#include "content/gridgestures.h"

#include <gtest/gtest.h>

using namespace varo;

namespace {

// Four columns 100, 50, 80 and 120 pixels wide, 18-pixel rows, `rows` rows of texts "r<row>c<col>".
void makeGrid(listboxcanvasData& grid, int rows) {
    grid.defaultrowheight = 18;
    grid.columncount = 4;
    grid.myfieldschema = std::make_shared<FieldSchemaClass>();
    grid.column.redim(3);
    grid.heading.redim(3);
    const int widths[] = {100, 50, 80, 120};
    for (int c = 0; c < 4; ++c) {
        mysqlFieldClass f;
        f.name = QStringLiteral("f%1").arg(c);
        grid.myfieldschema->idxfield.push_back(f);
        grid.column(c) = std::make_shared<ColumnClass>();
        grid.column(c)->widthactual = widths[c];
        grid.heading(c) = f.name;
    }
    grid.myfieldschema->fieldcount = 4;
    grid.redimcell(rows - 1, 4);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 4; ++c) grid.setcell(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    grid.lastindex = rows - 1;
}

} // namespace

TEST(GridGestures, RowsAndColumnsUnderAPoint) {
    listboxcanvasData grid;
    makeGrid(grid, 10);
    struct RowCase { int y, scroll, row; } rows[] = {{17, 0, 0}, {33, 0, 0}, {34, 0, 1}, {15, 0, -1}, {-20, 0, -2}, {-21, 0, -3}, {34, 5, 6}};
    for (const RowCase& c : rows) {
        grid.scrollposition = c.scroll;
        EXPECT_EQ(rowunder(grid, c.y), c.row) << c.y;
    }
    grid.scrollposition = 0;
    // Boundaries hit no column; right of the last column neither.
    struct ColumnCase { int x, column; } columns[] = {{1, 0}, {99, 0}, {100, -1}, {101, 1}, {149, 1}, {150, -1}, {349, 3}, {350, -1}, {0, -1}};
    for (const ColumnCase& c : columns) EXPECT_EQ(columnunder(grid, c.x).column, c.column) << c.x;
    // A hidden column takes no room: its place goes to the next shown one.
    grid.myfieldschema->forColumn(1)->hide = true;
    EXPECT_EQ(columnunder(grid, 120).column, 2);
    EXPECT_EQ(columnunder(grid, 120).right, 180);
    grid.myfieldschema->forColumn(1)->hide = false;
    // The walk starts at the first visible column.
    grid.scrollpositionX = 2;
    EXPECT_EQ(columnunder(grid, 10).column, 2);
}

TEST(GridGestures, HeadingDividersAndHeadings) {
    listboxcanvasData grid;
    makeGrid(grid, 1);
    struct Case { int x; HeadingHit::Kind kind; int column; } cases[] = {
        {50, HeadingHit::Heading, 0},  {96, HeadingHit::Heading, 0}, {97, HeadingHit::Divider, 0},
        {103, HeadingHit::Divider, 0}, {104, HeadingHit::Heading, 1}, {2, HeadingHit::Heading, 0},
        {352, HeadingHit::Divider, 3}, {354, HeadingHit::None, -1},
    };
    for (const Case& c : cases) {
        const HeadingHit hit = headingunder(grid, c.x);
        EXPECT_EQ(hit.kind, c.kind) << c.x;
        EXPECT_EQ(hit.column, c.column) << c.x;
    }
}

TEST(GridGestures, ResizeStopsAtThirtyFivePixels) {
    struct Case { int w, d, result; } cases[] = {{100, 10, 110}, {100, -64, 36}, {100, -65, 35}, {100, -70, 35},
                                                 {20, 0, 35},    {20, -1, 35},   {35, 10, 45},   {20, 5, 25}};
    for (const Case& c : cases) EXPECT_EQ(resizedwidth(c.w, c.d), c.result) << c.w << " " << c.d;
}

TEST(GridGestures, AutoscrollBands) {
    // Row height 18, the grid 435 high, scrolled to row 100 of 1000.
    struct Case { int y, scroll, rows; bool near; bool outside; } cases[] = {
        {445, 100, 0, true, true},   {475, 100, 2, true, true},  {535, 100, 5, false, true},
        {635, 100, 22, false, true}, {-10, 100, 0, true, true},  {-40, 100, -2, true, true},
        {-100, 100, -5, false, true}, {-200, 100, -22, false, true}, {200, 100, 0, false, false},
        {-200, 5, 0, false, false},  {-200, 15, -22, false, true}, {635, 998, 0, false, false},
    };
    for (const Case& c : cases) {
        const AutoscrollStep s = autoscrollstep(c.y, 435, 18, c.scroll, 1000);
        EXPECT_EQ(s.rows, c.rows) << c.y << " at " << c.scroll;
        EXPECT_EQ(s.outside, c.outside) << c.y;
        if (s.outside) { EXPECT_EQ(s.near, c.near) << c.y; }
    }
}

TEST(GridGestures, DoubleClickAndWhereACellOpens) {
    EXPECT_TRUE(isdoubleclick(129, 100, 50, 60, 54, 64));
    EXPECT_FALSE(isdoubleclick(130, 100, 50, 60, 50, 60));
    EXPECT_FALSE(isdoubleclick(110, 100, 50, 60, 55, 60));
    EXPECT_FALSE(isdoubleclick(110, 100, 50, 60, 50, 65));
    EXPECT_TRUE(editsinplace(QString(14, u'x'), 100, "varchar"));
    EXPECT_FALSE(editsinplace(QString(15, u'x'), 100, "varchar"));
    EXPECT_FALSE(editsinplace(QString(), 100, "text"));
    EXPECT_FALSE(editsinplace(QString(), 100, "MEDIUMBLOB"));
    EXPECT_TRUE(editsinplace(QString(), 100, "int"));
}

TEST(GridGestures, SelectionLists) {
    listboxcanvasData grid;
    makeGrid(grid, 10);
    clearselection(grid);
    selectrange(grid, 5, 2);
    EXPECT_EQ(grid.selectedrows.items(), (std::vector<qint32>{0, 2, 3, 4, 5}));
    selectrow(grid, 7);
    selectrow(grid, 3);  // once only
    unselectrow(grid, 4);
    EXPECT_EQ(grid.selectedrows.items(), (std::vector<qint32>{0, 2, 3, 5, 7}));
    EXPECT_FALSE(grid.selected(4));
    EXPECT_TRUE(grid.selected(7));
    grid.selectedrows.append(42);  // a row the grid no longer has
    EXPECT_EQ(selectedrowlist(grid), (std::vector<int>{2, 3, 5, 7}));
    clearselection(grid);
    EXPECT_EQ(grid.selectedrows.size(), 1);
    EXPECT_EQ(grid.selected.size(), 10);
}

TEST(GridGestures, RowCopyFollowsItsRowAndKeepsTheServerBytes) {
    listboxcanvasData grid;
    makeGrid(grid, 3);
    // Row 1 holds server values: a long decimal and a NULL.
    grid.setcellvalue(1, 0, QByteArray("3.14159265358979"));
    grid.setcellvalue(1, 1, std::nullopt);
    grid.setcell(0, 0, "9");
    grid.setcell(2, 0, "5");
    const ReversionRow copy = takereversion(grid, 1);
    EXPECT_EQ(copy.texts(grid), (QStringList{"3.14159265358979", "", "r1c2", "r1c3"}));
    grid.setcell(1, 0, "typed");
    grid.setcell(1, 1, "typed");
    // A sort puts the row elsewhere; the copy still names it.
    grid.sortRecordsetDesc(0, true);  // 9, 5, then the typed text, which counts 0
    const int now = grid.rowwithidentity(copy.row);
    ASSERT_EQ(now, 2);
    EXPECT_EQ(grid.cell(1, 0), "5") << "the row at the copy's old place is another one";
    restorecell(grid, now, 0, copy.cells[0]);
    restorecell(grid, now, 1, copy.cells[1]);
    EXPECT_EQ(grid.cellvalue(now, 0).kind, CellMatrix::Kind::Server);
    EXPECT_EQ(grid.cellvalue(now, 0).bytes, QByteArrayView("3.14159265358979"));
    EXPECT_TRUE(grid.cellisnull(now, 1));
    // A column move takes the copy's cell along.
    ReversionRow moved = copy;
    movereversioncolumn(moved, 0, 2);
    EXPECT_EQ(moved.texts(grid), (QStringList{"", "r1c2", "3.14159265358979", "r1c3"}));
    // A reload replaces the rows: the copy names no row any more.
    grid.deleteallrows();
    grid.redimcell(2, 4);
    EXPECT_EQ(grid.rowwithidentity(copy.row), -1);
}
