#pragma once
// The import wizard: a document window beside the main window in which the user imports one
// delimited text file into one table, through a mapping of the file's fields to the table's
// columns. The import runs on a thread of its own while the window keeps painting and counts.
#include "importexport/delimitedimport.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace varo {

class TableBrowser;

class ImportWizard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 491;
    static constexpr int kHeight = 700;

    // The open wizard, or a new one, shown at once over the main window in Module1::pwindow.
    static ImportWizard* instance();
    static ImportWizard* existing();
    ~ImportWizard() override;

    // ---- State ------------------------------------------------------------------------------------
    QString importfile;
    QString importtable;
    QPointer<TableBrowser> parentwindow;
    QString changemapto;
    QString fieldseparator = QStringLiteral("\",\"");
    QString FieldsEscapedBy = QStringLiteral("\"\\\"");
    QString fieldenclosure = QStringLiteral("\"");
    bool ImportFirstLine = false;
    qint64 sucks = 0;
    qint64 errcount = 0;
    QString errlog;
    // The open dialog of "Change file"; the import command has its own.
    std::function<QString(QWidget* parent, const QString& typeName)> openFile;

    // ---- Controls ----------------------------------------------------------------------------------
    QLineEdit* EditField1 = nullptr;
    QPushButton* PushButton1 = nullptr;  // Change file
    QLabel* StaticText4 = nullptr;
    QPushButton* PushButton2 = nullptr;  // Cancel
    QPushButton* PushButton3 = nullptr;  // Import
    QListWidget* ListBox1 = nullptr;     // file fields
    QListWidget* ListBox3 = nullptr;     // table columns
    QListWidget* ListBox2 = nullptr;     // markers
    QPushButton* PushButton4 = nullptr;  // Map All
    QPushButton* PushButton5 = nullptr;  // Clear Map
    QTimer* Timer1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QComboBox* PopupMenu1 = nullptr;     // delimiter
    QLabel* Label1 = nullptr;
    QComboBox* PopupMenu2 = nullptr;     // escape character
    QLabel* StaticText3 = nullptr;
    QLineEdit* EditField3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;      // Import first line
    QFrame* Rectangle1 = nullptr;
    QLabel* FailureCounterText = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* SuccessCounterText = nullptr;
    QLabel* Label3 = nullptr;

    // ---- Handlers and methods ------------------------------------------------------------------------
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void PushButton4_Action();
    void PushButton5_Action();
    void Timer1_Action();
    void PopupMenu1_Change();
    void PopupMenu2_Change() {}
    void ListBox2_MouseDown(int row);
    void ListBox2_MouseDrag(int y);
    void wheelStep(int delta);

    void derivecustfields();
    void performimport();
    void loaddatafilefields();
    void setseparator();

    // The lists as the mapping logic sees them.
    ImportMappingLists lists() const;
    // Whether an import is running.
    bool importing() const { return running_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // While an import runs the close box asks it to stop instead; "Import" closes the window after it.
    void closeEvent(QCloseEvent* event) override;

private:
    ImportWizard();
    void CreateControls();
    void buildcustfields();
    void showLists(const ImportMappingLists& lists);
    void showCounts();

    ImportMappingLists fileLists_;
    ImportCounts* counts_ = nullptr;
    bool running_ = false;
    QElapsedTimer lastEdgeStep_;  // the last scroll step of a marker drag beyond an edge
};

// Registers the main window's File > Import > "CSV / TAB..." command.
void attachImportWizard(TableBrowser& window);
// The command itself: the table, then the file, then the wizard.
void importcsv(TableBrowser& window);

} // namespace varo
