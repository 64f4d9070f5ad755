#pragma once
// The users page of a main window: the server's accounts, the databases and tables that an
// account's privileges may be limited to, the privileges list (each row keeps the grant-table
// columns it stands for), the notice for an account without access to the users table, and the
// footer's commands. Editing accounts and privileges is not built yet; after connecting the page
// lists the accounts and learns who the connection is, and its databases list follows the
// server's databases.
#include <QObject>

class QGroupBox;
class QLabel;

namespace varo {

class FooterBarCanvas;
class Listbox;
class Rectangle;
class TableBrowser;
class popuplistbox;

class UsersPage : public QObject {
    Q_OBJECT
public:
    explicit UsersPage(TableBrowser& window);
    // The page of window, or null before it is attached.
    static UsersPage* of(const TableBrowser& window);

    // Lists the accounts, read from the server's users table over a second connection to the
    // window's server; without access to that table, only the window's own account.
    void showusers();
    // Names the window's account (mysqlcurrentuser) as the server reports it, where the server
    // may be asked.
    void setcurrentuser();

    // The account may read the server's `mysql` database directly; set by showusers once its
    // connection there succeeds, never cleared.
    bool canaccessusertable() const { return canaccessusertable_; }

    Listbox* ListBox6() const { return ListBox6_; }         // the accounts
    QGroupBox* GroupBox1() const { return GroupBox1_; }
    QLabel* StaticText8() const { return StaticText8_; }
    Listbox* ListBox7() const { return ListBox7_; }         // the databases
    QLabel* StaticText9() const { return StaticText9_; }
    Listbox* ListBox8() const { return ListBox8_; }         // the tables
    popuplistbox* ListBox9() const { return ListBox9_; }    // the privileges
    QLabel* StaticText12() const { return StaticText12_; }  // no direct access to the users table
    FooterBarCanvas* Canvas61() const { return Canvas61_; }
    FooterBarCanvas* Canvas62() const { return Canvas62_; }
    FooterBarCanvas* Canvas63() const { return Canvas63_; }
    FooterBarCanvas* Canvas60() const { return Canvas60_; }
    FooterBarCanvas* Canvas64() const { return Canvas64_; }
    Rectangle* Rectangle6() const { return Rectangle6_; }
    QLabel* StaticText21() const { return StaticText21_; }
    QLabel* StaticText29() const { return StaticText29_; }
    FooterBarCanvas* Canvas65() const { return Canvas65_; }

private:
    friend void attachUsersPage(TableBrowser& window);
    void CreateControls();
    // The server's databases, as the window's database list was read.
    void listDatabases(const QStringList& names);

    TableBrowser& w_;
    bool canaccessusertable_ = false;

    Listbox* ListBox6_ = nullptr;
    QGroupBox* GroupBox1_ = nullptr;
    QLabel* StaticText8_ = nullptr;
    Listbox* ListBox7_ = nullptr;
    QLabel* StaticText9_ = nullptr;
    Listbox* ListBox8_ = nullptr;
    popuplistbox* ListBox9_ = nullptr;
    QLabel* StaticText12_ = nullptr;
    FooterBarCanvas* Canvas61_ = nullptr;
    FooterBarCanvas* Canvas62_ = nullptr;
    FooterBarCanvas* Canvas63_ = nullptr;
    FooterBarCanvas* Canvas60_ = nullptr;
    FooterBarCanvas* Canvas64_ = nullptr;
    Rectangle* Rectangle6_ = nullptr;
    QLabel* StaticText21_ = nullptr;
    QLabel* StaticText29_ = nullptr;
    FooterBarCanvas* Canvas65_ = nullptr;
};

// Makes the window's users page with its controls, and gives it its part of the set-up after
// connecting and of the database list.
void attachUsersPage(TableBrowser& window);

} // namespace varo
