/*
 * Takes an export from the menu command to the written file. A command checks that there is
 * something to export, asks for a file and then for the options, fills the window's hand-off and
 * runs the sheet. The sheet calls the factory registered for the command word, which builds a job
 * from the hand-off on the main thread; the job then writes on its own thread and leaves its
 * result for the finished callback to report. The dialogs answer through the shared
 * Module1::modalresponse, so a true answer is cleared before the next step.
 */
#include "importexport/ui/delimitedexport.h"

#include "app/ui/module1.h"
#include "content/ui/contentpage.h"
#include "controls/listboxcanvasdata.h"
#include "controls/ui/singlepopupmodal.h"
#include "customquery/ui/querypage.h"
#include "importexport/delimitedoutput.h"
#include "importexport/ui/runnersheet.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace varo {

namespace {

// A QPointer goes null by itself when the dialog is destroyed, so the slot never points to a dead
// dialog.
QPointer<OneQuestionDialog> queryexportSlot;

// Without a record in the hand-off both options are off, although the dialog itself starts with
// both checked.
DelimitedOptions optionsOf(const ImportExportHandOff& handoff) {
    DelimitedOptions o;
    if (handoff.currentexport) {
        o.escapespecials = handoff.currentexport->escapespecials;
        o.includefieldnames = handoff.currentexport->includefieldnames;
    } else {
        o.escapespecials = o.includefieldnames = false;
    }
    return o;
}

// A type other than tab or csv gets the Excel extension, so "CSV" gives ".csv" and "excel" gives
// ".xls".
QString extensionOf(const QString& outputtype) {
    if (outputtype.compare(u"tab", Qt::CaseInsensitive) == 0) return QStringLiteral(".tab");
    if (outputtype.compare(u"csv", Qt::CaseInsensitive) == 0) return QStringLiteral(".csv");
    return QStringLiteral(".xls");
}

// Here excel is the case tested for, and every other type counts as plain text.
QString documentTypeOf(const QString& outputtype) {
    if (outputtype.compare(u"excel", Qt::CaseInsensitive) == 0) return QStringLiteral("application/vnd.ms-excel");
    return QStringLiteral("TEXT");
}

// The content page's table chooser, or null in a window without the page.
QComboBox* tableChooser(TableBrowser& window) {
    ContentPage* page = ContentPage::of(window);
    return page ? page->PopupMenu1() : nullptr;
}

// The text the content page's table chooser shows.
QString chosenTable(TableBrowser& window) {
    QComboBox* chooser = tableChooser(window);
    return chooser ? chooser->currentText() : QString();
}

// Asks for the options over window; true on Okay.
bool askOptions(TableBrowser& window, const QString& name) {
    // Must come before instance(): a new dialog reads pwindow in Event_Open to find its parent
    // window, and Okay stores the options in that window's hand-off.
    Module1::pwindow = &window;
    queryexport* dialog = queryexport::instance();
    dialog->StaticText1()->setText(name + " export parameters:");
    dialog->exec();
    // A true answer stays in the flag after the return, so the callers set it back to false before
    // they open the sheet.
    return Module1::modalresponse;
}

// Writes rows that were copied from a grid or list on the main thread; each cell as the server
// sent it, or a text typed since in the page's encoding.
class RowsExportJob : public ImportExportJob {
public:
    CellMatrix cells;
    // One name per column, in column order. The number of names also limits how many cells of a
    // row are written.
    QList<QByteArray> names;
    // Set for the content grid only; without it, typed text is written as UTF-8.
    std::optional<TextEncoding> encoding;
    QString path;
    QString outputtype;
    DelimitedOptions options;
    // False when the hand-off has already given the sheet its bar maximum, value and label, as the
    // query export does.
    bool setsUpBar = true;
    // Written by run on the job's thread and read by the finished callback through a plain pointer
    // to the job.
    DelimitedExportResult result;

    void run(JobProgress& progress) override {
        const qsizetype rows = cells.rowcount();
        if (setsUpBar) {
            progress.setBarVisible(true);
            progress.setMaximum(rows);
            progress.setValue(0);
            progress.setStatus(QStringLiteral("Creating file..."));
        }
        ExportProgress ep;
        // The smaller count keeps the cell index inside the matrix and each value under a name: 3
        // names over a matrix of 5 columns give 3 values a row.
        const int columns = std::min(int(names.size()), cells.columncount());
        // Declared outside the row callback, so the bytes of a typed cell stay in place until the
        // next typed cell replaces them.
        QByteArray typed;
        ep.cancelRequested = [&] { return progress.cancelRequested(); };
        result = writeDelimitedRows(path, outputtype, options, names, rows, [&](qsizetype row, DelimitedFile& file) {
            for (int c = 0; c < columns; ++c) {
                const CellMatrix::Cell cell = cells.cell(int(row), c);
                if (cell.kind == CellMatrix::Kind::Server) {
                    // A NULL from the server goes out as a null view and not as the cell's bytes.
                    file.addValue(cell.isnull ? QByteArrayView() : cell.bytes);
                } else if (cell.kind == CellMatrix::Kind::Typed) {
                    typed = encoding ? encoding->serverText(cell.text).bytes : cell.text.toUtf8();
                    file.addValue(typed);
                } else {
                    // A cell that is neither from the server nor typed still adds a value;
                    // skipping it would move the later cells of the row one column to the left.
                    file.addValue(QByteArrayView());
                }
            }
            progress.addValue(1);
        }, ep);
        if (setsUpBar) progress.setValue(0);
    }
};

// Exports a whole table through the window's own server object, which it shares, unlike the dump
// jobs with their separate sessions. The rows are not copied beforehand: exportTableDelimited
// fetches and writes them, and run only translates its phases and counts into the sheet's
// progress.
class TableExportJob : public ImportExportJob {
public:
    ServerPtr server;
    QString table;
    QString path;
    QString outputtype;
    DelimitedOptions options;
    DelimitedExportResult result;

    void run(JobProgress& progress) override {
        ExportProgress ep;
        // Each call copies the current phase into the sheet's progress. It can be called any
        // number of times in a phase, since it sets values and adds nothing up.
        ep.pump = [&] {
            switch (ep.phase.load()) {
            case ExportProgress::Grabbing:
                progress.setStatus("Grabbing the data from " + table);
                progress.setBarVisible(true);
                // The row count is not known yet. The 0 also makes the first call in the Writing
                // phase see a different maximum and set up the bar.
                progress.setMaximum(0);
                break;
            case ExportProgress::Writing:
                // Sets up the bar once and not at every call: with 500 rows the first call finds 0
                // against 500 and sets maximum and status, and the later ones find 500 against 500
                // and only move the value.
                if (progress.maximum() != ep.total.load()) {
                    progress.setBarVisible(true);
                    progress.setMaximum(ep.total.load());
                    progress.setStatus(QStringLiteral("Creating file..."));
                }
                progress.setValue(ep.done.load());
                break;
            case ExportProgress::Done:
                // With no rows written and no maximum set, the bar is left as it is.
                if (ep.done.load() > 0 || progress.maximum() > 0) {
                    progress.setValue(0);
                    progress.setBarVisible(false);
                }
                break;
            default:
                break;
            }
        };
        ep.cancelRequested = [&] { return progress.cancelRequested(); };
        result = exportTableDelimited(*server, table, path, outputtype, options, ep);
    }
};

// An empty error means there is nothing to tell, so the sheet ends without a message.
void reportFailure(ImportExportSheet& sheet, const DelimitedExportResult& result) {
    if (!result.error.isEmpty()) MsgBox(result.error, &sheet);
}

// Runs on the main thread, where the grid may be read, and gives the job what it needs so that run
// never touches a widget. In a window without the content page the job has neither cells nor
// names.
RunnerCommand makeContentExport(TableBrowser& window) {
    RunnerCommand c;
    const ImportExportHandOff& h = ImportExportModule::in(window).handoff;
    auto job = std::make_unique<RowsExportJob>();
    if (const ContentPage* page = ContentPage::of(window)) {
        const listboxcanvasData& grid = page->shownRows();
        job->cells = grid.matrix();
        // Gives each column present in both the grid and the matrix a name. A column beyond the
        // headings gets an empty one, so that names and cells keep the same index: 4 columns with
        // 3 headings give 3 names and an empty fourth.
        for (int col = 0; col < grid.columncount && col < job->cells.columncount(); ++col)
            job->names << (col < grid.heading.size() ? grid.heading(col).toUtf8() : QByteArray());
        job->encoding = grid.textencoding;
    }
    job->path = h.ImpExFile;
    job->outputtype = h.impexoutputtype;
    job->options = optionsOf(h);
    // Taken before the move, which empties job. The pointer does not own the job, so finished may
    // use it only while the job is still alive.
    RowsExportJob* raw = job.get();
    c.job = std::move(job);
    c.finished = [raw](ImportExportSheet& sheet) { reportFailure(sheet, raw->result); };
    c.errortag = QStringLiteral("exporttablecontentresult");
    return c;
}

RunnerCommand makeQueryExport(TableBrowser& window) {
    RunnerCommand c;
    const ImportExportHandOff& h = ImportExportModule::in(window).handoff;
    auto job = std::make_unique<RowsExportJob>();
    if (const QueryPage* page = QueryPage::of(window)) {
        job->cells = page->resultCells();
        // The headings are then filled up with empty names to the matrix's column count, because
        // run writes no more columns than there are names: 2 headings over 4 columns would
        // otherwise lose 2 columns.
        for (const QString& heading : page->resultHeadings()) job->names << heading.toUtf8();
        while (job->names.size() < job->cells.columncount()) job->names << QByteArray();
    }
    job->path = h.ImpExFile;
    job->outputtype = h.impexoutputtype;
    job->options = optionsOf(h);
    // The bar runs from what the command handed over.
    job->setsUpBar = false;
    RowsExportJob* raw = job.get();
    c.job = std::move(job);
    c.finished = [raw](ImportExportSheet& sheet) { reportFailure(sheet, raw->result); };
    c.errortag = QStringLiteral("exportspecialquery");
    return c;
}

RunnerCommand makeTableExport(TableBrowser& window) {
    RunnerCommand c;
    const ImportExportHandOff& h = ImportExportModule::in(window).handoff;
    auto job = std::make_unique<TableExportJob>();
    job->server = window.mysqldb;
    job->table = h.ImpExTable;
    job->path = h.ImpExFile;
    job->outputtype = h.impexoutputtype;
    job->options = optionsOf(h);
    TableExportJob* raw = job.get();
    // Without a connection the command carries no job, and the one built here is destroyed when
    // this function returns.
    if (job->server) c.job = std::move(job);
    // hasJob is worked out after the move above, so it tells whether the job went into the
    // command. When it did not, raw points to a destroyed object and must not be read.
    c.finished = [raw, hasJob = bool(c.job)](ImportExportSheet& sheet) {
        if (hasJob) reportFailure(sheet, raw->result);
    };
    c.errortag = QStringLiteral("exporttable");
    return c;
}

} // namespace

// ---- queryexport ------------------------------------------------------------------------------------

queryexport* queryexport::instance() {
    // The function passed in builds the dialog, gives it its slot and opens it over
    // Module1::pwindow, so a caller has to set pwindow first.
    return sharedDialog<queryexport>(queryexportSlot, [] {
        auto* dialog = new queryexport();
        dialog->setInstanceSlot(&queryexportSlot);
        dialog->Event_Open();
        return dialog;
    });
}

queryexport::queryexport() {
    setObjectName(QStringLiteral("queryexport"));
    setWindowTitle(QStringLiteral("Export Options"));
    setFixedSize(kWidth, kHeight);
    const QFont font12 = systemFont(12);
    const QFont font10 = systemFont(10);

    StaticText1_ = new QLabel(QStringLiteral("Type of export"), this);
    // The label later shows a table name, and plain text keeps a name with angle brackets from
    // being read as markup.
    StaticText1_->setTextFormat(Qt::PlainText);
    StaticText1_->setObjectName(QStringLiteral("StaticText1"));
    StaticText1_->setGeometry(20, 14, 221, 20);
    StaticText1_->setFont(font12);

    CheckBox1_ = new QCheckBox(QStringLiteral("Escape Special Characters with \\"), this);
    CheckBox1_->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1_->setGeometry(30, 46, 250, 20);
    CheckBox1_->setFont(font12);
    CheckBox1_->setChecked(true);

    CheckBox2_ = new QCheckBox(QStringLiteral("Include Fieldnames as first record"), this);
    CheckBox2_->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2_->setGeometry(30, 98, 250, 20);
    CheckBox2_->setFont(font12);
    CheckBox2_->setChecked(true);

    StaticText2_ = new QLabel(QStringLiteral("recommended"), this);
    StaticText2_->setTextFormat(Qt::PlainText);
    StaticText2_->setObjectName(QStringLiteral("StaticText2"));
    StaticText2_->setGeometry(56, 116, 100, 14);
    StaticText2_->setFont(font10);

    StaticText3_ = new QLabel(QStringLiteral("recommended for files being imported into databases"), this);
    StaticText3_->setTextFormat(Qt::PlainText);
    StaticText3_->setObjectName(QStringLiteral("StaticText3"));
    StaticText3_->setGeometry(56, 66, 212, 28);
    StaticText3_->setFont(font10);
    StaticText3_->setWordWrap(true);
    StaticText3_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PushButton1_ = new QPushButton(QStringLiteral("Okay"), this);
    PushButton1_->setObjectName(QStringLiteral("PushButton1"));
    PushButton1_->setGeometry(180, 150, 100, 20);
    PushButton1_->setFont(font12);
    // With autoDefault off on both buttons, moving the focus to Cancel does not take the Return
    // key away from Okay.
    PushButton1_->setAutoDefault(false);
    PushButton1_->setDefault(true);

    PushButton2_ = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2_->setObjectName(QStringLiteral("PushButton2"));
    PushButton2_->setGeometry(78, 150, 90, 20);
    PushButton2_->setFont(font12);
    PushButton2_->setAutoDefault(false);

    setTabOrder(CheckBox1_, CheckBox2_);
    setTabOrder(CheckBox2_, PushButton2_);
    setTabOrder(PushButton2_, PushButton1_);
    connect(PushButton1_, &QPushButton::clicked, this, &queryexport::PushButton1_Action);
    connect(PushButton2_, &QPushButton::clicked, this, &queryexport::PushButton2_Action);
}

void queryexport::Event_Open() {
    // Remembered for Okay, which stores the options in this window even if Module1::pwindow has
    // changed by then.
    parentwindow = Module1::pwindow;
    Module1::placedialog(this, parentwindow);
}

void queryexport::PushButton1_Action() {
    if (auto* window = qobject_cast<TableBrowser*>(parentwindow.data())) {
        // A new record replaces the old one whole, so its tablenames is back to the single empty
        // element. A job that copied its options from the old record is not affected.
        auto options = std::make_shared<ExportClass>();
        options->escapespecials = CheckBox1_->isChecked();
        options->includefieldnames = CheckBox2_->isChecked();
        ImportExportModule::in(*window).handoff.currentexport = std::move(options);
    }
    answer(true);
}

void queryexport::PushButton2_Action() { answer(false); }

// ---- The commands -------------------------------------------------------------------------------------

void exporttablecontentresult(TableBrowser& window, const QString& outputtype) {
    const ContentPage* page = ContentPage::of(window);
    // A missing page and an empty grid get the same message, before any dialog opens.
    if (!page || page->shownRows().listcount() < 1) {
        MsgBox(QStringLiteral("There are no rows to export."), &window);
        return;
    }
    ImportExportModule& ie = ImportExportModule::in(window);
    const QString table = chosenTable(window);
    // The suggested name is the table with the type's extension, such as orders.csv for table
    // orders and type csv.
    const QString file = ie.files.save(&window, documentTypeOf(outputtype), table + extensionOf(outputtype));
    if (file.isEmpty()) {
        MsgBox(QStringLiteral("The export file could not be created."), &window);
        return;
    }
    // The hand-off's command, file and type are set only after this answer, so a cancelled export
    // leaves those of the earlier run in place.
    if (!askOptions(window, table)) return;
    Module1::modalresponse = false;
    ie.handoff.ImpExLabel = QStringLiteral("Creating file...");
    ie.handoff.ImpExCommand = QStringLiteral("exportcontent");
    ie.handoff.ImpExFile = file;
    ie.handoff.impexoutputtype = outputtype;
    ImportExportSheet::run(window);
}

void exportspecialqueryresult(TableBrowser& window, const QString& outputtype) {
    const QueryPage* page = QueryPage::of(window);
    if (!page || page->resultRowCount() <= 0) return;
    window.showPage(0);
    ImportExportModule& ie = ImportExportModule::in(window);
    const QString file = ie.files.save(&window, documentTypeOf(outputtype), "specialquery" + extensionOf(outputtype));
    if (file.isEmpty()) return;
    if (!askOptions(window, chosenTable(window))) return;
    Module1::modalresponse = false;
    // The query's job does not set up the bar, so value, maximum and label must all be handed over
    // here: a result of 250 rows opens the sheet at 0 of 250.
    ie.handoff.impexvalue = 0;
    ie.handoff.ImpExCommand = QStringLiteral("exportspecialquery");
    ie.handoff.ImpExpbarmax = page->resultRowCount();
    ie.handoff.ImpExLabel = QStringLiteral("Creating file...");
    ie.handoff.impexoutputtype = outputtype;
    ie.handoff.ImpExFile = file;
    ImportExportSheet::run(window);
}

void exporttable(TableBrowser& window, const QString& table, const QString& outputtype) {
    Module1::pwindow = &window;
    ImportExportModule& ie = ImportExportModule::in(window);
    // These three are set before the dialogs, so they stay in the hand-off even when the user
    // cancels; the sheet is then not run.
    ie.handoff.ImpExTable = table;
    ie.handoff.ImpExCommand = QStringLiteral("exporttable");
    ie.handoff.impexoutputtype = outputtype;
    const QString file = ie.files.save(&window, documentTypeOf(outputtype), table + extensionOf(outputtype));
    if (file.isEmpty()) return;
    ie.handoff.ImpExFile = file;
    if (!askOptions(window, table)) return;
    Module1::modalresponse = false;
    ImportExportSheet::run(window);
}

void attachDelimitedExport(TableBrowser& window) {
    ImportExportModule& ie = ImportExportModule::in(window);
    // The handlers and factories keep this plain pointer, so none of them may be called after the
    // window is gone.
    TableBrowser* w = &window;
    // Each factory reads the hand-off when the sheet asks for the command, not at registration, so
    // it finds what the menu command has just stored.
    ie.addCommand(QStringLiteral("exportcontent"), [w](ImportExportSheet&) { return makeContentExport(*w); });
    ie.addCommand(QStringLiteral("exportspecialquery"), [w](ImportExportSheet&) { return makeQueryExport(*w); });
    ie.addCommand(QStringLiteral("exporttable"), [w](ImportExportSheet&) { return makeTableExport(*w); });

    // Three types times three sources make the nine handlers, with names such as
    // TableContentResultCSV, CustomQueryResultTAB and TableExcel.
    const std::pair<const char*, const char*> types[] = {{"CSV", "csv"}, {"TAB", "tab"}, {"Excel", "excel"}};
    for (const auto& [suffix, type] : types) {
        const QString outputtype = QString::fromLatin1(type);
        window.menuHandlers().add(QStringLiteral("TableContentResult") + suffix,
                                  [w, outputtype] { exporttablecontentresult(*w, outputtype); });
        window.menuHandlers().add(QStringLiteral("CustomQueryResult") + suffix,
                                  [w, outputtype] { exportspecialqueryresult(*w, outputtype); });
        window.menuHandlers().add(QStringLiteral("Table") + suffix, [w, outputtype] {
            if (!w->mysqldb) return;
            Module1::pwindow = w;
            // The chooser is handed over for the user to pick a table from, and the name picked is
            // read from Module1::dialoguetext below.
            SinglePopupModal::instance(tableChooser(*w))->exec();
            if (!Module1::modalresponse) return;
            // The options dialog in exporttable answers through the same flag, so the true from
            // this choice must not still be standing there.
            Module1::modalresponse = false;
            exporttable(*w, Module1::dialoguetext, outputtype);
        });
    }
}

} // namespace varo
