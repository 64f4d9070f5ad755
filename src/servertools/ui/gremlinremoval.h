#pragma once
// "Remove Gremlins From Data...": the current database's tables (or one of them) read and every
// text field cleaned of gremlins, with the TableRepair window showing the table and the progress.
#include <QDialog>

class QLabel;
class QProgressBar;

namespace varo {

class TableBrowser;

class TableRepair : public QDialog {
    Q_OBJECT
public:
    // The one progress window, made and shown when there is none.
    static TableRepair* instance(QWidget* parent = nullptr);
    static TableRepair* existing();

    QLabel* Label1 = nullptr;
    QLabel* tablelabel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;

private:
    explicit TableRepair(QWidget* parent);
};

// Cleans table, or every table of the window's current database when table is empty.
void CleanUPADBFile(TableBrowser& window, const QString& table);

bool _RemoveGremlinsFromDataEntireDatabase_Action(TableBrowser& window);
bool _RemoveGremlinsFromDataTAble_Action(TableBrowser& window);

} // namespace varo
