#pragma once
// The relationships page of a main window: the list of the relationships stored in the current
// database's table `relationships`, its table filter, and the footer's refresh, delete and create
// commands; a double click edits the relationship. Creating and editing go through the modal
// relationship editor (createrelationship.h).
#include <QObject>
#include <QString>

#include <optional>

namespace varo {

class TableBrowser;

class RelationshipsPage : public QObject {
    Q_OBJECT
public:
    explicit RelationshipsPage(TableBrowser& window);
    // The page of window, or null before it is attached.
    static RelationshipsPage* of(TableBrowser& window);

    // The filter popup's choice: reloads and shows the count.
    void PopupMenu8_Change();
    void ListBox1_Open();
    void ListBox1_DoubleClick();  // edit
    void Canvas66_Action();       // refresh
    void Canvas69_Action();       // delete
    void Canvas68_Action();       // create
    // After a switch to another database: its relationships listed, its table's notice and count.
    void databaseChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Hands task to the editor and waits for it to close.
    void openEditor(const QString& task);
    TableBrowser& w_;
    std::optional<QString> database_;  // the connection's database the list was last set up for
    friend void attachRelationships(TableBrowser& window);
};

void attachRelationships(TableBrowser& window);

} // namespace varo
