// The popup-cell list's rules: settings, toggles, hit tests, keys, the look of a cell, text
// shortening, type-ahead and the placement of the value window.
#include "controls/popuplistlogic.h"

#include <gtest/gtest.h>

using namespace varo::popuplist;

namespace {

// Groups are parted by a bar and values by a comma: 30 column types, then YES and NO, then None
// and auto_increment. The adjacent literals join with nothing between them, so the comma or bar
// that ends a piece is needed to keep two values apart. Both the settings test and the type-ahead
// test lean on these counts and on the order, so an added or moved type changes their expected
// numbers.
const QString kFieldValueLists = QStringLiteral(
    "tinyint,smallint,mediumint,int,bigint,float,real,double,numeric,decimal,-----,date,timestamp,time,datetime,-----,"
    "char,varchar,binary,varbinary,tinyblob,blob,mediumblob,longblob,-----,tinytext,text,mediumtext,longtext,enum|YES,NO|"
    "None,auto_increment");

// Every character 6 pixels wide.
double sixEach(const QString& text) { return 6.0 * text.size(); }

} // namespace

// Column numbers count from 0, but the index lists open with an extra 0 so that entry n of
// pcolindexes pairs with entry n of popupvlists. Here column 1 is the first popup column and takes
// the first group, column 6 the second and column 9 the third.
TEST(PopupListSettings, FieldListSettings) {
    const ColumnSettings s = parseColumnSettings(QStringLiteral("1,6,9"), QStringLiteral("3,4,5"), kFieldValueLists, 10);
    EXPECT_EQ(s.pcolindexes, (QList<int>{0, 1, 6, 9}));
    EXPECT_EQ(s.cboxcolindexes, (QList<int>{0, 3, 4, 5}));
    ASSERT_EQ(s.popupvlists.size(), 4);
    EXPECT_EQ(s.popupvlists.at(1).size(), 30);
    EXPECT_EQ(s.popupvlists.at(1).first(), QStringLiteral("tinyint"));
    // Separator lines are ordinary entries: they count towards the 30 values and hold a position
    // of their own in the list.
    EXPECT_EQ(s.popupvlists.at(1).count(QStringLiteral("-----")), 3);
    EXPECT_EQ(s.popupvlists.at(2), (QStringList{QStringLiteral("YES"), QStringLiteral("NO")}));
    EXPECT_EQ(s.popupvlists.at(3), (QStringList{QStringLiteral("None"), QStringLiteral("auto_increment")}));
    // One entry per column, 10 in all: 1 marks a popup column, 2 a check box and 3 plain text.
    // Columns 1, 6 and 9 therefore read 1, and columns 3 to 5 read 2.
    EXPECT_EQ(s.rpcolumntype, (QList<int>{3, 1, 3, 2, 2, 2, 1, 3, 3, 1}));
}

TEST(PopupListSettings, EdgeCases) {
    // Nothing set: only text columns.
    ColumnSettings s = parseColumnSettings({}, {}, {}, 3);
    // The leading 0 is present even when no column is named, so a list of size 1 means "none" and
    // must not be read as column 0.
    EXPECT_EQ(s.pcolindexes, QList<int>{0});
    EXPECT_EQ(s.cboxcolindexes, QList<int>{0});
    EXPECT_EQ(s.popupvlists.size(), 1);
    EXPECT_EQ(s.rpcolumntype, (QList<int>{3, 3, 3}));
    // A column past the last one enters the index list but marks no column; a column that is
    // both kinds is a check box; fractions are dropped; an empty group has no values.
    s = parseColumnSettings(QStringLiteral("12,1.7"), QStringLiteral("1"), QStringLiteral("a,b||c"), 10);
    EXPECT_EQ(s.pcolindexes, (QList<int>{0, 12, 1}));
    // Column 1 is named in both settings, through "1.7" and "1", and the check box setting wins.
    EXPECT_EQ(s.rpcolumntype.at(1), CheckBoxColumn);
    EXPECT_EQ(s.rpcolumntype.size(), 10);
    // Three groups plus the opening entry. The empty middle group keeps its place, so the values
    // of the third group do not slide to the second popup column.
    ASSERT_EQ(s.popupvlists.size(), 4);
    EXPECT_TRUE(s.popupvlists.at(2).isEmpty());
    // Values are kept as written, blanks included.
    s = parseColumnSettings(QStringLiteral("0"), {}, QStringLiteral(" a , b"), 1);
    EXPECT_EQ(s.popupvlists.at(1), (QStringList{QStringLiteral(" a "), QStringLiteral(" b")}));
}

// Reads the number at the start of a text: leading blanks are skipped, reading stops at the first
// character that does not fit, and 0 comes back when no digits lead. A caller thus cannot tell
// "x3" from a real 0.
TEST(PopupListSettings, LeadingNumber) {
    const std::pair<const char*, int> cases[] = {{"7", 7}, {" 12", 12}, {"3x", 3}, {"x3", 0}, {"", 0}, {"-2", -2}, {"1.9", 1}};
    for (const auto& [text, value] : cases) EXPECT_EQ(leadingNumber(QString::fromLatin1(text)), value) << text;
}

TEST(PopupListCheckBoxes, ClickToggle) {
    struct Case {
        const char* before;
        bool mixed;
        std::optional<QString> after;
    };
    // With mixed off, a click swaps 1 and 0, an empty text counts as 0, and -1 goes to 0. With
    // mixed on, the cycle is 1, -1, 0 and back to 1. A text that is no check box state gives
    // nullopt, which is distinct from an empty string.
    const Case cases[] = {
        {"1", false, QStringLiteral("0")},  {"0", false, QStringLiteral("1")}, {"", false, QStringLiteral("1")},
        {"-1", false, QStringLiteral("0")}, {"YES", false, std::nullopt},      {"1", true, QStringLiteral("-1")},
        {"-1", true, QStringLiteral("0")},  {"0", true, QStringLiteral("1")},  {"2", true, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(clickToggle(QString::fromLatin1(c.before), c.mixed), c.after) << c.before << c.mixed;
}

// Unlike a click, the key knows two results only: "1" becomes "0" and the other texts tried here,
// even "word", become "1". There is no nullopt case.
TEST(PopupListCheckBoxes, KeyToggleNeverMixes) {
    EXPECT_EQ(keyToggle(QStringLiteral("1")), QStringLiteral("0"));
    for (const char* other : {"0", "", "-1", "word"}) EXPECT_EQ(keyToggle(QString::fromLatin1(other)), QStringLiteral("1"));
}

// The box covers x 13 to 27 and y 3 to 17, both ends included, so 15 pixels each way. It is
// centred across the cell, and the odd pixel of width 41 does not shift it: (41 - 14) / 2 is 13 in
// whole numbers, as for width 40.
TEST(PopupListCheckBoxes, HitTest) {
    for (int width : {40, 41}) {
        EXPECT_TRUE(checkboxHit(width, 13, 3));
        EXPECT_TRUE(checkboxHit(width, 27, 17));
        EXPECT_FALSE(checkboxHit(width, 12, 10));
        EXPECT_FALSE(checkboxHit(width, 28, 10));
        EXPECT_FALSE(checkboxHit(width, 20, 2));
        EXPECT_FALSE(checkboxHit(width, 20, 18));
    }
}

// The two tag checks differ: a click is refused for both non-empty tags tried, while keys are
// still taken with "other" and refused for "inactive" in upper case too. With the first argument
// of opensPopup true, only the last 13 pixels of the cell respond, 87 to 99 for a width of 100;
// with it false, even x = 0 does.
TEST(PopupListCheckBoxes, TagsAndArrowZone) {
    EXPECT_TRUE(takesClick(QString()));
    EXPECT_FALSE(takesClick(QStringLiteral("inactive")));
    EXPECT_FALSE(takesClick(QStringLiteral("other")));
    EXPECT_TRUE(takesKeys(QStringLiteral("other")));
    EXPECT_FALSE(takesKeys(QStringLiteral("INACTIVE")));
    EXPECT_TRUE(opensPopup(true, 100, 87));
    EXPECT_TRUE(opensPopup(true, 100, 99));
    EXPECT_FALSE(opensPopup(true, 100, 86));
    EXPECT_TRUE(opensPopup(false, 100, 0));
}

TEST(PopupListKeys, Classify) {
    EXPECT_EQ(classifyKey(kTabKey), Key::Tab);
    EXPECT_EQ(classifyKey(kEnterKey), Key::Enter);
    EXPECT_EQ(classifyKey(kReturnKey), Key::Return);
    EXPECT_EQ(classifyKey(kLeftKey), Key::Left);
    EXPECT_EQ(classifyKey(kRightKey), Key::Right);
    EXPECT_EQ(classifyKey(kUpKey), Key::Up);
    EXPECT_EQ(classifyKey(kDownKey), Key::Down);
    for (const char* letter : {"a", "T", "z"}) EXPECT_EQ(classifyKey(QString::fromLatin1(letter)), Key::Letter);
    for (const char* other : {" ", "1", "\x1b", "", "-"}) EXPECT_EQ(classifyKey(QString::fromLatin1(other)), Key::Other);
    // Only the unaccented Latin letters count as Letter, so a test based on QChar::isLetter would
    // be too wide here.
    EXPECT_EQ(classifyKey(QStringLiteral("é")), Key::Other);
}

// An index of -1 means no highlight. From there Down goes to the first value and Up to the last,
// and an empty list stays at -1 rather than yielding an index that does not exist.
TEST(PopupListValues, HighlightWraps) {
    // YES, NO: Down from YES is NO, Down again YES, Up NO.
    EXPECT_EQ(highlightDown(0, 2), 1);
    EXPECT_EQ(highlightDown(1, 2), 0);
    EXPECT_EQ(highlightUp(0, 2), 1);
    EXPECT_EQ(highlightUp(-1, 5), 4);
    EXPECT_EQ(highlightDown(-1, 5), 0);
    EXPECT_EQ(highlightUp(-1, 0), -1);
}

TEST(PopupListValues, TypeAhead) {
    const ColumnSettings s = parseColumnSettings(QStringLiteral("1"), {}, kFieldValueLists, 2);
    const QStringList& types = s.popupvlists.at(1);
    // The search begins at the top of the list, not at the current index 5, so "t" finds tinyint
    // at 0.
    EXPECT_EQ(searchPhrase(types, QStringLiteral("t"), 5), 0);
    // The phrase must match the start of a value: tinytext comes before text and contains "te",
    // but is passed over. Case is ignored, as the next check shows.
    EXPECT_EQ(types.at(searchPhrase(types, QStringLiteral("te"), 0)), QStringLiteral("text"));
    EXPECT_EQ(types.at(searchPhrase(types, QStringLiteral("TE"), 0)), QStringLiteral("text"));
    // Without a match, or with an empty phrase, the current index comes back unchanged, so a
    // mistyped letter does not lose the highlight.
    EXPECT_EQ(searchPhrase(types, QStringLiteral("qq"), 7), 7);
    EXPECT_EQ(searchPhrase(types, QString(), 7), 7);
    EXPECT_EQ(searchPhrase({QStringLiteral("a")}, QStringLiteral("ab"), -1), -1);
}

// "None" in any case stands for an empty value. The match is on the whole text, so a trailing
// blank defeats it, which matters because the parsed values keep their blanks.
TEST(PopupListValues, ChosenValue) {
    for (const char* none : {"None", "NONE", "none"}) EXPECT_EQ(chosenValue(QString::fromLatin1(none)), QString());
    EXPECT_EQ(chosenValue(QStringLiteral("-----")), QStringLiteral("-----"));
    EXPECT_EQ(chosenValue(QStringLiteral("None ")), QStringLiteral("None "));
}

TEST(PopupListPainting, Shortening) {
    // 100-pixel cell with small arrows: limit 82, bound 77.
    EXPECT_EQ(shortenText(QString(13, QLatin1Char('a')), 82, 77, sixEach), QString(13, QLatin1Char('a')));  // 78 wide
    // Two widths are at work. 14 letters are 84 wide, over the limit of 82, so letters are dropped
    // until the text is within the bound of 77: 13 letters are 78, 12 are 72. The dots are not
    // counted in that measure.
    EXPECT_EQ(shortenText(QString(14, QLatin1Char('a')), 82, 77, sixEach), QString(12, QLatin1Char('a')) + "...");
    // A cell too narrow for any text still ends, with the dots alone.
    EXPECT_EQ(shortenText(QStringLiteral("abc"), -5, -10, sixEach), QStringLiteral("..."));
    // Even an empty text is 0 wide and so over a limit of -5. The loop that drops characters has
    // to stop at an empty text, since no width can get down to -10.
    EXPECT_EQ(shortenText(QString(), -5, -10, sixEach), QStringLiteral("..."));
}

// Selection comes before the other fills. With the second flag true, even rows are filled and the
// row list is ignored, so rows 1 and 3 stay bare although listed. With it false, the listed rows
// are filled; a list that leaves the row out gives None, while an empty list gives White.
TEST(PopupListPainting, RowFill) {
    for (int row : {0, 2, 4}) EXPECT_EQ(rowFill(false, true, QStringLiteral("1,3"), row), RowFill::Greenbar);
    for (int row : {1, 3}) EXPECT_EQ(rowFill(false, true, QStringLiteral("1,3"), row), RowFill::None);
    EXPECT_EQ(rowFill(true, true, {}, 0), RowFill::Selection);
    EXPECT_EQ(rowFill(true, false, QStringLiteral("1"), 1), RowFill::Selection);
    for (int row : {0, 7, 12}) EXPECT_EQ(rowFill(false, false, QStringLiteral("0,7,12"), row), RowFill::Greenbar);
    EXPECT_EQ(rowFill(false, false, QStringLiteral("0,7,12"), 3), RowFill::None);
    EXPECT_EQ(rowFill(false, false, QString(), 3), RowFill::White);
    // A list entry that is no number reads as 0, so "x" fills row 0.
    EXPECT_EQ(rowFill(false, false, QStringLiteral("x"), 0), RowFill::Greenbar);
}

// Both flags must be true and the column must be a popup or a check box. The "inactive" tag takes
// the face away from a check box, but another tag does not.
TEST(PopupListPainting, EditedFace) {
    EXPECT_TRUE(editedFace(true, true, PopupColumn, {}));
    EXPECT_TRUE(editedFace(true, true, CheckBoxColumn, QStringLiteral("other")));
    EXPECT_FALSE(editedFace(true, true, CheckBoxColumn, QStringLiteral("inactive")));
    EXPECT_FALSE(editedFace(true, true, TextColumn, {}));
    EXPECT_FALSE(editedFace(false, true, PopupColumn, {}));
    EXPECT_FALSE(editedFace(true, false, PopupColumn, {}));
}

TEST(PopupListPainting, CheckBoxFaces) {
    struct Case {
        const char* text;
        const char* tag;
        bool inactive;
        bool enabled;
        Face face;
    };
    // The "inactive" tag hides the face while the third argument is false; when that is true, "1"
    // shows a disabled checkmark and an empty text an unchecked box, but "-1" still shows nothing.
    // An unchecked box has no disabled look. The mixed face turns disabled only through enabled,
    // not through inactive as the checkmark does.
    const Case cases[] = {
        {"1", "", false, true, Face::Checkmark},
        {"1", "", true, true, Face::CheckmarkDisabled},
        {"1", "inactive", true, true, Face::CheckmarkDisabled},
        {"1", "inactive", false, true, Face::None},
        {"1", "", false, false, Face::CheckmarkDisabled},
        {"0", "", false, true, Face::UnCheckmark},
        {"", "inactive", false, true, Face::None},
        {"", "inactive", true, true, Face::UnCheckmark},
        {"0", "", false, false, Face::UnCheckmark},
        {"-1", "", false, true, Face::Mixed},
        {"-1", "", true, true, Face::Mixed},
        {"-1", "", true, false, Face::MixedDisabled},
        {"-1", "inactive", true, true, Face::None},
        {"word", "", false, true, Face::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkboxFace(QString::fromLatin1(c.text), QString::fromLatin1(c.tag), c.inactive, c.enabled), c.face)
            << c.text << "/" << c.tag << "/" << c.inactive << "/" << c.enabled;
}

TEST(PopupListPainting, Colours) {
    // The state builds up step by step to show the precedence: selected overrides an inactive
    // window, and disabled overrides both. Each step keeps the earlier settings, so the order of
    // these lines matters.
    CellState cell;
    EXPECT_EQ(textCellColour(cell), 0x000000u);
    cell.windowInactive = true;
    EXPECT_EQ(textCellColour(cell), kInactiveText);
    cell.selected = true;
    EXPECT_EQ(textCellColour(cell), 0xFFFFFFu);
    cell.enabled = false;
    EXPECT_EQ(textCellColour(cell), kDisabledText);
    EXPECT_EQ(miniArrowTextColour(cell), kDisabledText);

    // A selected row: the edited popup cell has arrows in the arrow colour and black text; the
    // row's other popup cells white arrows and white text.
    CellState edited{true, true, true, 1, false, false};
    EXPECT_EQ(arrowColour(edited, 0x585870), 0x585870u);
    EXPECT_EQ(miniArrowTextColour(edited), 0x000000u);
    CellState other{true, true, false, 1, false, false};
    EXPECT_EQ(arrowColour(other, 0x585870), 0xFFFFFFu);
    EXPECT_EQ(miniArrowTextColour(other), 0xFFFFFFu);
    EXPECT_EQ(pictureButtonTextColour(other), 0xFFFFFFu);
    // A dark alternate-row colour whitens the text of unselected even rows, with small arrows only.
    CellState dark{true, false, false, 2, true, false};
    EXPECT_EQ(miniArrowTextColour(dark), 0xFFFFFFu);
    // Plain text cells turn white on a dark even row as well; the text beside a picture button
    // stays black.
    EXPECT_EQ(textCellColour(dark), 0xFFFFFFu);
    EXPECT_EQ(pictureButtonTextColour(dark), 0x000000u);
    dark.row = 3;
    EXPECT_EQ(miniArrowTextColour(dark), 0x000000u);
    CellState inactive{true, false, false, 1, false, true};
    EXPECT_EQ(arrowColour(inactive, 0x585870), kInactiveText);
    EXPECT_EQ(pictureButtonTextColour(inactive), kInactiveText);
    EXPECT_EQ(popupButtonLines().size(), 16);
    EXPECT_EQ(popupButtonLines().first(), 0x7F7F7Fu);
    EXPECT_EQ(popupButtonLines().last(), 0xC6C6C6u);
}

TEST(PopupListLayout, ColumnWidths) {
    // Fixed widths come off first and the stars share the rest: 152 - 24 leaves 128.
    EXPECT_EQ(columnWidths(QStringLiteral("24,*"), 2, 152), (QList<int>{24, 128}));
    EXPECT_EQ(columnWidths(QString(), 4, 100), (QList<int>{25, 25, 25, 25}));
    // The fixed columns take 110 of 850, leaving 740 for 18 star shares of about 41.1. So 3* is
    // 123.3 and 6* is 246.7, both cut down to whole pixels. The widths add up to 848, not 850: the
    // remainder is not handed out.
    EXPECT_EQ(columnWidths(QStringLiteral("3*,3*,55,3*,3*,55,6*"), 7, 850),
              (QList<int>{123, 123, 55, 123, 123, 55, 246}));
    // A bare star weighs 1 and fractions are allowed: the weights sum to 6.9, so one share is 100.
    // Tenths are not exact in binary, so a change in how the sum or the cut is done could yield 99
    // or 59 here.
    const QList<int> field = columnWidths(QStringLiteral("*,*,.6*,.6*,.6*,.6*,.5*,.4*,.6*,*"), 10, 690);
    EXPECT_EQ(field.at(0), 100);
    EXPECT_EQ(field.at(2), 60);
    EXPECT_EQ(field.at(6), 50);
    EXPECT_EQ(field.at(7), 40);
}

// Rows are 15 high. Whether the window fits is judged from the pointer, but its place comes from
// the last argument: at pointer 700, 700 + 450 passes 900, so the window ends at 500 and starts at
// 50.
TEST(PopupListValueWindow, Placement) {
    // Null column: two values, 30 high, below the row when the pointer leaves room.
    ValueWindowPlace p = placeValueWindow(20, 100, 2, 900, 300, 500);
    EXPECT_EQ(p.height, 30);
    EXPECT_EQ(p.top, 500);
    EXPECT_EQ(p.width, 97);  // the column's width - 3
    EXPECT_FALSE(p.scrollbar);
    // Type column, 450 high: below at pointer 300, above (covering the row) at pointer 700.
    p = placeValueWindow(60, 80, 30, 900, 300, 500);
    EXPECT_EQ(p.height, 450);
    EXPECT_EQ(p.top, 500);
    EXPECT_EQ(p.width, 77);
    p = placeValueWindow(60, 80, 30, 900, 700, 500);
    EXPECT_EQ(p.top, 50);
    // Neither below nor above: at the top when it fits, else scrolled.
    p = placeValueWindow(60, 80, 30, 600, 300, 500);
    EXPECT_EQ(p.top, 40);
    EXPECT_EQ(p.height, 450);
    EXPECT_FALSE(p.scrollbar);
    p = placeValueWindow(60, 80, 30, 500, 250, 300);
    EXPECT_EQ(p.top, 40);
    // The height is cut to whole rows, 28 of 15. The scroll maximum is the number of hidden rows,
    // 30 - 28, and the width grows by 16 for the scroll bar, from 77 to 93.
    EXPECT_EQ(p.height, 420);
    EXPECT_TRUE(p.scrollbar);
    EXPECT_EQ(p.scrollmaximum, 2);
    EXPECT_EQ(p.width, 93);
    // However small the screen, one row stays.
    p = placeValueWindow(60, 80, 30, 60, 30, 40);
    EXPECT_EQ(p.height, 15);
    EXPECT_EQ(p.scrollmaximum, 29);
}

// The two functions work in opposite directions: scrollToShow moves the scroll position to reach
// the highlight, keepInView moves the highlight into the rows on show. With 28 rows, showing value
// 29 needs a scroll of 29 - 28 + 1 = 2, while at scroll 0 the highlight is pulled back to 27. A
// highlight of -1 changes nothing in either.
TEST(PopupListValueWindow, HighlightStaysInView) {
    // 28 rows of 30 values.
    EXPECT_EQ(scrollToShow(29, 0, 28, 30), 2);
    EXPECT_EQ(scrollToShow(0, 2, 28, 30), 0);
    EXPECT_EQ(scrollToShow(10, 2, 28, 30), 2);
    EXPECT_EQ(scrollToShow(-1, 2, 28, 30), 2);
    EXPECT_EQ(keepInView(0, 2, 28, 30), 2);
    EXPECT_EQ(keepInView(29, 0, 28, 30), 27);
    EXPECT_EQ(keepInView(5, 2, 28, 30), 5);
    EXPECT_EQ(keepInView(-1, 2, 28, 30), -1);
}
