/*
 * Runs the users page of the main window: the account list, the databases and tables beside it,
 * and the privilege ticks of what is selected. showusers fills the accounts from the `user` table
 * over a second connection or, where that cannot be read, shows the window's own account from SHOW
 * GRANTS; canaccessusertable_ records which source applies, and the click handlers follow it.
 * Clicking an account leads to its global privileges or its marked databases, and clicking a
 * database leads to its tables and the privileges there. failureTold_ holds back repeated error
 * messages until a click or command resets it. The footer commands change accounts on the server
 * and then have the list read again where it may have changed.
 */
#include "users/ui/userspage.h"

#include "app/prefsmodule.h"
#include "app/ui/module1.h"
#include "app/ui/resources.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/generalapprovalmodal.h"
#include "controls/ui/inputapprovalmodal.h"
#include "controls/ui/popuplistbox.h"
#include "controls/ui/framecontrols.h"
#include "mainwindow/ui/pagelayout.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "platform/ui/interfacelook.h"
#include "platform/ui/messagebox.h"
#include "users/accountgrants.h"
#include "users/accounts.h"
#include "users/privileges.h"
#include "users/showgrants.h"
#include "users/ui/edituserwindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>

namespace varo {

using namespace pagelayout;

namespace {

const QColor kBand(0xDA, 0xDE, 0xE8);
const QColor kSelected(0x38, 0x75, 0xD7);
// Tag on column 0 of a privilege row whose tick does not count: the section headings and, while
// one database is shown, the rows from 12 on.
const QString kInactive = QStringLiteral("inactive");
// Rows 0 and 1 of ListBox6_ hold the heading, so a row number below 2, the -1 of no selection
// included, stands for no account.
constexpr int kFirstAccountRow = 2;

// The lines of a SHOW GRANTS answer, or none when it failed.
QStringList grantLines(MySQLCommunityServer& server, const QString& sql, QString* heading = nullptr) {
    // Empty both when the statement failed and when it gave no rows, so callers treat the two
    // alike. The heading is the name of the first column, set even if no row follows. fieldInfo
    // counts from 0 and IdxField from 1, so both lines here read the same column.
    QStringList lines;
    const Outcome o = server.run(sql);
    if (!o.ok || !o.records || o.records->FieldCount() == 0) return lines;
    if (heading) *heading = QString::fromUtf8(o.records->fieldInfo(0).name);
    for (o.records->MoveFirst(); !o.records->isEOF(); o.records->MoveNext()) lines << o.records->IdxField(1).StringValue();
    return lines;
}

// The one row of a grant table for user@host (and database), or none.
std::shared_ptr<RecordSet> grantTableRow(MySQLCommunityServer& server, const char* table, const QString& user,
                                         const QString& host, const QString* database = nullptr) {
    // Account names come from the server and may contain quotes, so each goes through quoteString
    // before it joins the statement.
    QByteArray sql = "SELECT * FROM " + quoteIdentifier(QByteArrayView(table)) + " WHERE `User` = " + server.quoteString(user) +
                     " AND `Host` = " + server.quoteString(host);
    // A grant on the whole database names it as a pattern, escaped or, from older grants, as is.
    if (database)
        sql += " AND `Db` IN (" + server.quoteString(databaseGrantPattern(*database)) + ", " + server.quoteString(*database) + ")";
    const Outcome o = server.run(QByteArrayView(sql));
    // Null stands for a failed query as well as for no row, and callers show no ticks in either
    // case. If both spellings of a database have a row, the first one returned is used.
    if (!o.ok || !o.records || o.records->RecordCount() == 0) return nullptr;
    o.records->MoveFirst();
    return o.records;
}

// "Y" in any letter case.
bool yes(const DatabaseField& field) { return field.StringValue().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0; }

} // namespace

// The window is the QObject parent and so owns the page and deletes it. The object name set here
// is what of() searches for; the two must stay the same.
UsersPage::UsersPage(TableBrowser& window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("UsersPage"));
    CreateControls();
}

UsersPage* UsersPage::of(const TableBrowser& window) {
    return window.findChild<UsersPage*>(QStringLiteral("UsersPage"), Qt::FindDirectChildrenOnly);
}

// Builds the controls at fixed positions, then ties signals and click callbacks to the handlers.
// The lists and labels inside the frame of GroupBox1_ are made on the page itself, not on the box,
// so disabling the box does not disable them; the painting of ListBox7_ therefore asks for the
// state of both.
void UsersPage::CreateControls() {
    QWidget* users = w_.page(3);
    const Anchors LB = Anchors(AnchorL | AnchorB);
    const Anchors LRB = Anchors(AnchorL | AnchorR | AnchorB);

    // The accounts list.
    ListBox6_ = w_.make<Listbox>(users, "ListBox6", {0, 0, 229, 578}, Anchors(AnchorL | AnchorT | AnchorB));
    ListBox6_->setColumnCount(1);
    listSettings(ListBox6_, 20, 11, Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOff, QAbstractItemView::SingleSelection);

    // The group of the databases and tables lists, the privileges and the notice.
    GroupBox1_ = w_.make<QGroupBox>(users, "GroupBox1", {247, 101, 333, 440}, Anchors(AnchorL | AnchorT | AnchorB));
    GroupBox1_->setFont(pixelFont(GroupBox1_->font(), 12));
    GroupBox1_->setTitle(QString());
    GroupBox1_->setEnabled(false);
    StaticText8_ = w_.label(users, "StaticText8", {257, 119, 100, 12}, AnchorLT, QStringLiteral("Databases"), 10);
    setTextColour(StaticText8_, 0x3F3F3F);
    ListBox7_ = w_.make<Listbox>(users, "ListBox7", {257, 134, 152, 367}, Anchors(AnchorL | AnchorT | AnchorB));
    ListBox7_->setColumnCount(1);
    listSettings(ListBox7_, 18, 11, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff, QAbstractItemView::SingleSelection);
    StaticText9_ = w_.label(users, "StaticText9", {422, 118, 100, 12}, AnchorLT, QStringLiteral("Tables"), 10);
    setTextColour(StaticText9_, 0x3F3F3F);
    ListBox8_ = w_.make<Listbox>(users, "ListBox8", {419, 134, 152, 367}, Anchors(AnchorL | AnchorT | AnchorB));
    ListBox8_->setColumnCount(1);
    listSettings(ListBox8_, 18, 11, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff, QAbstractItemView::SingleSelection);

    ListBox9_ = w_.make<popuplistbox>(users, "ListBox9", {610, 69, 152, 472}, Anchors(AnchorL | AnchorT | AnchorB));
    ListBox9_->setColumnCount(2);
    ListBox9_->setHasHeading(false);
    ListBox9_->setColumnWidths(QStringLiteral("24,*"));
    listSettings(ListBox9_, 18, 11, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff, QAbstractItemView::SingleSelection);
    ListBox9_->popupcols.clear();
    ListBox9_->valuelists.clear();
    ListBox9_->checkboxcols = QStringLiteral("0");
    ListBox9_->usemixedcheckbox = false;
    ListBox9_->useminiarrowsforpopup = false;
    ListBox9_->popuparrowcolor = QColor(0x58, 0x58, 0x70);
    ListBox9_->dontdrawinactivecbox = false;
    ListBox9_->usegreenbar = false;
    ListBox9_->greenbarcolor = QColor::fromRgb(kGreenBarFill);
    // These are the section heading rows of the list, the same three that ListBox9_Open makes bold
    // and tags. A change to the order or number of privilege rows has to be carried into both
    // places and into the test for rows above 11.
    ListBox9_->nogreenbarcolorrows = QStringLiteral("0,7,12");
    ListBox9_->gbarcolorisdark = false;
    ListBox9_->recordwasedited = false;
    ListBox9_->iamopen = false;
    // Row positions matter afterwards: headings are found by row number, and checkedRowsOnDatabase
    // returns row numbers of this list. Cell 2 of a row holds the grant table column name that the
    // ticks are matched against, though the list is set to two columns, 0 and 1.
    for (const PrivilegeRow& row : privilegeRows(PrivilegeListOrder::UsersPage)) ListBox9_->AddRow(privilegeCells(row, QString()));
    connect(ListBox9_, &popuplistbox::Open, this, &UsersPage::ListBox9_Open);
    StaticText12_ = w_.label(users, "StaticText12", {251, 551, 320, 19}, Anchors(AnchorL | AnchorB),
                             QStringLiteral("You do not have direct access to the users table"), 12);
    StaticText12_->setFont(pixelFont(StaticText12_->font(), 12, true));
    StaticText12_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColour(StaticText12_, 0x000000);
    // Stays hidden until showusers has to fall back on SHOW GRANTS.
    StaticText12_->hide();

    // The footer's commands, and the header bar with its captions.
    Canvas61_ = w_.footer(users, "Canvas61", {103, 577, 42, 24}, LB, FooterButton, footerpassword());
    Canvas62_ = w_.footer(users, "Canvas62", {145, 577, 42, 24}, LB, FooterButton, footerdeleterecord());
    Canvas63_ = w_.footer(users, "Canvas63", {187, 577, 42, 24}, LB, FooterButton, footeraddrecord());
    Canvas60_ = w_.footer(users, "Canvas60", {0, 577, 42, 24}, LB, FooterButton, footerrefresh());
    Canvas64_ = w_.footer(users, "Canvas64", {42, 577, 61, 24}, LB, FooterButton);
    Rectangle6_ = w_.make<Rectangle>(users, "Rectangle6", {229, 0, 620, 43}, Anchors(AnchorL | AnchorT | AnchorR));
    fill(Rectangle6_, 0xDADEE8, 0);
    StaticText21_ = w_.label(Rectangle6_, "StaticText21", {245, 10, 333, 26}, AnchorLT,
                             QStringLiteral("This user has the indicated privileges on all databases"), 10);
    StaticText21_->setFont(pixelFont(StaticText21_->font(), 10, true));
    StaticText21_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    StaticText21_->setWordWrap(true);
    setTextColour(StaticText21_, 0x585870);
    StaticText21_->hide();
    StaticText29_ = w_.label(Rectangle6_, "StaticText29", {621, 15, 130, 12}, AnchorLT, QStringLiteral("PRIVILEGES"), 12);
    StaticText29_->setFont(pixelFont(StaticText29_->font(), 12, true));
    setTextColour(StaticText29_, 0x3F3F3F);
    Canvas65_ = w_.footer(users, "Canvas65", {229, 577, 621, 24}, LRB, FooterBar);

    connect(Canvas60_, &FooterBarCanvas::Action, this, &UsersPage::Canvas60_Action);
    connect(Canvas61_, &FooterBarCanvas::Action, this, &UsersPage::Canvas61_Action);
    connect(Canvas62_, &FooterBarCanvas::Action, this, &UsersPage::Canvas62_Action);
    connect(Canvas63_, &FooterBarCanvas::Action, this, &UsersPage::Canvas63_Action);
    ListBox6_->CellClick = [this](int row, int column, int, int) { return ListBox6_CellClick(row, column); };
    ListBox7_->CellClick = [this](int row, int column, int, int) { return ListBox7_CellClick(row, column); };
    bindPainting();
}

// Installs the paint callbacks of the three lists. They read selection, enabled state and window
// activity at paint time, so a change of state needs a repaint but no new binding.
void UsersPage::bindPainting() {
    // The accounts: a heading band over rows 0 and 1, the selected account on the gradient.
    ListBox6_->CellBackgroundPaint = [this](QPainter& g, int row, int column) {
        // Only the size of this rectangle is used: the painter's origin is the corner of the cell,
        // so the fills start at 0,0.
        const QRect cell = ListBox6_->visualRect(ListBox6_->model()->index(row, column));
        if (row <= 1) {
            g.fillRect(0, 0, cell.width(), cell.height(), kBand);
            return true;
        }
        if (!ListBox6_->Selected(row)) {
            g.fillRect(0, 0, cell.width(), cell.height(), kBand);
            return false;
        }
        if (const QImage* pic = selectiongradient(); pic && !pic->isNull()) g.drawImage(QRect(0, 0, cell.width(), cell.height()), *pic);
        else g.fillRect(0, 0, cell.width(), cell.height(), kSelected);
        return true;
    };
    ListBox6_->CellTextPaint = [this](QPainter& g, int row, int, int, int) {
        if (row <= 1) {
            // One heading spans both rows: each draws its part of it.
            QFont bold = g.font();
            bold.setBold(true);
            bold.setPixelSize(12);
            g.setFont(bold);
            g.setPen(QColor(0x3F, 0x3F, 0x3F));
            // The text comes from row 0 for both rows, since row 1 is empty. The baselines 24 and
            // 4 differ by 20, so the two halves join up only while a row is 20 pixels high;
            // another row height needs another pair of numbers.
            g.drawText(3, row == 0 ? 24 : 4, ListBox6_->Cell(0, 0));
            return true;
        }
        if (ListBox6_->Selected(row)) g.setPen(Qt::white);
        else g.setPen(w_.iaminactive ? QColor(132, 132, 132) : QColor(Qt::black));
        return false;
    };
    // The empty space under the last account matches the rows.
    QPalette band = ListBox6_->palette();
    band.setColor(QPalette::Base, kBand);
    ListBox6_->setPalette(band);
    // The databases: striped, drawn grey while the account's privileges are not limited to them.
    ListBox7_->CellBackgroundPaint = [this](QPainter& g, int row, int column) {
        const QRect cell = ListBox7_->visualRect(ListBox7_->model()->index(row, column));
        if (ListBox7_->Selected(row)) g.fillRect(0, 0, cell.width(), cell.height(), kSelected);
        else if (row % 2 == 0) g.fillRect(0, 0, cell.width(), cell.height(), QColor::fromRgb(kGreenBarFill));
        return true;
    };
    ListBox7_->CellTextPaint = [this](QPainter& g, int row, int, int, int) {
        // Grey has two causes: the box is disabled while no account has been chosen, and the list
        // itself is disabled for an account with global privileges.
        if (ListBox7_->Selected(row)) g.setPen(Qt::white);
        else g.setPen(GroupBox1_->isEnabled() && ListBox7_->isEnabled() ? QColor(Qt::black) : QColor(182, 182, 182));
        return false;
    };
    ListBox8_->CellBackgroundPaint = [this](QPainter& g, int row, int column) {
        if (row % 2 == 0 && !ListBox8_->Selected(row)) {
            const QRect cell = ListBox8_->visualRect(ListBox8_->model()->index(row, column));
            g.fillRect(0, 0, cell.width(), cell.height(), QColor::fromRgb(kGreenBarFill));
        }
        return false;
    };
}

// User and host are read from cells 1 and 2, which addAccount fills beside the one visible column.
// Heading rows and -1 give an empty string, so the result of selectedAccount can be passed without
// a check.
QString UsersPage::accountUser(int row) const { return row >= kFirstAccountRow ? ListBox6_->Cell(row, 1) : QString(); }
QString UsersPage::accountHost(int row) const { return row >= kFirstAccountRow ? ListBox6_->Cell(row, 2) : QString(); }

// The selected row if it is an account, else -1. ListIndex alone is not enough, because a click on
// the heading selects row 0 or 1.
int UsersPage::selectedAccount() const {
    const int row = ListBox6_->ListIndex();
    return row >= kFirstAccountRow ? row : -1;
}

// Keeps user and host apart from the shown text, since a user name may itself contain an @ and the
// joined text could then not be split with certainty.
void UsersPage::addAccount(const QString& text, const QString& user, const QString& host, bool bold) {
    ListBox6_->AddRow({text, user, host});
    if (bold) ListBox6_->setCellBold(ListBox6_->ListCount() - 1, 0, true);
}

// Has three outcomes: a readable `user` table refills the list, a table that was readable earlier
// but fails now leaves the list alone, and a table not yet read successfully leads to the single
// account of SHOW GRANTS. The flag canaccessusertable_ set here decides how every later click gets
// its privileges.
void UsersPage::showusers() {
    const QString& current = w_.mysqlcurrentuser;
    const QString ownUser = splitAccountText(current).user;
    // The users table is read over a second connection to the window's own server.
    ServerPtr users = w_.secondconnection(QStringLiteral("mysql"));
    // Any privilege on one table of `mysql` opens a connection there; only a readable users
    // table makes the grant tables the page's source, else it goes by SHOW GRANTS.
    Outcome o;
    if (users->isConnected()) o = users->run(QByteArrayView("SELECT * FROM `user`"));
    if (o.ok) {
        canaccessusertable_ = true;
        if (!o.records || o.records->RecordCount() == 0) return;
        // The selection is remembered by names and not by row, and before DeleteAllRows: after the
        // refill the same account may stand on another row or be gone.
        const int chosen = selectedAccount();
        const QString chosenUser = accountUser(chosen), chosenHost = accountHost(chosen);
        const QString chosenDatabase = ListBox7_->ListIndex() >= 0 ? ListBox7_->Cell(ListBox7_->ListIndex(), 0) : QString();
        ListBox6_->DeleteAllRows();
        ListBox6_->AddRow({QStringLiteral("USERS")});
        ListBox6_->AddRow({QString()});
        RecordSet& rs = *o.records;
        // Roles (MariaDB's PUBLIC among them) sit in the same table but cannot log in.
        const bool marksRoles = rs.fieldIndex("is_role") >= 0;
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
            // The column is looked for first because not every server has it; without it all rows
            // are listed.
            if (marksRoles && yes(rs.Field("is_role"))) continue;
            const QString user = rs.Field("User").StringValue();
            const QString host = rs.Field("Host").StringValue();
            // Bold goes by the user name alone: for a window signed in as root, both
            // root@localhost and root@% are bold.
            addAccount(user + QLatin1Char('@') + host, user, host, user == ownUser);
        }
        if (chosen >= 0) showchosenagain(chosenUser, chosenHost, chosenDatabase);
        return;
    }
    // A users table read before and not now: the list stays as it was, and the server says why.
    if (canaccessusertable_) {
        // Without a connection the reason lies in the connection, otherwise in the failed
        // statement, hence the two sources of the text.
        if (!failureTold_) MsgBox(users->isConnected() ? o.errorText : users->ErrorMessage(), &w_);
        failureTold_ = true;
        return;
    }
    // Without the users table the page can only show the window's own account.
    QString sql;
    // From 4.12 the server is asked for the current account directly; from 4.024 the account has
    // to be named, with % as its host. Below that sql stays empty and the method ends with the
    // page dimmed.
    if (w_.versionasreal >= 4.12) sql = QStringLiteral("SHOW GRANTS");
    else if (w_.versionasreal >= 4.024)
        sql = QStringLiteral("SHOW GRANTS FOR ") + QString::fromUtf8(accountLiteral(*checked(w_.mysqldb), ownUser, QStringLiteral("%")));
    StaticText12_->show();
    // The commands and the list are disabled before the grants are asked for, so each early return
    // below leaves the page in that state. The list is enabled again only once there is an account
    // to put in it.
    dimuserscreen();
    ListBox6_->setEnabled(false);
    if (sql.isEmpty()) return;
    QString heading;
    const QStringList lines = grantLines(*checked(w_.mysqldb), sql, &heading);
    if (lines.isEmpty()) return;
    const QString account = grantsHeadingAccount(heading);
    // The grant lines name the account unambiguously; the heading only as one text.
    GrantAccount who;
    // Takes the first grant line whose grantee reads the same as the heading, because there user
    // and host are already separate.
    for (const QString& line : lines) {
        const GrantLine g = parseGrantLine(line);
        if (g.kind != GrantLine::Kind::Other && g.grantee.text() == account) {
            who = g.grantee;
            break;
        }
    }
    // No line matched, so the joined text is split after all.
    if (who.user.isEmpty() && who.host.isEmpty()) {
        const AccountName name = splitAccountText(account);
        who.user = name.user;
        who.host = name.host;
    }
    ListBox6_->DeleteAllRows();
    ListBox6_->AddRow({QStringLiteral("USERS")});
    ListBox6_->AddRow({QString()});
    ListBox6_->setEnabled(true);
    addAccount(account, who.user, who.host, account == current);
}

// Restores a selection after a refill by calling the click handlers, which also fetches the
// privileges afresh. An account counts as the same only if user and host both match exactly.
void UsersPage::showchosenagain(const QString& user, const QString& host, const QString& database) {
    for (int row = kFirstAccountRow; row < ListBox6_->ListCount(); ++row) {
        if (accountUser(row) != user || accountHost(row) != host) continue;
        ListBox6_CellClick(row, 0);
        // The database is clicked again only if the list is still enabled. It is disabled when the
        // account now has global privileges, and then the ticks shown are not those of one
        // database.
        for (int i = 0; i < ListBox7_->ListCount() && !database.isEmpty() && ListBox7_->isEnabled(); ++i)
            if (ListBox7_->Cell(i, 0) == database) {
                ListBox7_CellClick(i, 0);
                break;
            }
        return;
    }
    // The account is gone: the page shows no account's privileges, as before any was chosen.
    ListBox6_->setListIndex(-1);
    ListBox7_->setListIndex(-1);
    // Bold marks the databases the former account had grants on, so it has to go with the account.
    for (int i = 0; i < ListBox7_->ListCount(); ++i) ListBox7_->setCellBold(i, 0, false);
    ListBox7_->setEnabled(true);
    ListBox8_->DeleteAllRows();
    ListBox8_->show();
    for (int i = 0; i < ListBox9_->ListCount(); ++i) {
        ListBox9_->setCell(i, 0, QString());
        // Clears the inactive tag that showprivsforauseronadb put on the rows from 12 on, while
        // the section headings keep theirs. The ticks become empty rather than "0", since there is
        // no account they could be about.
        ListBox9_->setCellTag(i, 0, isPrivilegeSectionRow(i) ? kInactive : QString());
        ListBox9_->InvalidateCell(i, 0);
    }
    GroupBox1_->setEnabled(false);
    StaticText21_->hide();
}

// Asks for the account the server matched, which can differ from the login: a sign-in as anna from
// one machine may be the account anna@%. If the query gives no row, the earlier value stays.
void UsersPage::setcurrentuser() {
    if (!canaccessusertable_ && w_.versionasreal < 4.024) return;
    Outcome o = checked(w_.mysqldb)->SQLSelect(QStringLiteral("SELECT CURRENT_USER()"));
    if (o.records && o.records->RecordCount() > 0) {
        o.records->MoveFirst();
        w_.mysqlcurrentuser = o.records->IdxField(1).StringValue();
    }
}

void UsersPage::dimuserscreen() {
    for (FooterBarCanvas* item : {Canvas60_, Canvas61_, Canvas62_, Canvas63_}) item->setEnabled(false);
}

// Shows what the account on this row may do. Also called by showchosenagain, so it sets the
// selection itself; the methods it calls take the account from that selection, not from a
// parameter.
bool UsersPage::ListBox6_CellClick(int row, int) {
    failureTold_ = false;
    ListBox6_->setListIndex(row);
    if (row < kFirstAccountRow) return false;
    // Selections in the other lists belong to the previous account, so they are dropped before
    // anything new is shown.
    ListBox7_->setListIndex(-1);
    ListBox8_->setListIndex(-1);
    ListBox9_->setListIndex(-1);
    // The order of the test matters: userhasglobalprivileges reads the `user` table, so it is
    // asked only if that table is readable. In SHOW GRANTS mode every account takes the second
    // branch.
    if (canaccessusertable_ && userhasglobalprivileges()) {
        showglobalprivilegesforuser();
        ListBox7_->setEnabled(false);
        // Refilling the list also removes the bold marks left by the previous account.
        showALLdatabases();
        ListBox8_->hide();
        StaticText21_->setText(QStringLiteral("This user has the indicated privileges on all databases"));
    } else {
        showdatabasesforusers();
        ListBox8_->show();
        StaticText21_->setText(QStringLiteral("Click on a database to view the user's privileges..."));
    }
    StaticText21_->show();
    return false;
}

// Unticks all privileges and marks in bold the databases the account has grants on. The ticks stay
// at "0" until a database is clicked, since they differ from one database to the next.
void UsersPage::showdatabasesforusers() {
    const int account = selectedAccount();
    if (ListBox6_->ListIndex() < 0) return;
    ListBox7_->setEnabled(true);
    GroupBox1_->setEnabled(true);
    for (int i = 0; i < ListBox9_->ListCount(); ++i) {
        ListBox9_->setCell(i, 0, QStringLiteral("0"));
        ListBox9_->InvalidateCell(i, 0);
    }
    for (int i = 0; i < ListBox7_->ListCount(); ++i) ListBox7_->setCellBold(i, 0, false);
    if (account < 0) return;
    const QString user = accountUser(account), host = accountHost(account);
    // Letter case is ignored and the first match is marked. A grant on a database that is not in
    // the list marks nothing.
    auto mark = [this](const QString& database) {
        for (int i = 0; i < ListBox7_->ListCount(); ++i)
            if (ListBox7_->Cell(i, 0).compare(database, Qt::CaseInsensitive) == 0) {
                ListBox7_->setCellBold(i, 0, true);
                return;
            }
    };
    if (canaccessusertable_) {
        ServerPtr grants = grantsConnection();
        if (!grants) return;
        const Outcome o = grants->run(QByteArrayView("SELECT * FROM `db` WHERE `User` = " + grants->quoteString(user) +
                                                     " AND `Host` = " + grants->quoteString(host)));
        if (!o.ok || !o.records) {
            if (!failureTold_) MsgBox(o.errorText, &w_);
            failureTold_ = true;
            return;
        }
        // The Db column holds a pattern, so it is turned back into a plain name before it is
        // compared with the list.
        for (o.records->MoveFirst(); !o.records->isEOF(); o.records->MoveNext()) mark(databaseOfGrantPattern(o.records->Field("Db").StringValue()));
        return;
    }
    for (const QString& database : grantedDatabases(grantLines(*checked(w_.mysqldb), QStringLiteral("SHOW GRANTS")), user, host))
        mark(database);
}

// Entry 0 of dblist is left out, so three entries give two rows. With one entry or none the list
// stays as it is.
void UsersPage::showALLdatabases() {
    if (w_.dblist.size() <= 1) return;
    ListBox7_->DeleteAllRows();
    for (qsizetype i = 1; i < w_.dblist.size(); ++i) ListBox7_->AddRow({w_.dblist.at(i)});
}

void UsersPage::showtablesfromdb(const QString& database) {
    if (ListBox7_->ListIndex() < 0) return;
    const Outcome o = checked(w_.mysqldb)->run(QByteArrayView("SHOW TABLES FROM " + quoteIdentifier(database)));
    if (!o.ok || !o.records) return;
    // A database without tables shows none rather than the last database's.
    ListBox8_->DeleteAllRows();
    for (o.records->MoveFirst(); !o.records->isEOF(); o.records->MoveNext()) ListBox8_->AddRow({o.records->IdxField(1).StringValue()});
}

// Sets the selection before the calls below, because showtablesfromdb returns at once while no
// database is selected. Without a selected row in the account list the click does nothing.
bool UsersPage::ListBox7_CellClick(int row, int column) {
    failureTold_ = false;
    if (ListBox6_->ListIndex() < 0) return false;
    ListBox7_->setListIndex(row);
    const QString database = ListBox7_->Cell(row, column);
    showtablesfromdb(database);
    showprivsforauseronadb(database);
    return false;
}

// True as soon as one privilege column of the account's `user` row holds Y. A missing connection
// or row gives false, and the account is then shown by its databases.
bool UsersPage::userhasglobalprivileges() {
    const int account = selectedAccount();
    if (account < 0) return false;
    ServerPtr grants = grantsConnection();
    if (!grants) return false;
    const std::shared_ptr<RecordSet> rs = grantTableRow(*grants, "user", accountUser(account), accountHost(account));
    if (!rs) return false;
    for (int i = 1; i <= rs->FieldCount(); ++i) {
        const DatabaseField field = rs->IdxField(i);
        // The name test keeps other columns out: an account whose User is "y" would otherwise pass
        // for one with global privileges.
        if (isPrivilegeColumn(QString::fromUtf8(field.name)) && yes(field)) return true;
    }
    return false;
}

// Works in two passes: the first unticks every row and resets its tag, the second ticks from the
// `user` row. If the connection or the row is missing, the list is left unticked instead of
// showing the previous account's privileges.
void UsersPage::showglobalprivilegesforuser() {
    const int account = selectedAccount();
    if (account < 0) return;
    for (int i = 0; i < ListBox9_->ListCount(); ++i) {
        ListBox9_->setCell(i, 0, QStringLiteral("0"));
        ListBox9_->setCellTag(i, 0, isPrivilegeSectionRow(i) ? kInactive : QString());
        ListBox9_->InvalidateCell(i, 0);
    }
    ServerPtr grants = grantsConnection();
    if (!grants) return;
    const std::shared_ptr<RecordSet> rs = grantTableRow(*grants, "user", accountUser(account), accountHost(account));
    if (!rs) return;
    for (int i = 1; i < ListBox9_->ListCount(); ++i) {
        if (isPrivilegeSectionRow(i)) continue;
        // fieldIndex counts from 0 and is negative for an unknown column, while IdxField counts
        // from 1: index 2 is read as IdxField(3). A privilege the server has no column for stays
        // unticked.
        const int field = rs->fieldIndex(ListBox9_->Cell(i, 2).toUtf8());
        ListBox9_->setCell(i, 0, field >= 0 && yes(rs->IdxField(field + 1)) ? QStringLiteral("1") : QStringLiteral("0"));
        ListBox9_->InvalidateCell(i, 0);
    }
}

// Ticks the privileges the selected account has on one database, from its `db` row or, without
// access to the grant tables, from its SHOW GRANTS lines. All rows are unticked first, so each
// early return shows none.
void UsersPage::showprivsforauseronadb(const QString& database) {
    if (ListBox6_->ListIndex() < 0) return;
    for (int i = 0; i < ListBox9_->ListCount(); ++i) {
        ListBox9_->setCell(i, 0, QStringLiteral("0"));
        // Row 12 is the last section heading; it and the rows below it do not apply to a single
        // database. showglobalprivilegesforuser takes the tag off the ordinary rows again.
        if (i > 11) ListBox9_->setCellTag(i, 0, kInactive);
        ListBox9_->InvalidateCell(i, 0);
    }
    const int account = selectedAccount();
    if (account < 0) return;
    const QString user = accountUser(account), host = accountHost(account);
    if (canaccessusertable_) {
        ServerPtr grants = grantsConnection();
        if (!grants) return;
        const std::shared_ptr<RecordSet> rs = grantTableRow(*grants, "db", user, host, &database);
        if (!rs) return;
        for (int f = 1; f <= rs->FieldCount(); ++f) {
            const DatabaseField field = rs->IdxField(f);
            for (int i = 1; i < ListBox9_->ListCount(); ++i) {
                // Each column of the `db` row is matched to a privilege row by name, so columns
                // such as Host or User find no partner and change nothing.
                if (isPrivilegeSectionRow(i) || ListBox9_->Cell(i, 2).compare(QString::fromUtf8(field.name), Qt::CaseInsensitive) != 0)
                    continue;
                ListBox9_->setCell(i, 0, yes(field) ? QStringLiteral("1") : QStringLiteral("0"));
                ListBox9_->InvalidateCell(i, 0);
                break;
            }
        }
        return;
    }
    QString sql;
    if (w_.versionasreal >= 4.12) sql = QStringLiteral("SHOW GRANTS");
    else if (w_.versionasreal >= 4.024)
        sql = QStringLiteral("SHOW GRANTS FOR ") +
              QString::fromUtf8(accountLiteral(*checked(w_.mysqldb), user, QStringLiteral("%")));
    if (sql.isEmpty()) return;
    // The numbers returned are rows of ListBox9_, so they are right only while its rows keep the
    // UsersPage order.
    for (int i : checkedRowsOnDatabase(grantLines(*checked(w_.mysqldb), sql), user, host, database)) {
        ListBox9_->setCell(i, 0, QStringLiteral("1"));
        ListBox9_->InvalidateCell(i, 0);
    }
}

void UsersPage::ListBox9_Open() {
    for (int row : {0, 7, 12}) {
        ListBox9_->setCellBold(row, 1, true);
        ListBox9_->setCellTag(row, 0, kInactive);
    }
    ListBox9_->windowinactive = w_.inactiveflag();
}

bool UsersPage::connectionTest() {
    // Reconnecting the window's own connection would cut off a statement a worker runs on it;
    // asking whether it answers reconnects it only when the server had dropped it.
    if (w_.mysqldb && w_.mysqldb->ping()) return true;
    MsgBox(QStringLiteral("Please connect to any of your databases first, before performing this function."), &w_);
    return false;
}

// Tells the server's refusal with the secret taken out, since an SQL error can quote part of the
// statement and so the password. The list is then read again, with the failure marked as already
// told.
void UsersPage::refused(const QString& serverText, const QString& secret) {
    MsgBox(withoutSecret(serverText, secret), &w_);
    rereadUsers(true);
}

void UsersPage::rereadUsers(bool told) {
    // One message for one command: a failure already told is not told again by the reading.
    failureTold_ = told;
    showusers();
}

void UsersPage::Canvas60_Action() {
    // The flush makes the server reload its grant tables, so it comes before the list is read. If
    // it fails, its message is the one shown, and showusers then holds back its own.
    const Outcome o = checked(w_.mysqldb)->run(QByteArrayView("FLUSH PRIVILEGES"));
    if (o.ok) playDing(Prefsmodule.dontding);
    else MsgBox(o.errorText, &w_);
    rereadUsers(!o.ok);
}

// Changes the selected account's password on the window's own connection. The typed password is
// overwritten on both ways out, after its last use.
void UsersPage::Canvas61_Action() {
    if (!connectionTest()) return;
    const QString database = w_.mysqldb->DatabaseName;
    // An empty name and the name "database", in any letter case, both count as no database chosen.
    if (database.isEmpty() || database.compare(QLatin1String("database"), Qt::CaseInsensitive) == 0) {
        MsgBox(QStringLiteral("Please connect to a database first.  If none exists, please create one..."), &w_);
        return;
    }
    const int account = selectedAccount();
    if (account < 0) {
        MsgBox(QStringLiteral("Please select a user first..."), &w_);
        return;
    }
    Module1::pwindow = &w_;
    InputApprovalModal* dialog = InputApprovalModal::instance();
    dialog->parentwindow = &w_;
    dialog->usepasswordentry();
    // An account name may contain characters that look like markup; plain text makes the label
    // show them as they are.
    dialog->StaticText1()->setTextFormat(Qt::PlainText);
    dialog->StaticText1()->setText(QStringLiteral("Specify a new password for ") + ListBox6_->Cell(account, 0));
    Module1::placedialog(dialog, &w_);
    dialog->exec();
    // modalresponse is shared through Module1, so an approval is cleared at once and cannot be
    // taken for the answer to a later dialog.
    if (!Module1::modalresponse) return;
    Module1::modalresponse = false;
    QString password = TextInputDialog::takePassword();
    MySQLCommunityServer& server = *w_.mysqldb;
    QByteArray statement = changePasswordStatement(server, server.serverVersion(), accountUser(account), accountHost(account), password);
    const Outcome changed = server.run(QByteArrayView(statement));
    // The statement contains the new password in clear text, so its bytes are overwritten as soon
    // as the server has run it, whether or not it succeeded.
    statement.fill('\0');
    if (!changed) {
        const QString text = changed.errorText;
        // refused needs the password to remove it from the message, so the overwriting has to come
        // after this call.
        refused(text, password);
        password.fill(u'\0');
        return;
    }
    // ALTER USER takes effect at once; the flush only matters to servers that keep a cache.
    const Outcome flushed = server.run(QByteArrayView("FLUSH PRIVILEGES"));
    const AccountName own = splitAccountText(w_.mysqlcurrentuser);
    // The server treats user names as case-sensitive and host names not, and the comparison does
    // the same. Both must match: changing anna@% does not alter the password of a window signed in
    // as anna@localhost.
    if (own.user == accountUser(account) && own.host.compare(accountHost(account), Qt::CaseInsensitive) == 0)
        takeOwnNewPassword(password);
    // QString shares its data until one copy is written to, so this overwrites the local string
    // and leaves the copies kept by takeOwnNewPassword intact.
    password.fill(u'\0');
    if (flushed) playDing(Prefsmodule.dontding);
}

// Hands the window its own new password after a change. Both stored copies are replaced before the
// second connection is asked for, and failureTold_ is cleared so that a failure to get it is told
// now.
void UsersPage::takeOwnNewPassword(const QString& password) {
    // Kept where the window keeps the password it connected with, in memory only.
    w_.dbpassword = password;
    if (w_.mysqldb) w_.mysqldb->Password = password;
    failureTold_ = false;
    (void)grantsConnection();
}

// Gives a connected second connection to `mysql`, or null after telling the reason, so callers
// must check the result. Several calls within one click, as from userhasglobalprivileges and then
// a showing method, give at most one message.
ServerPtr UsersPage::grantsConnection() {
    ServerPtr grants = w_.secondconnection(QStringLiteral("mysql"));
    if (grants->isConnected()) return grants;
    if (!failureTold_) MsgBox(grants->ErrorMessage(), &w_);
    failureTold_ = true;
    return nullptr;
}

void UsersPage::Canvas62_Action() {
    if (!connectionTest()) return;
    // In SHOW GRANTS mode the page knows just the window's own account, so removal is refused
    // before any question is asked.
    if (!canaccessusertable_) {
        MsgBox(QStringLiteral("Can't perform this function with your permissions."), &w_);
        return;
    }
    const int account = selectedAccount();
    if (account < 0) return;
    Module1::pwindow = &w_;
    GeneralApprovalModal* question = GeneralApprovalModal::instance();
    question->StaticText1()->setText(QStringLiteral("Are you sure you want to remove this user?"));
    Module1::placedialog(question, &w_);
    question->exec();
    if (!Module1::modalresponse) return;
    Module1::modalresponse = false;
    // Does not go through grantsConnection, because that stays silent once a failure has been
    // told; a command the user has just confirmed should give its reason.
    ServerPtr grants = w_.secondconnection(QStringLiteral("mysql"));
    if (!grants->isConnected()) {
        MsgBox(grants->ErrorMessage(), &w_);
        return;
    }
    // DROP USER removes the one account and, with it, its privileges on databases, tables,
    // columns and routines.
    const Outcome dropped = grants->run(QByteArrayView(dropUserStatement(*grants, accountUser(account), accountHost(account))));
    if (!dropped) {
        refused(dropped.errorText);
        return;
    }
    playDing(Prefsmodule.dontding);
    (void)grants->run(QByteArrayView("FLUSH PRIVILEGES"));  // DROP USER needs none; a server that refuses it lost nothing
    // The removed account is no longer found by showchosenagain, which then clears the selection,
    // the marks and the ticks.
    rereadUsers(false);
}

// Nothing is read again here: showFor returns after the window has closed, and a successful grant
// has refreshed the page by then.
void UsersPage::Canvas63_Action() {
    if (!connectionTest()) return;
    AddeditUser::showFor(w_);
}

// Replaces the database rows with the names handed over, all of them, unlike showALLdatabases,
// which skips the first entry of dblist. The new rows carry no bold marks.
void UsersPage::listDatabases(const QStringList& names) {
    ListBox7_->DeleteAllRows();
    for (const QString& name : names) ListBox7_->AddRow({name});
}

void attachUsersPage(TableBrowser& window) {
    // A second page would register the hooks twice and read everything twice, so a window that has
    // one is left alone.
    if (UsersPage::of(window)) return;
    auto* page = new UsersPage(window);
    // The hooks keep a bare pointer, which stays valid because the page is a child of the window.
    // setcurrentuser is registered after the reading because it tests canaccessusertable_, which
    // showusers sets.
    window.accountHooks.push_back([page] { page->rereadUsers(false); });
    window.accountHooks.push_back([page] { page->setcurrentuser(); });
    window.databasesListedHooks.push_back([page](const QStringList& names) { page->listDatabases(names); });
}

} // namespace varo
