/*
 * Builds the single preferences window, fills it from the shared Prefsmodule settings and writes
 * edits back to them. The constructor makes the five pages, connects the handlers and lets
 * Event_Open load the controls; only then does windowopen let the popup handlers store. Check
 * boxes, popups and numbers store as they change, while a favourite's fields wait for Save. List
 * row r stands for element r + 1 of Prefsmodule.connections, so the list and that record have to
 * change together. Some changes are saved to the preferences at once, the others when the window
 * closes.
 */
#include "preferences/ui/preferenceswindow.h"

#include "app/connectionfavorite.h"
#include "app/prefsmodule.h"
#include "connection/ui/connectionswindow.h"
#include "controls/ui/slidercanvas.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/programprefshost.h"
#include "platform/ui/interfacelook.h"
#include "platform/ui/messagebox.h"
#include "preferences/preferencesrules.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

namespace varo {

namespace CF = ConnectionFavorite;

namespace {

// The QPointer turns null by itself when the window is destroyed, which follows its closing, so a
// later instance() makes a new one.
QPointer<PreferencesWindow>& current() {
    static QPointer<PreferencesWindow> window;
    return window;
}

// The application names its version as it starts; without it (a window test) it is empty.
QString applicationVersion() { return QCoreApplication::applicationVersion(); }

// Decides in one place whether loading a favourite's fields, saving them and filling the sheet
// deal with nine fields or only the first five.
bool sshShown() { return sshFieldsShown(applicationVersion()); }

// Makes a widget owned by parent at a fixed place in the parent's coordinates. The font is set on
// each widget, and a size of 0 or less gives the standard one.
template <typename T>
T* make(QWidget* parent, const char* name, QRect at, int pixels) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(at);
    w->setFont(systemFont(pixels));
    return w;
}

QLabel* label(QWidget* parent, const char* name, QRect at, const QString& text, int pixels = 10,
              Qt::Alignment align = Qt::AlignLeft, bool bold = false) {
    auto* l = make<QLabel>(parent, name, at, pixels);
    l->setTextFormat(Qt::PlainText);
    // Replaces the font that make gave, which is not bold.
    l->setFont(systemFont(pixels, bold));
    l->setText(text);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

QCheckBox* checkBox(QWidget* parent, const char* name, QRect at, const QString& text) {
    auto* c = make<QCheckBox>(parent, name, at, 10);
    c->setText(text);
    return c;
}

// An item "-" becomes a separator. A separator takes up an index of its own, so in kEncodings "Win
// Arabic" is item 2, and positions in the popup match those in the list it was made from.
QComboBox* popup(QWidget* parent, const char* name, QRect at, const QStringList& items) {
    auto* p = make<QComboBox>(parent, name, at, 11);
    for (const QString& item : items) {
        if (item == QLatin1String("-")) p->insertSeparator(p->count());
        else p->addItem(item);
    }
    return p;
}

QGroupBox* group(QWidget* parent, const char* name, QRect at) {
    auto* g = make<QGroupBox>(parent, name, at, 10);
    g->setTitle(QString());
    return g;
}

// Selects the first item whose text equals text, ignoring case; returns whether one did.
bool selectText(QComboBox* popup, const QString& text) {
    for (int i = 0; i < popup->count(); ++i) {
        // Separators have an empty text, so without the second test an empty stored setting would
        // select one of them.
        if (popup->itemText(i).compare(text, Qt::CaseInsensitive) == 0 && !popup->itemText(i).isEmpty()) {
            popup->setCurrentIndex(i);
            return true;
        }
    }
    // The popup keeps the item it had. Nothing is stored either, because no index changed.
    return false;
}

// The chosen text itself is what gets stored for the encoding, the button and the comparator, so
// rewording an item here means that a setting stored under the old wording no longer selects it.
const QStringList kEncodings = {"UTF8", "-", "Win Arabic", "Win Baltic Rim", "Win Cyrillic", "Win Greek",
                                "Win Korean", "Win Latin 1", "Win Latin 2", "Win Vietnamese", "-", "K018-R", "-",
                                "Shift-JIS", "-", "ISO Arabic", "ISO Cyrillic", "ISO Greek", "ISO Hebrew",
                                "ISO Latin 1", "ISO Latin 2"};
const QStringList kContentButtons = {"Search", "Show All", "Last XXX"};
const QStringList kComparators = {"=", "<>", ">", ">=", "<", "<=", "contains", "does not contain",
                                  "starts with", "ends with", "-", "is empty", "is non empty"};
// Unlike the other popups, this one is stored by index: item "1" is stored as 0 and item "5" as 4.
const QStringList kOpeningPages = {"1", "2", "3", "4", "5"};

// The stripes of the list's even rows and its lines between rows.
const QColor kStripe(230, 230, 255);
const QColor kGridLine(195, 195, 195);

} // namespace

// ---- The favourites list ---------------------------------------------------------------------

ConnectionFavoritesList::ConnectionFavoritesList(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Connection")});
    header()->setSectionResizeMode(QHeaderView::Stretch);
    header()->setSectionsMovable(false);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets rows be dragged within the list only; dropEvent replaces the view's own way of moving
    // them.
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDragEnabled(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setStyleSheet(QStringLiteral("QTreeView::item { height: 16px; }"));
}

// Gives the row the dragged one will have after the move, which is counted with the dragged row
// already taken out.
int ConnectionFavoritesList::dropRow(QPoint pos, int from) const {
    const QModelIndex at = indexAt(pos);
    int before = topLevelItemCount();
    if (at.isValid()) {
        const QRect r = visualRect(at);
        // The upper half of a row means before it, the lower half after it. A drop below the last
        // row keeps the count of rows and so means the end.
        before = pos.y() < r.center().y() ? at.row() : at.row() + 1;
    }
    // Taking the row out shifts those behind it up by one. Row 0 dropped on the lower half of row
    // 2 has before = 3 and ends as row 2; row 3 dropped on the upper half of row 1 ends as row 1.
    return before > from ? before - 1 : before;
}

void ConnectionFavoritesList::dropEvent(QDropEvent* event) {
    // Only rows of this list are dropped here; the list moves its row once the window has moved
    // the favourite, so the two never disagree.
    if (event->source() && event->source() != this) {
        event->ignore();
        return;
    }
    const QList<QTreeWidgetItem*> dragged = selectedItems();
    if (dragged.size() == 1 && DragReorderRows) {
        // Read before the callback, which takes the item out and puts it back elsewhere.
        const int from = indexOfTopLevelItem(dragged.first());
        DragReorderRows(from, dropRow(event->position().toPoint(), from));
    }
    // Not a move for the drag's source either: it would take the dragged row out again.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // The base class's dropEvent is not called, so its tidying is done here: the scrolling at the
    // edge stops, the view leaves its dragging state, and the repaint removes the drop mark.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void ConnectionFavoritesList::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Filled before the base class draws, so the text and the selection colour lie over the
    // stripe.
    if (index.row() % 2 == 0) painter->fillRect(option.rect, kStripe);
    QTreeWidget::drawRow(painter, option, index);
    // The painter is shared with the rows drawn after this one, so the pen is put back.
    painter->save();
    painter->setPen(kGridLine);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

// ---- The window ------------------------------------------------------------------------------

PreferencesWindow* PreferencesWindow::instance() {
    // Only a new window is shown here; one that exists is returned as it is, and showPreferences
    // brings it to the front.
    if (!current()) {
        current() = new PreferencesWindow();
        current()->show();
    }
    return current();
}

// Null when there is no window; unlike instance(), it makes none.
PreferencesWindow* PreferencesWindow::existing() { return current(); }

PreferencesWindow::PreferencesWindow() : QWidget(nullptr, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Preferences"));
    setWindowTitle(QStringLiteral("Application Preferences"));
    // Everything inside stands at fixed coordinates with no layout to move it, so the size is
    // fixed too.
    setFixedSize(kWidth, kHeight);

    TabPanel1 = make<QTabWidget>(this, "TabPanel1", {10, 10, kWidth - 20, kHeight - 20}, 11);
    // The order matters: the build calls below pick their pages by index.
    const QStringList tabs = {"Connections", "Content Tab", "Custom Queries", "Data Dump", "General"};
    QList<QWidget*> pages;
    for (const QString& tab : tabs) {
        auto* page = new QWidget;
        page->setFont(systemFont(10));
        TabPanel1->addTab(page, tab);
        pages << page;
    }
    buildConnectionsPage(pages[0]);
    buildContentPage(pages[1]);
    buildQueriesPage(pages[2]);
    buildDumpPage(pages[3]);
    buildGeneralPage(pages[4]);
    // Comes after the pages, since it uses the widgets they made, and after their starting values,
    // so that setting those stores nothing in Prefsmodule.
    connectHandlers();
    Event_Open();
}

PreferencesWindow::~PreferencesWindow() = default;

void PreferencesWindow::buildConnectionsPage(QWidget* page) {
    ListBox1 = make<ConnectionFavoritesList>(page, "ListBox1", {12, 12, 235, 249}, 10);
    StaticText5 = label(page, "StaticText5", {12, 266, 110, 16}, QStringLiteral("Drag to reorder"));
    // Makes one of the 24-pixel areas that serve as buttons. They are bare canvases:
    // connectHandlers gives them their painting and their mouse handling.
    const auto area = [&](const char* name, int x, const QString& tag) {
        auto* c = make<Canvas>(page, name, {x, 264, 24, 24}, 10);
        c->setToolTip(tag);
        c->setCursor(Qt::PointingHandCursor);
        return c;
    };
    Canvas4 = area("Canvas4", 171, QStringLiteral("Duplicate Favorite"));
    Canvas5 = area("Canvas5", 197, QStringLiteral("Delete Favorite"));
    Canvas6 = area("Canvas6", 223, QStringLiteral("Add Favorite"));

    struct Row {
        const char* labelName;
        const char* text;
        const char* fieldName;
        // The address of the window's member, through which the loop below hands over the field it
        // makes.
        QLineEdit** field;
    };
    const Row rows[] = {{"StaticText14", "Host:", "EditField1", &EditField1},
                        {"StaticText15", "User:", "EditField2", &EditField2},
                        {"StaticText16", "Password:", "EditField3", &EditField3},
                        {"StaticText6", "Port:", "EditField4", &EditField4},
                        {"StaticText17", "Database:", "EditField5", &EditField5},
                        {"StaticText18", "SSH Host:", "EditField7", &EditField7},
                        {"StaticText19", "SSH User:", "EditField8", &EditField8},
                        {"StaticText20", "SSH  Password:", "EditField9", &EditField9},
                        {"StaticText21", "SSH Port:", "EditField10", &EditField10}};
    // Nine rows, 26 pixels apart, run from y = 12 to y = 220. The loop leaves y at 246, which puts
    // the Save button at 250.
    int y = 12;
    for (const Row& r : rows) {
        label(page, r.labelName, {256, y, 92, 22}, QString::fromLatin1(r.text), 10, Qt::AlignRight, true);
        *r.field = make<QLineEdit>(page, r.fieldName, {354, y, 170, 22}, 10);
        y += 26;
    }
    EditField3->setEchoMode(QLineEdit::Password);
    EditField9->setEchoMode(QLineEdit::Password);
    PushButton2 = make<QPushButton>(page, "PushButton2", {444, y + 4, 80, 24}, 11);
    PushButton2->setText(QStringLiteral("Save"));
    // Enabled by a key press in one of the fields (eventFilter) and disabled again once they are
    // loaded or saved.
    PushButton2->setEnabled(false);

    GroupBox3 = group(page, "GroupBox3", {12, 296, 512, 64});
    label(GroupBox3, "StaticText7", {10, 8, 118, 22}, QStringLiteral("Default Connection:"));
    // Starts empty; fillDefaultConnection fills it with the favourites' names.
    PopupMenu2 = popup(GroupBox3, "PopupMenu2", {132, 8, 220, 22}, {});
    CheckBox7 = checkBox(GroupBox3, "CheckBox7", {10, 36, 300, 20}, QStringLiteral("Open first window to default connection"));
}

void PreferencesWindow::buildContentPage(QWidget* page) {
    GroupBox2 = group(page, "GroupBox2", {12, 12, 512, 236});
    const auto row = [&](const char* labelName, const QString& text, int y) {
        label(GroupBox2, labelName, {10, y, 200, 22}, text);
    };
    row("StaticText1", QStringLiteral("Default Text Encoding:"), 12);
    PopupMenu1 = popup(GroupBox2, "PopupMenu1", {216, 12, 170, 22}, kEncodings);
    row("StaticText8", QStringLiteral("Default Button on Content Screen:"), 42);
    PopupMenu3 = popup(GroupBox2, "PopupMenu3", {216, 42, 170, 22}, kContentButtons);
    row("StaticText9", QStringLiteral("Default Search Comparator:"), 72);
    PopupMenu4 = popup(GroupBox2, "PopupMenu4", {216, 72, 170, 22}, kComparators);
    row("StaticText13", QStringLiteral("Default Opening Tab:"), 102);
    PopupMenu5 = popup(GroupBox2, "PopupMenu5", {216, 102, 70, 22}, kOpeningPages);
    CheckBox4 = checkBox(GroupBox2, "CheckBox4", {10, 138, 150, 20}, QStringLiteral("Limit query result to"));
    limitqueryeditfield = make<QLineEdit>(GroupBox2, "limitqueryeditfield", {164, 136, 80, 24}, 12);
    limitqueryeditfield->setAlignment(Qt::AlignRight);
    // A starting text only: loadcontrols replaces it with the stored limit before the constructor
    // ends.
    limitqueryeditfield->setText(QStringLiteral("1000"));
    label(GroupBox2, "StaticText2", {250, 138, 40, 20}, QStringLiteral("rows"));
    CheckBox5 = checkBox(GroupBox2, "CheckBox5", {10, 170, 320, 20}, QStringLiteral("Load content records upon table select"));
    CheckBox3 = checkBox(GroupBox2, "CheckBox3", {10, 198, 320, 20}, QStringLiteral("Use small popup arrows"));
    // No handler is connected yet, so these first choices do not overwrite the stored settings.
    for (QComboBox* p : {PopupMenu1, PopupMenu3, PopupMenu4, PopupMenu5}) p->setCurrentIndex(0);
}

void PreferencesWindow::buildQueriesPage(QWidget* page) {
    GroupBox4 = group(page, "GroupBox4", {12, 12, 512, 56});
    label(GroupBox4, "StaticText4", {10, 16, 64, 22}, QStringLiteral("Store last"));
    customqueryqtyfield = make<QLineEdit>(GroupBox4, "customqueryqtyfield", {78, 15, 56, 24}, 12);
    customqueryqtyfield->setAlignment(Qt::AlignRight);
    customqueryqtyfield->setText(QStringLiteral("20"));
    label(GroupBox4, "StaticText3", {140, 16, 120, 22}, QStringLiteral("custom queries"));
}

void PreferencesWindow::buildDumpPage(QWidget* page) {
    GroupBox5 = group(page, "GroupBox5", {12, 12, 512, 96});
    label(GroupBox5, "StaticText12", {10, 16, 150, 22}, QStringLiteral("Varo Dump row insert qty"));
    label(GroupBox5, "StaticText10", {162, 16, 20, 22}, QStringLiteral("1"), 10, Qt::AlignRight);
    Slider1 = new slidercanvas(GroupBox5);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setGeometry(186, 20, 120, 14);
    Slider1->value = 0;
    Slider1->minimum = 1;
    Slider1->maximum = 1000;
    // While this is false, a number typed into insertqtyfield moves the slider along; see
    // insertqtyfield_TextChange.
    Slider1->dontresetme = false;
    label(GroupBox5, "StaticText11", {310, 16, 34, 22}, QStringLiteral("1000"));
    insertqtyfield = make<QLineEdit>(GroupBox5, "insertqtyfield", {348, 15, 64, 24}, 12);
    insertqtyfield->setAlignment(Qt::AlignCenter);
    insertqtyfield->setText(QStringLiteral("10"));
    PushButton1 = make<QPushButton>(GroupBox5, "PushButton1", {10, 56, 180, 24}, 10);
    PushButton1->setText(QStringLiteral("Set max_allowed_packet"));
    PushButton1->setEnabled(false);
}

void PreferencesWindow::buildGeneralPage(QWidget* page) {
    GroupBox1 = group(page, "GroupBox1", {12, 12, 512, 96});
    CheckBox1 = checkBox(GroupBox1, "CheckBox1", {10, 12, 320, 20}, QStringLiteral("Open window to last position"));
    CheckBox2 = checkBox(GroupBox1, "CheckBox2", {10, 38, 320, 20}, QStringLiteral("Log errors to console"));
    CheckBox6 = checkBox(GroupBox1, "CheckBox6", {10, 64, 320, 20}, QStringLiteral("Don't Ding"));
}

// The order is a contract: ListBox1_CellClick pairs it by index with the favourite's parts, and
// savedFavorite expects the same nine. The four SSH fields come last, so the first five can be
// used without them.
QList<QLineEdit*> PreferencesWindow::favoriteFields() const {
    return {EditField1, EditField2, EditField3, EditField4, EditField5, EditField7, EditField8, EditField9, EditField10};
}

void PreferencesWindow::connectHandlers() {
    // A press on the row that is already selected changes no selection, yet it loads the fields
    // again and so drops what was typed in them without Save.
    connect(ListBox1, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* item) { ListBox1_CellClick(ListBox1->indexOfTopLevelItem(item)); });
    // A row chosen with the keys is chosen as a click chooses it, so the fields always show the
    // selected favourite and a Save never writes another's fields, its passwords among them, into it.
    connect(ListBox1, &QTreeWidget::itemSelectionChanged, this, [this] {
        // A cleared selection gives -1 and leaves the fields as they are.
        if (const int row = selectedRow(); row >= 0) ListBox1_CellClick(row);
    });
    connect(ListBox1, &QTreeWidget::itemDoubleClicked, this, [this] { ListBox1_DoubleClick(); });
    ListBox1->DragReorderRows = [this](int from, int to) { ListBox1_DragReorderRows(from, to); };

    // The three areas act on the release that follows a press on them, wherever it happens.
    Canvas4->MouseDown = Canvas5->MouseDown = Canvas6->MouseDown = [](int, int) { return true; };
    Canvas4->MouseUp = [this](int, int) { Canvas4_MouseUp(); };
    Canvas5->MouseUp = [this](int, int) { Canvas5_MouseUp(); };
    Canvas6->MouseUp = [this](int, int) { Canvas6_MouseUp(); };
    // Draws the common button face with a sign on it. The Paint handlers below hold a copy of this
    // lambda, because they run long after this function has returned.
    const auto symbol = [](QPainter& g, const QString& text) {
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QColor(120, 120, 120));
        g.setBrush(QColor(245, 245, 245));
        // The half-pixel offset puts the one-pixel outline on pixel centres, so it stays sharp and
        // within the 24 by 24 area.
        g.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4, 4);
        g.setPen(QColor(60, 60, 60));
        g.setFont(systemFont(16, true));
        g.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, text);
    };
    // Passes an empty sign to get the bare button face, then draws its picture on top.
    Canvas4->Paint = [symbol](QPainter& g) {
        symbol(g, QString());
        // Two sheets, one over the other.
        g.setBrush(QColor(245, 245, 245));
        // Turned off so that the straight edges of the small squares come out crisp.
        g.setRenderHint(QPainter::Antialiasing, false);
        g.drawRect(6, 6, 8, 8);
        g.drawRect(10, 10, 8, 8);
    };
    Canvas5->Paint = [symbol](QPainter& g) { symbol(g, QStringLiteral("\u2212")); };
    Canvas6->Paint = [symbol](QPainter& g) { symbol(g, QStringLiteral("+")); };

    // The filter watches these fields for key presses, which enable Save.
    for (QLineEdit* f : favoriteFields()) f->installEventFilter(this);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PopupMenu2, &QComboBox::currentIndexChanged, this, [this] { PopupMenu2_Change(); });
    // Changes the setting in memory only; a later savepreferences writes it, at the latest the one
    // in closeEvent.
    connect(CheckBox7, &QCheckBox::toggled, this, [](bool on) { Prefsmodule.openfirstwindowtofavorite = on; });

    for (QComboBox* p : {PopupMenu1, PopupMenu3, PopupMenu4, PopupMenu5})
        connect(p, &QComboBox::currentIndexChanged, this, [this, p] { popupChange(p); });
    // Each box is paired with the address of its setting. The pairs in loadcontrols must match
    // these, or a box would show one setting and change another.
    const std::pair<QCheckBox*, bool*> boxes[] = {
        {CheckBox1, &Prefsmodule.openwindowtolast},    {CheckBox2, &Prefsmodule.logtoconsole},
        {CheckBox3, &Prefsmodule.usesmallpopuparrows}, {CheckBox4, &Prefsmodule.limitqueryresult},
        {CheckBox5, &Prefsmodule.loadrecsimmediately}, {CheckBox6, &Prefsmodule.dontding}};
    // The pointer is copied into the lambda, since the loop's own variables are gone by the time
    // the box is toggled.
    for (const auto& [box, setting] : boxes)
        connect(box, &QCheckBox::toggled, this, [setting = setting](bool on) { *setting = on; });

    // textChanged stores a number while it is typed; editingFinished, which comes with Return or
    // when the field loses the focus, settles what is kept and tells the user of a refusal.
    for (QLineEdit* f : {limitqueryeditfield, customqueryqtyfield}) {
        connect(f, &QLineEdit::textChanged, this, [this, f] { numberTextChange(f); });
        connect(f, &QLineEdit::editingFinished, this, [this, f] { numberFinished(f); });
    }
    // This field has a text handler of its own because it also moves the slider; the end of its
    // editing is handled like the others'.
    connect(insertqtyfield, &QLineEdit::textChanged, this, [this] { insertqtyfield_TextChange(); });
    connect(insertqtyfield, &QLineEdit::editingFinished, this, [this] { numberFinished(insertqtyfield); });
    insertqtyfield->installEventFilter(this);
    connect(Slider1, &slidercanvas::changed, this, [this] { Slider1_changed(); });
}

void PreferencesWindow::Event_Open() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen a size of 1024 by 768 is assumed, so the window still gets a place.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    move(area.x() + area.width() / 2 - kWidth / 2, area.y() + area.height() / 2 - kHeight / 2);
    // Has to run before windowopen is set, or choosing the stored items in the popups would count
    // as the user's changes and save the preferences.
    loadcontrols();
    // No field is active when the window first shows.
    for (QWidget* w : findChildren<QWidget*>()) w->clearFocus();
    setFocus();
    windowopen = true;
}

// Shows the settings in the controls. It runs when the window opens, after a favourite is saved or
// duplicated, and when the favourite sheet calls it, so it must also work on controls that are
// already filled.
void PreferencesWindow::loadcontrols() {
    // Loading ticks what is set and never unticks.
    const std::pair<QCheckBox*, bool> boxes[] = {
        {CheckBox1, Prefsmodule.openwindowtolast},    {CheckBox2, Prefsmodule.logtoconsole},
        {CheckBox3, Prefsmodule.usesmallpopuparrows}, {CheckBox4, Prefsmodule.limitqueryresult},
        {CheckBox5, Prefsmodule.loadrecsimmediately}, {CheckBox6, Prefsmodule.dontding}};
    for (const auto& [box, on] : boxes)
        if (on) box->setChecked(true);
    // Setting the text runs numberTextChange, which at most stores the same number again.
    limitqueryeditfield->setText(QString::number(Prefsmodule.querylimit));
    customqueryqtyfield->setText(QString::number(Prefsmodule.numberofqueriestostore));
    // The result is not needed: a stored text that no item has leaves the popup's choice and the
    // setting alone.
    selectText(PopupMenu1, Prefsmodule.defaultencoding);
    selectText(PopupMenu3, Prefsmodule.defaultcontentbutton);
    selectText(PopupMenu4, Prefsmodule.defaultcomparator);
    // A page outside the five, which only a hand-edited file holds, shows no item and stays stored.
    PopupMenu5->setCurrentIndex(Prefsmodule.defaultopentab >= 0 && Prefsmodule.defaultopentab < PopupMenu5->count()
                                    ? Prefsmodule.defaultopentab
                                    : -1);

    // Element 0 holds no favourite, so a size of 1 means there are none. With a size of 4,
    // elements 1 to 3 become rows 0 to 2.
    if (Prefsmodule.connections.size() > 1) {
        ListBox1->clear();
        for (qsizetype i = 1; i < Prefsmodule.connections.size(); ++i) {
            auto* item = new QTreeWidgetItem(ListBox1, {CF::field(Prefsmodule.connections.at(i), CF::Name)});
            // Without the drop flag a row cannot take another one as its child, which keeps the
            // list flat.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        // After loading no row is selected, so Save, Duplicate and Delete do nothing until the
        // user chooses one.
        ListBox1->clearSelection();
        ListBox1->setCurrentItem(nullptr);
    }
    fillDefaultConnection();
    if (Prefsmodule.openfirstwindowtofavorite) CheckBox7->setChecked(true);

    Slider1->value = Prefsmodule.dumpinsertqty;
    Slider1->update();
    // Runs insertqtyfield_TextChange, which stores the same number back into the setting.
    insertqtyfield->setText(QString::number(Slider1->value));

    // The value each number field had when it was last loaded or accepted. numberFinished compares
    // the field with it to tell an entry from an untouched field, and returns to it when the text
    // is refused.
    kept_ = {{limitqueryeditfield, Prefsmodule.querylimit},
             {customqueryqtyfield, Prefsmodule.numberofqueriestostore},
             {insertqtyfield, Prefsmodule.dumpinsertqty}};
}

// Refills the popup of favourites and chooses the stored default again if a favourite still has
// that name.
void PreferencesWindow::fillDefaultConnection() {
    {
        // The first item added to an empty combo box becomes its current one. Unblocked, that
        // signal would store the first favourite as the default connection. The blocker ends with
        // this block, so the choice made further down is signalled.
        const QSignalBlocker quiet(PopupMenu2);
        PopupMenu2->clear();
        for (qsizetype i = 1; i < Prefsmodule.connections.size(); ++i)
            PopupMenu2->addItem(CF::field(Prefsmodule.connections.at(i), CF::Name));
        // Leaves the popup blank when nothing matches, and makes a match a real change of index,
        // even for item 0.
        PopupMenu2->setCurrentIndex(-1);
    }
    // The case of letters is ignored, and the first of several favourites with the same name is
    // taken. A result of -1 leaves the stored default untouched.
    const int match = [&] {
        for (int i = 0; i < PopupMenu2->count(); ++i)
            if (PopupMenu2->itemText(i).compare(Prefsmodule.defaultconnection, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }();
    // Choosing the stored name again is a change like the user's: once the window is open it
    // stores the name and saves.
    if (match >= 0) PopupMenu2->setCurrentIndex(match);
}

// Gives -1 when nothing is selected; the callers test for it before they turn the row into an
// element.
int PreferencesWindow::selectedRow() const {
    const QList<QTreeWidgetItem*> items = ListBox1->selectedItems();
    return items.isEmpty() ? -1 : ListBox1->indexOfTopLevelItem(items.first());
}

void PreferencesWindow::closeEvent(QCloseEvent* event) {
    // A number still being typed that is no number of its setting is refused as Return would
    // refuse it, so what its typing stored on the way is not saved.
    for (QLineEdit* field : {limitqueryeditfield, customqueryqtyfield, insertqtyfield}) numberFinished(field);
    // Set after the three checks above, which it would switch off. From here on a field that loses
    // the focus as the window goes raises no message.
    closing_ = true;
    // Writes what was so far changed in memory only, such as the check boxes and the numbers.
    Prefsmodule.savepreferences(programPrefsHost());
    QWidget::closeEvent(event);
}

// Only watches: it passes on the base class's answer, so the field still gets its key or its
// focus.
bool PreferencesWindow::eventFilter(QObject* watched, QEvent* event) {
    // Key presses are watched, not text changes, because ListBox1_CellClick also changes the texts
    // when it loads a favourite, and that is no edit to save.
    if (event->type() == QEvent::KeyPress && favoriteFields().contains(qobject_cast<QLineEdit*>(watched)))
        PushButton2->setEnabled(true);
    if (watched == insertqtyfield && event->type() == QEvent::FocusIn)
        // After the click that gave the focus has placed the cursor, so that typing replaces it all.
        QTimer::singleShot(0, insertqtyfield, [f = insertqtyfield] { f->selectAll(); });
    return QWidget::eventFilter(watched, event);
}

// ---- The Connections page --------------------------------------------------------------------

void PreferencesWindow::ListBox1_CellClick(int row) {
    // Element row + 1 must exist; -1 and a row past the end change nothing.
    if (row < 0 || row + 1 >= Prefsmodule.connections.size()) return;
    lastrowclicked = row;
    const QString& favorite = Prefsmodule.connections.at(row + 1);
    // In the order of favoriteFields(), since the loop below pairs the two by index.
    const int fields[] = {CF::Host, CF::User, CF::Password, CF::Port, CF::Database,
                          CF::SSHHost, CF::SSHUser, CF::SSHPassword, CF::SSHPort};
    const QList<QLineEdit*> edits = favoriteFields();
    // With 5, the SSH fields are left alone. They then hold nothing of this favourite, which is
    // why savedFavorite is told the same through sshShown().
    const int shown = sshShown() ? 9 : 5;
    for (int i = 0; i < shown; ++i) edits[i]->setText(CF::field(favorite, fields[i]));
    // The fields now show the stored favourite, so there is nothing to save.
    PushButton2->setEnabled(false);
}

// Writes the typed fields into the selected favourite and keeps its name, which has no field on
// this page.
void PreferencesWindow::PushButton2_Action() {
    const int row = selectedRow();
    if (row < 0 || row + 1 >= Prefsmodule.connections.size()) return;
    QStringList typed;
    // All nine fields are handed over; savedFavorite decides whether the SSH ones count.
    for (QLineEdit* f : favoriteFields()) typed << f->text();
    Prefsmodule.connections[row + 1] = savedFavorite(Prefsmodule.connections.at(row + 1), typed, sshShown());
    // Rebuilds the list and so clears the selection. The file is written here only if the default
    // connection is found again in its popup, whose handler saves; otherwise that is left to a
    // later save.
    loadcontrols();
    PushButton2->setEnabled(false);
}

void PreferencesWindow::Canvas4_MouseUp() {
    const int row = selectedRow();
    if (row < 0 || row + 1 >= Prefsmodule.connections.size()) return;
    // The copy goes to the end of the list, whatever row it was made from: "Local" gives a last
    // row "LocalCopy".
    Prefsmodule.connections.append(duplicateFavorite(Prefsmodule.connections.at(row + 1)));
    loadcontrols();
    Prefsmodule.savepreferences(programPrefsHost());
}

void PreferencesWindow::Canvas5_MouseUp() {
    const int row = selectedRow();
    // The record changes first and also checks the row; with no row selected it refuses, and the
    // list stays in step.
    if (!deleteFavorite(Prefsmodule.connections, row)) return;
    // The fields keep the deleted favourite's texts: no row the list selects on its way is shown.
    const QSignalBlocker quiet(ListBox1);
    // takeTopLevelItem hands the item over to the caller, who has to delete it. The row is removed
    // directly because loadcontrols leaves the list as it is when no favourite remains.
    delete ListBox1->takeTopLevelItem(row);
    ListBox1->clearSelection();
    // The default-connection popup offers no favourite that is gone; the stored default stays.
    fillDefaultConnection();
    Prefsmodule.savepreferences(programPrefsHost());
}

void PreferencesWindow::ListBox1_DragReorderRows(int from, int to) {
    // The list widget is touched only after the record has accepted the move. A row dropped on its
    // own place saves nothing.
    if (from == to || !moveFavorite(Prefsmodule.connections, from, to)) return;
    // The fields show the dragged row already, and what is typed in them waiting for Save stays.
    const QSignalBlocker quiet(ListBox1);
    QTreeWidgetItem* item = ListBox1->takeTopLevelItem(from);
    // to counts with the row already taken out, as in moveFavorite: A B C D moved from 0 to 2
    // becomes B C A D in both.
    ListBox1->insertTopLevelItem(to, item);
    ListBox1->setCurrentItem(item);
    lastrowclicked = to;
    Prefsmodule.savepreferences(programPrefsHost());
}

// Shows the connection sheet over this window with the given caption on its button. Returns null
// when a sheet is already visible, and the caller must then leave that sheet's fields alone.
connectionswindow* PreferencesWindow::favoriteSheet(const QString& caption) {
    // There is one sheet at a time: one that is connecting a main window is left to it.
    if (connectionswindow* busy = connectionswindow::existing(); busy && busy->isVisible()) {
        Beep();
        busy->raise();
        return nullptr;
    }
    connectionswindow* sheet = connectionswindow::instance();
    // Guarded by a QPointer so that the sheet can still call this after the preferences window is
    // gone; the call then does nothing.
    sheet->preferencesLoadcontrols = [self = QPointer<PreferencesWindow>(this)] {
        if (self) self->loadcontrols();
    };
    // Asks for the row at the moment the sheet needs it, not as it was when the sheet opened; -1
    // stands for no selection or no window.
    sheet->preferencesSelectedRow = [self = QPointer<PreferencesWindow>(this)] {
        return self ? self->selectedRow() : -1;
    };
    sheet->showAsSheetOf(this);
    // This is the sheet's own PushButton1, not the button of the same name on the Data Dump page.
    sheet->PushButton1->setText(caption);
    return sheet;
}

void PreferencesWindow::Canvas6_MouseUp() { favoriteSheet(QStringLiteral("Add")); }

// Opens the sheet filled with the selected favourite, for the user to update it.
void PreferencesWindow::ListBox1_DoubleClick() {
    const int row = selectedRow();
    if (row < 0 || row + 1 >= Prefsmodule.connections.size()) return;
    connectionswindow* sheet = favoriteSheet(QStringLiteral("Update"));
    // Another sheet is in use, and favoriteSheet has already beeped and raised it.
    if (!sheet) return;
    sheet->StaticText2->setText(QStringLiteral("Name:"));
    // The name is typed in a field here, which takes the place of the sheet's popup.
    sheet->EditField6->show();
    sheet->PopupMenu1->hide();
    const QString& favorite = Prefsmodule.connections.at(row + 1);
    sheet->EditField6->setText(CF::field(favorite, CF::Name));
    // The SSH pairs stand last, so the loop can stop after five when they are not shown.
    const std::pair<QLineEdit*, int> fields[] = {
        {sheet->EditField1, CF::Host}, {sheet->EditField2, CF::User},         {sheet->EditField3, CF::Password},
        {sheet->EditField4, CF::Port}, {sheet->EditField5, CF::Database},     {sheet->EditField7, CF::SSHHost},
        {sheet->EditField8, CF::SSHUser}, {sheet->EditField9, CF::SSHPassword}, {sheet->EditField10, CF::SSHPort}};
    const int shown = sshShown() ? 9 : 5;
    for (int i = 0; i < shown; ++i) fields[i].first->setText(CF::field(favorite, fields[i].second));
    sheet->EditField6->setFocus();
}

void PreferencesWindow::PopupMenu2_Change() {
    // Skips the choice made while the window is loading, and the blank state, which is no
    // favourite's name.
    if (!windowopen || PopupMenu2->currentIndex() < 0) return;
    Prefsmodule.defaultconnection = PopupMenu2->currentText();
    Prefsmodule.savepreferences(programPrefsHost());
}

// ---- The other pages -------------------------------------------------------------------------

void PreferencesWindow::popupChange(QComboBox* popup) {
    // The first load must not store anything, and an index of -1 means that no item is chosen.
    if (!windowopen || popup->currentIndex() < 0) return;
    // A change of encoding is kept in memory until the next save; the other popups save at once.
    if (popup == PopupMenu1) {
        Prefsmodule.defaultencoding = popup->currentText();
        return;
    }
    if (popup == PopupMenu3) Prefsmodule.defaultcontentbutton = popup->currentText();
    else if (popup == PopupMenu4) Prefsmodule.defaultcomparator = popup->currentText();
    else if (popup == PopupMenu5) Prefsmodule.defaultopentab = popup->currentIndex();
    Prefsmodule.savepreferences(programPrefsHost());
}

namespace {

// Ties a number field's rules to the place where its value is stored, so that one pair of handlers
// can serve several fields.
struct NumberField {
    const NumberSetting* setting;
    qint32* value;
};

} // namespace

// A field that is neither of the first two is taken for insertqtyfield, so another number field
// would need a line of its own here.
static NumberField numberField(const PreferencesWindow& w, const QLineEdit* field) {
    if (field == w.limitqueryeditfield) return {&kQueryLimit, &Prefsmodule.querylimit};
    if (field == w.customqueryqtyfield) return {&kQueriesToStore, &Prefsmodule.numberofqueriestostore};
    return {&kDumpInsertQty, &Prefsmodule.dumpinsertqty};
}

void PreferencesWindow::numberTextChange(QLineEdit* field) {
    // Stored as it is typed once it is a number the setting takes; until then the setting keeps
    // the value it had, so a field cleared to type a new number does not store 0 meanwhile.
    const NumberField n = numberField(*this, field);
    const auto v = settingNumber(field->text());
    // settingValue gives an acceptable number back unchanged; when it gives another one, the typed
    // number is not stored.
    if (v && settingValue(*v, *n.setting) == *v) *n.value = *v;
}

// Settles an entry in one of three ways: a fitting number is kept, a number out of range is
// replaced by the setting's fallback, and text that is no number brings the former value back. The
// last two also tell the user.
void PreferencesWindow::numberFinished(QLineEdit* field) {
    // The window is closing and closeEvent has already settled the fields.
    if (closing_) return;
    const NumberField n = numberField(*this, field);
    // A field left as it was loaded is no entry.
    if (field->text() == QString::number(kept_.value(field, *n.value))) return;
    QString message;
    if (const auto v = settingNumber(field->text())) {
        const qint32 value = settingValue(*v, *n.setting);
        *n.value = value;
        // The replaced value is recorded as well, so the field, once corrected below, counts as
        // untouched.
        kept_[field] = value;
        // Kept just as it was typed, so there is no message to show and no text to correct.
        if (value == *v) return;
        // A number that would break what the setting does (a limit of 0 loads no rows) takes
        // the setting's default, as it does when the file says it.
        message = settingNumberReplaced(*n.setting, *v);
    } else {
        // What the typing stored on its way ("12" of "12abc") goes too: the value before the
        // edit is put back, before the message, which may take the focus and so end the
        // editing again.
        *n.value = kept_.value(field, *n.value);
        message = settingNumberRefusal(*n.setting);
    }
    // Done before the message box opens. When the box takes the focus, this function may run
    // again; it then finds the text equal to the kept value and returns without a second message.
    field->setText(QString::number(*n.value));
    MsgBox(message, this);
}

void PreferencesWindow::insertqtyfield_TextChange() {
    const auto v = settingNumber(insertqtyfield->text());
    // The slider follows only numbers from 10 to 1000, so the 5 typed on the way to 50 does not
    // move it.
    if (!Slider1->dontresetme && v && *v >= 10 && *v <= 1000) {
        Slider1->value = *v;
        Slider1->setslidevalue();
        Slider1->update();
    }
    // Stored without a check of the range; numberFinished makes that check when the editing ends.
    if (v) Prefsmodule.dumpinsertqty = *v;
}

void PreferencesWindow::Slider1_changed() {
    // When the text changes, insertqtyfield_TextChange runs within this call and stores the
    // number, so the next line reads the new value.
    insertqtyfield->setText(QString::number(Slider1->value));
    // A value set with the slider counts as accepted; leaving the field afterwards is then no
    // entry.
    kept_[insertqtyfield] = Prefsmodule.dumpinsertqty;
}

// Opens the window or brings the existing one to the front, where show() alone would leave it
// behind other windows.
void showPreferences() {
    PreferencesWindow* w = PreferencesWindow::instance();
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace varo
