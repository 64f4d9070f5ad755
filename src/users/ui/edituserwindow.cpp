/*
 * Runs the modal window that gives privileges to an account. The window first marks in ListBox9
 * what the connected account may pass on, from the grant tables or else from SHOW GRANTS, and the
 * text field mirrors the ticked rows. A radio button then chooses the scope, and the picker walks
 * from databases to tables to columns, keeping its place in selecteddb, selectedtable and the
 * caption StaticText5. The Grant button gathers all this into a GrantRequest, hands it to
 * grants::grantAccount and shows the outcome. A row's tag and its tick are separate: only a ticked
 * row without the inactive tag is granted.
 */
#include "users/ui/edituserwindow.h"

#include "app/ui/module1.h"
#include "app/ui/resources.h"
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/pagelayout.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/mysqlserver.h"
#include "platform/ui/interfacelook.h"
#include "platform/ui/messagebox.h"
#include "users/accountgrants.h"
#include "users/accounts.h"
#include "users/grantaccount.h"
#include "users/grantstatements.h"
#include "users/privileges.h"
#include "users/showgrants.h"
#include "users/ui/userspage.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace varo {

using namespace pagelayout;

namespace {

// Does not own the window. QPointer turns null by itself when the window is destroyed, and done
// clears it earlier, as soon as the window is closed.
QPointer<AddeditUser> openWindow;

// Written as the tag of a row's cell 0. countedlabels leaves out a row with this tag even when its
// tick is "1", so tagging a row takes it out of the grant and keeps its tick for later.
const QString kInactive = QStringLiteral("inactive");
const QString kNoPrivileges = QStringLiteral("You do not have the necessary privileges to GRANT global privileges.");
// The row of the grant option in this window's list.
constexpr int kGrantRow = 11;

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Places a new W at rect, given in the window's coordinates, inside parent, whose own place in
// the window is origin; size 0 keeps the system font.
template <typename W>
W* make(QWidget* parent, QPoint origin, const char* name, QRect rect, int pixelSize, bool bold = false) {
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    // The rectangles below are all in window coordinates, while Qt places a child relative to its
    // parent. ListBox1 at (32, 374) in a group at (20, 332) is therefore placed at (12, 42). A
    // wrong origin shifts the control.
    w->setGeometry(rect.translated(-origin));
    if (pixelSize > 0) w->setFont(pixelFont(QApplication::font(), pixelSize, bold));
    return w;
}

QLabel* label(QWidget* parent, QPoint origin, const char* name, QRect rect, int pixelSize, const QString& text,
              bool bold = false) {
    auto* l = make<QLabel>(parent, origin, name, rect, pixelSize, bold);
    // The path label later shows database and table names, and plain text keeps a name with markup
    // characters from being read as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

grants::Quote quoterOf(MySQLCommunityServer& db) {
    // The function holds a reference to the connection, so it must not outlive db. The callers
    // here use it up inside the expression that builds one statement.
    return [&db](QByteArrayView v) { return db.quoteString(v); };
}

} // namespace

// ---- The single instance ------------------------------------------------------------------------

AddeditUser* AddeditUser::existing() { return openWindow.data(); }

// Gives the window that is open or builds one. The pointer is set before Event_Open runs, so a
// call to instance from within the opening finds this window and does not build a second.
AddeditUser* AddeditUser::instance() {
    if (openWindow) return openWindow;
    auto* window = new AddeditUser();
    openWindow = window;
    window->Event_Open();
    return window;
}

void AddeditUser::showFor(TableBrowser& window) {
    // Both globals must be set before instance: the constructor takes its parent widget from
    // pwindow, and Event_Open copies pwindow and dialoguetext. If the window already exists
    // neither of them runs again, which is why parentwindow is also set directly below.
    Module1::pwindow = &window;
    Module1::dialoguetext = QStringLiteral("Add");
    AddeditUser* w = instance();
    w->parentwindow = &window;
    // The list looks inactive while the window that holds it is, not while its main window waits
    // behind this modal one (which is all the time the list can be used).
    w->ListBox9->windowinactive = [w] { return w->iaminactive; };
    Module1::placedialog(w, &window);
    // Returns when the window is closed. The window deletes itself on close, so w must not be used
    // after this call.
    w->exec();
}

AddeditUser::AddeditUser()
    : QDialog(qobject_cast<QWidget*>(Module1::pwindow.data()),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                  Qt::WindowMinMaxButtonsHint) {
    // The window is built anew for each opening, so ticks, names and the password field do not
    // carry over from one use to the next.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("AddeditUser"));
    setWindowTitle(QStringLiteral("Add/Edit MySQL User"));
    setModal(true);
    resize(kWidth, kHeight);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    CreateControls();
}

// Builds the controls, fills the privilege list and connects the handlers. It does not touch the
// server; the marking waits for Event_Open, when parentwindow is known.
void AddeditUser::CreateControls() {
    QWidget* c = this;
    const QPoint top(0, 0);

    // The picker, with the controls it holds; the group's own origin is where they are measured
    // from, so hiding it hides them all.
    const QPoint g3(20, 332);
    GroupBox3 = make<QGroupBox>(c, top, "GroupBox3", {20, 332, 358, 267}, 12);
    GroupBox3->hide();
    ListBox1 = make<Listbox>(GroupBox3, g3, "ListBox1", {32, 374, 140, 216}, 0);
    StaticText5 = label(GroupBox3, g3, "StaticText5", {32, 359, 140, 12}, 10, QStringLiteral("Databases"), true);
    StaticText6 = label(GroupBox3, g3, "StaticText6", {91, 340, 215, 12}, 10, QStringLiteral("..."), true);
    ListBox2 = make<Listbox>(GroupBox3, g3, "ListBox2", {225, 374, 140, 216}, 0);
    Canvas5 = make<Canvas>(GroupBox3, g3, "Canvas5", {66, 337, 14, 17}, 0);
    Canvas5->setToolTip(QStringLiteral("Back up"));
    Canvas5->hide();
    StaticText8 = label(GroupBox3, g3, "StaticText8", {225, 359, 123, 12}, 10, QStringLiteral("Selected Database"), true);
    const QPoint p1(179, 374);
    // Placard1 is the parent of the buttons between the two lists, so they are measured from p1:
    // Canvas2 at (188, 560) lands at (9, 186) inside it. They disappear together with GroupBox3.
    Placard1 = make<Rectangle>(GroupBox3, g3, "Placard1", {179, 374, 39, 216}, 0);
    fill(Placard1, 0xE8E8E8, 1, 0xA0A0A0);
    Canvas2 = make<Canvas>(Placard1, p1, "Canvas2", {188, 560, 20, 21}, 0);
    Canvas2->setToolTip(QStringLiteral("Clear the list"));
    Canvas3 = make<Canvas>(Placard1, p1, "Canvas3", {188, 460, 21, 26}, 0);
    Canvas3->setToolTip(QStringLiteral("Remove Selected"));
    Canvas4 = make<Canvas>(Placard1, p1, "Canvas4", {188, 430, 21, 26}, 0);
    Canvas4->setToolTip(QStringLiteral("Move Selected"));
    Canvas4->setBackdrop(rightarrowgrey());
    Canvas1 = make<Canvas>(Placard1, p1, "Canvas1", {187, 383, 26, 23}, 0);
    Canvas1->setToolTip(QStringLiteral("Move all"));
    Canvas1->hide();
    // Both lists take one selected row at a time, which is what chooseitem and Canvas3_MouseUp
    // rely on when they ask for a single ListIndex.
    for (Listbox* list : {ListBox1, ListBox2}) {
        list->setColumnCount(1);
        list->setHasHeading(false);
        list->setShowGrid(false);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        listSettings(list, 18, 10, Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOff, QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }

    // The account.
    const QPoint g2(20, 37);
    GroupBox2 = make<QGroupBox>(c, top, "GroupBox2", {20, 37, 358, 77}, 12);
    StaticText1 = label(GroupBox2, g2, "StaticText1", {32, 52, 88, 20}, 12, QStringLiteral("Username"));
    EditField1 = make<QLineEdit>(GroupBox2, g2, "EditField1", {132, 51, 135, 21}, 12);
    // A key that would go past the limit makes Qt emit inputRejected, which is connected below to
    // a beep.
    EditField1->setMaxLength(16);
    EditField1->setAttribute(Qt::WA_MacShowFocusRect, false);
    StaticText2 = label(GroupBox2, g2, "StaticText2", {32, 80, 88, 20}, 12, QStringLiteral("Password"));
    EditField2 = make<QLineEdit>(GroupBox2, g2, "EditField2", {132, 79, 135, 21}, 12);
    EditField2->setMaxLength(16);
    EditField2->setEchoMode(QLineEdit::Password);
    EditField2->setAttribute(Qt::WA_MacShowFocusRect, false);
    StaticText3 = label(GroupBox2, g2, "StaticText3", {272, 52, 100, 20}, 10, QStringLiteral("up to 16 characters"));
    StaticText4 = label(GroupBox2, g2, "StaticText4", {272, 80, 100, 20}, 10, QStringLiteral("up to 16 characters"));

    // The privilege text and the scope.
    const QPoint g1(20, 121);
    GroupBox1 = make<QGroupBox>(c, top, "GroupBox1", {20, 121, 358, 199}, 12);
    GroupBox1->setTitle(QStringLiteral("Grant Listed Privileges"));
    // The four buttons share one parent, so Qt keeps exactly one of them checked. chooseitem and
    // PushButton1_Action depend on that and treat the first button as the case where none of the
    // others is checked.
    RadioButton1 = make<QRadioButton>(GroupBox1, g1, "RadioButton1", {32, 205, 222, 20}, 10, true);
    RadioButton1->setText(QStringLiteral("To all tables on all databases"));
    RadioButton1->setChecked(true);
    RadioButton2 = make<QRadioButton>(GroupBox1, g1, "RadioButton2", {32, 228, 241, 20}, 10, true);
    RadioButton2->setText(QStringLiteral("To all tables on selected database"));
    RadioButton3 = make<QRadioButton>(GroupBox1, g1, "RadioButton3", {32, 251, 235, 20}, 10, true);
    RadioButton3->setText(QStringLiteral("To selected tables on selected database"));
    RadioButton4 = make<QRadioButton>(GroupBox1, g1, "RadioButton4", {32, 273, 337, 24}, 10, true);
    RadioButton4->setText(QStringLiteral("To selected columns on selected table on selected database"));
    EditField3 = make<QPlainTextEdit>(GroupBox1, g1, "EditField3", {32, 144, 333, 56}, 10, true);
    // This text is output only. writegrantlist rebuilds it from the rows of ListBox9, and granting
    // reads those rows, not this field.
    EditField3->setReadOnly(true);
    EditField3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditField3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        QPalette pal = EditField3->palette();
        pal.setColor(QPalette::Text, QColor(0x58, 0x58, 0x70));
        pal.setColor(QPalette::Base, QColor(0xE6, 0xE6, 0xFF));
        EditField3->setPalette(pal);
    }

    PushButton1 = make<QPushButton>(c, top, "PushButton1", {467, 572, 106, 20}, 12);
    PushButton1->setText(QStringLiteral("Grant"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a text field
    // would press one. With this off for both buttons, Enter neither grants nor cancels.
    PushButton1->setAutoDefault(false);

    // The privilege list.
    ListBox9 = make<popuplistbox>(c, top, "ListBox9", {390, 136, 170, 413}, 0);
    ListBox9->setColumnCount(2);
    ListBox9->setHasHeading(false);
    ListBox9->setColumnWidths(QStringLiteral("24,*"));
    ListBox9->setShowGrid(false);
    listSettings(ListBox9, 17, 10, Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOff, QAbstractItemView::SingleSelection);
    ListBox9->popupcols.clear();
    ListBox9->valuelists.clear();
    ListBox9->checkboxcols = QStringLiteral("0");
    ListBox9->usemixedcheckbox = false;
    ListBox9->usegreenbar = false;
    ListBox9->greenbarcolor = QColor(0xE6, 0xE6, 0xFF);
    // The same rows as isPrivilegeSectionRow names, written out here as text; the two have to
    // agree.
    ListBox9->nogreenbarcolorrows = QStringLiteral("0,7,12");
    ListBox9->myparentwindow = this;
    // Each row gets five cells though the list has two columns. markfromusertable reads cell 2,
    // the name of the grant-table column, to find the row for a field. The GrantWindow order puts
    // Grant at 11, as kGrantRow expects.
    for (const PrivilegeRow& row : privilegeRows(PrivilegeListOrder::GrantWindow))
        ListBox9->AddRow(privilegeCells(row, row.isSection() ? QString() : QStringLiteral("1")));
    // Connected before the Event_Open call below, since a signal sent earlier would find no
    // handler and the titles would stay untagged.
    connect(ListBox9, &popuplistbox::Open, this, [this] { ListBox9_Open(); });
    connect(ListBox9, &popuplistbox::checkboxchanged, this,
            [this](int row, int column, const QString& value) { ListBox9_checkboxchanged(row, column, value); });
    // The list opens as it is built, before the window's Open reads and marks it.
    ListBox9->Event_Open();

    PushButton2 = make<QPushButton>(c, top, "PushButton2", {386, 572, 69, 20}, 12);
    PushButton2->setText(QStringLiteral("Cancel"));
    PushButton2->setAutoDefault(false);

    StaticText9 = label(c, top, "StaticText9", {144, 9, 286, 20}, 12, QStringLiteral("Specify permissions for new user:"));
    StaticText9->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    {
        QFont f = StaticText9->font();
        f.setUnderline(true);
        StaticText9->setFont(f);
    }
    StaticText7 = label(c, top, "StaticText7", {390, 114, 170, 20}, 10, QStringLiteral("Privileges you can give:"));

    // Handlers.
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    // clicked is sent when the user presses a button, not when code calls setChecked, so the
    // setChecked above starts no marking. The button that loses its check sends nothing either,
    // and one choice runs one handler.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1_Action(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2_Action(); });
    connect(RadioButton3, &QRadioButton::clicked, this, [this] { RadioButton3_Action(); });
    connect(RadioButton4, &QRadioButton::clicked, this, [this] { RadioButton4_Action(); });
    ListBox1->DoubleClick = [this] { ListBox1_DoubleClick(); };
    ListBox1->CellBackgroundPaint = [this](QPainter& g, int row, int column) { return ListBox1_CellBackgroundPaint(g, row, column); };
    ListBox2->CellBackgroundPaint = [this](QPainter& g, int row, int column) { return ListBox2_CellBackgroundPaint(g, row, column); };
    // Each button acts on the release of its press, wherever the pointer then is.
    for (Canvas* button : {Canvas5, Canvas4, Canvas3, Canvas2}) button->MouseDown = [](int, int) { return true; };
    Canvas5->MouseUp = [this](int, int) { Canvas5_MouseUp(); };
    Canvas4->MouseUp = [this](int, int) { Canvas4_MouseUp(); };
    Canvas3->MouseUp = [this](int, int) { Canvas3_MouseUp(); };
    Canvas2->MouseUp = [this](int, int) { Canvas2_MouseUp(); };
    connect(EditField1, &QLineEdit::inputRejected, this, [this] { EditField1_ValidationError(); });
    connect(EditField2, &QLineEdit::inputRejected, this, [this] { EditField2_ValidationError(); });

    // Group boxes are frames behind what they hold.
    GroupBox1->lower();
    GroupBox2->lower();
    GroupBox3->lower();
}

bool AddeditUser::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        // The list asks for iaminactive through its windowinactive function when it paints, so the
        // flag is set first and the repaint asked for afterwards.
        iaminactive = event->type() == QEvent::WindowDeactivate;
        if (ListBox9) ListBox9->update();
    }
    return QDialog::event(event);
}

void AddeditUser::keyPressEvent(QKeyEvent* event) {
    // Neither button is the cancel button: Escape presses nothing.
    if (event->key() == Qt::Key_Escape) {
        // QDialog closes itself on Escape. Accepting the event here without passing it on stops
        // that.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AddeditUser::done(int result) {
    // Closed is gone: the next reference builds a fresh window, even before this one is deleted.
    if (openWindow == this) openWindow = nullptr;
    // The typed password goes with the window.
    EditField2->clear();
    // Everything that needs the window open comes before this call. The Cancel button, the title
    // bar's close button and a finished grant all end up here, so the clean-up stands in one
    // place.
    QDialog::done(result);
    // The desktop need not give the keyboard back to the window behind a closed dialog (after a
    // message box over it, often it does not): the main window that opened it takes it.
    if (parentwindow) {
        parentwindow->raise();
        parentwindow->activateWindow();
    }
}

// ---- Opening ------------------------------------------------------------------------------------

void AddeditUser::Event_Open() {
    // Copies the globals at once, because they are shared: the question asked while granting, for
    // one, sets pwindow again.
    parentwindow = Module1::pwindowAs<TableBrowser>();
    addoredit = Module1::dialoguetext;
    // Needs parentwindow, which gives it the users page and the connections. It also records the
    // server tags that choosescope falls back on.
    setglobalpermissions();
    if (parentwindow) ListBox9->greenbarcolor = QColor::fromRgb(kGreenBarFill);
    // Set last. Until then RadioButton1_Action and the striping of the picker lists do nothing, so
    // neither acts on a window that is half set up.
    windowopen = true;
}

void AddeditUser::ListBox9_Open() {
    // Makes the three titles bold and tags them inactive, so they never count as privileges.
    for (int row : {0, 7, 12}) {
        ListBox9->setCellBold(row, 1, true);
        ListBox9->setCellTag(row, 0, kInactive);
    }
}

// Which row changed does not matter, as the text is written again from the whole list.
void AddeditUser::ListBox9_checkboxchanged(int, int, const QString&) { writegrantlist(); }

void AddeditUser::PushButton2_Action() { done(QDialog::Rejected); }

// ---- The privilege text and the marking ---------------------------------------------------------

void AddeditUser::writegrantlist() {
    // Must be called after each change to ticks or tags, since nothing else keeps the field in
    // step with the list.
    EditField3->setPlainText(countedlabels().join(QStringLiteral(", ")));
}

// The one place that decides what is granted; both the text field and the Grant button use it. The
// labels come in row order, so ticking References, Select and Grant gives Select, References,
// Grant.
QStringList AddeditUser::countedlabels() const {
    QStringList labels;
    for (int row = 0; row < ListBox9->ListCount(); ++row)
        if (!sameText(ListBox9->CellTag(row, 0), kInactive) && ListBox9->Cell(row, 0) == QLatin1String("1"))
            labels << ListBox9->Cell(row, 1);
    return labels;
}

void AddeditUser::setglobalpermissions() {
    // Starts over for the server scope: empties both lists, forgets the chosen names and hides the
    // picker. It runs at opening and again when the first radio button is clicked, so ticks
    // changed by hand are lost then.
    ListBox1->DeleteAllRows();
    ListBox2->DeleteAllRows();
    selecteddb.clear();
    selectedtable.clear();
    StaticText6->clear();
    GroupBox3->hide();
    for (int row = 0; row < ListBox9->ListCount(); ++row) {
        // Rows are cleared before they are marked, because the marking below writes only the rows
        // it finds and would otherwise leave ticks of an earlier scope.
        ListBox9->setCellTag(row, 0, isPrivilegeSectionRow(row) ? kInactive : QString());
        ListBox9->setCell(row, 0, QStringLiteral("0"));
        ListBox9->InvalidateCell(row, 0);
    }
    const UsersPage* page = parentwindow ? UsersPage::of(*parentwindow) : nullptr;
    // The grant tables where the account may read them, else what the server says of the account.
    if (!(page && page->canaccessusertable() && markfromusertable(ListBox9->ListCount() - 1)))
        markfromgrants(QString());
    writegrantlist();
    // The notice goes into the field alone. countedlabels is still empty, so the sentence can
    // never be taken for a privilege.
    if (EditField3->toPlainText().isEmpty()) EditField3->setPlainText(kNoPrivileges);
    // Kept for choosescope, which puts these tags back when a narrower scope is chosen.
    // setpermissionsondb changes the tags without saving them, so this stays the server-scope
    // state.
    servertags_.clear();
    for (int row = 0; row < ListBox9->ListCount(); ++row) servertags_ << ListBox9->CellTag(row, 0);
}

// Marks the list for one database. It works like setglobalpermissions but ends at row 11: the
// title at 12 and all rows after it are inactive. The picker's choices and servertags_ are left
// alone, as the user is still in the middle of choosing.
void AddeditUser::setpermissionsondb(const QString& database) {
    for (int row = 0; row < ListBox9->ListCount(); ++row) {
        ListBox9->setCellTag(row, 0, isPrivilegeSectionRow(row) || row > 11 ? kInactive : QString());
        ListBox9->setCell(row, 0, QStringLiteral("0"));
        ListBox9->InvalidateCell(row, 0);
    }
    const UsersPage* page = parentwindow ? UsersPage::of(*parentwindow) : nullptr;
    if (!(page && page->canaccessusertable() && markfromusertable(11))) markfromgrants(database);
    writegrantlist();
    if (EditField3->toPlainText().isEmpty()) EditField3->setPlainText(kNoPrivileges);
}

// Ticks rows 1 to lastRow from the Y and N fields of the account's row in the user table. It
// returns false when there is no connection to the mysql database, the query fails or no row comes
// back, and the callers then turn to markfromgrants.
bool AddeditUser::markfromusertable(int lastRow) {
    if (!parentwindow) return false;
    ServerPtr mysql = parentwindow->secondconnection(QStringLiteral("mysql"));
    if (!mysql || !mysql->isConnected()) return false;
    const Outcome o = mysql->run(QByteArrayView(grants::grantableUserRow(splitAccountText(parentwindow->mysqlcurrentuser), quoterOf(*mysql))));
    if (!o.ok || !o.records || o.records->RecordCount() == 0) return false;
    RecordSet& rs = *o.records;
    rs.MoveFirst();
    for (int f = 0; f < rs.FieldCount(); ++f) {
        const QString name = QString::fromUtf8(rs.fieldInfo(f).name);
        // fieldInfo counts fields from 0 and IdxField from 1, so field f has its value at f + 1.
        const bool yes = sameText(rs.IdxField(f + 1).StringValue(), QStringLiteral("Y"));
        for (int row = 1; row <= lastRow && row < ListBox9->ListCount(); ++row) {
            // Cell 2 holds the row's column name, such as Select_priv. A field that is no
            // privilege in the list, such as the host, matches no row and is passed over.
            if (!sameText(ListBox9->Cell(row, 2), name)) continue;
            ListBox9->setCell(row, 0, yes ? QStringLiteral("1") : QStringLiteral("0"));
            ListBox9->InvalidateCell(row, 0);
        }
    }
    // True even when no field was Y. The table has then given its answer, and SHOW GRANTS is not
    // asked as well.
    return true;
}

// Marks the list from the server's own SHOW GRANTS lines. An empty database asks for the server
// scope, any other name for that database. When the query fails or no line qualifies, no row is
// ticked and the caller shows its notice.
void AddeditUser::markfromgrants(const QString& database) {
    if (!parentwindow || !parentwindow->mysqldb) return;
    const Outcome o = parentwindow->mysqldb->run(QByteArrayView("SHOW GRANTS"));
    if (!o.ok || !o.records || o.records->RecordCount() == 0) return;
    const QString& account = parentwindow->mysqlcurrentuser;
    const AccountName name = splitAccountText(account);
    const QString& user = name.user;
    const QString& host = name.host;
    const QList<PrivilegeRow>& rows = privilegeRows(PrivilegeListOrder::GrantWindow);
    const bool serverForm = database.isEmpty();
    // Rows past 11 hold server-wide privileges, which no grant on one database can give.
    const int lastRow = serverForm ? int(rows.size()) - 1 : 11;
    // Takes the inactive tag off as well as ticking the row. apply relies on this, as it first
    // shuts rows and then opens the ones a line names.
    auto check = [this](int row) {
        ListBox9->setCellTag(row, 0, QString());
        ListBox9->setCell(row, 0, QStringLiteral("1"));
        ListBox9->InvalidateCell(row, 0);
    };
    // Puts one grant line into the list. Ticks add up from call to call, which the database scope
    // needs, where a server-wide line and a line for the database may both apply.
    auto apply = [&](const GrantLine& line) {
        if (line.allPrivileges) {
            // ALL ticks the titles too. They stay out of the grant because their inactive tag is
            // kept: it is set again here for the server scope, and setpermissionsondb has set it
            // for a database.
            for (int row = 0; row <= lastRow; ++row) {
                ListBox9->setCell(row, 0, QStringLiteral("1"));
                if (serverForm) ListBox9->setCellTag(row, 0, isPrivilegeSectionRow(row) ? kInactive : QString());
                ListBox9->InvalidateCell(row, 0);
            }
            return;
        }
        // Shuts all rows before the named ones are opened by check, so this loop has to come
        // first. After it, only what the line grants can be ticked and counted.
        if (serverForm)
            for (int row = 1; row <= lastRow; ++row)
                if (!isPrivilegeSectionRow(row)) ListBox9->setCellTag(row, 0, kInactive);
        for (const GrantedPrivilege& p : line.privileges) {
            // A privilege held on some columns does not cover the whole object, so it gives no
            // tick here.
            if (!p.columns.isEmpty()) continue;
            for (int row = 1; row <= lastRow; ++row)
                if (privilegeWordMatches(rows.at(row), p.word)) check(row);
        }
        // Only lines with the grant option qualify, so the option itself may be passed on.
        check(kGrantRow);
        // For a database the shutting comes last and goes by the ticks, so that an earlier line is
        // not undone. If a server-wide line gives SELECT and the database's line gives INSERT, the
        // first call leaves Insert inactive, the second opens it again, and both remain ticked.
        if (!serverForm)
            for (int row = 1; row < ListBox9->ListCount(); ++row)
                if (ListBox9->Cell(row, 0) != QLatin1String("1")) ListBox9->setCellTag(row, 0, kInactive);
    };
    RecordSet& rs = *o.records;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        const GrantLine line = parseGrantLine(rs.IdxField(1).StringValue());
        // Only what was granted WITH GRANT OPTION can be passed on. Role and proxy lines and
        // grants on routines or packages say nothing about tables and are skipped too.
        if (line.kind != GrantLine::Kind::Privileges || !line.withGrantOption || !line.objectType.isEmpty()) continue;
        // The answer can also hold lines of other grantees, such as a role the account has. Only
        // the account's own lines count.
        if (!line.grantee.sameAs(user, host)) continue;
        if (line.isServerWide()) {
            apply(line);
            // The server scope needs one line, so the search ends here. For a database it goes on,
            // since that database's own line may add more.
            if (serverForm) return;
        } else if (!serverForm && line.isDatabaseWide() && databaseOfGrantPattern(line.database) == database) {
            apply(line);
            return;
        }
    }
}

// ---- Choosing the scope -------------------------------------------------------------------------

void AddeditUser::RadioButton1_Action() {
    // Going back to the server scope reads the privileges again, not just the tags, because
    // choosing a database may have changed the ticks.
    if (windowopen) setglobalpermissions();
}

// The number is the first row the scope rules out. With 0 every row is shut until a database is
// picked and setpermissionsondb marks the list. With 12, table scope keeps rows 0 to 11. With 4,
// column scope keeps Select, Insert and Update at rows 1 to 3.
void AddeditUser::RadioButton2_Action() { choosescope(0, !sameText(addoredit, QStringLiteral("Add"))); }
void AddeditUser::RadioButton3_Action() { choosescope(12, false); }
void AddeditUser::RadioButton4_Action() { choosescope(4, false); }

// Switches the picker and the list to a narrower scope. It empties the chosen names and goes back
// to the database step, so nothing picked for one scope is carried into another. Only tags change
// here; the ticks stay, and writegrantlist then shows those that still count.
void AddeditUser::choosescope(int firstInactive, bool forUser) {
    ListBox2->DeleteAllRows();
    if (forUser) showdblistboxforuser();
    else showdblistbox();
    selecteddb.clear();
    selectedtable.clear();
    StaticText6->clear();
    GroupBox3->show();
    for (int row = 0; row < ListBox9->ListCount(); ++row) {
        // The rows above those the scope rules out get the tags of the last server-scope marking,
        // not whatever an earlier scope left, so a scope chosen after another still offers them.
        if (row < firstInactive) ListBox9->setCellTag(row, 0, servertags_.value(row, isPrivilegeSectionRow(row) ? kInactive : QString()));
        else ListBox9->setCellTag(row, 0, kInactive);
        ListBox9->InvalidateCell(row, 0);
    }
    writegrantlist();
}

// ---- The picker ---------------------------------------------------------------------------------

void AddeditUser::showdblistbox() {
    // Copies the names the users page already lists, without a query. Without a page the list
    // stays empty.
    ListBox1->DeleteAllRows();
    const UsersPage* page = parentwindow ? UsersPage::of(*parentwindow) : nullptr;
    if (page)
        for (int row = 0; row < page->ListBox7()->ListCount(); ++row) ListBox1->AddRow({page->ListBox7()->Cell(row, 0)});
    // This caption is also the picker's state: chooseitem and Canvas5_MouseUp compare it with
    // "Databases", "Tables" and "Columns" to know which step they are in. Changing the wording in
    // one place breaks the picker.
    StaticText5->setText(QStringLiteral("Databases"));
    StaticText8->setText(QStringLiteral("Selected Database"));
}

// Fills the list with the databases on which the connected account holds grants, not with all
// those the page shows. Where the grant tables can be read they give the names, otherwise the SHOW
// GRANTS lines do.
void AddeditUser::showdblistboxforuser() {
    ListBox1->DeleteAllRows();
    const UsersPage* page = parentwindow ? UsersPage::of(*parentwindow) : nullptr;
    if (parentwindow && page && page->canaccessusertable()) {
        ServerPtr mysql = parentwindow->secondconnection(QStringLiteral("mysql"));
        if (mysql && mysql->isConnected()) {
            const Outcome o = mysql->run(QByteArrayView(grants::grantableDbRows(splitAccountText(parentwindow->mysqlcurrentuser), quoterOf(*mysql))));
            if (o.ok && o.records)
                for (o.records->MoveFirst(); !o.records->isEOF(); o.records->MoveNext())
                    ListBox1->AddRow({databaseOfGrantPattern(o.records->Field("Db").StringValue())});
        }
    } else if (parentwindow && parentwindow->mysqldb && parentwindow->versionasreal >= 4.024) {
        const Outcome o = parentwindow->mysqldb->run(QByteArrayView("SHOW GRANTS FOR CURRENT_USER"));
        if (o.ok && o.records)
            for (o.records->MoveFirst(); !o.records->isEOF(); o.records->MoveNext()) {
                const GrantLine line = parseGrantLine(o.records->IdxField(1).StringValue());
                // A line with USAGE alone grants nothing, so its object is no database to offer.
                if (line.kind != GrantLine::Kind::Privileges || (line.privileges.size() == 1 && line.grantsWord(QStringLiteral("USAGE"))))
                    continue;
                // A server-wide grant names no database, so the server is asked for the names of
                // all it shows.
                if (line.isServerWide()) {
                    const Outcome dbs = parentwindow->mysqldb->run(QByteArrayView("SHOW DATABASES"));
                    if (dbs.ok && dbs.records)
                        for (dbs.records->MoveFirst(); !dbs.records->isEOF(); dbs.records->MoveNext())
                            ListBox1->AddRow({dbs.records->IdxField(1).StringValue()});
                } else if (!line.database.isEmpty()) {
                    // In a database-wide grant the name is a pattern, where a backslash can stand
                    // before _ or %, and it has to be turned back into a plain name. In a grant on
                    // one table the name is literal and is used as it is.
                    ListBox1->AddRow({line.isDatabaseWide() ? databaseOfGrantPattern(line.database) : line.database});
                }
            }
    }
    StaticText5->setText(QStringLiteral("Databases"));
    StaticText8->setText(QStringLiteral("Selected Database"));
}

void AddeditUser::showtablelistbox() {
    // Reads selecteddb for its query, so a caller sets that first. It serves both the step down
    // from the databases and the step back from the columns, and shows the back button that the
    // database step hides.
    StaticText5->setText(QStringLiteral("Tables"));
    StaticText8->setText(QStringLiteral("Selected Tables"));
    Canvas5->show();
    if (!parentwindow || !parentwindow->mysqldb) return;
    // The old rows are removed only once the new ones have arrived.
    const Outcome o = parentwindow->mysqldb->run(QByteArrayView(grants::showTables(selecteddb)));
    if (!o.ok || !o.records) return;
    ListBox1->DeleteAllRows();
    for (o.records->MoveFirst(); !o.records->isEOF(); o.records->MoveNext()) ListBox1->AddRow({o.records->IdxField(1).StringValue()});
}

void AddeditUser::showcolumnlistbox() {
    // The last step of the picker. It needs both selecteddb and selectedtable, and the back button
    // is already showing from the table step.
    StaticText5->setText(QStringLiteral("Columns"));
    StaticText8->setText(QStringLiteral("Selected Columns"));
    if (!parentwindow || !parentwindow->mysqldb) return;
    const Outcome o = parentwindow->mysqldb->run(QByteArrayView(grants::showColumns(selecteddb, selectedtable)));
    if (!o.ok || !o.records) return;
    ListBox1->DeleteAllRows();
    for (o.records->MoveFirst(); !o.records->isEOF(); o.records->MoveNext()) ListBox1->AddRow({o.records->IdxField(1).StringValue()});
}

// A double click and the arrow do the same work. Only the arrow can be pressed with no row
// selected, and fromArrow lets it say so.
void AddeditUser::ListBox1_DoubleClick() { chooseitem(false); }
void AddeditUser::Canvas4_MouseUp() { chooseitem(true); }

// Acts on the selected row by scope and step. Database scope takes one name and is done. Table
// scope goes from a database to its tables and collects those. Column scope goes one step further:
// picking shop, then orders, shows "shop -> orders -> ..." and lists the columns to collect.
void AddeditUser::chooseitem(bool fromArrow) {
    const QString step = StaticText5->text();
    const bool tableScope = RadioButton3->isChecked();
    const bool columnScope = RadioButton4->isChecked();
    const int selected = ListBox1->ListIndex();
    if (selected < 0) {
        if (fromArrow && tableScope && sameText(step, QStringLiteral("Tables"))) MsgBox(QStringLiteral("No table is selected..."), this);
        else if (fromArrow && columnScope && sameText(step, QStringLiteral("Columns"))) MsgBox(QStringLiteral("No column is selected..."), this);
        return;
    }
    const QString n = ListBox1->Cell(selected, 0);
    if (RadioButton2->isChecked()) {
        // This scope takes a single database. Another one is accepted only after the list has been
        // emptied.
        if (ListBox2->ListCount() > 0) {
            Beep();
            return;
        }
        ListBox2->AddRow({n});
        selecteddb = n;
        setpermissionsondb(n);
        return;
    }
    // The server scope has nothing to pick.
    if (!tableScope && !columnScope) return;
    if (sameText(step, QStringLiteral("Databases"))) {
        selecteddb = n;
        StaticText6->setText(n + QStringLiteral(" -> ..."));
        // Table scope marks the privileges again for this database. Column scope does not, as that
        // would open rows up to 11 again, where choosescope had left only the first ones.
        if (tableScope) setpermissionsondb(n);
        showtablelistbox();
    } else if (sameText(step, QStringLiteral("Tables"))) {
        if (tableScope) {
            addchosen(n);
        } else {
            selectedtable = n;
            StaticText6->setText(selecteddb + QStringLiteral(" -> ") + n + QStringLiteral(" -> ..."));
            showcolumnlistbox();
        }
    } else if (sameText(step, QStringLiteral("Columns")) && columnScope) {
        addchosen(n);
    }
}

// Collects a table or column once. Names that differ only in case count as the same, so Orders
// after orders beeps and is not added.
void AddeditUser::addchosen(const QString& name) {
    for (int row = 0; row < ListBox2->ListCount(); ++row) {
        if (sameText(ListBox2->Cell(row, 0), name)) {
            Beep();
            return;
        }
    }
    ListBox2->AddRow({name});
}

// Goes one step up, by the caption. From the tables it returns to the databases and forgets the
// database; from the columns it returns to the tables and must keep selecteddb, because
// showtablelistbox queries with it. At the database step it does nothing.
void AddeditUser::Canvas5_MouseUp() {
    const QString step = StaticText5->text();
    if (sameText(step, QStringLiteral("Tables"))) {
        showdblistbox();
        StaticText6->clear();
        selecteddb.clear();
        selectedtable.clear();
        Canvas5->hide();
    } else if (sameText(step, QStringLiteral("Columns"))) {
        showtablelistbox();
        StaticText6->setText(selecteddb + QStringLiteral(" -> ..."));
        selectedtable.clear();
    }
}

void AddeditUser::Canvas3_MouseUp() {
    const int row = ListBox2->ListIndex();
    // ListIndex is negative when no row is selected, and the button then does nothing.
    if (row >= 0) ListBox2->RemoveRow(row);
}

void AddeditUser::Canvas2_MouseUp() { ListBox2->DeleteAllRows(); }

// Fills even rows, counted from 0, with the stripe colour. The rectangle starts at (0, 0) and
// takes only its size from the cell, so the painter must already be placed at the cell's corner.
// The result is false whether or not a stripe was painted.
bool AddeditUser::paintstriped(const Listbox* list, QPainter& g, int row, int column) const {
    if (!windowopen || !parentwindow || row % 2 != 0) return false;
    const QRect cell = list->visualRect(list->model()->index(row, column));
    g.fillRect(0, 0, cell.width(), cell.height(), QColor::fromRgb(kGreenBarFill));
    return false;
}

bool AddeditUser::ListBox1_CellBackgroundPaint(QPainter& g, int row, int column) { return paintstriped(ListBox1, g, row, column); }
bool AddeditUser::ListBox2_CellBackgroundPaint(QPainter& g, int row, int column) { return paintstriped(ListBox2, g, row, column); }

void AddeditUser::EditField1_ValidationError() { Beep(); }
void AddeditUser::EditField2_ValidationError() { Beep(); }

// ---- Granting -----------------------------------------------------------------------------------

void AddeditUser::PushButton1_Action() {
    // Collects what the window holds, runs the grant and reports on it. The window closes only
    // after a complete success; otherwise it stays open with its entries, so the user can change
    // them and press the button again.
    if (!parentwindow || !parentwindow->mysqldb) return;
    TableBrowser& w = *parentwindow;

    grants::GrantRequest request;
    // The privileges: each ticked label as the server names it; the Grant row is the grant option.
    for (const QString& label : countedlabels()) {
        const QString word = privilegeServerWord(label);
        // The grant option is no word in the privilege list of the request but a flag of its own.
        // Ticking Select and Grant gives the words SELECT and grantOption true.
        if (word == QLatin1String("GRANT OPTION")) request.privileges.grantOption = true;
        else if (!word.isEmpty()) request.privileges.words << word;
    }
    // With the first radio button checked no branch runs, and the request keeps the scope it was
    // created with.
    if (RadioButton2->isChecked()) request.scope = grants::Scope::Database;
    else if (RadioButton3->isChecked()) request.scope = grants::Scope::Table;
    else if (RadioButton4->isChecked()) request.scope = grants::Scope::Column;
    // These names come from the picker's state, while chosen takes the rows of ListBox2: the
    // tables in table scope, the columns in column scope.
    request.database = selecteddb;
    request.table = selectedtable;
    for (int row = 0; row < ListBox2->ListCount(); ++row) request.chosen << ListBox2->Cell(row, 0);
    request.user = EditField1->text();
    request.password = EditField2->text();
    request.self = splitAccountText(w.mysqlcurrentuser);

    // Lets grantAccount put a question to the user without knowing about windows. It blocks until
    // the question is answered and gives true for consent. It refers to this window and to w, so
    // it may be called only while this handler runs.
    const grants::Ask ask = [this, &w](const QString& text) {
        Module1::pwindow = &w;
        GeneralApprovalModal* question = GeneralApprovalModal::instance();
        question->StaticText1()->setText(text);
        question->growformessage();
        Module1::placedialog(question, this);
        question->exec();
        const bool go = Module1::modalresponse;
        // The answer is shared by all such questions. It is read first and then reset, so that a
        // yes given here is not found by the next one.
        Module1::modalresponse = false;
        return go;
    };
    grants::GrantOutcome outcome = grants::grantAccount(*w.mysqldb, request, ask);
    // Overwrites the request's password as soon as the grant has run. EditField2 still holds the
    // text that takeOwnNewPassword needs below.
    request.password.fill(u'\0');
    // Shown before any of the tests below, so the user learns what went wrong even when the window
    // stays open.
    for (const QString& message : outcome.messages) MsgBox(message, this);
    UsersPage* page = UsersPage::of(w);
    // Before anything connects again: the window's later connections log in with the new password.
    if (outcome.ownPasswordChanged && page) page->takeOwnNewPassword(EditField2->text());
    if (!outcome.flushed) return;
    // The users list is read again even if granted is false, since the earlier test has shown that
    // flushed is set.
    if (page) page->rereadUsers(false);
    if (!outcome.granted) return;
    MsgBox(grants::kGrantedMessage, this);
    // Comes last because done clears EditField2, which is read above, and gives the focus back to
    // the main window once the message has been closed.
    done(QDialog::Accepted);
}

} // namespace varo
