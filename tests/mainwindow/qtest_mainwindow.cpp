// The main window as a user meets it: its controls on the five pages with their places, texts and
// anchors, the toolbar and the Tab menu switching pages, the window's life from Open to Close, the
// menu commands it serves and enables, several windows on their own connections, and closing a
// window while its content load still runs.
#include "app/prefsmodule.h"
#include "app/ui/resources.h"
#include "app/ui/tablebrowsermenu.h"
#include "connection/connectionmodule.h"
#include "connection/reconnecttimer.h"
#include "content/contentloader.h"
#include "content/ui/contentpage.h"
#include "content/ui/gridediting.h"
#include "connection/ui/connectionattach.h"
#include "relationships/ui/relationshipspage.h"
#include "structure/ui/structurepage.h"
#include "controls/ui/crossplatpopupwindow.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/listboxcanvas.h"
#include "controls/ui/listboxcanvaseditcell.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/tabcontrolcanvas.h"
#include "controls/ui/toolbar1.h"
#include "structure/serverengines.h"
#include "customquery/ui/querypage.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/interfacelook.h"
#include "platform/ui/messagebox.h"
#include "support/connectedwindow.h"
#include "support/gridwindow.h"
#include "support/sandbox.h"
#include "support/sandboxcheck.h"
#include "support/shown.h"
#include "support/waits.h"
#include "support/windowtest.h"
#include "users/ui/userspage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <memory>

using namespace varo;
using varo::test::SandboxSettings;
using varo::test::ScratchDatabase;

namespace {

using varo::test::Window;
using varo::test::connectedWindow;

// The page objects that make the pages' controls.
void attachPages(TableBrowser& w) {
    // openedWindow makes the pages before Event_Open, because the tests expect an opened window to
    // carry the preferred default button and comparator on the content page's controls. Tests that
    // look up or count the pages' controls on a window they build themselves call this first as
    // well.
    ContentPage::make(w);
    QueryPage::make(w);
    attachUsersPage(w);
    attachStructurePage(w);
    attachRelationships(w);
}

// A window as the application makes it: built, opened, shown at its content size.
Window openedWindow() {
    // The unique_ptr owns the window until the end of the test. A test that closes the window and
    // lets it delete itself must release the pointer, or the window would be deleted twice.
    Window w(new TableBrowser);
    attachPages(*w);
    w->Event_Open();
    w->show();
    // A window that is not exposed in time only logs a warning and the test goes on, so a later
    // failure on focus, painting or geometry may have its cause here.
    if (!QTest::qWaitForWindowExposed(w.get())) qWarning("window not exposed");
    return w;
}

// Keyboard focus, shortcuts and the menu's front window all depend on which window is active, so
// tests that send keys or choose menu commands call this first, and again when another window
// should come to the front. The last processEvents delivers what the activation left in the queue
// before the test goes on.
void activate(TableBrowser* w) {
    w->show();
    w->raise();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w)) qWarning("the window did not become active");
    QCoreApplication::processEvents();
}


// The entries come in their order with empty ones kept, so a comparison also catches an entry that
// moved or a blank that went away.
QStringList comboItems(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// The index in this list is the page number in TabPanel1: at(2) is StructureButton and page 2 is
// the structure page. Tests use one number for both, so a reordering of the pages must be followed
// here.
const QStringList kPageButtons{"ContentButton", "CustomQueryButton", "StructureButton", "UsersButton", "RelationshipsButton"};

// The 35 items a main window serves.
const QStringList kWindowItems{
    "EditCopy", "EditSelectAll", "ExportVaroMysqlDump", "TableContentResultCSV", "TableContentResultTAB",
    "CustomQueryResultCSV", "CustomQueryResultTAB", "TableContentResultExcel", "CustomQueryResultExcel",
    "ImportVaroMysqlDump", "ImportCSV", "TableCSV", "TableTAB", "TableExcel", "HelpOpenHelp", "EditCut", "EditClear",
    "TabContent", "TabQuery", "TabStructure", "TabUsers", "FileActivereconnect", "HelpAboutVaroMySQL",
    "EditRevertCurrentRow", "EditRevertCurrentCell", "FileSavecontentQuerytofavorites", "FileSaveConnectiontoFavorites",
    "DatabasesAddDatabase", "DatabasesDeleteSelectedDatabase", "DatabasesRefreshDatabases",
    "FileSaveContentQuerytoclipboard", "FilePlaceContentQueryIntoSpecialQuery", "FileContentQueryHistory",
    "RemoveGremlinsFromDataEntireDatabase", "RemoveGremlinsFromDataTAble"};


} // namespace

namespace varo {

// Hangs on a window as a page does: a child object that filters one of the window's controls. It
// notes whether the controls were still there when it went.
class PageProbe : public QObject {
    Q_OBJECT
public:
    // Being a child of the window, the probe is deleted with it and needs no delete of its own. It
    // installs itself as a filter on EditField3 but overrides no eventFilter, so the field's
    // events pass through unchanged.
    PageProbe(TableBrowser& window, bool& controlsThere)
        : QObject(&window), control_(ContentPage::in(window).EditField3()), controlsThere_(controlsThere) {
        control_->installEventFilter(this);
    }
    // The QPointer turns null when the line edit is destroyed, so a pointer that still holds here
    // means the probe went before the control. The answer is written through the reference because
    // the probe itself can no longer be asked afterwards.
    ~PageProbe() override { controlsThere_ = !control_.isNull(); }

private:
    // A plain pointer would keep its old value after the control's end and could not tell the two
    // orders of destruction apart.
    QPointer<QLineEdit> control_;
    // Refers to a variable of the test, which must outlive the window, since it is written during
    // the window's destruction.
    bool& controlsThere_;
};

} // namespace varo

// Qt Test calls initTestCase once, then init before each test and before each row of its data. A
// slot whose name ends in _data supplies the rows of the slot with the same name. The tests share
// the preferences, the connection request and the menu, which belong to the whole process, so what
// a test changes there must be reset in init.
class MainWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempHome> home;
    // Must stay declared before messages: members are initialised in the order of their
    // declaration, and messages binds to the list inside this one.
    test::Shown shown;
    // A reference, not a copy: clearing it in init empties the list that shown itself holds.
    QStringList& messages = shown.messages;

private slots:
    void initTestCase() {
        // Held by a member and not by a local variable, so that it lasts through all the tests and
        // goes with the test object.
        home = std::make_unique<test::TempHome>();
        shown.install();
    }

    // The preferences and the connection request outlive each window. Without this reset, the
    // start page 2 set by one test would also open in the next one, and a request left over from
    // an earlier window could satisfy a check on a later one.
    void init() {
        messages.clear();
        Prefsmodule.defaultcontentbutton.clear();
        Prefsmodule.defaultcomparator.clear();
        Prefsmodule.defaultopentab = 0;
        Prefsmodule.limitqueryresult = false;
        Prefsmodule.loadrecsimmediately = false;
        ConnectionModule::needaconnection = false;
        ConnectionModule::windowtoconnect = nullptr;
    }

    // ---- Controls and layout ------------------------------------------------------------------

    void controlsHaveTheirPlaces_data() {
        // The names and types of these columns must match the QFETCH calls in the slot below,
        // which look them up by name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("page");  // -1: the window itself
        // Left, top, width and height relative to the window's content area, also for controls
        // nested in a frame, at the layout size of 850 by 621. Canvas5211 at left 818 with width
        // 32 therefore ends exactly at the right edge, 850.
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("anchors");
        // A control anchored on two opposite sides stretches, and one anchored on the right or
        // bottom alone moves. In a window 27 pixels narrower, Canvas5311 with L and R shrinks from
        // 83 to 56, while Canvas5214 with R moves from 581 to 554.
        const int L = AnchorL, T = AnchorT, R = AnchorR, B = AnchorB;
        struct Row { const char* name; int page; QRect rect; int anchors; };
        const Row rows[] = {
            {"TabPanel1", -1, {0, 0, 850, 621}, L | T | R | B},
            // Below the 621-pixel content area, out of sight.
            {"Canvas26", -1, {11, 680, 24, 24}, L | B},
            {"Canvas27", -1, {121, 680, 24, 24}, L | B},
            {"Canvas28", -1, {150, 680, 24, 24}, L | B},
            {"Canvas30", -1, {204, 680, 28, 22}, L | B},
            // Content page.
            {"PopupMenu1", 0, {13, 18, 191, 18}, L | T},
            {"StaticText24", 0, {243, 21, 318, 12}, L | T},
            {"conjunction", 0, {13, 41, 27, 19}, L | T},
            {"PopupMenu2", 0, {48, 41, 156, 18}, L | T},
            {"PopupMenu3", 0, {211, 41, 121, 18}, L | T},
            {"EditField1", 0, {340, 41, 203, 19}, L | T},
            {"parampopup", 0, {542, 41, 19, 19}, L | T},
            {"subtractparam", 0, {568, 42, 16, 17}, L | T},
            {"addparam", 0, {591, 42, 16, 17}, L | T},
            {"PushButton1", 0, {616, 41, 80, 20}, L | T},
            {"PushButton3", 0, {702, 41, 75, 20}, L | T},
            {"PushButton5", 0, {702, 68, 75, 20}, L | T},
            {"RoundRectangle1", 0, {48, 65, 513, 31}, L | T},
            {"StaticText1", 0, {75, 71, 128, 19}, L | T},
            {"EditField3", 0, {204, 71, 80, 19}, L | T},
            {"StaticText2", 0, {290, 72, 55, 17}, L | T},
            {"EditField4", 0, {345, 71, 80, 19}, L | T},
            {"LittleArrows1", 0, {435, 70, 13, 22}, L | T},
            {"Pushbutton6", 0, {482, 70, 60, 20}, L | T},
            {"ProgressWheel1", 0, {574, 63, 32, 32}, L | T},
            {"Contentlistbox", 0, {0, 100, 836, 435}, L | T | R | B},
            {"listbox1editcell", 0, {11, 110, 80, 18}, L | T},
            {"Canvas43", 0, {835, 100, 16, 17}, T | R},
            {"ScrollBar1", 0, {835, 117, 16, 417}, T | R | B},
            {"ScrollBar2", 0, {0, 534, 836, 16}, L | R | B},
            {"Rectangle1", 0, {835, 534, 16, 16}, R | B},
            {"Rectangle2", 0, {-1, 549, 851, 28}, L | R | B},
            {"qstringstatic", 0, {7, 551, 835, 24}, L | R | B},
            {"Canvas52", 0, {0, 577, 52, 24}, L | B},
            {"Canvas53", 0, {52, 577, 139, 24}, L | B},
            {"StaticText3", 0, {64, 580, 115, 20}, L | B},
            {"Canvas531", 0, {191, 577, 179, 24}, L | B},
            {"Canvas521", 0, {370, 577, 32, 24}, L | B},
            {"Canvas522", 0, {402, 577, 32, 24}, L | B},
            {"Canvas5216", 0, {434, 577, 32, 24}, L | B},
            {"Canvas5215", 0, {466, 577, 32, 24}, L | B},
            {"Canvas5311", 0, {498, 577, 83, 24}, L | R | B},
            {"Canvas5214", 0, {581, 577, 32, 24}, R | B},
            {"Canvas5224", 0, {613, 577, 32, 24}, R | B},
            {"Canvas53111", 0, {645, 577, 32, 24}, R | B},
            {"Canvas531111", 0, {677, 577, 45, 24}, R | B},
            {"Canvas5223", 0, {722, 577, 32, 24}, R | B},
            {"Canvas5212", 0, {754, 577, 32, 24}, R | B},
            {"Canvas5222", 0, {786, 577, 32, 24}, R | B},
            {"Canvas5211", 0, {818, 577, 32, 24}, R | B},
            // Custom query page.
            {"Canvas22", 1, {15, 17, 28, 25}, L | T},
            {"StaticText13", 1, {6, 44, 50, 12}, L | T},
            {"Canvas23", 1, {92, 17, 25, 25}, L | T},
            {"StaticText17", 1, {65, 44, 91, 12}, L | T},
            {"Canvas71", 1, {189, 17, 25, 25}, L | T},
            {"StaticText30", 1, {176, 44, 50, 12}, L | T},
            {"ChasingArrows2", 1, {391, 17, 32, 32}, L | T},
            {"Canvas38", 1, {619, 17, 25, 25}, T | R},
            {"StaticText20", 1, {601, 44, 65, 12}, T | R},
            {"Canvas20", 1, {696, 17, 25, 25}, T | R},
            {"StaticText19", 1, {678, 44, 65, 12}, T | R},
            {"Canvas21", 1, {774, 17, 28, 25}, T | R},
            {"StaticText18", 1, {750, 44, 80, 12}, T | R},
            {"PopupMenu4", 1, {11, 60, 329, 20}, L | T},
            {"PopupMenu5", 1, {352, 60, 487, 20}, L | T | R},
            {"TabControlCanvas1", 1, {0, 85, 850, 30}, L | T | R},
            {"EditField2", 1, {0, 115, 851, 81}, L | T | R},
            {"Canvas39", 1, {0, 195, 32, 24}, L | T},
            {"Canvas391", 1, {32, 195, 110, 24}, L | T},
            {"Canvas56", 1, {142, 195, 423, 24}, L | R},
            {"Canvas681", 1, {565, 195, 42, 24}, R},
            {"Canvas671", 1, {607, 195, 42, 24}, R},
            {"Canvas661", 1, {649, 195, 42, 24}, R},
            {"Canvas651", 1, {691, 195, 42, 24}, R},
            {"RunQuerybutton", 1, {733, 195, 118, 24}, R},
            {"ListBox2", 1, {0, 218, 850, 318}, L | T | R | B},
            {"StaticText4", 1, {11, 543, 828, 29}, L | R | B},
            {"Canvas55", 1, {0, 578, 575, 24}, L | R | B},
            {"Canvas551", 1, {575, 578, 42, 24}, R | B},
            {"Canvas552", 1, {617, 578, 42, 24}, R | B},
            {"Canvas553", 1, {659, 578, 42, 24}, R | B},
            {"Canvas554", 1, {701, 578, 149, 24}, R | B},
            // Structure page.
            {"ListBox3", 2, {0, 0, 176, 578}, L | T | B},
            {"Rectangle3", 2, {175, 0, 674, 41}, L | T | R},
            {"StaticText14", 2, {179, 9, 100, 25}, L | T},  // room for five-digit counts
            {"Canvas35", 2, {321, 9, 25, 25}, L | T},
            {"Canvas49", 2, {358, 9, 25, 25}, L | T},
            {"PopupMenu9", 2, {633, 9, 197, 16}, T | R},
            {"ListBox4", 2, {175, 41, 675, 389}, L | T | R | B},
            {"rpeditcell1", 2, {293, 550, 80, 18}, L | T},
            {"TableTypePopup", 2, {176, 428, 117, 24}, L | B},
            {"structuresplitter1", 2, {293, 428, 431, 24}, L | R | B},
            {"DupFieldButton", 2, {724, 428, 42, 24}, R | B},
            {"DeleteFieldButton", 2, {766, 428, 42, 24}, R | B},
            {"AddfieldButton", 2, {808, 428, 42, 24}, R | B},
            {"Rectangle4", 2, {175, 453, 674, 35}, L | R | B},
            {"StaticText15", 2, {184, 459, 100, 24}, L | B},
            {"Canvas42", 2, {826, 462, 16, 16}, R | B},
            {"ListBox5", 2, {175, 485, 675, 93}, L | R | B},
            {"Canvas16", 2, {0, 577, 32, 24}, L | B},
            {"Canvas58", 2, {32, 577, 34, 24}, L | B},
            {"Canvas17", 2, {66, 577, 32, 24}, B},
            {"Canvas18", 2, {98, 577, 32, 24}, B},
            {"Canvas19", 2, {130, 577, 32, 24}, B},
            {"Canvas581", 2, {162, 577, 15, 24}, L | B},
            {"Canvas12", 2, {177, 577, 32, 24}, L | B},
            {"Canvas59", 2, {209, 577, 557, 24}, L | R | B},
            {"Canvas24", 2, {766, 577, 42, 24}, R | B},
            {"Canvas25", 2, {808, 577, 42, 24}, R | B},
            // Users page.
            {"ListBox6", 3, {0, 0, 229, 578}, L | T | B},
            {"Rectangle6", 3, {229, 0, 620, 43}, L | T | R},
            {"StaticText21", 3, {245, 10, 333, 26}, L | T},
            {"StaticText29", 3, {621, 15, 130, 12}, L | T},
            {"GroupBox1", 3, {247, 101, 333, 440}, L | T | B},
            {"StaticText8", 3, {257, 119, 100, 12}, L | T},
            {"ListBox7", 3, {257, 134, 152, 367}, L | T | B},
            {"StaticText9", 3, {422, 118, 100, 12}, L | T},
            {"ListBox8", 3, {419, 134, 152, 367}, L | T | B},
            {"ListBox9", 3, {610, 69, 152, 472}, L | T | B},
            {"StaticText12", 3, {251, 551, 320, 19}, L | B},
            {"Canvas60", 3, {0, 577, 42, 24}, L | B},
            {"Canvas64", 3, {42, 577, 61, 24}, L | B},
            {"Canvas61", 3, {103, 577, 42, 24}, L | B},
            {"Canvas62", 3, {145, 577, 42, 24}, L | B},
            {"Canvas63", 3, {187, 577, 42, 24}, L | B},
            {"Canvas65", 3, {229, 577, 621, 24}, L | R | B},
            // Relationships page.
            {"PopupMenu8", 4, {13, 42, 180, 20}, L | T},
            {"StaticText25", 4, {236, 41, 343, 20}, L | T},
            {"ListBox1", 4, {0, 66, 850, 513}, L | T | R | B},
            {"Canvas66", 4, {0, 577, 42, 24}, L | B},
            {"Canvas67", 4, {42, 577, 173, 24}, L | B},
            {"StaticText26", 4, {57, 579, 136, 20}, L | B},
            {"Canvas70", 4, {215, 577, 551, 24}, L | R | B},
            {"Canvas69", 4, {766, 577, 42, 24}, R | B},
            {"Canvas68", 4, {808, 577, 42, 24}, R | B},
        };
        // The control's name is also the tag of its row, so a failure names the control, and one
        // control can be run alone by its tag.
        for (const Row& r : rows) QTest::newRow(r.name) << QString(r.name) << r.page << r.rect << r.anchors;
    }
    void controlsHaveTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(int, page);
        QFETCH(QRect, rect);
        QFETCH(int, anchors);
        Window w = openedWindow();
        // The expected rectangles hold only at this size, so it is checked first; otherwise a
        // wrong window size would show up as a wrong place of some control.
        QCOMPARE(w->contentArea()->size(), QSize(850, 621));
        QWidget* c = w->control(name);
        QVERIFY2(c, qPrintable(name));
        QCOMPARE(c->objectName(), name);
        QCOMPARE(w->windowRect(c), rect);
        QCOMPARE(int(w->anchorsOf(c)), anchors);
        // A control must lie on its own page, since the same place on another page would give the
        // same rectangle. Rows with page -1 must lie outside the page panel, and the second
        // condition lets the row of TabPanel1 itself pass.
        if (page >= 0) QVERIFY(w->page(page)->isAncestorOf(c));
        else QVERIFY(!w->TabPanel1->isAncestorOf(c) || c == w->TabPanel1);
    }

    // The window is built and given its pages but never opened, so what is checked here comes from
    // construction alone.
    void everyControlOnceByName() {
        Window w(new TableBrowser);
        attachPages(*w);
        const QStringList names = w->controlNames();
        // A set drops duplicates, so its size falls below the list's as soon as two controls share
        // a name. The lookup by name in control() relies on each name standing once.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        // With the two timers, which have no place, the window holds 141 controls.
        QVERIFY(w->findChild<QTimer*>("Timer2"));
        QVERIFY(w->findChild<QTimer*>("ReconnectSSHTimer"));
        // controlNames leaves the two timers out, so it must give 139 names: 139 + 2 = 141. A
        // control added to or removed from the window or one of its pages changes this number.
        QCOMPARE(names.size() + 2, 141);
        // Neither timer may run before the window is opened; only the intervals are already set.
        QVERIFY(!w->Timer2->isActive());
        QVERIFY(!w->ReconnectSSHTimer->isActive());
        QCOMPARE(w->Timer2->interval(), 30000);
        QCOMPARE(w->ReconnectSSHTimer->interval(), 200);
        // The arrays' element 0, and nothing past it.
        QVERIFY(ContentPage::in(*w).PopupMenu2()(0) && ContentPage::in(*w).PopupMenu3()(0) && ContentPage::in(*w).EditField1()(0) && ContentPage::in(*w).conjunction()(0) && ContentPage::in(*w).parampopup()(0) &&
                ContentPage::in(*w).subtractparam()(0) && ContentPage::in(*w).addparam()(0));
        QVERIFY(!ContentPage::in(*w).PopupMenu2()(1));
        // A negative index must give null as well, just like an index past the end, instead of
        // reading outside the array.
        QVERIFY(!ContentPage::in(*w).EditField1()(-1));
    }

    // What a window that has just opened, before its connection, shows.
    void newWindowShowsItsLayoutState() {
        // Nothing here comes from a server: the window has been opened but holds no connection, so
        // the values are those of the layout and of Event_Open.
        Window w = openedWindow();
        QCOMPARE(w->windowTitle(), QString());
        QVERIFY(!w->mysqldb);
        QVERIFY(!w->SSHShell);
        QVERIFY(ContentPage::in(*w).pkeys().isEmpty());
        // The list starts with one empty entry, not with none, so its size is 1 before a database
        // is known. The same holds for newtableloadedheading below.
        QCOMPARE(w->dblist, QStringList{QString()});
        QCOMPARE(ContentPage::in(*w).newtableloadedheading(), QStringList{QString()});
        QCOMPARE(w->SSH_Localport, 3307);
        // fromRgb takes the colour as opaque whatever the alpha bits of the constant, so only red,
        // green and blue are compared.
        QCOMPARE(QColor::fromRgb(kGreenBarFill), QColor(0xED, 0xF3, 0xFE));
        const RelationshipsPage* relationships = RelationshipsPage::of(*w);
        QCOMPARE(relationships->ListBox1()->greenbarcolor, QColor::fromRgb(kGreenBarFill));
        QVERIFY(w->windowopen);

        // Content page.
        QCOMPARE(comboItems(ContentPage::in(*w).PopupMenu1()), QStringList{"Table Name"});
        // The list has an empty entry at index 10, between the comparators that take a value and
        // the two that test for emptiness. Code that selects by index has to count it: "is empty"
        // is 11, not 10.
        QCOMPARE(comboItems(ContentPage::in(*w).PopupMenu3()(0)), (QStringList{"=", "<>", ">", ">=", "<", "<=", "contains", "does not contain",
                                                             "starts with", "ends with", "", "is empty", "is non empty"}));
        QCOMPARE(ContentPage::in(*w).PopupMenu3()(0)->currentText(), QString("="));
        QCOMPARE(ContentPage::in(*w).EditField3()->text(), QString("1000"));
        // The button's number is the same 1000 that EditField3 starts with.
        QCOMPARE(ContentPage::in(*w).PushButton5()->text(), QString("Last 1000"));
        QCOMPARE(ContentPage::in(*w).qstringstatic()->text(), QString("..."));
        QCOMPARE(ContentPage::in(*w).StaticText3()->text(), QString("Rows"));
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->data().columncount, 0);
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->listcount(), 0);
        // An edit row of -1 means that no row is being edited; the revert commands go by this
        // value.
        QCOMPARE(ContentPage::in(*w).Contentlistbox()->editrow(), -1);
        QVERIFY(ContentPage::in(*w).Canvas531()->isOpened());
        QCOMPARE(ContentPage::in(*w).Canvas531()->popuplist.size(), 20);
        QCOMPARE(ContentPage::in(*w).Canvas531()->shownEntry().value_or(QString()), QString("UTF8"));
        QCOMPARE(ContentPage::in(*w).Canvas531()->popuplist.at(10), QString("K018-R"));
        QCOMPARE(ContentPage::in(*w).Canvas5214()->toolTip(), QString("Copy selected cells.  Use click and drag to select cells."));
        // The icon is compared with whether the picture could be loaded, not with a fixed answer,
        // so the check holds with and without the picture.
        QCOMPARE(ContentPage::in(*w).Canvas5211()->icon.isNull(), footeraddrecord() == nullptr);
        QVERIFY(!ContentPage::in(*w).Canvas5211()->isrightend);

        // Custom query page.
        QCOMPARE(comboItems(QueryPage::in(*w).PopupMenu4()), (QStringList{"Select query from favorites...", "Save query to favorites...",
                                                          "Edit favorites...", ""}));
        QCOMPARE(comboItems(QueryPage::in(*w).PopupMenu5()), QStringList{"Select query from history..."});
        QCOMPARE(QueryPage::in(*w).StaticText4()->text(), QString("Last Error Message"));
        QCOMPARE(QueryPage::in(*w).ListBox2()->ListCount(), 0);
        // Only the first three titles are compared, so the list may hold more.
        QCOMPARE(QueryPage::in(*w).TabControlCanvas1()->TabTitles.mid(0, 3), (QStringList{"Tab 1", "Tab 2", "Tab 3"}));
        QCOMPARE(QueryPage::in(*w).RunQuerybutton()->text, QString("Run Query"));
        QCOMPARE(QueryPage::in(*w).Canvas651()->textsize, 16);
        // The bar's range reaches from 115, the top of the editor above it, to 319, around its
        // layout top of 195.
        QCOMPARE(QueryPage::in(*w).Canvas56()->mintop, 115);
        QCOMPARE(QueryPage::in(*w).Canvas56()->maxtop, 319);

        // Structure page.
        const StructurePage* structure = StructurePage::of(*w);
        QCOMPARE(structure->StaticText14()->text(), QString("FIELDS (0)"));
        QCOMPARE(structure->StaticText15()->text(), QString("INDEXES (0)"));
        QCOMPARE(structure->ListBox4()->Heading(), (QStringList{"Field", "Type", "Length", "Unsigned", "Zerofill", "Binary",
                                                                 "Null", "Key", "Default", "Extra"}));
        QCOMPARE(structure->ListBox4()->checkboxcols, QString("3,4,5"));
        QCOMPARE(structure->ListBox5()->Heading().size(), 9);
        QCOMPARE(structure->TableTypePopup()->shownEntry().value_or(QString()), QString("MyISAM"));
        QVERIFY(structure->structuresplitter1()->topsbyformula);
        QVERIFY(structure->Canvas25()->isrightend);
        // The left limit of 162 is where the layout puts this control, so it can only go to the
        // right, by at most 100 pixels, to 262.
        QCOMPARE(structure->Canvas581()->minleft, 162);
        QCOMPARE(structure->Canvas581()->maxleft, 262);

        // Users page: the privileges with their hidden grant-table columns.
        const UsersPage* users = UsersPage::of(*w);
        // The count of 24 includes the group captions that stand between the privileges, at rows
        // 0, 7 and 12. Code that walks the rows must tell captions from privileges.
        QCOMPARE(users->ListBox9()->ListCount(), 24);
        QCOMPARE(users->ListBox9()->Cell(0, 1), QString("TABLES"));
        QCOMPARE(users->ListBox9()->Cell(7, 1), QString("DBS & TABLES"));
        QCOMPARE(users->ListBox9()->Cell(12, 1), QString("SERVER ADMIN"));
        // Column 2 holds the column name of the grant tables, which differs from the text shown in
        // column 1. An inserted or moved row shifts the pairs, which these spot checks at fixed
        // rows would notice.
        QCOMPARE(users->ListBox9()->Cell(14, 2), QString("Create_tmp_table_priv"));
        QCOMPARE(users->ListBox9()->Cell(11, 4), QString("col"));
        QCOMPARE(users->ListBox9()->Cell(23, 1), QString("Super"));
        QVERIFY(!users->GroupBox1()->isEnabled());

        // Relationships page.
        QCOMPARE(comboItems(relationships->PopupMenu8()), (QStringList{"", "View All"}));
        // Index 0 is the empty entry, so no table is chosen at the start, and "View All" is not
        // preselected either.
        QCOMPARE(relationships->PopupMenu8()->currentIndex(), 0);
        QCOMPARE(relationships->StaticText25()->text(), QString("No Relationships Table Exists"));
        QCOMPARE(relationships->ListBox1()->Heading(),
                 (QStringList{"Table1", "Field1", "PrimKey", "Table2", "Field2", "PrimKey", "Description"}));

        // Created hidden, or never shown.
        const QList<QWidget*> hidden{QueryPage::in(*w).ChasingArrows2(), ContentPage::in(*w).conjunction()(0), users->StaticText12(), structure->rpeditcell1(),
                                     ContentPage::in(*w).listbox1editcell(), ContentPage::in(*w).ProgressWheel1(), ContentPage::in(*w).StaticText24(), ContentPage::in(*w).StaticText27(),
                                     structure->PopupMenu9(), structure->ProgressWheel2(), users->StaticText21(), QueryPage::in(*w).Canvas38(),
                                     QueryPage::in(*w).StaticText20(), w->Line1};
        // isHidden asks for the control's own state. isVisible would be false for every control on
        // a page that is not in front, and the check would then pass for controls that were never
        // hidden.
        for (QWidget* c : hidden) QVERIFY2(c->isHidden(), qPrintable(c->objectName()));
        QVERIFY(!structure->ProgressWheel2()->isEnabled());
        // The relationships page is not in front here, yet its notice is not hidden itself, so it
        // will show as soon as the page does.
        QVERIFY(!relationships->StaticText25()->isHidden());
    }

    // ---- Anchoring ----------------------------------------------------------------------------

    void anchorsFollowTheWindowsSize_data() {
        // Here the size is that of the content area, not of the whole window; the slot below adds
        // the frame and bars around it.
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        // Against the layout of 850 by 621, narrow takes 27 from the width, low takes 397 from the
        // height and taller adds 100 to it. Each expected rectangle is the layout's with that
        // difference applied to its left, top, width or height, as its anchors say.
        const QSize narrow(823, 621), low(850, 224), taller(850, 721);
        QTest::newRow("narrow copy button") << narrow << "Canvas5214" << QRect(554, 577, 32, 24);
        QTest::newRow("narrow add button") << narrow << "Canvas5211" << QRect(791, 577, 32, 24);
        QTest::newRow("narrow spacer") << narrow << "Canvas5311" << QRect(498, 577, 56, 24);
        // Anchored left and right, the grid keeps its left edge and gives up the width: 836 - 27 =
        // 809. The scroll bar beside it is anchored right only and moves instead, 835 - 27 = 808,
        // so the two stay next to each other.
        QTest::newRow("narrow grid") << narrow << "Contentlistbox" << QRect(0, 100, 809, 435);
        QTest::newRow("narrow scroll bar") << narrow << "ScrollBar1" << QRect(808, 117, 16, 417);
        QTest::newRow("narrow status line") << narrow << "Rectangle2" << QRect(-1, 549, 824, 28);
        QTest::newRow("narrow table chooser") << narrow << "PopupMenu1" << QRect(13, 18, 191, 18);
        QTest::newRow("narrow field list") << narrow << "ListBox4" << QRect(175, 41, 648, 389);
        QTest::newRow("narrow index list") << narrow << "ListBox5" << QRect(175, 485, 648, 93);
        QTest::newRow("narrow add index") << narrow << "Canvas25" << QRect(781, 577, 42, 24);
        QTest::newRow("narrow default popup") << narrow << "PopupMenu9" << QRect(606, 9, 197, 16);
        QTest::newRow("narrow privileges caption") << narrow << "StaticText20" << QRect(574, 44, 65, 12);
        QTest::newRow("narrow wheel") << narrow << "ChasingArrows2" << QRect(391, 17, 32, 32);
        QTest::newRow("narrow history") << narrow << "PopupMenu5" << QRect(352, 60, 460, 20);
        QTest::newRow("narrow editor") << narrow << "EditField2" << QRect(0, 115, 824, 81);
        QTest::newRow("narrow relationships") << narrow << "ListBox1" << QRect(0, 66, 823, 513);
        // Anchored left but not right, the list keeps its left edge and its width even though the
        // window became narrower.
        QTest::newRow("narrow users list") << narrow << "ListBox9" << QRect(610, 69, 152, 472);
        // A control anchored at the bottom and not at the top keeps its height and moves up: 577 -
        // 397 = 180.
        QTest::newRow("low footer") << low << "Canvas52" << QRect(0, 180, 52, 24);
        QTest::newRow("low status line") << low << "Rectangle2" << QRect(-1, 152, 851, 28);
        QTest::newRow("low horizontal bar") << low << "ScrollBar2" << QRect(0, 137, 836, 16);
        // The grid is anchored at top and bottom, so the whole loss falls on its height: 435 - 397
        // = 38. The vertical bar next to it goes from 417 to 20 in the same way.
        QTest::newRow("low grid") << low << "Contentlistbox" << QRect(0, 100, 836, 38);
        QTest::newRow("low vertical bar") << low << "ScrollBar1" << QRect(835, 117, 16, 20);
        QTest::newRow("low row count label") << low << "StaticText3" << QRect(64, 183, 115, 20);
        QTest::newRow("taller field list") << taller << "ListBox4" << QRect(175, 41, 675, 489);
        // Only the field list above takes the 100 added pixels, 389 to 489; the splitter and
        // everything below it move down by 100 and keep their heights.
        QTest::newRow("taller splitter") << taller << "structuresplitter1" << QRect(293, 528, 431, 24);
        QTest::newRow("taller index bar") << taller << "Rectangle4" << QRect(175, 553, 674, 35);
        QTest::newRow("taller index caption") << taller << "StaticText15" << QRect(184, 559, 100, 24);
        QTest::newRow("taller index list") << taller << "ListBox5" << QRect(175, 585, 675, 93);
        QTest::newRow("taller databases") << taller << "ListBox7" << QRect(257, 134, 152, 467);
        QTest::newRow("taller users notice") << taller << "StaticText12" << QRect(251, 651, 320, 19);
        // The middle bar has neither a top nor a bottom anchor, and its top still stays at 195
        // when the height changes, so the result list below it takes the difference.
        QTest::newRow("taller query middle bar") << taller << "RunQuerybutton" << QRect(733, 195, 118, 24);
        QTest::newRow("taller query status") << taller << "StaticText4" << QRect(11, 643, 828, 29);
        QTest::newRow("taller database buttons") << taller << "Canvas28" << QRect(150, 780, 24, 24);
    }
    void anchorsFollowTheWindowsSize() {
        QFETCH(QSize, content);
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        Window w = openedWindow();
        // resize() sets the size of the whole window, while the expected values are about the
        // content area. The difference between the two is measured once and added to each wanted
        // size.
        const QSize chrome = w->size() - w->contentArea()->size();
        const QRect before = w->windowRect(w->control(name));
        w->resize(content + chrome);
        // The new size may reach the content area only through the event loop, so it is waited for
        // before a rectangle is read.
        QTRY_COMPARE_WITH_TIMEOUT(w->contentArea()->size(), content, 30000);
        QCOMPARE(w->windowRect(w->control(name)), rect);
        // The page panel is anchored on all four sides and must fill the content area exactly.
        QCOMPARE(w->TabPanel1->geometry(), QRect(QPoint(0, 0), content));
        // And back: every control where it was.
        w->resize(QSize(850, 621) + chrome);
        QTRY_COMPARE_WITH_TIMEOUT(w->contentArea()->size(), QSize(850, 621), 30000);
        // The way back must lose nothing: the grid that shrank to a height of 38 has to return to
        // 435. Sizes that were cut off or rounded on the way down would show here.
        QCOMPARE(w->windowRect(w->control(name)), before);
    }

    void smallestWindow() {
        Window w = openedWindow();
        const QSize chrome = w->size() - w->contentArea()->size();
        // Deliberately below the minimum, which Qt applies to resize(), so the window stops at its
        // smallest size instead.
        w->resize(100, 100);
        QTRY_COMPARE_WITH_TIMEOUT(w->contentArea()->size(), QSize(823, 224), 30000);
        // The minimum is set on the whole window, so it is the smallest content area plus what
        // surrounds it.
        QCOMPARE(w->minimumSize(), QSize(823, 224) + chrome);
        // The database buttons keep their distance below the content area at every size.
        QCOMPARE(w->windowRect(w->Canvas26).top(), 224 + 59);
        // The layout puts these buttons at 680, which is 59 below the height of 621. Here that
        // gives 224 + 59 = 283, still outside an area whose last row is 223.
        QVERIFY(!w->contentArea()->rect().intersects(w->windowRect(w->Canvas27)));
    }

    // A control that feature code moved keeps the move when the window is resized.
    void movedControlKeepsItsMoveOnResize() {
        Window w = openedWindow();
        const QSize chrome = w->size() - w->contentArea()->size();
        // The frame goes from top 65 to 88, and EditField3 inside it goes along by the same 23
        // pixels, from 71 to 94.
        w->setWindowRect(ContentPage::in(*w).RoundRectangle1(), QRect(48, 88, 513, 31));
        QCOMPARE(w->windowRect(ContentPage::in(*w).EditField3()), QRect(204, 94, 80, 19));  // the contents move with their frame
        w->resize(QSize(900, 700) + chrome);
        QTRY_COMPARE_WITH_TIMEOUT(w->contentArea()->size(), QSize(900, 700), 30000);
        // Both controls are anchored left and top, so the larger window must leave them where the
        // move put them. A resize that started again from the layout's rectangles would put the
        // frame back at 65.
        QCOMPARE(w->windowRect(ContentPage::in(*w).RoundRectangle1()), QRect(48, 88, 513, 31));
        QCOMPARE(w->windowRect(ContentPage::in(*w).EditField3()), QRect(204, 94, 80, 19));
    }

    // ---- Toolbar and pages ---------------------------------------------------------------------

    void toolbarSwitchesPages() {
        Window w = openedWindow();
        // currentChanged comes only when the index really changes, so the spy tells a switch from
        // a click that asks for the page already shown.
        QSignalSpy changes(w->TabPanel1, &QStackedWidget::currentChanged);
        auto button = [&](const QString& name) { return w->Toolbar11->item(name); };
        QVERIFY(button("ContentButton")->isChecked());

        // The page already shown: the button stays pressed and nothing changes.
        QTest::mouseClick(button("ContentButton"), Qt::LeftButton);
        QCOMPARE(w->currentPage(), 0);
        QVERIFY(button("ContentButton")->isChecked());
        QCOMPARE(changes.count(), 0);

        // Page 0 is in front at the start and no page follows itself in this order, so each click
        // is a real change. The walk ends on page 0, which the last check of the test relies on.
        for (int n : {3, 1, 4, 2, 0}) {
            QTest::mouseClick(button(kPageButtons.at(n)), Qt::LeftButton);
            QCOMPARE(w->currentPage(), n);
            QCOMPARE(w->lasttabnumber, n);
            // Exactly the button of the shown page is pressed; each of the other four must have
            // been released.
            for (int i = 0; i < 5; ++i) QCOMPARE(button(kPageButtons.at(i))->isChecked(), i == n);
        }
        // One signal for each of the five clicks in the loop, so no click switched twice or passed
        // through another page.
        QCOMPARE(changes.count(), 5);
        // The other items change no page.
        QTest::mouseClick(button("ToolItem5"), Qt::LeftButton);
        QCOMPARE(w->currentPage(), 0);
    }

    void tabMenuAndShortcutsSwitchPages() {
        Window w = openedWindow();
        // A shortcut reaches only the active window, so without this the key presses below would
        // do nothing.
        activate(w.get());
        TableBrowserMenu* menu = TableBrowserMenu::instance();
        const QStringList items{"TabContent", "TabQuery", "TabStructure", "TabUsers"};
        // The order never asks for the page in front and ends on page 0, so the press of Ctrl+5
        // afterwards would show if it led anywhere else.
        for (int n : {2, 1, 3, 0}) {
            // The digit is the page number plus one: page 2 is reached by Ctrl+3, since Key_1 + 2
            // is Key_3.
            QCOMPARE(menu->item(items.at(n))->shortcut(), QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_1 + n))));
            QTest::keyClick(w.get(), Qt::Key(Qt::Key_1 + n), Qt::ControlModifier);
            QTRY_COMPARE_WITH_TIMEOUT(w->currentPage(), n, 30000);
            QVERIFY(w->Toolbar11->item(kPageButtons.at(n))->isChecked());
        }
        // No shortcut shows the relationships page.
        QTest::keyClick(w.get(), Qt::Key_5, Qt::ControlModifier);
        QCOMPARE(w->currentPage(), 0);
    }

    void pageChangeTakesTheFocus() {
        Window w = openedWindow();
        activate(w.get());
        w->showPage(1);
        QueryPage::in(*w).EditField2()->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(QueryPage::in(*w).EditField2()->hasFocus(), 30000);
        // isfocus gives a plain widget pointer, so the editor is cast for QCOMPARE, which needs
        // both sides to have the same type.
        QCOMPARE(w->isfocus(), static_cast<QWidget*>(QueryPage::in(*w).EditField2()));
        w->showPage(0);
        QVERIFY(!QueryPage::in(*w).EditField2()->hasFocus());
        // A null answer means that none of the window's own text fields has the focus, so Cut and
        // Clear have no field of the window to act on after the switch.
        QVERIFY(!w->isfocus());
        QCOMPARE(w->lasttabnumber, 0);
    }

    // ---- Open ----------------------------------------------------------------------------------

    void openAppliesTheDefaultButton_data() {
        // The preference is compared without regard to case. "Last XXX" is matched as this fixed
        // text, although the button's own caption reads "Last 1000". An empty or unknown
        // preference gives no default button and no error.
        QTest::addColumn<QString>("preference");
        QTest::addColumn<QString>("button");
        QTest::newRow("search") << "Search" << "PushButton1";
        QTest::newRow("old file") << "search" << "PushButton1";
        QTest::newRow("show all any case") << "sHoW aLL" << "PushButton3";
        QTest::newRow("last") << "Last XXX" << "PushButton5";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("other") << "Everything" << "";
    }
    void openAppliesTheDefaultButton() {
        QFETCH(QString, preference);
        QFETCH(QString, button);
        // Must be set before the window is made, because the preference is applied on opening.
        Prefsmodule.defaultcontentbutton = preference;
        Window w = openedWindow();
        // An empty name in the row means that no button is expected, so the lookup is skipped and
        // null is compared with the window's answer.
        QPushButton* expected = button.isEmpty() ? nullptr : qobject_cast<QPushButton*>(w->control(button));
        QCOMPARE(w->defaultbutton(), expected);
        // The window's record and Qt's own default flag must agree: the expected button has the
        // flag, the other two do not, and with nothing expected all three are without it.
        for (QPushButton* b : {ContentPage::in(*w).PushButton1(), ContentPage::in(*w).PushButton3(), ContentPage::in(*w).PushButton5()}) QCOMPARE(b->isDefault(), b == expected);
        // Return in a search value field presses it.
        if (!expected) return;
        activate(w.get());
        QSignalSpy pressed(expected, &QPushButton::clicked);
        ContentPage::in(*w).EditField1()(0)->setFocus();
        QTest::keyClick(ContentPage::in(*w).EditField1()(0), Qt::Key_Return);
        // One press of Return gives one click, so the field and the window do not both act on the
        // key.
        QCOMPARE(pressed.count(), 1);
    }

    void openAppliesTheDefaultComparator_data() {
        // The preference is matched against the entries without regard to case. With an unknown or
        // empty preference, "=", the first entry, stays selected.
        QTest::addColumn<QString>("preference");
        QTest::addColumn<QString>("selected");
        QTest::newRow("contains") << "contains" << "contains";
        QTest::newRow("any case") << "IS NON EMPTY" << "is non empty";
        QTest::newRow("unknown") << "like" << "=";
        QTest::newRow("empty") << "" << "=";
    }
    void openAppliesTheDefaultComparator() {
        QFETCH(QString, preference);
        QFETCH(QString, selected);
        Prefsmodule.defaultcomparator = preference;
        Window w = openedWindow();
        QCOMPARE(ContentPage::in(*w).PopupMenu3()(0)->currentText(), selected);
    }

    void openShowsTheStartPageAndAsksForAConnection() {
        // Any start page but 0 would do; 0 would also be in front without the preference and prove
        // nothing.
        Prefsmodule.defaultopentab = 2;
        Window w = openedWindow();
        QCOMPARE(w->currentPage(), 2);
        for (int i = 0; i < 5; ++i) QCOMPARE(w->Toolbar11->item(kPageButtons.at(i))->isChecked(), i == 2);
        // Opening does not connect by itself: it notes the window and raises the flag, and the
        // request stays there to be served. The cast gives QCOMPARE two pointers of one type.
        QCOMPARE(ConnectionModule::windowtoconnect.data(), static_cast<QObject*>(w.get()));
        QVERIFY(ConnectionModule::needaconnection);
        QCOMPARE(w->ToolItem2->text(), QString("Selected Database"));
        QVERIFY(w->Line1->isHidden());
        // Every window asks, also the second.
        ConnectionModule::needaconnection = false;
        Window second = openedWindow();
        // Only one window is noted at a time: the second one replaces the first, which is still
        // open and still has no connection.
        QCOMPARE(ConnectionModule::windowtoconnect.data(), static_cast<QObject*>(second.get()));
        QVERIFY(ConnectionModule::needaconnection);
    }

    void databaseButtonPicture() {
        // The picture is drawn on a window that was neither given its pages nor opened, so drawing
        // may depend on neither.
        Window w(new TableBrowser);
        w->reDrawMenuDBpopupPic(QString());
        const QImage* base = menudbpopup();
        QVERIFY(base);
        const QImage pic = w->menudbpopupPic;
        QCOMPARE(pic.size(), base->size());
        const int W = pic.width(), H = pic.height();
        // The lower corners are taken at H - 2 because the last row, H - 1, is transparent over
        // its whole width, as the loop below checks. At H - 1 the corners would pass even if the
        // shape were not rounded.
        for (QPoint corner : {QPoint(0, 0), QPoint(W - 1, 0), QPoint(0, H - 2), QPoint(W - 1, H - 2)})
            QCOMPARE(qAlpha(pic.pixel(corner)), 0);
        for (int x = 0; x < W; ++x) QCOMPARE(qAlpha(pic.pixel(x, H - 1)), 0);
        // The middle must be painted; without this check a fully transparent picture would pass
        // all the ones above.
        QVERIFY(qAlpha(pic.pixel(W / 2, H / 2)) > 0);
        // A name changes the picture; the empty name shows background and arrow only.
        const QImage empty = pic;
        // The copy taken before keeps its pixels when the window draws anew, because QImage shares
        // its data only until one side is changed.
        w->reDrawMenuDBpopupPic(QStringLiteral("inventory"));
        QVERIFY(w->menudbpopupPic != empty);
        QCOMPARE(w->ToolItem2->toolTip(), QString("inventory"));
        QCOMPARE(w->ToolItem2->iconSize(), base->size());
    }

    // ---- Activation, keys, the window's own presses -------------------------------------------

    void activationSetsTheInactiveLookAndClosesValueLists() {
        Window w = openedWindow();
        // The events are sent straight to the window instead of activating another one, so the
        // outcome does not depend on how the platform hands out activation.
        QEvent off(QEvent::WindowDeactivate);
        QApplication::sendEvent(w.get(), &off);
        QVERIFY(w->iaminactive);
        // inactiveflag gives a function that is called for the current state, so it must agree
        // with the member after each change.
        QVERIFY(w->inactiveflag()());
        // Opened while the window is inactive, so that the activation below, and not the
        // deactivation before, is what closes the list.
        crossplatpopupwindow::instance()->show();
        QVERIFY(crossplatpopupwindow::openwindow());
        QEvent on(QEvent::WindowActivate);
        QApplication::sendEvent(w.get(), &on);
        QVERIFY(!w->iaminactive);
        QVERIFY(!crossplatpopupwindow::openwindow());
    }

    // The press at (700, 10) meets the bare page: the topmost controls begin at 18 and the grid
    // only at 100, so no control can take it first.
    void pressOutsideTheGridClosesValueLists() {
        Window w = openedWindow();
        int presses = 0;
        // The hooks run for a press that reaches the window itself. The count proves that the
        // press arrived, so the list's closing can be put down to it.
        w->mouseDownHooks.push_back([&](int, int) { ++presses; });
        crossplatpopupwindow::instance()->show();
        // The content page's surface over the grid keeps it; a press anywhere else closes it.
        QTest::mousePress(w->page(0), Qt::LeftButton, {}, QPoint(700, 10));
        QCOMPARE(presses, 1);
        QVERIFY(!crossplatpopupwindow::openwindow());
    }

    // Counts the Action signal of the Run Query button, which needs no connection: what is checked
    // is that the key reaches the button.
    void enterRunsTheQueryOnTheQueryPageOnly() {
        Window w = openedWindow();
        activate(w.get());
        int runs = 0;
        QObject::connect(QueryPage::in(*w).RunQuerybutton(), &FooterBarCanvas::Action, [&] { ++runs; });
        w->showPage(1);
        // The key must go to the window itself. With the focus in the editor, the press would be
        // the editor's own and the check below would say nothing about the window.
        QVERIFY(!QApplication::focusWidget() || QApplication::focusWidget()->window() != w.get() ||
                QApplication::focusWidget() == w.get());
        QTest::keyClick(w.get(), Qt::Key_Enter);
        QCOMPARE(runs, 1);
        w->showPage(0);
        QTest::keyClick(w.get(), Qt::Key_Enter);
        // The count stays at 1, so the same key on the content page does not run the query.
        QCOMPARE(runs, 1);
    }

    // ---- Menus ---------------------------------------------------------------------------------

    void menuItemsEnabledExactlyWhenServed() {
        Window w = openedWindow();
        activate(w.get());
        // The menu serves whichever window is in front, so the checks below say something about
        // this window only if it is that one.
        QCOMPARE(TableBrowserMenu::frontWindow(), static_cast<QWidget*>(w.get()));
        TableBrowserMenu* menu = TableBrowserMenu::instance();
        // The frame serves its own six; the others come with their subsystems.
        const QStringList own{"EditCut", "EditClear", "TabContent", "TabQuery", "TabStructure", "TabUsers"};
        // The list of expected names works in both directions: each of the six must have a
        // handler, and each other item must have none yet.
        for (const QString& name : kWindowItems) QCOMPARE(w->hasMenuHandler(name), own.contains(name));
        // Paste is the focused text field's own, so it is there on every page.
        QVERIFY(w->hasMenuHandler("EditPaste"));
        // Shown page by page, because the menu's state is worked out anew on each refresh and a
        // switch must not enable an item nobody serves.
        for (int page = 0; page < 5; ++page) {
            w->showPage(page);
            menu->updateMenus();
            for (const QString& name : kWindowItems) QVERIFY2(menu->item(name)->isEnabled() == w->hasMenuHandler(name), qPrintable(name));
        }
        // Registered later, a command is enabled from the next refresh on.
        int ran = 0;
        w->menuHandlers().add("DatabasesAddDatabase", [&] { ++ran; });
        menu->updateMenus();
        QVERIFY(menu->item("DatabasesAddDatabase")->isEnabled());
        menu->choose("DatabasesAddDatabase");
        // Checked right after choose, so the handler runs before choose returns, and exactly once.
        QCOMPARE(ran, 1);
    }

    // The revert items follow the grid while the content page is shown, once they are served.
    void revertItemsFollowTheGrid() {
        Window w = openedWindow();
        activate(w.get());
        TableBrowserMenu* menu = TableBrowserMenu::instance();
        // Empty handlers are enough: an item without one stays disabled whatever the grid does, so
        // the three must be served before the grid's state can show.
        w->menuHandlers().add("EditRevertCurrentRow", [] {});
        w->menuHandlers().add("EditRevertCurrentCell", [] {});
        w->menuHandlers().add("FileSaveContentQuerytoclipboard", [] {});
        w->showPage(0);
        ContentPage::in(*w).Contentlistbox()->seteditrow(-1);
        menu->updateMenus();
        // With the edit row at -1 there is nothing to revert, while the third item does not depend
        // on the grid and is enabled.
        QVERIFY(!w->EditRevertCurrentRow()->isEnabled());
        QVERIFY(!w->EditRevertCurrentCell()->isEnabled());
        QVERIFY(w->FileSaveContentQuerytoclipboard()->isEnabled());
        // Not served: stays disabled even though the label has text.
        QVERIFY(!w->FilePlaceContentQueryIntoSpecialQuery()->isEnabled());
        // An edit row alone enables the row's revert. The cell's revert also needs the editing
        // cell to be shown, which follows in the next step.
        ContentPage::in(*w).Contentlistbox()->seteditrow(2);
        menu->updateMenus();
        QVERIFY(w->EditRevertCurrentRow()->isEnabled());
        QVERIFY(!w->EditRevertCurrentCell()->isEnabled());
        ContentPage::in(*w).listbox1editcell()->show();
        menu->updateMenus();
        QVERIFY(w->EditRevertCurrentCell()->isEnabled());
        // On another page both are enabled.
        ContentPage::in(*w).listbox1editcell()->hide();
        // Puts back the state that disables both items on the content page, so that their being
        // enabled on page 2 can come only from the change of page.
        ContentPage::in(*w).Contentlistbox()->seteditrow(-1);
        w->showPage(2);
        menu->updateMenus();
        QVERIFY(w->EditRevertCurrentRow()->isEnabled());
        QVERIFY(w->EditRevertCurrentCell()->isEnabled());
    }

    void cutAndClear() {
        Window w = openedWindow();
        activate(w.get());
        TableBrowserMenu* menu = TableBrowserMenu::instance();
        QClipboard* clipboard = QApplication::clipboard();

        // Cut takes the editor's whole text, not only the selection.
        w->showPage(1);
        QueryPage::in(*w).EditField2()->setPlainText("SELECT name FROM t");
        QueryPage::in(*w).EditField2()->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(w->isfocus(), 30000);
        // Positions 7 to 11 select the word name, after the seven characters of "SELECT ". An
        // ordinary cut would put just that word on the clipboard and leave the rest in the editor.
        QTextCursor c = QueryPage::in(*w).EditField2()->textCursor();
        c.setPosition(7);
        c.setPosition(11, QTextCursor::KeepAnchor);
        QueryPage::in(*w).EditField2()->setTextCursor(c);
        menu->choose("EditCut");
        QCOMPARE(clipboard->text(), QString("SELECT name FROM t"));
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString());
        // Its shortcut too: the editor leaves the key to the window's Cut.
        QueryPage::in(*w).EditField2()->setPlainText("SELECT 2");
        // Moves the caret to the end with nothing selected, so the editor's own cut would take
        // nothing. The text can reach the clipboard only through the window's command.
        QueryPage::in(*w).EditField2()->moveCursor(QTextCursor::End);
        menu->updateMenus();
        QTest::keyClick(QueryPage::in(*w).EditField2(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QString("SELECT 2"));
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString());

        // Clear empties a search value field whole and leaves the clipboard.
        w->showPage(0);
        // A marker: Clear must not touch the clipboard, and every later check for this text would
        // notice if it did.
        clipboard->setText("kept");
        ContentPage::in(*w).EditField1()(0)->setText("abc def");
        ContentPage::in(*w).EditField1()(0)->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(w->isfocus(), static_cast<QWidget*>(ContentPage::in(*w).EditField1()(0)), 30000);
        // Selects abc only. The field must still be emptied whole, so the selection has no say in
        // Clear either.
        ContentPage::in(*w).EditField1()(0)->setSelection(0, 3);
        menu->choose("EditClear");
        QCOMPARE(ContentPage::in(*w).EditField1()(0)->text(), QString());
        QCOMPARE(clipboard->text(), QString("kept"));

        // A row-range field is not the window's: Cut leaves it and the clipboard alone.
        ContentPage::in(*w).EditField3()->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(ContentPage::in(*w).EditField3()->hasFocus(), 30000);
        // The field has the keyboard focus, yet isfocus gives null: it answers only for the fields
        // that the window's Cut and Clear serve.
        QVERIFY(!w->isfocus());
        // Everything is selected, so an ordinary cut would have had something to take; the
        // unchanged 1000 below shows that none ran.
        ContentPage::in(*w).EditField3()->selectAll();
        menu->choose("EditCut");
        QCOMPARE(ContentPage::in(*w).EditField3()->text(), QString("1000"));
        QCOMPARE(clipboard->text(), QString("kept"));
        // Its own clear applies after the window's Clear.
        menu->choose("EditClear");
        QCOMPARE(ContentPage::in(*w).EditField3()->text(), QString());

        // Paste is enabled and pastes into the focused field, at its caret.
        clipboard->setText("42");
        // The enabled state is refreshed before it is read, since the focus and the clipboard have
        // both changed since the last refresh.
        menu->updateMenus();
        QVERIFY(menu->item("EditPaste")->isEnabled());
        menu->choose("EditPaste");
        QCOMPARE(ContentPage::in(*w).EditField3()->text(), QString("42"));
        w->showPage(1);
        QueryPage::in(*w).EditField2()->setPlainText("SELECT ");
        QueryPage::in(*w).EditField2()->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(QueryPage::in(*w).EditField2()->hasFocus(), 30000);
        // setPlainText leaves the caret at the start, where the paste would give 42 before the
        // text; at the end it gives "SELECT 42".
        QueryPage::in(*w).EditField2()->moveCursor(QTextCursor::End);
        menu->updateMenus();
        QVERIFY(menu->item("EditPaste")->isEnabled());
        menu->choose("EditPaste");
        QCOMPARE(QueryPage::in(*w).EditField2()->toPlainText(), QString("SELECT 42"));
    }

    // The database buttons lie out of sight, so no click near a page's footer can reach the one
    // that deletes the current database; the Databases menu holds their commands.
    void databaseButtonsLieOutOfSight() {
        Window w = openedWindow();
        activate(w.get());
        const QSize chrome = w->size() - w->contentArea()->size();
        // Two sizes, because the buttons are anchored at the bottom and move with the window's
        // height: they must stay below the area at each one.
        for (const QSize content : {QSize(850, 621), QSize(1000, 800)}) {
            w->resize(content + chrome);
            QTRY_COMPARE_WITH_TIMEOUT(w->contentArea()->size(), content, 30000);
            for (Canvas* c : {w->Canvas26, w->Canvas27, w->Canvas28, w->Canvas30}) {
                QVERIFY2(!w->contentArea()->rect().intersects(w->windowRect(c)), qPrintable(c->objectName()));
                // The region is empty when nothing of the widget can be seen, which holds here
                // without the button having to be hidden.
                QVERIFY(c->visibleRegion().isEmpty());
                for (int page = 0; page < 5; ++page) {
                    w->showPage(page);
                    // The last rows of the area, under the footers, show the page and nothing else.
                    const QPoint under(w->windowRect(c).center().x(), content.height() - 2);
                    // The point lies two pixels above the bottom edge, in line with the button's
                    // middle, which is the spot where a button that reached up into the page would
                    // be hit first.
                    QVERIFY(w->contentArea()->childAt(under) != c);
                }
            }
        }
        TableBrowserMenu* menu = TableBrowserMenu::instance();
        const QStringList commands{"DatabasesRefreshDatabases", "DatabasesDeleteSelectedDatabase", "DatabasesAddDatabase"};
        QStringList ran;
        // The name is captured by value so that each handler keeps its own, while ran is shared by
        // reference and gathers the calls in their order.
        for (const QString& command : commands) w->menuHandlers().add(command, [&ran, command] { ran << command; });
        menu->updateMenus();
        for (const QString& command : commands) {
            QVERIFY2(menu->item(command)->isEnabled(), qPrintable(command));
            menu->choose(command);
        }
        // Compares the whole list, so each command ran once, in the order chosen, and none ran
        // another's handler.
        QCOMPARE(ran, commands);
    }

    // ---- On the sandbox ------------------------------------------------------------------------

    void enginesAndPrivilegesToolComeFromTheServer() {
        // Stands before anything that needs a server, as in each test of this section, so that the
        // scratch database and the connected window come only after the check.
        REQUIRE_SANDBOX();
        ScratchDatabase db;
        Window w = connectedWindow(db.name());
        attachStructurePage(*w);
        QueryPage::make(*w);
        QVERIFY(QueryPage::in(*w).Canvas38()->isHidden());
        // The privileges tool is checked on both sides of this call: hidden while the server's
        // version has not been applied to the window, shown once it has.
        test::setUpWindow(*w);
        QVERIFY(w->versionasreal >= 4.1);
        QVERIFY(!QueryPage::in(*w).Canvas38()->isHidden());
        QVERIFY(!QueryPage::in(*w).StaticText20()->isHidden());
        // What SHOW ENGINES offers, never engines the server lacks.
        const std::optional<EngineList> engines = serverEngines(*w->mysqldb);
        QVERIFY(engines);
        const FooterBarCanvas* engineList = StructurePage::of(*w)->TableTypePopup();
        // The list is compared with a query of its own on the same connection, so the test holds
        // on servers with different engines. Only InnoDB is expected by name.
        QCOMPARE(engineList->popuplist, engines->names);
        QVERIFY(engines->names.contains("InnoDB"));
        QVERIFY(!engines->names.contains("BDB"));
        QVERIFY(!engines->names.contains("ISAM"));
        // The same names are kept twice, as a list and as one text joined by commas, and the two
        // must not drift apart.
        QCOMPARE(engineList->popupitems, engines->names.join(','));
        // No table is shown yet, so it names no engine.
        QVERIFY(!engineList->shownEntry().has_value());

        // "Refresh Databases" reloads the database list.
        activate(w.get());
        // Made after the window read its list of databases, so the window cannot know it until the
        // refresh.
        ScratchDatabase added;
        QVERIFY(!w->dblist.contains(added.name()));
        TableBrowserMenu::instance()->choose("DatabasesRefreshDatabases");
        // Read without waiting, so the reload must be finished when choose returns.
        QVERIFY(w->dblist.contains(added.name()));
    }

    void twoWindowsEachWithItsConnection() {
        REQUIRE_SANDBOX();
        // Two databases with different tables, so that a list or a name taken from the wrong
        // connection is noticed.
        ScratchDatabase first, second;
        first.exec("CREATE TABLE alpha (id INT)");
        second.exec("CREATE TABLE beta (id INT)");
        second.exec("CREATE TABLE gamma (id INT)");
        Window a = connectedWindow(first.name());
        Window b = connectedWindow(second.name());
        a->Event_Open();
        b->Event_Open();
        test::setUpWindow(*a);
        test::setUpWindow(*b);
        // The windows must not share one connection object: a change of database or a close in one
        // would then reach the other.
        QVERIFY(a->mysqldb != b->mysqldb);
        // The chooser's first entry, "Table Name", stays in front of the tables, so the first
        // table is at index 1.
        QCOMPARE(comboItems(ContentPage::in(*a).PopupMenu1()), (QStringList{"Table Name", "alpha"}));
        QCOMPARE(comboItems(ContentPage::in(*b).PopupMenu1()), (QStringList{"Table Name", "beta", "gamma"}));
        QCOMPARE(a->ToolItem2->toolTip(), first.name());
        QCOMPARE(b->ToolItem2->toolTip(), second.name());

        // A command acts on the window in front only.
        activate(b.get());
        TableBrowserMenu::instance()->choose("TabUsers");
        QCOMPARE(b->currentPage(), 3);
        // The other window's page is checked after each command, since a command that went to
        // every window would pass a check on the front one alone.
        QCOMPARE(a->currentPage(), 0);
        activate(a.get());
        TableBrowserMenu::instance()->choose("TabStructure");
        QCOMPARE(a->currentPage(), 2);
        QCOMPARE(b->currentPage(), 3);

        // Closing one leaves the other's connection working.
        std::weak_ptr<MySQLCommunityServer> aConnection = a->mysqldb;
        a->close();
        // The window gives up its share of the connection while closing, before it is itself
        // deleted.
        QVERIFY(!a->mysqldb);
        a.release();  // deletes itself on close
        // The weak pointer does not keep the connection alive, so its expiry shows that the last
        // owner has let go. It is waited for, because the end of the window may need a turn of the
        // event loop.
        QTRY_VERIFY_WITH_TIMEOUT(aConnection.expired(), 30000);
        Outcome o = b->mysqldb->run(QStringLiteral("SELECT DATABASE()"));
        QVERIFY(o.records);
        // The records are placed on their first row before a field is read. IdxField counts from
        // 1, so 1 is the only column of this result.
        o.records->MoveFirst();
        QCOMPARE(o.records->IdxField(1).StringValue(), second.name());
    }

    // A window with every page attached, on a database with tables: each page shows, and the
    // structure page's table list draws its caption block across both columns and the table
    // picture beside each name. With VARO_GRAB_DIR set, each page is saved there at the layout
    // size and at a large size, to be looked at.
    void connectedWindowShowsEveryPage() {
        REQUIRE_SANDBOX();
        ScratchDatabase db;
        db.exec("CREATE TABLE alpha (id INT PRIMARY KEY, name VARCHAR(20))");
        db.exec("INSERT INTO alpha VALUES (1,'one'),(2,'two')");
        db.exec("CREATE TABLE beta (id INT)");
        Window w = connectedWindow(db.name());
        // The attaching calls come before Event_Open, and setUpWindow follows last, when the pages
        // that show the server's tables are there.
        ConnectionModule::attachWindow(*w);
        attachGridEditing(*w);
        attachContentPage(*w);
        attachStructurePage(*w);
        attachUsersPage(*w);
        w->Event_Open();
        test::setUpWindow(*w);
        activate(w.get());
        const Listbox* tables = StructurePage::of(*w)->ListBox3();
        // Row 0 is the caption, which counts the two tables made above; the tables themselves
        // start at row 1.
        QCOMPARE(tables->Cell(0, 0), QString("TABLES (2)"));
        const QString grabs = qEnvironmentVariable("VARO_GRAB_DIR");
        for (const QSize size : {QSize(850, 621), QSize(1400, 1000)}) {
            w->resize(size);
            // Lets the resize reach the controls before the pages are shown and saved.
            QCoreApplication::processEvents();
            for (int page = 0; page < 5; ++page) {
                w->showPage(page);
                QCOMPARE(w->TabPanel1->currentIndex(), page);
                QCoreApplication::processEvents();
                if (!grabs.isEmpty())
                    w->grab().save(QStringLiteral("%1/page%2-%3x%4.png").arg(grabs).arg(page).arg(size.width()).arg(size.height()));
            }
        }
        // Back to the layout size and the structure page, because the pixel positions below are
        // measured there and the loop ended at the large size.
        w->resize(850, 621);
        w->showPage(2);
        QCoreApplication::processEvents();
        // RGB32 has no transparency, so a pixel can be compared directly with an opaque colour.
        const QImage list = tables->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // True as soon as one pixel in the rectangle has a grey value below 120. The caption's
        // fill, 0xDADEE8, has about 222, so it never counts as dark and only text or lines do.
        auto darkIn = [&](const QRect& r) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qGray(list.pixel(x, y)) < 120) return true;
            return false;
        };
        // The picture has device pixels while the positions are given in logical ones. At a ratio
        // of 2, px(24) is 48, so the checks hold on a dense screen too.
        const qreal ratio = list.devicePixelRatio();
        auto px = [&](int v) { return int(v * ratio); };
        // The caption's fill, and its text running on past the 24-pixel first column.
        QCOMPARE(QColor(list.pixel(px(1), px(1))), QColor(0xDA, 0xDE, 0xE8));
        QVERIFY(darkIn(QRect(px(3), px(10), px(20), px(20))));
        // Starts at the first column's right edge: a caption clipped to that column would be dark
        // in the rectangle before and not in this one.
        QVERIFY(darkIn(QRect(px(24), px(10), px(40), px(20))));
        // Row 2: the table picture in the first column, the name in black beside it.
        QVERIFY(list.pixel(px(12), px(50)) != QColor(0xDA, 0xDE, 0xE8).rgb());
        // Begins at 27, to the right of the picture's column, so the dark pixels found are those
        // of the name.
        QVERIFY(darkIn(QRect(px(27), px(42), px(60), px(16))));
    }

    void closingDuringALoadDropsItsResult() {
        REQUIRE_SANDBOX();
        ScratchDatabase db;
        Window w = connectedWindow(db.name());
        w->Event_Open();
        // Watches the connection without owning it; a shared pointer here would keep it alive and
        // the last wait of the test could not succeed.
        std::weak_ptr<MySQLCommunityServer> connection = w->mysqldb;
        int delivered = 0;
        QObject::connect(ContentPage::in(*w).contentloader(), &ContentLoader::loaded, [&] { ++delivered; });
        ContentQuery query;
        // SLEEP(3) keeps the statement running on the server long enough for the close to fall in
        // the middle of it.
        query.statement = "SELECT SLEEP(3), 1";
        ContentPage::in(*w).contentloader()->start(w->mysqldb, query);
        // start returns while the statement is still running, with the task and its timer already
        // in place. Both must be gone after the close.
        QVERIFY(ContentPage::in(*w).CLPreemptiveTask());
        QVERIFY(ContentPage::in(*w).CLTaskTimer());
        QCOMPARE(PreemptiveThreadRB::runningCount(), 1);
        // Closed once the statement runs on the server.
        ServerPtr observer = db.connect();
        // Asked over a second connection, since the window's own is busy with the statement.
        // Without this wait the close might come before the worker had sent anything.
        QVERIFY(test::waitUntilServerRuns(*observer, QString::fromUtf8(query.statement)));
        QCOMPARE(PreemptiveThreadRB::runningCount(), 1);

        // The close goes ahead at once, with the statement still running.
        QVERIFY(!w->Event_CancelClose(false));
        // Asking the window whether it may close already detaches it from the running load, before
        // close() itself is called.
        QVERIFY(!ContentPage::in(*w).CLPreemptiveTask());
        QVERIFY(!ContentPage::in(*w).CLTaskTimer());
        QVERIFY(w->close());
        w.release();
        // Deletion through deleteLater waits for the event loop. Sending the deferred deletes by
        // hand carries it out now, so the next check can expect no window at all.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(TableBrowser::all().isEmpty());
        // The worker holds the connection until its statement has ended; its rows reach nobody.
        QVERIFY(!connection.expired());
        // The worker is waited for first, because it is the connection's last holder; only after
        // its end can the weak pointer expire.
        QTRY_COMPARE_WITH_TIMEOUT(PreemptiveThreadRB::runningCount(), 0, test::kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(connection.expired(), test::kPatienceMs);
        // Whatever the worker handed to the event loop before it ended is delivered by now.
        test::handlePendingEvents();
        // Checked last, when no worker is left that could still deliver, so a zero here is final.
        QCOMPARE(delivered, 0);
    }

    // With no connection there is no session to end and no row to write, so the close goes through
    // without showing a message.
    void closingANeverConnectedWindow() {
        Window w = openedWindow();
        QVERIFY(w->close());
        w.release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(messages.isEmpty());
    }

    // The probe stands for a page object and the dialog for a sheet. Both are added after the
    // pages' controls, so going in the order in which children were added would take the controls
    // first and leave both flags false.
    void attachmentsGoBeforeTheControls() {
        // What hangs on a window reads its members from its filters and hooks; it must go while
        // the window is whole, before the controls whose going would reach it.
        bool pageSawControls = false;
        bool sheetSawControls = false;
        // A plain pointer, because the test deletes the window itself at a chosen point and reads
        // the flags right after.
        auto* w = new TableBrowser;
        attachPages(*w);
        w->Event_Open();
        new PageProbe(*w, pageSawControls);
        auto* sheet = new QDialog(w);
        QPointer<QLineEdit> control(ContentPage::in(*w).EditField3());
        // destroyed comes while the dialog is going, so whether the control still exists at that
        // moment tells which of the two went first.
        connect(sheet, &QObject::destroyed, [&] { sheetSawControls = !control.isNull(); });
        sheet->show();
        delete w;
        QVERIFY(pageSawControls);
        QVERIFY(sheetSawControls);
        // Confirms that the control did go with the window; otherwise the two flags would be true
        // without saying anything about the order.
        QVERIFY(control.isNull());
    }

    void closeWritesAPendingRowBack() {
        REQUIRE_SANDBOX();
        ScratchDatabase db;
        db.exec("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20))");
        db.exec("INSERT INTO t VALUES (1,'a'),(2,'b'),(3,'c'),(4,'d'),(5,'e')");
        // A connection of the test's own, so the names are read as the server stores them and not
        // from the grid, and still after the window has closed.
        const ServerPtr reader = db.connect();
        // All five names in the order of their ids make one text, so a change to the wrong row
        // shows as well as a change that did not happen.
        auto names = [&] { return test::storedValue(*reader, "SELECT GROUP_CONCAT(name ORDER BY id) FROM t"); };
        // Row `row` entered and its name changed in the grid, as typing leaves it; the edit
        // pending or already written.
        auto edit = [](TableBrowser& w, int row, bool pending) {
            listboxcanvasClass* g = ContentPage::in(w).Contentlistbox();
            // Called before the cell is changed, so that the row's keys are taken from the row as
            // it was loaded.
            ContentGridEditing::of(w)->capturekeys(row);
            g->seteditrow(row);
            g->setcell(row, 1, "typed");
            // Grid columns count from 0, so 1 is name, the same column that was just set.
            g->change()->dirtycols.append(1);
            // The close goes by this flag: with false nothing is written, although the cell and
            // its dirty mark are set in the same way.
            g->change()->recordwasedited = pending;
        };
        Window w = test::gridWindow(db.name(), "t");
        // Grid row 4 is the record with id 5. It counts as already written, so closing must leave
        // the stored e alone.
        edit(*w, 4, false);
        w->Event_Close();
        QCOMPARE(names(), QString("a,b,c,d,e"));
        Window other = test::gridWindow(db.name(), "t");
        // Grid row 3 is the record with id 4, so the pending edit turns d into typed and leaves
        // the other four names as they were.
        edit(*other, 3, true);
        QVERIFY(other->close());
        other.release();
        QCOMPARE(names(), QString("a,b,c,typed,e"));
    }
};

// The platform is set before QApplication is built, which picks it in its constructor; a later
// change would have no effect. It replaces a value from outside, so the windows are drawn off
// screen wherever the tests run.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MainWindowTest test;
    // qExec gives the number of failed tests, so the program ends with 0 only when none failed.
    // The classes with Q_OBJECT are declared in this .cpp, which is why the moc output is included
    // after main.
    return QTest::qExec(&test, argc, argv);
}

#include "qtest_mainwindow.moc"
