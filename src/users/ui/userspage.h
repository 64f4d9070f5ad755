#pragma once
// The users page of a main window: the server's accounts, the databases and tables an account
// holds privileges on, its privileges on the whole server or on one database, and the footer's
// account commands (flush the privileges, change a password, remove an account, add one in the
// add/edit user window).
//
// An account row keeps its user name and host apart in hidden cells, so a user name that holds
// "@" or a quote never has to be cut out of the shown text again. Everything the page shows is
// read from the server: from the grant tables where the window's account may open the database
// `mysql`, else from its SHOW GRANTS answer. A command the server refuses shows the server's text
// and the page reads the server's state again.
#include "platform/mysqlserver.h"

#include <QObject>
#include <QString>

class QGroupBox;
class QLabel;
class QPainter;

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

    // Lists the accounts (not roles, which cannot log in), read from the server's users table
    // over a second connection to the window's server; without access to that table, only the
    // window's own account as SHOW GRANTS names it.
    void showusers();
    // Reads the accounts again (showusers) for one command of the user; told says a failure was
    // told already, so it is not told twice.
    void rereadUsers(bool told);
    // Names the window's account (mysqlcurrentuser) as the server reports it, where the server
    // may be asked.
    void setcurrentuser();
    // Disables the four account commands, for the rest of the window's life.
    void dimuserscreen();
    // After the window's own account changed its password (here or in the add/edit user window):
    // the window's later connections use the new one, and one is tried at once so a refusal is
    // told now, not at the next click.
    void takeOwnNewPassword(const QString& password);

    // The account's databases in bold (from the grant table `db`, or SHOW GRANTS).
    void showdatabasesforusers();
    // Refills the databases list from the window's list of the server's databases.
    void showALLdatabases();
    void showtablesfromdb(const QString& database);
    // Whether the selected account holds any privilege on the whole server.
    bool userhasglobalprivileges();
    void showglobalprivilegesforuser();
    // The selected account's privileges on database.
    void showprivsforauseronadb(const QString& database);

    // Clicks, as the lists raise them; always false, so the list's own handling follows.
    bool ListBox6_CellClick(int row, int column);
    bool ListBox7_CellClick(int row, int column);
    void ListBox9_Open();

    // The footer: flush privileges, change password, remove the account, add an account.
    void Canvas60_Action();
    void Canvas61_Action();
    void Canvas62_Action();
    void Canvas63_Action();

    // The account may read the server's `mysql` database directly; set by showusers once its
    // connection there succeeds, never cleared.
    bool canaccessusertable() const { return canaccessusertable_; }
    // The user name and host of an account row of ListBox6 (empty for the heading rows).
    QString accountUser(int row) const;
    QString accountHost(int row) const;
    // The selected account row, or -1 when none (or a heading row) is selected.
    int selectedAccount() const;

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
    void bindPainting();
    // The server's databases, as the window's database list was read.
    void listDatabases(const QStringList& names);
    void addAccount(const QString& text, const QString& user, const QString& host, bool bold);
    // After the accounts were read again: the account that was chosen, shown as the server now
    // has it, or, when it is gone, nothing of it left on the page.
    void showchosenagain(const QString& user, const QString& host, const QString& database);
    // The window's connection answers (it is reconnected when the server had dropped it).
    bool connectionTest();
    // The server refused statement: its text (with secret masked) and the server's state again.
    void refused(const QString& serverText, const QString& secret = {});

    // A second connection to `mysql`, for reading the grant tables; null when it cannot be had,
    // and the server's reason is then told once for the user's action (failureTold_).
    ServerPtr grantsConnection();

    TableBrowser& w_;
    bool canaccessusertable_ = false;
    bool failureTold_ = false;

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
