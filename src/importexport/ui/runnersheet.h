#pragma once
// The import/export runner sheet: the small progress window in which one export, or the import
// of the program's own dump, runs. An opener fills its window's hand-off (ImportExportModule::in)
// and calls ImportExportSheet::run, which returns once the sheet has closed. The sheet shows the
// status text and bar values handed to it, waits 500 ms, writes the command's title, runs the
// command's job on a thread of its own (the windows keep painting and the bar moves), lets the
// command show what it has to show while the sheet is still open, and closes 0.25 s later.
//
// A subsystem registers its commands with ImportExportModule::addCommand: the word, and a maker
// that builds the job on the main thread when the sheet starts it.
#include "importexport/runnerjob.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QTimer;
class QThread;

namespace varo {

class TableBrowser;
class ImportExportSheet;

// One command as the sheet starts it.
struct RunnerCommand {
    // The work; runs on a thread of its own. Null: nothing to run (finished still follows).
    std::unique_ptr<ImportExportJob> job;
    // On the main thread once the job has returned, while the sheet is still open: the
    // command's messages (a failure, a summary, the import's offer to view its errors).
    std::function<void(ImportExportSheet& sheet)> finished;
    // The tag of the three run-time error kinds when the job ends with one ("tag Nil Object").
    QString errortag;
};
using RunnerCommandMaker = std::function<RunnerCommand(ImportExportSheet& sheet)>;

// How a window's import and export commands ask for a file: the platform's open and save
// dialogs, or what a test answers in their place. An empty result is a cancelled dialog.
struct FileChooser {
    // typeName: a document type of the application ("Varofile", "text", ...).
    std::function<QString(QWidget* parent, const QString& typeName)> open;
    std::function<QString(QWidget* parent, const QString& typeName, const QString& defaultName)> save;
};

// The import/export part of one main window: its hand-off to the sheet, its commands and its
// file chooser. Made on first use; lives as long as the window.
class ImportExportModule : public QObject {
    Q_OBJECT
public:
    static ImportExportModule& in(TableBrowser& window);

    ImportExportHandOff handoff;
    FileChooser files;
    // A dump of this window is being written or read.
    bool runningadump = false;

    void addCommand(const QString& word, RunnerCommandMaker make);
    // The maker for a command word (any case), or null.
    RunnerCommandMaker command(const QString& word) const;

private:
    explicit ImportExportModule(TableBrowser& window);
    QHash<QString, RunnerCommandMaker> commands_;
};

// The platform's file dialogs for a document type of the application. They start in the folder
// of the last file chosen in either of them during this run, or in the user's home folder.
FileChooser platformFileChooser();

class ImportExportSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 361;
    static constexpr int kHeight = 115;

    // Runs the command of window's hand-off in a new sheet; returns once the sheet has closed.
    // Module1::pwindow is set to window.
    static void run(TableBrowser& window);
    // The open sheet, or null.
    static ImportExportSheet* existing();

    ~ImportExportSheet() override;

    QPointer<TableBrowser> parentwindow;
    QLabel* StaticText1 = nullptr;   // the status line
    QLabel* StaticText2 = nullptr;   // the title line
    QTimer* Timer1 = nullptr;        // the one-shot start, 500 ms after opening
    QProgressBar* ProgressBar1 = nullptr;

    // What the running job reports; the sheet shows it.
    JobProgress& progress() { return progress_; }
    // Whether the job has returned.
    bool jobended() const { return ended_; }

    void Event_Open();
    void Timer1_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void reject() override;

private:
    explicit ImportExportSheet(TableBrowser& window);
    void showprogress();
    void jobreturned();

    JobProgress progress_;
    RunnerCommand command_;
    QThread* thread_ = nullptr;
    QTimer* poll_ = nullptr;
    QString errorkind_;
    // Another error ended the command: it ends without a message.
    bool othererror_ = false;
    QString shownstatus_;
    bool ended_ = false;
    bool closing_ = false;
};

} // namespace varo
