#include "users/ui/userspage.h"

#include "app/ui/resources.h"
#include "controls/ui/footerbarcanvas.h"
#include "controls/ui/popuplistbox.h"
#include "mainwindow/ui/framecontrols.h"
#include "mainwindow/ui/pagelayout.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"

#include <QGroupBox>
#include <QLabel>

namespace varo {

using namespace pagelayout;

UsersPage::UsersPage(TableBrowser& window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("UsersPage"));
    CreateControls();
}

UsersPage* UsersPage::of(const TableBrowser& window) {
    return window.findChild<UsersPage*>(QStringLiteral("UsersPage"), Qt::FindDirectChildrenOnly);
}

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
    ListBox9_->greenbarcolor = QColor(0xED, 0xF3, 0xFE);
    ListBox9_->nogreenbarcolorrows = QStringLiteral("0,7,12");
    ListBox9_->gbarcolorisdark = false;
    ListBox9_->recordwasedited = false;
    ListBox9_->iamopen = false;
    ListBox9_->parentwindow = &w_;
    {
        // Cell 2 names the privilege's column in the grant tables, cells 3 and 4 mark where it
        // also applies; both stay with the row unshown.
        struct Row { const char* shown; const char* column; const char* db; const char* col; };
        static const Row rows[] = {
            {"TABLES", "", "", ""},
            {"Select", "Select_priv", "db", "col"},
            {"Insert", "Insert_priv", "db", "col"},
            {"Update", "Update_priv", "db", "col"},
            {"Alter", "Alter_priv", "db", ""},
            {"Delete", "Delete_priv", "db", ""},
            {"Index", "Index_priv", "db", ""},
            {"DBS & TABLES", "", "", ""},
            {"Create", "Create_priv", "db", ""},
            {"Drop", "Drop_priv", "db", ""},
            {"Grant", "Grant_priv", "db", ""},
            {"References", "References_priv", "db", "col"},
            {"SERVER ADMIN", "", "", ""},
            {"File", "File_priv", "", ""},
            {"Create Temp Tables", "Create_tmp_table_priv", "db", ""},
            {"Lock Tables", "Lock_tables_priv", "db", ""},
            {"Execute", "Execute_priv", "", ""},
            {"Process", "Process_priv", "", ""},
            {"Reload", "Reload_priv", "", ""},
            {"Replicate Client", "Repl_client_priv", "", ""},
            {"Replicate Slave", "Repl_slave_priv", "", ""},
            {"Show Database", "Show_db_priv", "", ""},
            {"Shutdown", "Shutdown_priv", "", ""},
            {"Super", "Super_priv", "", ""},
        };
        for (const Row& r : rows)
            ListBox9_->AddRow({QString(), QString::fromLatin1(r.shown), QString::fromLatin1(r.column),
                               QString::fromLatin1(r.db), QString::fromLatin1(r.col)});
    }
    StaticText12_ = w_.label(users, "StaticText12", {251, 551, 320, 19}, Anchors(AnchorL | AnchorB),
                             QStringLiteral("You do not have direct access to the users table"), 12);
    StaticText12_->setFont(pixelFont(StaticText12_->font(), 12, true));
    StaticText12_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColour(StaticText12_, 0x000000);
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

}

void UsersPage::showusers() {
    const QString ownUser = w_.mysqlcurrentuser.section(u'@', 0, 0);
    // The users table is read over a second connection to the window's own server.
    ServerPtr users = w_.secondconnection(QStringLiteral("mysql"));
    auto boldRow = [this](const QString& account, bool bold) {
        ListBox6_->AddRow({account});
        if (bold) ListBox6_->setCellBold(ListBox6_->ListCount() - 1, 0, true);
    };
    if (users->isConnected()) {
        canaccessusertable_ = true;
        Outcome o = users->SQLSelect(QStringLiteral("SELECT * FROM ") + QString::fromUtf8(quoteIdentifier(QStringLiteral("user"))));
        if (!o.records || o.records->RecordCount() == 0) return;
        ListBox6_->DeleteAllRows();
        ListBox6_->AddRow({QStringLiteral("USERS")});
        ListBox6_->AddRow({QString()});
        RecordSet& rs = *o.records;
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
            const QString user = rs.Field("User").StringValue();
            boldRow(user + QLatin1Char('@') + rs.Field("Host").StringValue(), user == ownUser);
        }
        return;
    }
    // Without the users table the page can only show the window's own account.
    QString sql;
    if (w_.versionasreal >= 4.12) sql = QStringLiteral("SHOW GRANTS");
    else if (w_.versionasreal >= 4.024)
        sql = QStringLiteral("SHOW GRANTS FOR ") + QString::fromUtf8(checked(w_.mysqldb)->quoteString(ownUser)) +
              QStringLiteral("@'%'");
    if (sql.isEmpty()) return;
    Outcome o = checked(w_.mysqldb)->SQLSelect(sql);
    if (!o.records || o.records->RecordCount() == 0 || o.records->FieldCount() == 0) return;
    QString account = QString::fromUtf8(o.records->fieldInfo(0).name);
    if (account.startsWith(QLatin1String("Grants for "), Qt::CaseInsensitive)) account = account.mid(11);
    ListBox6_->DeleteAllRows();
    ListBox6_->AddRow({QStringLiteral("USERS")});
    ListBox6_->AddRow({QString()});
    ListBox6_->AddRow({account});
}

void UsersPage::setcurrentuser() {
    if (!canaccessusertable_ && w_.versionasreal < 4.024) return;
    Outcome o = checked(w_.mysqldb)->SQLSelect(QStringLiteral("SELECT CURRENT_USER()"));
    if (o.records && o.records->RecordCount() > 0) {
        o.records->MoveFirst();
        w_.mysqlcurrentuser = o.records->IdxField(1).StringValue();
    }
}

void UsersPage::listDatabases(const QStringList& names) {
    ListBox7_->DeleteAllRows();
    for (const QString& name : names) ListBox7_->AddRow({name});
}

void attachUsersPage(TableBrowser& window) {
    if (UsersPage::of(window)) return;
    auto* page = new UsersPage(window);
    window.accountHooks.push_back([page] { page->showusers(); });
    window.accountHooks.push_back([page] { page->setcurrentuser(); });
    window.databasesListedHooks.push_back([page](const QStringList& names) { page->listDatabases(names); });
}

} // namespace varo
