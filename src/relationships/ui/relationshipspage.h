#pragma once
// The relationships page of a main window: the list of the relationships stored in the current
// database's table `relationships`, its table filter, the notice for a database without that
// table, and the footer's refresh, count, delete and create; a double click edits the
// relationship. Creating and editing go through the modal relationship editor
// (createrelationship.h), which reads the page's task and list.
#include <QObject>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;

namespace varo {

class FooterBarCanvas;
class TableBrowser;
class popuplistbox;

class RelationshipsPage : public QObject {
    Q_OBJECT
public:
    explicit RelationshipsPage(TableBrowser& window);
    // The page of window, or null before it is attached.
    static RelationshipsPage* of(const TableBrowser& window);

    // Reads the list again under the filter's table; a failed listing (no such table, a lost
    // connection) leaves it empty and says nothing.
    void getrelationships();
    // The current database has the relationships table.
    bool checkforrelationshipstable();

    // The filter popup's choice: reloads and shows the count.
    void PopupMenu8_Change();
    void ListBox1_Open();
    void ListBox1_DoubleClick();  // edit
    void Canvas66_Action();       // refresh
    void Canvas69_Action();       // delete
    void Canvas68_Action();       // create
    // After a switch to another database: its relationships listed, its table's notice and count.
    void databaseChanged();

    // "create" or "edit": what the relationship editor opened last does.
    const QString& relationshiptask() const { return relationshiptask_; }

    QComboBox* PopupMenu8() const { return PopupMenu8_; }        // the table filter
    popuplistbox* ListBox1() const { return ListBox1_; }         // the relationships
    QLabel* StaticText25() const { return StaticText25_; }       // no relationships table
    FooterBarCanvas* Canvas66() const { return Canvas66_; }      // refresh
    FooterBarCanvas* Canvas68() const { return Canvas68_; }      // create
    FooterBarCanvas* Canvas69() const { return Canvas69_; }      // delete
    FooterBarCanvas* Canvas70() const { return Canvas70_; }
    FooterBarCanvas* Canvas67() const { return Canvas67_; }
    QLabel* StaticText26() const { return StaticText26_; }       // the count

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend void attachRelationships(TableBrowser& window);
    void CreateControls();
    // The current database's tables, as the window read them, for the filter.
    void listTables(const QStringList& tables);
    // Hands task to the editor and waits for it to close.
    void openEditor(const QString& task);

    TableBrowser& w_;
    QString relationshiptask_;
    std::optional<QString> database_;  // the connection's database the list was last set up for

    QComboBox* PopupMenu8_ = nullptr;
    popuplistbox* ListBox1_ = nullptr;
    QLabel* StaticText25_ = nullptr;
    FooterBarCanvas* Canvas66_ = nullptr;
    FooterBarCanvas* Canvas68_ = nullptr;
    FooterBarCanvas* Canvas69_ = nullptr;
    FooterBarCanvas* Canvas70_ = nullptr;
    FooterBarCanvas* Canvas67_ = nullptr;
    QLabel* StaticText26_ = nullptr;
};

// Makes the window's relationships page with its controls and binds them, and gives the page its
// part of the window's opening, its set-up after connecting, the table list and every
// connection change.
void attachRelationships(TableBrowser& window);

} // namespace varo
