/*
 * Lets the user pick tables and switches for a dump and turns the choice into an options record.
 * instance() builds the one sheet for the window in Module1::pwindow, and Event_Open fills the
 * list from dumptablesof and fits the height to it. The tick of a row lives in the list itself, as
 * the text "1" or "0" of column 0, which tickall writes and Okay reads back. Okay and Cancel both
 * leave their answer in Module1::modalresponse before the sheet closes.
 */
#include "importexport/ui/dumpoptionssheet.h"

#include "app/ui/module1.h"
#include "app/ui/resources.h"
#include "controls/ui/popuplistbox.h"
#include "importexport/ui/dumpcommands.h"
#include "importexport/ui/runnersheet.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/interfacelook.h"

#include <QCheckBox>
#include <QPushButton>

namespace varo {

namespace {

// Clears itself when the sheet is destroyed, so the next instance() builds a new one instead of
// handing out a dangling pointer.
QPointer<ExportVaroDump> openSheet;

QFont pixels(int size) {
    QFont f;
    f.setPixelSize(size);
    return f;
}

QCheckBox* checkbox(QWidget* parent, const char* name, QRect at, const QString& text, bool ticked) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(at);
    c->setFont(pixels(11));
    c->setChecked(ticked);
    return c;
}

} // namespace

// A sheet, without the window manager's frame: its buttons close it.
ExportVaroDump::ExportVaroDump() : QDialog(Module1::pwindow.data(), Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("ExportVaroDump"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Export Varo Dump"));
    setModal(true);
    resize(kWidth, kHeight);
    // Minimum and maximum width are equal, so only the height can change; resizeEvent relies on
    // this and moves things vertically only.
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(kWidth, 32000);
    drawAsSheet(*this, true);

    ListBox1 = new popuplistbox(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(20, 20, 209, 144);
    ListBox1->setColumnCount(2);
    ListBox1->setHasHeading(false);
    ListBox1->setColumnWidths(QStringLiteral("30,*"));
    ListBox1->setShowGrid(false);
    ListBox1->setDefaultRowHeight(18);
    ListBox1->setTextSize(10);
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->checkboxcols = QStringLiteral("0");
    ListBox1->usegreenbar = true;
    ListBox1->myparentwindow = this;

    CheckBox1 = checkbox(this, "CheckBox1", {240, 17, 164, 20}, QStringLiteral("Add Drop Table Command"), true);
    CheckBox2 = checkbox(this, "CheckBox2", {240, 45, 181, 20}, QStringLiteral("Add Create Table Command"), true);
    CheckBox3 = checkbox(this, "CheckBox3", {240, 73, 181, 20}, QStringLiteral("Include Table Content"), false);

    Canvas24 = new Canvas(this);
    Canvas24->setObjectName(QStringLiteral("Canvas24"));
    Canvas24->setGeometry(20, 176, 24, 26);
    Canvas24->setBackdrop(uncheckallnew());
    Canvas24->setToolTip(QStringLiteral("Untick all"));
    Canvas24->MouseDown = [](int, int) { return true; };
    Canvas24->MouseUp = [this](int, int) { tickall(false); };
    Canvas25 = new Canvas(this);
    Canvas25->setObjectName(QStringLiteral("Canvas25"));
    Canvas25->setGeometry(52, 176, 24, 26);
    Canvas25->setBackdrop(checkallnew());
    Canvas25->setToolTip(QStringLiteral("Tick all"));
    Canvas25->MouseDown = [](int, int) { return true; };
    Canvas25->MouseUp = [this](int, int) { tickall(true); };

    CheckBox4 = checkbox(this, "CheckBox4", {240, 101, 181, 20}, QStringLiteral("Run Externally"), false);
    // Disabled and unticked, so the user cannot turn it on; Okay still copies its state into the
    // record.
    CheckBox4->setEnabled(false);

    PushButton1 = new QPushButton(QStringLiteral("Okay"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(321, 179, 100, 20);
    PushButton1->setFont(pixels(12));
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(233, 179, 80, 20);
    PushButton2->setFont(pixels(12));
    // Without this, Cancel would become the default button while it has the focus, and Return
    // would no longer mean Okay.
    PushButton2->setAutoDefault(false);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    CheckBox5 = checkbox(this, "CheckBox5", {240, 129, 181, 20}, QStringLiteral("Show Summary"), false);

    setTabOrder(ListBox1, CheckBox1);
    setTabOrder(CheckBox1, CheckBox2);
    setTabOrder(CheckBox2, CheckBox3);
    setTabOrder(CheckBox3, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, CheckBox5);
}

// Module1::pwindow must be set before the call: the constructor takes it as parent and Event_Open
// as the source of the tables. While a sheet is open the same one comes back, with its rows and
// ticks untouched.
ExportVaroDump* ExportVaroDump::instance() {
    if (openSheet) return openSheet.data();
    auto* sheet = new ExportVaroDump;
    openSheet = sheet;
    sheet->ListBox1->Event_Open();
    sheet->Event_Open();
    return sheet;
}

ExportVaroDump* ExportVaroDump::existing() { return openSheet.data(); }

void ExportVaroDump::Event_Open() {
    parentwindow = Module1::pwindowAs();
    if (!parentwindow) return;
    ListBox1->greenbarcolor = QColor::fromRgb(kGreenBarFill);
    const QStringList tables = dumptablesof(*parentwindow);
    if (tables.isEmpty()) return;
    for (const QString& t : tables) {
        ListBox1->AddRow({QString(), t});
        ListBox1->setCell(ListBox1->ListCount() - 1, 0, QStringLiteral("1"));
    }
    // 16 pixels a row beside the frame, within the main window's height.
    const int h = ListBox1->ListCount() * 16 + 65;
    const int parentheight = parentwindow->height();
    // With a main window 600 high, 5 tables give 145, raised to 215; 20 tables give 385; 40 tables
    // give 705, cut to 600.
    resize(kWidth, h < parentheight ? std::max(h, kHeight) : parentheight);
}

// Qt holds back the resize event of a hidden widget until it is shown, so the resize in the
// constructor does not get here before the controls exist. At height 385, grown is 170: the list
// becomes 314 high and the buttons move to 349.
void ExportVaroDump::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The list keeps its top and grows with the sheet; the pictures and buttons keep their
    // distance to the bottom edge.
    const int grown = height() - kHeight;
    ListBox1->setGeometry(20, 20, 209, 144 + grown);
    Canvas24->move(20, 176 + grown);
    Canvas25->move(52, 176 + grown);
    PushButton1->move(321, 179 + grown);
    PushButton2->move(233, 179 + grown);
}

void ExportVaroDump::tickall(bool ticked) {
    for (int row = 0; row < ListBox1->ListCount(); ++row)
        ListBox1->setCell(row, 0, ticked ? QStringLiteral("1") : QStringLiteral("0"));
}

// Without a main window there is no hand-off to fill, and the sheet stays open. With no row ticked
// the record still goes out, with an empty tablenames.
void ExportVaroDump::PushButton1_Action() {
    if (!parentwindow) return;
    auto record = std::make_shared<ExportClass>();
    ImportExportModule::in(*parentwindow).handoff.currentexport = record;
    for (int row = 0; row < ListBox1->ListCount(); ++row)
        if (ListBox1->Cell(row, 0) == QLatin1String("1")) record->tablenames << ListBox1->Cell(row, 1);
    record->adddrop = CheckBox1->isChecked();
    record->addcreatetable = CheckBox2->isChecked();
    record->includecontents = CheckBox3->isChecked();
    record->runexternally = CheckBox4->isChecked();
    record->showsummary = CheckBox5->isChecked();
    Module1::modalresponse = true;
    accept();
}

void ExportVaroDump::PushButton2_Action() {
    Module1::modalresponse = false;
    // Named with its class on purpose: a plain reject() would call the override below, which calls
    // this method again without end.
    QDialog::reject();
}

// QDialog turns the Escape key into reject(), so this path also sets modalresponse to false and
// leaves no earlier answer standing.
void ExportVaroDump::reject() { PushButton2_Action(); }

} // namespace varo
