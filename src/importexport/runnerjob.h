#pragma once
// What the import/export runner sheet runs: one job, on a thread of its own so that the window
// keeps painting, with the progress it shows and the user's cancel request it passes on. Also the
// export options record and the hand-off that an opener fills for the sheet.
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

namespace varo {

// The options of one export, carried from the dialog in which the user chose them to the writer.
// tablenames keeps an empty first element; the tables stand from index 1 on.
struct ExportClass {
    QStringList tablenames{QString()};
    bool adddrop = false;
    bool addcreatetable = false;
    bool includecontents = false;
    bool showsummary = false;
    bool runexternally = false;  // shown disabled on the dump's sheet; nothing reads it
    bool escapespecials = false;
    bool includefieldnames = false;
};

// The progress of one job: written by the job's thread, read by the sheet, which shows it a few
// times a second. Every member may be called from any thread.
class JobProgress {
public:
    void setStatus(const QString& text);
    QString status() const;
    void setMaximum(qint64 maximum) { maximum_.store(maximum); }
    void setValue(qint64 value) { value_.store(value); }
    void addValue(qint64 n = 1) { value_.fetch_add(n); }
    qint64 maximum() const { return maximum_.load(); }
    qint64 value() const { return value_.load(); }
    void setBarVisible(bool visible) { barVisible_.store(visible); }
    bool barVisible() const { return barVisible_.load(); }

    // The user's cancel request (Escape or Ctrl+. on the sheet). A job tests it where its
    // description says and stops there; what it wrote or imported so far stays.
    void requestCancel() { cancel_.store(true); }
    bool cancelRequested() const { return cancel_.load(); }

private:
    mutable std::mutex m_;
    QString status_;
    std::atomic<qint64> maximum_{0};
    std::atomic<qint64> value_{0};
    std::atomic<bool> barVisible_{true};
    std::atomic<bool> cancel_{false};
};

// One command of the sheet. The sheet builds it on the main thread (so it may copy what it needs
// from the window there), calls run once on a thread of its own, and drops it on the main
// thread. run reaches the server only through connections the job holds; a statement of a
// thread other than the main one has no time limit, so a long read is never cut short.
class ImportExportJob {
public:
    virtual ~ImportExportJob();
    virtual void run(JobProgress& progress) = 0;
};

// The hand-off from an opener to the sheet, one per main window (the opener's window). Each
// opener sets the members its command uses; the others keep what an earlier run of the window
// left in them, as the sheet's status line and bar show when it opens.
struct ImportExportHandOff {
    QString ImpExCommand;       // the command word, compared without regard to case
    QString ImpExFile;          // the file to write, or to read for the import
    QString ImpExTable;         // the table of a table export
    QString impexoutputtype;    // "csv", "tab" or "excel"
    QString ImpExLabel;         // the status line when the sheet opens
    qint32 ImpExpbarmax = 0;    // the bar's maximum when the sheet opens
    qint32 impexvalue = 0;      // the bar's value when the sheet opens
    std::shared_ptr<ExportClass> currentexport;
};

// The sheet's title line for the hand-off's command; empty for a word that is no command.
QString runnertitle(const ImportExportHandOff& handoff);
// The status line that the sheet writes as the command starts, when it writes one ("Creating
// File..." for the query-result export); empty otherwise.
QString runnerstartstatus(const QString& command);

} // namespace varo
