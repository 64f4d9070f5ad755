/*
 * Matches the fields of a delimited text file to the columns of a table and runs the import.
 * importcsv asks for table and file and hands them to the single wizard, which splits the file's
 * first line into ListBox1 and puts markers and columns beside it. The three lists hold the
 * mapping by row position; lists() reads them into an ImportMappingLists and showLists writes one
 * back. performimport collects the mapping, asks for approval and runs the import on a worker
 * thread, while running_ keeps the window open and counts_ carries the progress and the cancel
 * request.
 */
#include "importexport/ui/importwizard.h"

#include "app/ui/module1.h"
#include "app/ui/tablebrowsermenu.h"
#include "cellviewer/ui/tableviewereditor1.h"
#include "content/ui/contentpage.h"
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/singlepopupmodal.h"
#include "importexport/delimitedreader.h"
#include "importexport/ui/runnersheet.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <atomic>
#include <exception>
#include <thread>

namespace varo {

namespace {

// Becomes null when the closed wizard is destroyed, so instance() then builds a new one.
QPointer<ImportWizard> wizardSlot;

constexpr int kListTop = 199;
constexpr int kListHeight = 484;
constexpr int kHeadingHeight = 16;
constexpr int kRowHeight = 16;

QFont fontOf(int pixels, bool bold = false) {
    QFont f = OneQuestionDialog::systemFont(pixels);
    f.setBold(bold);
    return f;
}

QStringList itemsOf(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

void fill(QListWidget* list, const QStringList& rows, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    list->clear();
    for (const QString& text : rows) {
        auto* item = new QListWidgetItem(text, list);
        // Rows in all three lists get the same height; together with scrolling by whole rows this
        // keeps a field, its marker and its column on one line.
        item->setSizeHint(QSize(list->width() - 4, kRowHeight));
        item->setTextAlignment(align | Qt::AlignVCenter);
        if (bold) item->setFont(fontOf(11, true));
    }
}

// One of the three lists under its heading; the heading is the list's first line on screen.
QListWidget* makeList(QWidget* parent, const char* name, int x, int width, const QString& heading, QLabel** headingLabel) {
    auto* label = new QLabel(heading, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromLatin1(name) + "Heading");
    label->setGeometry(x, kListTop, width, kHeadingHeight);
    label->setFont(fontOf(10, true));
    label->setStyleSheet(QStringLiteral("background: #e8e8e8; border: 1px solid #b0b0b0; padding-left: 2px"));
    *headingLabel = label;
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    // The list takes what the heading leaves: top 199 + 16 = 215, height 484 - 16 = 468.
    // resizeEvent works out the height from the same constants.
    list->setGeometry(x, kListTop + kHeadingHeight, width, kListHeight - kHeadingHeight);
    list->setFont(fontOf(11));
    list->setUniformItemSizes(true);
    // Makes a scroll bar value a row number. wheelStep, ListBox2_MouseDrag and Timer1_Action count
    // on that when they add 1 or copy the value between lists.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px dotted #c8c8c8; }"));
    return list;
}

} // namespace

// For a new wizard Module1::pwindow must already name the main window to centre over. The wizard
// comes back empty: the caller sets table and file and then loads the lists.
ImportWizard* ImportWizard::instance() {
    if (wizardSlot) return wizardSlot;
    auto* wizard = new ImportWizard();
    wizardSlot = wizard;
    // A new wizard opens over the main window that asks for it (an open one stays where it is),
    // not wherever the window system starts windows that belong to none.
    Module1::centreover(wizard, Module1::pwindow.data());
    wizard->show();
    return wizard;
}

ImportWizard* ImportWizard::existing() { return wizardSlot; }

// It has no parent, so Qt does not destroy it along with a main window; that is why the methods
// test parentwindow before they use it.
ImportWizard::ImportWizard() : QWidget(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("ImportWizard"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Import"));
    resize(kWidth, kHeight);
    setMinimumSize(465, 260);
    setMaximumSize(32000, 32000);
    openFile = [](QWidget* parent, const QString& type) { return platformFileChooser().open(parent, type); };
    CreateControls();
}

ImportWizard::~ImportWizard() = default;

void ImportWizard::CreateControls() {
    EditField1 = new QLineEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(112, 8, 359, 21);
    EditField1->setReadOnly(true);
    EditField1->setFont(fontOf(11));

    PushButton1 = new QPushButton(QStringLiteral("Change file"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(20, 8, 80, 20);
    PushButton1->setFont(fontOf(10));
    PushButton1->setAutoDefault(false);

    StaticText4 = new QLabel(QStringLiteral("Drag database rows to match fields in the source file.  Matches that are mapped with -> "
                                            "will be imported.  Matches with \u2022 will not be imported."),
                             this);
    StaticText4->setTextFormat(Qt::PlainText);
    StaticText4->setObjectName(QStringLiteral("StaticText4"));
    StaticText4->setGeometry(372, 199, 99, 114);
    StaticText4->setWordWrap(true);
    StaticText4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText4->setFont(fontOf(9));

    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(372, 625, 99, 20);
    PushButton2->setFont(fontOf(12));
    PushButton2->setAutoDefault(false);

    PushButton3 = new QPushButton(QStringLiteral("Import"), this);
    PushButton3->setObjectName(QStringLiteral("PushButton3"));
    PushButton3->setGeometry(372, 657, 99, 20);
    PushButton3->setFont(fontOf(12));
    PushButton3->setAutoDefault(false);
    PushButton3->setDefault(true);

    QLabel* heading = nullptr;
    ListBox1 = makeList(this, "ListBox1", 20, 148, QStringLiteral("Map from data file:"), &heading);
    // No scroll bar of its own: this list and ListBox2 follow ListBox3, which has the only visible
    // one.
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox3 = makeList(this, "ListBox3", 205, 155, QStringLiteral("Map into Database Fields:"), &heading);
    ListBox3->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Dragging a row changes only the order of the columns. The order is the mapping, since a
    // column belongs to the file field and marker on the same row.
    ListBox3->setDragDropMode(QAbstractItemView::InternalMove);
    ListBox3->setDefaultDropAction(Qt::MoveAction);
    // Made last because heading is overwritten by each makeList call, and the centring below is
    // meant for the "Map" heading.
    ListBox2 = makeList(this, "ListBox2", 172, 30, QStringLiteral("Map"), &heading);
    ListBox2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    heading->setAlignment(Qt::AlignCenter);

    PushButton4 = new QPushButton(QStringLiteral("Map All"), this);
    PushButton4->setObjectName(QStringLiteral("PushButton4"));
    PushButton4->setGeometry(372, 325, 99, 20);
    PushButton4->setFont(fontOf(12));
    PushButton4->setAutoDefault(false);

    PushButton5 = new QPushButton(QStringLiteral("Clear Map"), this);
    PushButton5->setObjectName(QStringLiteral("PushButton5"));
    PushButton5->setGeometry(372, 364, 99, 20);
    PushButton5->setFont(fontOf(12));
    PushButton5->setAutoDefault(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(20, 41, 451, 113);
    // Positions inside the group box are given in window coordinates, as for the window.
    auto inGroup = [](int x, int y, int w, int h) { return QRect(x - 20, y - 41, w, h); };

    StaticText2 = new QLabel(QStringLiteral("Field Delimiter:"), GroupBox1);
    StaticText2->setTextFormat(Qt::PlainText);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    // Window position 35, 77 becomes 15, 36 inside the group box, whose corner is at 20, 41.
    StaticText2->setGeometry(inGroup(35, 77, 80, 16));
    StaticText2->setFont(fontOf(10));

    PopupMenu1 = new QComboBox(GroupBox1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setGeometry(inGroup(116, 75, 99, 20));
    PopupMenu1->setFont(fontOf(11));
    // The order is fixed by the code that uses the index: PopupMenu1_Change reads 0 as comma, 1 as
    // tab and 2 as semicolon, and setseparator selects by the same numbers.
    PopupMenu1->addItems({QStringLiteral("comma"), QStringLiteral("tab"), QStringLiteral("semicolon")});
    PopupMenu1->setCurrentIndex(0);

    Label1 = new QLabel(QStringLiteral("Special characters escaped by:"), GroupBox1);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(inGroup(35, 125, 169, 20));
    Label1->setFont(fontOf(11));

    PopupMenu2 = new QComboBox(GroupBox1);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->setGeometry(inGroup(202, 125, 99, 20));
    PopupMenu2->setFont(fontOf(11));
    // The item text is itself the escape string: performimport passes currentText() on, so a
    // changed label would change how the file is read.
    PopupMenu2->addItems({QStringLiteral("\\"), QStringLiteral("%"), QStringLiteral("'")});
    PopupMenu2->setCurrentIndex(0);

    StaticText3 = new QLabel(QStringLiteral("Record Delimiter:"), GroupBox1);
    StaticText3->setTextFormat(Qt::PlainText);
    StaticText3->setObjectName(QStringLiteral("StaticText3"));
    StaticText3->setGeometry(inGroup(35, 104, 90, 16));
    StaticText3->setFont(fontOf(10));

    EditField3 = new QLineEdit(QStringLiteral("CR"), GroupBox1);
    EditField3->setObjectName(QStringLiteral("EditField3"));
    EditField3->setGeometry(inGroup(134, 103, 50, 18));
    EditField3->setReadOnly(true);
    EditField3->setAlignment(Qt::AlignCenter);
    EditField3->setFont(fontOf(10));

    CheckBox1 = new QCheckBox(QStringLiteral("Import first line"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(inGroup(35, 50, 209, 20));
    CheckBox1->setFont(fontOf(11));
    CheckBox1->setChecked(true);

    Rectangle1 = new QFrame(this);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    Rectangle1->setGeometry(20, 163, 451, 28);
    Rectangle1->setStyleSheet(QStringLiteral("QFrame#Rectangle1 { background: black; border: 1px solid black; } "
                                             "QLabel { color: #15B42B; }"));
    auto inStrip = [](int x, int y, int w, int h) { return QRect(x - 20, y - 163, w, h); };
    FailureCounterText = new QLabel(QStringLiteral("..."), Rectangle1);
    FailureCounterText->setTextFormat(Qt::PlainText);
    FailureCounterText->setObjectName(QStringLiteral("FailureCounterText"));
    FailureCounterText->setGeometry(inStrip(351, 169, 90, 20));
    FailureCounterText->setFont(fontOf(10, true));
    Label2 = new QLabel(QStringLiteral("Errors:"), Rectangle1);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(inStrip(239, 169, 100, 20));
    Label2->setFont(fontOf(11, true));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SuccessCounterText = new QLabel(QStringLiteral("..."), Rectangle1);
    SuccessCounterText->setTextFormat(Qt::PlainText);
    SuccessCounterText->setObjectName(QStringLiteral("SuccessCounterText"));
    SuccessCounterText->setGeometry(inStrip(172, 169, 91, 20));
    SuccessCounterText->setFont(fontOf(11, true));
    Label3 = new QLabel(QStringLiteral("Imported Records:"), Rectangle1);
    Label3->setTextFormat(Qt::PlainText);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(inStrip(46, 168, 114, 20));
    Label3->setFont(fontOf(11, true));
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Rectangle1->hide();

    // Handlers are attached once every control holds its first state, so the popups' first
    // selection runs no handler.
    connect(PushButton1, &QPushButton::clicked, this, &ImportWizard::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &ImportWizard::PushButton2_Action);
    connect(PushButton3, &QPushButton::clicked, this, &ImportWizard::PushButton3_Action);
    connect(PushButton4, &QPushButton::clicked, this, &ImportWizard::PushButton4_Action);
    connect(PushButton5, &QPushButton::clicked, this, &ImportWizard::PushButton5_Action);
    connect(Timer1, &QTimer::timeout, this, &ImportWizard::Timer1_Action);
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, &ImportWizard::PopupMenu1_Change);
    connect(PopupMenu2, &QComboBox::currentIndexChanged, this, &ImportWizard::PopupMenu2_Change);
    // The filter sits on the viewports because a scroll area receives its mouse and wheel events
    // there, not on the list widget.
    ListBox1->viewport()->installEventFilter(this);
    ListBox2->viewport()->installEventFilter(this);
    Timer1->start();
}

// A snapshot of what the widgets show now, including rows the user has dragged. realFileFields has
// no widget, so it is carried along in fileLists_.
ImportMappingLists ImportWizard::lists() const {
    ImportMappingLists l;
    l.fileFields = itemsOf(ListBox1);
    l.markers = itemsOf(ListBox2);
    l.columns = itemsOf(ListBox3);
    l.realFileFields = fileLists_.realFileFields;
    return l;
}

void ImportWizard::showLists(const ImportMappingLists& l) {
    fill(ListBox1, l.fileFields, false, Qt::AlignRight);
    fill(ListBox2, l.markers, true, Qt::AlignCenter);
    fill(ListBox3, l.columns);
    fileLists_.realFileFields = l.realFileFields;
}

// Splits the first line with the current separator and then rebuilds markers and columns too, so
// an existing mapping and row order are lost. An unreadable file leaves the field list empty and
// the other two as they were.
void ImportWizard::loaddatafilefields() {
    ListBox1->clear();
    if (importfile.isEmpty()) return;
    QByteArray line;
    QString error;
    if (!readFirstLine(importfile, line, error)) {
        MsgBox(error, this);
        return;
    }
    ImportMappingLists l = lists();
    loadFileFields(l, firstLineFields(line, fieldseparator.toUtf8()));
    // Only the file side is written back here; markers and columns in l are still the old ones,
    // and derivecustfields replaces them next.
    fill(ListBox1, l.fileFields, false, Qt::AlignRight);
    fileLists_.realFileFields = l.realFileFields;
    derivecustfields();
}

void ImportWizard::derivecustfields() {
    // A run-time error while the lists are built is shown under this tag, in the same way as
    // performimport shows one from the run.
    guarded(QStringLiteral("importcustomers"), [this] { buildcustfields(); }, this);
}

void ImportWizard::buildcustfields() {
    // Cleared before the checks, so without a connection, or after a failed column query, no
    // columns of an earlier table remain on screen.
    ListBox2->clear();
    ListBox3->clear();
    if (!parentwindow || !parentwindow->mysqldb) return;
    QStringList columns;
    QString error;
    if (!tableColumns(*parentwindow->mysqldb, importtable, columns, error)) {
        MsgBox(error, this);
        return;
    }
    // Taken after the file fields are in ListBox1, because deriveColumns gets them together with
    // the table's columns; the file has to be loaded first.
    ImportMappingLists l = lists();
    deriveColumns(l, columns);
    showLists(l);
}

// Chooses the separator from the last four characters of the file name, in either case:
// "Orders.TSV" gives ".TSV", item 1, a tab. When the popup's index really changes,
// PopupMenu1_Change runs at once and reloads the lists.
void ImportWizard::setseparator() {
    const QString tail = EditField1->text().right(4);
    struct Pick {
        const char* extension;
        int item;
    } picks[] = {{".csv", 0}, {".tab", 1}, {".tsv", 1}, {".txt", 1}, {".mer", 0}};
    for (const Pick& p : picks) {
        if (tail.compare(QLatin1String(p.extension), Qt::CaseInsensitive) == 0) {
            PopupMenu1->setCurrentIndex(p.item);
            // Set here as well, because selecting the item that is already current sends no signal
            // and PopupMenu1_Change would not run.
            fieldseparator = p.item == 1 ? QStringLiteral("\t") : QStringLiteral(",");
            return;
        }
    }
    // A file of another name is read as comma-separated until the user chooses otherwise.
    if (fieldseparator.size() != 1) {
        PopupMenu1->setCurrentIndex(0);
        fieldseparator = QStringLiteral(",");
    }
}

void ImportWizard::PopupMenu1_Change() {
    switch (PopupMenu1->currentIndex()) {
    case 0: fieldseparator = QStringLiteral(","); break;
    case 1: fieldseparator = QStringLiteral("\t"); break;
    case 2: fieldseparator = QStringLiteral(";"); break;
    // An index outside the three items, such as -1 for no selection, keeps the separator and the
    // lists.
    default: return;
    }
    loaddatafilefields();
}

void ImportWizard::PushButton1_Action() {
    const QString file = openFile(this, QStringLiteral("text/plain"));
    // An empty name means that no file was chosen; the current file and its mapping stay.
    if (file.isEmpty()) return;
    importfile = file;
    EditField1->setText(QFileInfo(file).fileName());
    // This first load still uses the old separator. If the new file's extension calls for another
    // one, setseparator changes the popup and its handler loads the fields again.
    loaddatafilefields();
    setseparator();
    derivecustfields();
}

void ImportWizard::PushButton2_Action() {
    if (running_) {
        // During a run the button only raises the flag. The window stays until performimport has
        // joined its worker.
        if (counts_) counts_->cancel = true;
        return;
    }
    close();
}

void ImportWizard::PushButton3_Action() {
    if (running_) return;
    sucks = 0;
    performimport();
    // Reached after every return of performimport, also when there was no mapping or the approval
    // was refused. By then running_ is false again, so closeEvent lets the window go.
    close();
}

void ImportWizard::PushButton4_Action() {
    ImportMappingLists l = lists();
    mapAll(l);
    // Only the marker texts are replaced, not the rows, so the scroll position and the order of
    // the columns survive. lists() took one marker per row, so the indexes agree.
    for (int i = 0; i < ListBox2->count(); ++i) ListBox2->item(i)->setText(l.markers[i]);
}

void ImportWizard::PushButton5_Action() {
    for (int i = 0; i < ListBox2->count(); ++i) ListBox2->item(i)->setText(kMapClear);
}

// ListBox3 leads and the other two copy its position every 50 ms. One place thus covers its scroll
// bar, keys, row dragging and the steps made by wheelStep and ListBox2_MouseDrag.
void ImportWizard::Timer1_Action() {
    const int top = ListBox3->verticalScrollBar()->value();
    ListBox1->verticalScrollBar()->setValue(top);
    ListBox2->verticalScrollBar()->setValue(top);
}

// Only the sign of delta counts, so one wheel event moves one row however large it is. The filter
// negates Qt's angle: turning the wheel away from the user gives 120, arrives as -120 and scrolls
// up.
void ImportWizard::wheelStep(int delta) {
    QScrollBar* bar = ListBox3->verticalScrollBar();
    if (delta < 0 && bar->value() > 0) bar->setValue(bar->value() - 1);
    else if (delta > 0 && bar->value() < ListBox3->count() - 1) bar->setValue(bar->value() + 1);
}

void ImportWizard::ListBox2_MouseDown(int row) {
    // A press below the last row finds no item and arrives as row -1.
    if (row < 0 || row >= ListBox2->count()) return;
    QListWidgetItem* item = ListBox2->item(row);
    // kMapNo becomes kMapYes and any other text becomes kMapNo. The new text is kept in
    // changemapto, so a drag that follows paints the same marker on the rows it passes instead of
    // toggling each.
    item->setText(item->text() == kMapNo ? kMapYes : kMapNo);
    changemapto = item->text();
}

void ImportWizard::ListBox2_MouseDrag(int y) {
    QScrollBar* bar = ListBox3->verticalScrollBar();
    const int height = ListBox2->viewport()->height();
    auto paint = [&](int row) {
        if (row >= 0 && row < ListBox2->count() && !changemapto.isEmpty()) ListBox2->item(row)->setText(changemapto);
    };
    if (y >= 0 && y < height) {
        // The fixed x of 2 makes only the height of the pointer matter; a drag that slips sideways
        // out of the narrow list still paints.
        paint(ListBox2->indexAt(QPoint(2, y)).row());
        return;
    }
    // Beyond an edge the column list scrolls a row at a time, at most ten rows a second.
    if (lastEdgeStep_.isValid() && lastEdgeStep_.elapsed() < 100) return;
    lastEdgeStep_.start();
    if (y >= height && bar->value() < ListBox3->count() - 1) {
        bar->setValue(bar->value() + 1);
        paint(ListBox2->indexAt(QPoint(2, height - 2)).row());
    } else if (y < 0 && bar->value() > 0) {
        bar->setValue(bar->value() - 1);
        paint(ListBox2->indexAt(QPoint(2, 1)).row());
    }
}

// Wheel events over the two following lists are consumed and sent to ListBox3; otherwise a list
// could scroll away from its neighbours until the next timer tick. Mouse events on the markers are
// consumed too, so the list does not start a selection of its own.
bool ImportWizard::eventFilter(QObject* watched, QEvent* event) {
    const bool markers = watched == ListBox2->viewport();
    if (markers || watched == ListBox1->viewport()) {
        if (event->type() == QEvent::Wheel) {
            wheelStep(-static_cast<QWheelEvent*>(event)->angleDelta().y());
            return true;
        }
    }
    if (markers) {
        // Qt sends a double click in place of the second press, so it has to toggle as well, or
        // every other quick click would be lost.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            ListBox2_MouseDown(ListBox2->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row());
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->buttons() & Qt::LeftButton) ListBox2_MouseDrag(e->position().toPoint().y());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ImportWizard::keyPressEvent(QKeyEvent* event) {
    if (running_ && (event->key() == Qt::Key_Escape ||
                     (event->key() == Qt::Key_Period && (event->modifiers() & Qt::ControlModifier)))) {
        if (counts_) counts_->cancel = true;
        return;
    }
    // A default button works only inside a QDialog, and this is a plain QWidget, so Return and
    // Enter have to be passed on here. click() does nothing on a disabled button.
    if (!running_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        PushButton3->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Closing destroys the wizard, and during a run performimport is still waiting in its own event
// loop with members in use. The close is therefore refused and turned into a cancel request.
void ImportWizard::closeEvent(QCloseEvent* event) {
    if (running_) {
        if (counts_) counts_->cancel = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ImportWizard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only heights follow the window: the lists and the note stretch, Cancel and Import keep
    // their distance from the bottom edge. (The map buttons keep their height: a button as tall
    // as the window would help nobody.)
    const int grow = height() - kHeight;
    // At 100 pixels taller, grow is 100: lists 568, note 214, Cancel at 725. At 100 shorter the
    // lists get 368, and the note would get 14 but stops at 20.
    for (QListWidget* list : {ListBox1, ListBox2, ListBox3})
        list->resize(list->width(), std::max(kRowHeight, kListHeight - kHeadingHeight + grow));
    StaticText4->resize(StaticText4->width(), std::max(20, 114 + grow));
    PushButton2->move(PushButton2->x(), 625 + grow);
    PushButton3->move(PushButton3->x(), 657 + grow);
}

// Runs on the window's thread, from the poll timer and once after the run. A count of zero leaves
// the "..." in place.
void ImportWizard::showCounts() {
    if (!counts_) return;
    sucks = counts_->inserted.load();
    errcount = counts_->errors.load();
    if (sucks > 0) SuccessCounterText->setText(QString::number(sucks));
    if (errcount > 0) FailureCounterText->setText(QString::number(errcount));
}

void ImportWizard::performimport() {
    FieldsEscapedBy = PopupMenu2->currentText();
    if (importfile.isEmpty() || !parentwindow) return;
    const ImportMapping mapping = collectMapping(lists());
    if (mapping.empty()) {
        MsgBox(QStringLiteral("No map was created.  Import is aborted."), this);
        return;
    }
    QByteArray line;
    QString error;
    if (!readFirstLine(importfile, line, error)) {
        MsgBox(error, this);
        return;
    }
    // The count shows the user whether the separator fits: a line id,name,city gives 3 with the
    // comma but 1 with the tab.
    const qsizetype n = firstLineFields(line, fieldseparator.toUtf8()).size();
    Module1::pwindow = parentwindow.data();
    GeneralApprovalModal* confirm = GeneralApprovalModal::instance();
    confirm->StaticText1()->setText(QStringLiteral("I am reading this file as having %1 fields per record.  If this is "
                                                   "incorrect, you can edit the first line of the file to make sure "
                                                   "values have not special characters.")
                                        .arg(n));
    confirm->PushButton1()->setText(QStringLiteral("Import"));
    confirm->growformessage();
    Module1::placedialog(confirm, this);
    confirm->exec();
    if (!Module1::modalresponse) return;
    // The answer is shared by the program's dialogs, so it is taken back once read; a later dialog
    // must not inherit this approval.
    Module1::modalresponse = false;
    ImportFirstLine = CheckBox1->isChecked();
    // Tested again because exec() handled events, and the main window or its connection may have
    // gone meanwhile.
    if (!parentwindow || !parentwindow->mysqldb) return;

    ImportRunSettings settings;
    settings.path = importfile;
    settings.table = importtable;
    settings.separator = fieldseparator.size() == 1 ? fieldseparator.toLatin1().at(0) : ',';
    settings.escape = FieldsEscapedBy.toUtf8();
    settings.importFirstLine = ImportFirstLine;
    settings.mapping = mapping;

    ImportCounts counts;
    // Points at a local variable, so it is valid only until this method returns. Cancel, Escape
    // and closeEvent reach the run through it.
    counts_ = &counts;
    running_ = true;
    // What could change the mapping or start a second run is disabled. PushButton2 is left out,
    // since it is the way to cancel.
    for (QWidget* w : std::initializer_list<QWidget*>{PushButton1, PushButton3, PushButton4, PushButton5, GroupBox1,
                                                      ListBox1, ListBox2, ListBox3})
        w->setEnabled(false);
    Rectangle1->show();
    // The run goes on a thread of its own, so the window keeps painting and the counters move.
    std::atomic<bool> done{false};
    // ok, runError and failure are plain variables without a lock: the worker writes them before
    // it ends, and this thread reads them only after join().
    bool ok = true;
    QString runError;
    const ServerPtr window = parentwindow->mysqldb;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, &loop, [&] {
        showCounts();
        if (done) loop.quit();
    });
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            ok = importDelimited(*window, settings, counts, runError);
        } catch (...) {
            // An exception that left the thread's function would end the whole program, so it is
            // stored and carried over to the window's thread.
            failure = std::current_exception();
        }
        done = true;
    });
    // A worker that finishes before the loop starts is not missed: done stays true and the first
    // tick, after 50 ms, ends the loop.
    poll.start();
    loop.exec();
    worker.join();
    // The last tick read the counts before it tested done, so records added in between could be
    // missing; after join() the totals are final.
    showCounts();
    errlog = counts.errlog();
    counts_ = nullptr;
    running_ = false;
    for (QWidget* w : std::initializer_list<QWidget*>{PushButton1, PushButton3, PushButton4, PushButton5, GroupBox1,
                                                      ListBox1, ListBox2, ListBox3})
        w->setEnabled(true);

    // Thrown again on this thread because Qt allows message boxes only on the thread that runs the
    // windows.
    if (failure) {
        // A run-time error stopped the run: it is shown with the run's tag, and no summary follows.
        guarded(QStringLiteral("importrecords"), [&] { std::rethrow_exception(failure); }, this);
        return;
    }
    // A failed run does not end here: if statements had failed before it stopped, the error
    // summary below follows this message.
    if (!ok) MsgBox(runError, this);
    if (errcount > 0) {
        Module1::pwindow = parentwindow.data();
        GeneralApprovalModal* summary = GeneralApprovalModal::instance();
        summary->StaticText1()->setText(QStringLiteral("There were %1 errors during import.").arg(errcount));
        summary->PushButton1()->setText(QStringLiteral("View Errors"));
        Module1::placedialog(summary, this);
        summary->exec();
        if (Module1::modalresponse && parentwindow) {
            Module1::modalresponse = false;
            // A text of the import's own: shown as it is, and OK writes it nowhere.
            hide();
            if (tableviewereditor1* viewer = tableviewereditor1::open(*parentwindow, 0)) viewer->puttext(errlog);
        }
    } else if (ok) {
        MsgBox(QStringLiteral("Successfully added %1 records.").arg(sucks), this);
    }
}

// ---- The import command --------------------------------------------------------------------------------

void importcsv(TableBrowser& window) {
    if (!window.mysqldb) return;
    Module1::pwindow = &window;
    ContentPage* content = ContentPage::of(window);
    SinglePopupModal* chooser = SinglePopupModal::instance(content ? content->PopupMenu1() : nullptr);
    chooser->StaticText1()->setText(QStringLiteral("Select the table to receive the import"));
    chooser->exec();
    if (!Module1::modalresponse) return;
    Module1::modalresponse = false;
    // Taken before the file dialog opens, since dialoguetext is shared in the same way as
    // modalresponse.
    const QString table = Module1::dialoguetext;
    const QString file = ImportExportModule::in(window).files.open(&window, QStringLiteral("text/import"));
    if (file.isEmpty()) return;
    // An open wizard is used again and pointed at the new table and file; the loads below then
    // replace its lists.
    ImportWizard* wizard = ImportWizard::instance();
    wizard->show();
    wizard->raise();
    // Window, file and table have to be set before setseparator, because a change of the popup
    // there already loads the file's fields and queries the table's columns.
    wizard->parentwindow = &window;
    wizard->importfile = file;
    wizard->EditField1->setText(QFileInfo(file).fileName());
    wizard->importtable = table;
    wizard->setWindowTitle("Import " + table);
    wizard->setseparator();
    // Needed even after setseparator, which loads nothing when the popup already stood at the
    // right item.
    wizard->loaddatafilefields();
}

void attachImportWizard(TableBrowser& window) {
    TableBrowser* w = &window;
    window.menuHandlers().add(QStringLiteral("ImportCSV"), [w] { importcsv(*w); });
}

} // namespace varo
