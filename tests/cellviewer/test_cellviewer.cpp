// The cell value window's rules without the window: its height for a text, the resize handle's
// steps, the Base64 conversions and the JPEG test, the line ends an edit keeps, and how a value
// goes back into the grid (only into the cell it came from, the server's bytes kept unless the
// text was changed).
#include "cellviewer/viewerrules.h"
#include "cellviewer/viewervalue.h"

#include <gtest/gtest.h>

using namespace varo;

// ---- Height and handle ---------------------------------------------------------------------------

TEST(CellViewerRules, HeightFollowsTheTextWithinTheMainWindow) {
    struct Case {
        int text, parent, current, expected;
    } cases[] = {
        {0, 621, 241, 241},    // short texts leave the height alone
        {165, 621, 241, 241},
        {166, 621, 241, 234},  // from 166 on: the text plus 68
        {300, 621, 241, 368},
        {165, 621, 400, 400},  // a window made taller by an opener stays so for a short text
        {553, 621, 241, 621},  // exactly parent - 68 still fits
        {554, 621, 241, 621},  // more: the main window's height
        {5000, 300, 241, 300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittedheight(c.text, c.parent, c.current), c.expected) << c.text << " in " << c.parent;
}

TEST(CellViewerRules, HandleGrowsBothSidesAndRefusesTooSmall) {
    // The limits as "more than 274 wide, more than 136 high".
    const int minW = 275, minH = 137;
    const QRect start(100, 50, 693, 241);

    HandleStep s = handlestep(start, 10, 5, minW, minH);
    EXPECT_TRUE(s.applied);
    EXPECT_EQ(s.geometry, QRect(90, 50, 713, 246));

    s = handlestep(start, -20, -10, minW, minH);
    EXPECT_EQ(s.geometry, QRect(120, 50, 653, 231));

    // Width at the limit: nothing changes, height neither.
    s = handlestep(QRect(0, 0, 300, 200), -13, 30, minW, minH);
    EXPECT_FALSE(s.applied);
    EXPECT_EQ(s.geometry, QRect(0, 0, 300, 200));
    s = handlestep(QRect(0, 0, 300, 200), -12, 0, minW, minH);
    EXPECT_TRUE(s.applied);
    EXPECT_EQ(s.geometry.width(), 276);

    // Height at the limit: only the width changes.
    s = handlestep(QRect(0, 0, 400, 140), 5, -4, minW, minH);
    EXPECT_TRUE(s.applied);
    EXPECT_EQ(s.geometry, QRect(-5, 0, 410, 140));
}

// ---- Base64 and JPEG ---------------------------------------------------------------------------------

TEST(CellViewerBase64, RoundTripKeepsUtf8TextOnOneLine) {
    const QString texts[] = {
        QString(),
        QStringLiteral("Hello"),
        QString::fromUtf8("Grüße aus Köln, 東京, \xF0\x9F\x99\x82\nzweite Zeile\ttab"),
        QString(300, QLatin1Char('x')),
    };
    for (const QString& t : texts) {
        const QString encoded = encodebase64text(t.toUtf8());
        EXPECT_FALSE(encoded.contains(QLatin1Char('\n'))) << qPrintable(encoded);
        const std::optional<DecodedBase64> back = decodebase64text(encoded);
        ASSERT_TRUE(back) << qPrintable(encoded);
        EXPECT_EQ(back->text, t);
        EXPECT_TRUE(back->istext);
    }
    EXPECT_EQ(encodebase64text(QByteArray("\xC3\xA9")), QStringLiteral("w6k="));
}

TEST(CellViewerBase64, DecodingTellsBadInputAndBinaryApart) {
    // Line breaks and blanks between the groups are skipped.
    std::optional<DecodedBase64> d = decodebase64text(u"SGVs\nbG8g\r\n d29y bGQ=");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->text, QStringLiteral("Hello world"));

    for (QStringView bad : {QStringView(u"abc$"), QStringView(u"äbcd"), QStringView(u"abcde"), QStringView(u"not base64!")})
        EXPECT_FALSE(decodebase64text(bad)) << bad.toString().toStdString();

    // Bytes that are no UTF-8 text: their reading shows replacement characters, but the bytes
    // are kept as they came.
    d = decodebase64text(encodebase64text(QByteArray("\xFF\xFE\x00\x41", 4)));
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->istext);
    EXPECT_EQ(d->bytes, QByteArray("\xFF\xFE\x00\x41", 4));
    EXPECT_TRUE(d->text.contains(QChar::ReplacementCharacter));
}

TEST(CellViewerBase64, JpegIsKnownByItsStartMarker) {
    EXPECT_TRUE(isjpeg(QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)));
    EXPECT_FALSE(isjpeg(QByteArray("\x89PNG\r\n\x1A\n")));
    EXPECT_FALSE(isjpeg(QByteArray("\xFF\xD8")));
    EXPECT_FALSE(isjpeg(QByteArray()));
}

// ---- Values --------------------------------------------------------------------------------------------

TEST(CellViewerValue, EditedTextKeepsTheLineEndsOfItsValue) {
    struct Case {
        QString original, current, expected;
    } cases[] = {
        {"a\r\nb\r\nc", "a\nB\nc\nd", "a\r\nB\r\nc\r\nd"},
        {"a\rb", "a\nb\nc", "a\rb\rc"},
        {"a\nb", "a\nb\nc", "a\nb\nc"},
        {"a\r\nb\nc", "a\nb", "a\nb"},  // mixed: the text area's line feeds
        {"one line", "two\nlines", "two\nlines"},
    };
    for (const Case& c : cases) EXPECT_EQ(restorelineends(c.original, c.current), c.expected) << qPrintable(c.original);
}

TEST(CellViewerValue, BytesAreTheValueUntilTheTextChanges) {
    const ViewerValue v = ViewerValue::bytes(QByteArray("\xE9t\xE9"), QStringLiteral("\uFFFDt\uFFFD"), QStringLiteral("\uFFFDt\uFFFD"));
    EXPECT_TRUE(v.unchanged(QStringLiteral("\uFFFDt\uFFFD")));
    EXPECT_EQ(v.valuebytes(QStringLiteral("\uFFFDt\uFFFD")), QByteArray("\xE9t\xE9"));
    EXPECT_EQ(v.valuebytes(QStringLiteral("summer")), QByteArray("summer"));

    // A text given with CR LF reads back from the text area with line feeds only.
    const ViewerValue t = ViewerValue::text(QStringLiteral("a\r\nb"), QStringLiteral("a\nb"));
    EXPECT_EQ(t.valuebytes(QStringLiteral("a\nb")), QByteArray("a\r\nb"));
    EXPECT_EQ(t.valuetext(QStringLiteral("a\nbc")), QStringLiteral("a\r\nbc"));
}

namespace {

// A grid as a content load leaves it: columns id, body (text), data (bytes); row 1's body NULL.
struct Grid : listboxcanvasData {
    Grid() { load(); }
    void load() {
        auto store = std::make_shared<RowStore>(3);
        store->appendRow({QByteArray("1"), QByteArray("first\r\nline"), QByteArray("\xFF\x00\x01", 3)});
        store->appendRow({QByteArray("2"), std::nullopt, QByteArray("ok")});
        columncount = 3;
        heading.redim(2);
        setrows(store);
        lastindex = listcount() - 1;
    }
    void edit(int row, int column) {
        editrow = row;
        editcolumn = column;
    }
    std::vector<qint32> dirty() const { return dirtycols.items(); }
};

ViewerValue asOpened(const Grid& g) {
    // What the text area holds once the cell's text is put in: line feeds only.
    QString shown = g.cell(g.editrow, g.editcolumn);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return ViewerValue::cell(g, g.editrow, g.editcolumn, shown);
}

} // namespace

TEST(CellViewerHandBack, UnchangedValueKeepsTheCellAndMarksTheRowOnce) {
    Grid g;
    g.edit(1, 1);  // the NULL body
    const GridTarget target = edittarget(g);
    const ViewerValue v = asOpened(g);
    EXPECT_EQ(handback(g, target, v, QString()), HandBack::Written);
    EXPECT_EQ(handback(g, target, v, QString()), HandBack::Written);
    EXPECT_TRUE(g.cellisnull(1, 1));
    EXPECT_TRUE(g.recordwasedited);
    EXPECT_EQ(g.dirty(), (std::vector<qint32>{0, 1}));

    // Bytes that are no text stay byte for byte.
    Grid b;
    b.edit(0, 2);
    EXPECT_FALSE(readsastext(b, 0, 2));
    EXPECT_TRUE(readsastext(b, 1, 1));
    EXPECT_TRUE(readsastext(b, 0, 1));
    const ViewerValue bv = asOpened(b);
    handback(b, edittarget(b), bv, b.cell(0, 2));
    EXPECT_EQ(b.cellvalue(0, 2).kind, CellMatrix::Kind::Server);
    EXPECT_EQ(b.cellvalue(0, 2).bytes, QByteArray("\xFF\x00\x01", 3));
}

TEST(CellViewerHandBack, ChangedTextGoesInWithItsLineEnds) {
    Grid g;
    g.edit(0, 1);
    const ViewerValue v = asOpened(g);
    g.dirtycols.append(2);  // another column of the row edited before
    EXPECT_EQ(handback(g, edittarget(g), v, QStringLiteral("first\nline\nmore")), HandBack::Written);
    EXPECT_EQ(g.cellvalue(0, 1).kind, CellMatrix::Kind::Typed);
    EXPECT_EQ(g.cell(0, 1), QStringLiteral("first\r\nline\r\nmore"));
    EXPECT_EQ(g.dirty(), (std::vector<qint32>{0, 2, 1}));

    // Decoded bytes that are no text go in as those bytes.
    Grid d;
    d.edit(1, 2);
    const ViewerValue bytes = ViewerValue::bytes(QByteArray("\x89\x01", 2), QStringLiteral("\uFFFD\u0001"), QStringLiteral("\uFFFD\u0001"));
    handback(d, edittarget(d), bytes, QStringLiteral("\uFFFD\u0001"));
    EXPECT_EQ(d.cellvalue(1, 2).bytes, QByteArray("\x89\x01", 2));
}

TEST(CellViewerHandBack, NeverLandsInAnotherRow) {
    // The grid loaded again while the window was open: the same place holds another row.
    Grid g;
    g.edit(0, 1);
    const GridTarget target = edittarget(g);
    const ViewerValue v = asOpened(g);
    g.load();
    EXPECT_EQ(handback(g, target, v, QStringLiteral("changed")), HandBack::Moved);
    EXPECT_EQ(g.cell(0, 1), QStringLiteral("first\r\nline"));
    EXPECT_FALSE(g.recordwasedited);
    EXPECT_EQ(g.dirty(), std::vector<qint32>{0});

    // Another row, or another column, is being edited now.
    Grid h;
    h.edit(0, 1);
    const GridTarget t2 = edittarget(h);
    h.edit(1, 1);
    EXPECT_EQ(handback(h, t2, asOpened(h), QStringLiteral("x")), HandBack::Moved);
    h.edit(0, 2);
    EXPECT_EQ(handback(h, t2, asOpened(h), QStringLiteral("x")), HandBack::Moved);
    EXPECT_TRUE(h.cellisnull(1, 1));
    EXPECT_FALSE(h.recordwasedited);

    // No cell being edited at all.
    Grid none;
    none.edit(-1, -1);
    EXPECT_THROW(edittarget(none), OutOfBoundsException);
}
