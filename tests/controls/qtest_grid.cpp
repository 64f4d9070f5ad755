// The data grid on screen: what a pass paints (rows, selection, headings, sort marker, enum
// marker, inactive look, dragged column, drag-selected block), the painting error shown once,
// the edit cell and its four events, and the wheel.
#include "app/ui/resources.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/listboxcanvaseditcell.h"
#include "controls/ui/popuplistbox.h"
#include "platform/ui/interfacelook.h"
#include "platform/ui/messagebox.h"
#include "support/shown.h"

#include <QHash>
#include <QListWidget>

#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>
#include <QtTest>

#include <functional>
#include <utility>
#include <vector>

using namespace varo;

namespace {

void saveGrab(QWidget* widget, const QString& name) {
    const QString folder = qEnvironmentVariable("VARO_GRAB_DIR");
    if (!folder.isEmpty()) widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QRgb pixel(QWidget* widget, int x, int y) { return widget->grab().toImage().pixel(x, y) & 0xFFFFFF; }

// The part of the main window the grid relies on: the inactive flag, the two scroll bars with
// their value-changed handlers, and the open handler of the grid, which hands it those.
class Host : public QWidget {
    Q_OBJECT
public:
    bool iaminactive = false;
    listboxcanvasClass* grid;
    listboxcanvaseditcell* edit;
    QScrollBar* ScrollBar1;
    QScrollBar* ScrollBar2;

    Host() {
        resize(850, 560);
        grid = new listboxcanvasClass(this);
        grid->setcontentpagelayout();
        edit = new listboxcanvaseditcell(grid);
        edit->setcontentpagelayout();
        edit->parentlistbox = grid;
        ScrollBar1 = new QScrollBar(Qt::Vertical, this);
        ScrollBar1->setGeometry(835, 117, 16, 417);
        ScrollBar1->setRange(0, 100);
        ScrollBar2 = new QScrollBar(Qt::Horizontal, this);
        ScrollBar2->setGeometry(0, 534, 836, 16);
        ScrollBar2->setRange(0, 100);
        connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int v) { grid->change()->scrollposition = v; });
        connect(ScrollBar2, &QScrollBar::valueChanged, this, [this](int v) { grid->change()->scrollpositionX = v; });
        grid->Open = [this] {
            grid->setwindowparts(ScrollBar1, ScrollBar2, [this] { return iaminactive; });
            grid->activecell = edit;
            grid->seteditrow(-1);
            grid->seteditcolumn(-1);
            grid->change()->focusrow = grid->change()->lastsortcolumn = -1;
            grid->measuretheelipsis();
        };
    }

    // A table of four columns: id (right-aligned), name, kind (enum), note; `rows` rows.
    void load(int rows) {
        struct Col { const char* name; int width; const char* type; bool right; };
        const Col cols[] = {{"id", 60, "int", true}, {"name", 120, "varchar", false},
                            {"kind", 100, "enum", false}, {"note", 200, "text", false}};
        auto schema = std::make_shared<FieldSchemaClass>();
        grid->change()->column.redim(-1);
        grid->change()->heading.redim(-1);
        for (const Col& c : cols) {
            auto record = std::make_shared<ColumnClass>();
            record->widthactual = c.width;
            record->type = QString::fromLatin1(c.type);
            record->rjustified = c.right;
            grid->change()->column.append(record);
            grid->change()->heading.append(QString::fromLatin1(c.name));
            mysqlFieldClass f;
            f.name = QString::fromLatin1(c.name);
            f.type = record->type;
            schema->idxfield.push_back(f);
        }
        grid->change()->myfieldschema = schema;
        grid->change()->columncount = 4;
        auto store = std::make_shared<RowStore>(4);
        for (int r = 0; r < rows; ++r)
            store->appendRow({QByteArray::number(r + 1), "name " + QByteArray::number(r), QByteArray("small"),
                              r == 3 ? std::optional<QByteArray>() : std::optional<QByteArray>("a note")});
        grid->setrows(store);
        grid->setlastindex(grid->listcount() - 1);
        grid->change()->selected.redim(grid->listcount());
        grid->change()->selectedrows.redim(0);
    }
};

const QRgb kGreen = 0xEDF3FE, kBlue = kSelectionFill, kWhite = 0xFFFFFF, kGrey = 0xC3C3C3;

// How far a cell's text stands out from its ground: the ground is the cell's commonest colour,
// the ink the pixel that differs from it most. The texts measured are full blocks, whose inside
// pixels are the pen's own colour, not a blend with the ground.
double inkContrast(const QImage& image, const QRect& cell) {
    QHash<QRgb, int> counts;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) ++counts[image.pixel(x, y) & 0xFFFFFF];
    QRgb ground = 0;
    for (auto i = counts.cbegin(); i != counts.cend(); ++i)
        if (i.value() > counts.value(ground)) ground = i.key();
    double best = 1;
    for (auto i = counts.cbegin(); i != counts.cend(); ++i)
        best = std::max(best, contrastRatio(QColor::fromRgb(ground), QColor::fromRgb(i.key())));
    return best;
}

int darkPixels(const QImage& image, const QRect& area, int below) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) < below && qGreen(p) < below && qBlue(p) < below) ++n;
        }
    return n;
}

} // namespace

class GridTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(headerbackground(), "the Resources folder with headerbackground.png is missing"); }

    // The sample database's texts beyond Latin-1 (its customers' notes hold Japanese) come out in
    // the grid's font as written: the machine has fonts for them, and none is drawn as a box
    // (glyph 0 is a font's box for a character it lacks).
    void theSampleDatabasesTextsHaveTheirGlyphs() {
        QFile sample(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../scripts/sample.sql"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        const QString sql = QString::fromUtf8(sample.readAll());
        QString beyond;
        for (const QChar c : sql)
            if (c.unicode() > 0xFF && !beyond.contains(c)) beyond += c;
        QVERIFY(beyond.contains(QString::fromUtf8("日本語")));
        listboxcanvasClass grid;
        QTextLayout layout(beyond, grid.gridfont());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList boxes;
        int glyphs = 0;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            for (const quint32 index : run.glyphIndexes()) {
                ++glyphs;
                if (index == 0) boxes << run.rawFont().familyName();
            }
        }
        QCOMPARE(glyphs, int(beyond.size()));
        QVERIFY2(boxes.isEmpty(), qPrintable("boxes in " + boxes.join(", ") + " for " + beyond));
    }

    void openPreparesTheGrid() {
        Host host;
        QCOMPARE(host.grid->data().elipsiswidth, 15);
        QCOMPARE(host.grid->data().defaultrowheight, 18);
        QCOMPARE(host.grid->data().textfont, QStringLiteral("system"));
        QCOMPARE(host.grid->data().textsize, 11);
        QCOMPARE(host.grid->data().greenbarcolor, 0xEDF3FEu);
        QCOMPARE(host.grid->geometry(), QRect(0, 100, 836, 435));
        host.show();
        QCOMPARE(host.grid->activecell.data(), host.edit);
        QCOMPARE(host.grid->editrow(), -1);
        QCOMPARE(host.grid->data().lastsortcolumn, -1);
        QCOMPARE(host.grid->data().elipsiswidth, int(QFontMetricsF(host.grid->font()).horizontalAdvance(QStringLiteral("..."))));
        QVERIFY(!host.edit->isVisible());
    }

    // A change through the grid's own functions repaints it; nobody has to ask.
    void changesRepaintTheGrid() {
        Host host;
        host.show();
        host.load(5);
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        int paints = 0;
        struct Counter : QObject {
            int* n;
            explicit Counter(int* count) : n(count) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint) ++*n;
                return false;
            }
        } counter(&paints);
        host.grid->installEventFilter(&counter);
        const std::vector<std::pair<const char*, std::function<void(listboxcanvasClass&)>>> changes{
            {"seteditrow", [](listboxcanvasClass& g) { g.seteditrow(3); }},
            {"setlistindex", [](listboxcanvasClass& g) { g.setlistindex(2); }},
            {"setcell", [](listboxcanvasClass& g) { g.setcell(1, 1, QStringLiteral("new")); }},
            {"change()", [](listboxcanvasClass& g) { g.change()->selected(4) = true; }},
            {"sort", [](listboxcanvasClass& g) { g.sortRecordsetDesc(0, true); }},
        };
        for (const auto& [name, change] : changes) {
            QCoreApplication::processEvents();
            paints = 0;
            change(*host.grid);
            QTRY_VERIFY2(paints > 0, name);
        }
    }

    void aLongSortRunsBesideTheWindow() {
        // The rows stay as they are until the order arrives through the event loop; a second
        // sort meanwhile is refused; the hooks run once each, the rows' move between them.
        Host host;
        host.show();
        host.load(6);
        auto* g = host.grid;
        g->backgroundsortrows = 2;
        std::vector<QString> seenBeforeMove;
        int dones = 0;
        QVERIFY(g->sortrows(0, true, true, [&] { seenBeforeMove.push_back(g->cell(0, 0)); }, [&] { ++dones; }));
        QVERIFY(g->sorting());
        QVERIFY(!g->sortrows(1, false, false, {}, {}));
        QCOMPARE(g->cell(0, 0), QString("1"));
        QTRY_VERIFY_WITH_TIMEOUT(!g->sorting(), 30000);
        QCOMPARE(seenBeforeMove, std::vector<QString>{"1"});
        QCOMPARE(dones, 1);
        for (int r = 0; r < 6; ++r) QCOMPARE(g->cell(r, 0), QString::number(6 - r));
        QCOMPARE(g->cell(0, 1), QString("name 5"));

        // A cell changed while the sort runs: its order is stale, so the rows stay, no marker
        // claims an order, and done still comes.
        g->change()->lastsortcolumn = 1;
        QVERIFY(g->sortrows(1, false, false, [&] { seenBeforeMove.push_back({}); }, [&] { ++dones; }));
        g->setcell(2, 1, QStringLiteral("typed meanwhile"));
        QTRY_VERIFY_WITH_TIMEOUT(!g->sorting(), 30000);
        QCOMPARE(dones, 2);
        QCOMPARE(seenBeforeMove.size(), size_t(1));
        QCOMPARE(g->cell(0, 0), QString("6"));
        QCOMPARE(g->data().lastsortcolumn, -1);

        // Once the turn of that order has been worked out ahead, the next click on the same
        // heading moves the rows at once, equal keys as the selection sort leaves them.
        Host ties;
        ties.show();
        ties.load(8);
        auto* t = ties.grid;
        t->backgroundsortrows = 2;
        for (int r = 0; r < 8; ++r) t->setcell(r, 0, QString::number(r % 3));
        t->change()->lastsortcolumn = 0;
        QVERIFY(t->sortrows(0, true, false, {}, {}));
        QTRY_VERIFY_WITH_TIMEOUT(!t->sorting(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(t->data().sortaheadready(), 30000);
        std::vector<QString> order;
        int moves = 0, ended = 0;
        QVERIFY(t->sortrows(0, true, true, [&] { ++moves; }, [&] { ++ended; }));
        QVERIFY(!t->sorting());
        QCOMPARE(moves, 1);
        QCOMPARE(ended, 1);
        for (int r = 0; r < 8; ++r) order.push_back(t->cell(r, 1));
        // Keys 0 0 0 1 1 1 2 2 after the first click (names 0 3 6 1 4 7 2 5); the descending
        // selection sort of those places, which is no plain reversal.
        QCOMPARE(order, (std::vector<QString>{"name 2", "name 5", "name 1", "name 4", "name 7", "name 6", "name 0", "name 3"}));

        // A grid that goes while it sorts takes the sort with it.
        auto* doomed = new Host;
        doomed->load(50);
        doomed->grid->backgroundsortrows = 2;
        QVERIFY(doomed->grid->sortrows(1, false, false, {}, [] { QFAIL("done after the grid went"); }));
        delete doomed;
        QCoreApplication::processEvents();
    }

    void paintsRowsSelectionAndLines() {
        Host host;
        host.show();
        host.load(5);
        host.grid->change()->selected(2) = true;
        auto* g = host.grid;
        saveGrab(g, QStringLiteral("grid-rows"));
        const QImage image = g->grab().toImage();
        auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
        // Row 0 (even) is green from its top + 1 down over the next row's top line; row 1 white.
        QCOMPARE(at(3, 18), kGreen);
        QCOMPARE(at(3, 35), kGreen);
        QCOMPARE(at(3, 17), kWhite);
        QCOMPARE(at(3, 40), kWhite);
        QCOMPARE(at(3, 53), kWhite);  // row 2's top line stays white above the selection
        QCOMPARE(at(3, 60), kBlue);
        // The fill runs on past the last column to the control's right edge.
        QCOMPARE(at(700, 20), kGreen);
        QCOMPARE(at(700, 60), kBlue);
        // White separators at the column edges; grey dividers in the heading; the frame.
        QCOMPARE(at(60, 20), kWhite);
        QCOMPARE(at(180, 60), kWhite);
        QCOMPARE(at(60, 8), kGrey);
        QCOMPARE(at(480, 8), kGrey);
        QCOMPARE(at(0, 200), kGrey);
        QCOMPARE(at(835, 200), kGrey);
        QCOMPARE(at(400, 434), kGrey);
        // Below the last row the surface stays white: no empty green bars.
        QCOMPARE(at(3, 17 + 18 * 5 + 1), kWhite);
        QCOMPARE(at(3, 17 + 18 * 6 + 5), kWhite);
        // Texts: the right-aligned id ends 3 pixels inside its column; the name starts at 4.
        QVERIFY(darkPixels(image, QRect(40, 20, 17, 14), 100) > 0);
        QCOMPARE(darkPixels(image, QRect(1, 20, 30, 14), 100), 0);
        QVERIFY(darkPixels(image, QRect(64, 20, 40, 14), 100) > 0);
        QCOMPARE(darkPixels(image, QRect(61, 20, 3, 14), 100), 0);
    }

    void scrollingFollowsTheRowIndex() {
        Host host;
        host.show();
        host.load(30);
        host.ScrollBar1->setValue(1);
        QCOMPARE(host.grid->data().scrollposition, 1);
        // Row 1 is now first: white; row 2 below it green.
        QCOMPARE(pixel(host.grid, 3, 20), kWhite);
        QCOMPARE(pixel(host.grid, 3, 40), kGreen);
        host.ScrollBar1->setValue(50);  // beyond the last row: headings, no cells
        QCOMPARE(pixel(host.grid, 3, 40), kWhite);
    }

    void headingsSortMarkerAndInactiveLook() {
        Host host;
        host.show();
        host.load(5);
        auto* g = host.grid;
        g->change()->lastsortcolumn = 1;
        g->change()->lastsortdirection = QStringLiteral("a");
        saveGrab(g, QStringLiteral("grid-sorted"));
        // Up: corners (171, 12), (174, 6), (177, 12) on the name column's right edge 180.
        QCOMPARE(pixel(g, 174, 10), QRgb(0x323232));
        QVERIFY(pixel(g, 174, 13) != 0x323232);
        g->change()->lastsortdirection = QStringLiteral("D");
        QCOMPARE(pixel(g, 174, 9), QRgb(0x323232));
        QVERIFY(pixel(g, 174, 6) != 0x323232);

        const QRect nameText(64, 38, 60, 14);  // row 1, unselected
        QVERIFY(darkPixels(g->grab().toImage(), nameText, 40) > 0);
        host.iaminactive = true;
        g->change()->selected(1) = true;
        QCOMPARE(pixel(g, 174, 9), QRgb(0x848484));
        const QImage inactive = g->grab().toImage();
        saveGrab(g, QStringLiteral("grid-inactive"));
        QCOMPARE(darkPixels(inactive, QRect(64, 56, 60, 14), 100), 0);  // row 2: grey text only
        QVERIFY(darkPixels(inactive, QRect(64, 56, 60, 14), 200) > 0);
        // A selected row keeps its blue and white text in an inactive window.
        QCOMPARE(inactive.pixel(3, 40) & 0xFFFFFF, kBlue);
        QCOMPARE(darkPixels(inactive, nameText, 100), 0);
    }

    void enumMarkerOnlyOnEnumColumns() {
        Host host;
        host.show();
        host.load(3);
        const QImage* marker = minipopups();
        QVERIFY(marker);
        auto* g = host.grid;
        const QRect place(180 + 100 - 9, 0, marker->width(), 18);
        const QImage withMarker = g->grab().toImage().copy(place.translated(0, 17));
        g->change()->columnrecord(2).type = QStringLiteral("SET");
        const QImage without = g->grab().toImage().copy(place.translated(0, 17));
        QVERIFY(withMarker != without);
        g->change()->columnrecord(2).type = QStringLiteral("ENUM");
        QCOMPARE(g->grab().toImage().copy(place.translated(0, 17)), withMarker);
    }

    void draggedColumnAndBlock() {
        Host host;
        host.show();
        host.load(5);
        auto* g = host.grid;
        g->change()->justdragged = true;
        g->seteditrow(1);
        g->seteditcolumn(1);
        g->change()->draggedtorow = 2;
        g->change()->draggedtocolumn = 1;
        saveGrab(g, QStringLiteral("grid-block"));
        QCOMPARE(pixel(g, 100, 40), QRgb(0xFDE3C0));  // row 1 of the block
        QCOMPARE(pixel(g, 100, 35), QRgb(0xD8B97F));  // its top line
        QCOMPARE(pixel(g, 30, 40), kWhite);            // row 1 outside the block
        QCOMPARE(pixel(g, 100, 20), kGreen);           // row 0 outside the block

        // Dragging "name" towards "kind": kind closes up to x 60, the overlay follows the pointer.
        g->change()->justdragged = false;
        g->change()->reorderingacol = true;
        g->change()->reordercolumn = 1;
        g->change()->reordercollandloc = 2;
        g->change()->reordercoldelta = 300;
        saveGrab(g, QStringLiteral("grid-moving"));
        QCOMPARE(pixel(g, 160, 8), kGrey);   // kind's divider, shifted left by name's width
        QCOMPARE(pixel(g, 480, 8), kGrey);   // note stays in place
        QCOMPARE(pixel(g, 360, 200), kGrey); // the overlay's frame at 60 + 300
        QCOMPARE(pixel(g, 479, 200), kGrey);
        // A band of the dragged column blends over the grid beneath it.
        const QRgb band = pixel(g, 365, 20);
        QVERIFY(band != kWhite);
        QVERIFY(qBlue(band) > qRed(band));
        g->change()->reorderingacol = false;
        QVERIFY(pixel(g, 360, 200) != kGrey);
    }

    // The contrast measure is the relative-luminance one.
    void contrastRatioFormula() {
        QCOMPARE(contrastRatio(Qt::white, Qt::black), 21.0);
        QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
        QVERIFY(std::abs(contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white) - 4.48) < 0.01);
        QCOMPARE(contrastRatio(QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56)), 1.0);
    }

    // Every selected text of the grid and the lists stands out from its ground by 4.5 to 1.
    void selectedTextCanBeRead_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("grid: a selected row") << "grid selected";
        QTest::newRow("grid: a selected row of an inactive window") << "grid inactive";
        QTest::newRow("grid: the selected row inside a drag-selected block") << "grid block selected";
        QTest::newRow("grid: a row of a drag-selected block") << "grid block";
        QTest::newRow("popup-cell list: a selected row") << "popup list";
        QTest::newRow("list: a selected row") << "list";
    }
    void selectedTextCanBeRead() {
        QFETCH(QString, where);
        const QString block = QStringLiteral("\u2588\u2588\u2588");
        Host host;
        host.show();
        host.load(5);
        QImage shot;
        QRect cell;
        if (where.startsWith("grid")) {
            auto* g = host.grid;
            g->change()->selected(1) = true;
            host.iaminactive = where == "grid inactive";
            if (where.startsWith("grid block")) {
                g->change()->justdragged = true;
                g->seteditrow(1);
                g->seteditcolumn(1);
                g->change()->draggedtorow = 2;
                g->change()->draggedtocolumn = 1;
            }
            const int row = where == "grid block" ? 2 : 1;
            g->setcell(row, 1, block);
            shot = g->grab().toImage();
            cell = QRect(62, 17 + 18 * row + 2, 116, 15);  // inside the name cell's frame
        } else if (where == "popup list") {
            auto* list = new popuplistbox(&host);
            list->windowinactive = [&host] { return host.iaminactive; };
            list->setColumnCount(2);
            list->setTextSize(11);
            list->setDefaultRowHeight(18);
            list->setGeometry(0, 0, 300, 120);
            for (const QString& name : {QString("first"), block, QString("third")}) list->AddRow({name, "HIJ"});
            list->show();
            list->Event_Open();
            list->setListIndex(1);
            shot = list->viewport()->grab().toImage();
            cell = list->visualRect(list->model()->index(1, 0));
        } else {
            // The lists that draw the desktop's selection (the list boxes, the table list, the
            // sort window's lists) take it from the application's palette.
            auto* list = new QListWidget(&host);
            QFont f = list->font();
            f.setPixelSize(11);
            list->setFont(f);
            list->setGeometry(0, 0, 300, 120);
            list->addItems({"first", block, "third"});
            list->show();
            list->setCurrentRow(1);
            shot = list->viewport()->grab().toImage();
            cell = list->visualItemRect(list->item(1));
        }
        saveGrab(&host, "selected-" + QString(where).replace(' ', '-'));
        const double contrast = inkContrast(shot, cell);
        QVERIFY2(contrast >= 4.5, qPrintable(QString("contrast %1").arg(contrast)));
    }

    void blendMixesByWeight() {
        QImage a(4, 4, QImage::Format_ARGB32), b(4, 4, QImage::Format_ARGB32);
        a.fill(QColor(200, 0, 100));
        b.fill(QColor(0, 100, 200));
        const QImage mixed = BlendPicturesMBS(a, 0.7, b, 0.3);
        QCOMPARE(mixed.size(), a.size());
        QCOMPARE(mixed.pixel(2, 2) & 0xFFFFFF, QColor(140, 30, 130).rgb() & 0xFFFFFF);
    }

    void paintErrorIsShownOnce() {
        test::ShownInScope log;
        Host host;
        host.show();
        host.load(3);
        auto* g = host.grid;
        auto schema = g->data().myfieldschema;
        g->change()->myfieldschema.reset();
        for (int i = 0; i < 3; ++i) g->grab();
        QCoreApplication::processEvents();
        QCOMPARE(log.messages, QStringList{QStringLiteral("paintcontentlistbox Nil Object")});
        g->change()->myfieldschema = schema;
        g->grab();
        g->change()->reorderingacol = true;
        g->change()->reordercolumn = 9;
        g->grab();
        g->grab();
        QCoreApplication::processEvents();
        QCOMPARE(log.messages, (QStringList{QStringLiteral("paintcontentlistbox Nil Object"),
                                            QStringLiteral("paintcontentlistbox Out Of Bounds")}));
    }

    void editCellOpensOverItsCell() {
        Host host;
        host.show();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        host.load(5);
        auto* g = host.grid;
        QList<QString> events;
        g->CellGotFocus = [&](listboxcanvasClass* sender, int r, int c) {
            QCOMPARE(sender, g);
            events << QStringLiteral("got %1,%2").arg(r).arg(c);
            g->seteditrow(r);
            g->seteditcolumn(c);
        };
        g->CellTextChange = [&](listboxcanvasClass*, int r, int c) { events << QStringLiteral("text %1,%2 %3").arg(r).arg(c).arg(g->cell(r, c)); };
        g->CellLostFocus = [&](listboxcanvasClass*, int r, int c) { events << QStringLiteral("lost %1,%2").arg(r).arg(c); };
        g->CellKeyDown = [&](listboxcanvasClass*, int r, int c, const QString& key) {
            events << QStringLiteral("key %1,%2 %3").arg(r).arg(c).arg(key.at(0).unicode());
            return key == QStringLiteral("q") || key == QString(QChar(9));
        };

        g->editcell(1, 1);
        QCOMPARE(host.edit->geometry(), QRect(60, 37, 120, 15));
        QVERIFY(host.edit->isVisible());
        QCOMPARE(host.edit->text(), QStringLiteral("name 1"));
        QCOMPARE(host.edit->selectedText(), QStringLiteral("name 1"));
        QVERIFY(host.edit->hasFocus());
        QCOMPARE(events, QList<QString>{QStringLiteral("got 1,1")});
        QVERIFY(!g->data().recordwasedited);  // filling the field is no edit
        QCOMPARE(g->data().dirtycols.size(), 1);
        saveGrab(&host, QStringLiteral("grid-editing"));

        events.clear();
        QTest::keyClicks(host.edit, QStringLiteral("Zq"));
        QCOMPARE(g->cell(1, 1), QStringLiteral("Z"));
        QCOMPARE(events, (QList<QString>{QStringLiteral("key 1,1 90"), QStringLiteral("text 1,1 Z"), QStringLiteral("key 1,1 113")}));

        // Tab goes to the window first; opened on the next cell while it keeps the focus, the
        // field reports that cell's focus too.
        events.clear();
        QTest::keyClick(host.edit, Qt::Key_Tab);
        QVERIFY(host.edit->hasFocus());
        g->editcell(1, 2);
        QCOMPARE(host.edit->geometry(), QRect(180, 37, 100, 15));
        QCOMPARE(events, (QList<QString>{QStringLiteral("key 1,1 9"), QStringLiteral("got 1,2")}));
        QCOMPARE(g->editcolumn(), 2);

        // Leaving: parked at home, lost focus raised, nothing written when nothing changed.
        events.clear();
        g->setFocus();
        QVERIFY(!host.edit->isVisible());
        QCOMPARE(host.edit->pos(), g->mapFrom(&host, QPoint(46, 143)));
        QCOMPARE(events, QList<QString>{QStringLiteral("lost 1,2")});
        QVERIFY(!g->data().recordwasedited);
        QCOMPARE(host.edit->parentrow, 1);
        QCOMPARE(host.edit->parentcolumn, 2);

        // A cell changed by other code while the field is open gets the field's text back.
        g->editcell(2, 1);
        g->setcell(2, 1, QStringLiteral("changed elsewhere"));
        g->setFocus();
        QCOMPARE(g->cell(2, 1), QStringLiteral("name 2"));
        QVERIFY(g->data().recordwasedited);

        // A NULL cell opened and left without typing stays NULL.
        g->change()->recordwasedited = false;
        g->editcell(3, 3);
        QCOMPARE(host.edit->text(), QString());
        g->setFocus();
        QVERIFY(g->cellisnull(3, 3));
        QVERIFY(!g->data().recordwasedited);

        // Without a key handler every key reaches the text.
        g->CellKeyDown = nullptr;
        g->editcell(0, 1);
        QTest::keyClicks(host.edit, QStringLiteral("q"));
        QCOMPARE(g->cell(0, 1), QStringLiteral("q"));
    }

    void wheelStepsTheScrollBars_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("deltaX");
        QTest::addColumn<int>("deltaY");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("horizontal");
        // ScrollBar1 runs 0..20, ScrollBar2 0..5; both start at value.
        QTest::newRow("down past the end") << 18 << 0 << 3 << 20 << 5;
        QTest::newRow("up past the top") << 2 << 0 << -5 << 0 << 2;
        QTest::newRow("down at the end") << 20 << 0 << 4 << 20 << 5;
        QTest::newRow("up at the top") << 0 << 0 << -1 << 0 << 0;
        QTest::newRow("right, one column") << 2 << 4 << 0 << 2 << 3;
        QTest::newRow("left, one column") << 2 << -4 << 0 << 2 << 1;
        QTest::newRow("both at once") << 2 << 1 << 2 << 4 << 3;
    }
    void wheelStepsTheScrollBars() {
        QFETCH(int, value);
        QFETCH(int, deltaX);
        QFETCH(int, deltaY);
        QFETCH(int, vertical);
        QFETCH(int, horizontal);
        Host host;
        host.show();
        host.ScrollBar1->setRange(0, 20);
        host.ScrollBar2->setRange(0, 5);
        host.ScrollBar1->setValue(value);
        host.ScrollBar2->setValue(value);
        QVERIFY(!host.grid->Event_MouseWheel(10, 10, deltaX, deltaY));
        QCOMPARE(host.ScrollBar1->value(), vertical);
        QCOMPARE(host.ScrollBar2->value(), horizontal);
        QCOMPARE(host.grid->data().scrollposition, vertical);
    }

    void wheelEventsTurnIntoSteps() {
        Host host;
        host.show();
        host.load(40);
        host.ScrollBar1->setRange(0, 20);
        host.grid->editcell(1, 1);
        const QPoint editAt = host.edit->pos();
        // Turning towards the user by three notches goes three rows on.
        QWheelEvent down(QPointF(50, 50), host.grid->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -360),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(host.grid, &down);
        QCOMPARE(host.ScrollBar1->value(), 3);
        // Half notches add up.
        QWheelEvent half(QPointF(50, 50), host.grid->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 60),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(host.grid, &half);
        QCOMPARE(host.ScrollBar1->value(), 3);
        QApplication::sendEvent(host.grid, &half);
        QCOMPARE(host.ScrollBar1->value(), 2);
        QCOMPARE(host.edit->pos(), editAt);  // the open edit cell stays where it was
    }
};

QTEST_MAIN(GridTest)
#include "qtest_grid.moc"
