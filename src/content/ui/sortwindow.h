#pragma once
// The "Sort Records" window: the loaded table's fields picked into an ordered list of keys, each
// ascending or descending; "Sort" reloads the rows with the last search kept and that order.
#include "content/sortorder.h"

#include <QDialog>
#include <QPointer>

class QListWidget;
class QPushButton;
class QRadioButton;

namespace varo {

class TableBrowser;

class SortRecords : public QDialog {
    Q_OBJECT
public:
    explicit SortRecords(TableBrowser& window);

    // The footer's sort button: refused with a message while the grid holds no rows, else the
    // window, shown modal and centred over the main window's top edge.
    static SortRecords* open(TableBrowser& window);

    QList<SortKey> keys() const { return keys_; }

    void propagatefieldnames();
    // "> Move >" and a double click: the selected field appended as ascending, unless a key of
    // that name is there already.
    void PushButton2_Action();
    // Clicking a key row shows its direction; the radio buttons set the selected key's.
    void setDirection(bool descending);
    void PushButton5_Action();  // Clear
    void PushButton1_Action();  // Clear All
    void PushButton3_Action();  // Sort

    QListWidget* ListBox1 = nullptr;
    QListWidget* ListBox2 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton5 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;

private:
    void showKeys();
    TableBrowser& parentwindow_;
    QList<SortKey> keys_;
};

} // namespace varo
