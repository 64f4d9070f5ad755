#include "importexport/ui/runnersheet.h"

#include "app/filetypes.h"
#include "app/ui/module1.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/errors.h"
#include "platform/ui/interfacelook.h"
#include "platform/ui/messagebox.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>

#include <limits>

namespace varo {

namespace {

QPointer<ImportExportSheet> openSheet;

QFont systemFontOf(int pixels) {
    QFont f;
    f.setPixelSize(pixels);
    return f;
}

} // namespace

// ---- ImportExportModule ------------------------------------------------------------------------

ImportExportModule::ImportExportModule(TableBrowser& window) : QObject(&window) {
    setObjectName(QStringLiteral("ImportExportModule"));
    files = platformFileChooser();
}

ImportExportModule& ImportExportModule::in(TableBrowser& window) {
    if (auto* existing = window.findChild<ImportExportModule*>(QStringLiteral("ImportExportModule"),
                                                               Qt::FindDirectChildrenOnly))
        return *existing;
    return *new ImportExportModule(window);
}

void ImportExportModule::addCommand(const QString& word, RunnerCommandMaker make) {
    commands_.insert(word.toLower(), std::move(make));
}

RunnerCommandMaker ImportExportModule::command(const QString& word) const { return commands_.value(word.toLower()); }

namespace {

// The folder of the last file chosen in an open or save dialog of this run.
QString& lastFolder() {
    static QString folder;
    return folder;
}

// Where the dialogs start: the last folder used while it is still there, else the user's home
// folder; never the folder the program happened to be started from.
QString startFolder() {
    const QString last = lastFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    return QDir::homePath();
}

QString remembered(const QString& chosen) {
    if (!chosen.isEmpty()) lastFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

// Qt's file dialog keeps its history and last folder in a settings file of its own, beside the
// program's preferences file. The program keeps the folder in memory and its settings in its one
// file, so Qt's own settings are given a place that cannot hold a file: they read as empty and
// are never written.
void keepQtSettingsOffDisk() {
    static const bool done = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        return true;
    }();
    (void)done;
}

} // namespace

FileChooser platformFileChooser() {
    keepQtSettingsOffDisk();
    FileChooser c;
    c.open = [](QWidget* parent, const QString& type) {
        return remembered(QFileDialog::getOpenFileName(parent, QString(), startFolder(), FileTypes::dialogFilter(type)));
    };
    c.save = [](QWidget* parent, const QString& type, const QString& name) {
        return remembered(QFileDialog::getSaveFileName(parent, QString(), QDir(startFolder()).filePath(name),
                                                       FileTypes::dialogFilter(type)));
    };
    return c;
}

// ---- ImportExportSheet -------------------------------------------------------------------------

ImportExportSheet::ImportExportSheet(TableBrowser& window)
    // A sheet: no title bar (its title line says what runs) and no box to close it; it hangs from
    // its window's top and closes itself when its command has ended.
    : QDialog(&window, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("ImportExportSheet"));
    setFixedSize(kWidth, kHeight);

    StaticText2 = new QLabel(QStringLiteral("..."), this);
    StaticText2->setTextFormat(Qt::PlainText);
    StaticText2->setTextFormat(Qt::PlainText);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setGeometry(20, 17, 318, 20);
    StaticText2->setFont(systemFontOf(11));

    StaticText1 = new QLabel(QStringLiteral("Description..."), this);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(20, 59, 318, 12);
    StaticText1->setFont(systemFontOf(9));
    StaticText1->setStyleSheet(QStringLiteral("color: #666666"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &ImportExportSheet::Timer1_Action);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(20, 83, 316, 20);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    // The job's figures reach the controls from here, a few times a second.
    poll_ = new QTimer(this);
    poll_->setInterval(50);
    connect(poll_, &QTimer::timeout, this, &ImportExportSheet::showprogress);
}

ImportExportSheet::~ImportExportSheet() {
    // A job still running keeps its progress: wait for it (the sheet closes only after it).
    if (thread_) {
        progress_.requestCancel();
        thread_->wait();
    }
}

ImportExportSheet* ImportExportSheet::existing() { return openSheet.data(); }

void ImportExportSheet::run(TableBrowser& window) {
    Module1::pwindow = &window;
    auto* sheet = new ImportExportSheet(window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    openSheet = sheet;
    sheet->Event_Open();
    Module1::placedialog(sheet, &window);
    sheet->exec();
}

void ImportExportSheet::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    paintSheetEdge(*this);
}

void ImportExportSheet::Event_Open() {
    parentwindow = Module1::pwindowAs();
    const ImportExportHandOff& h = ImportExportModule::in(*parentwindow).handoff;
    StaticText1->setText(h.ImpExLabel);
    progress_.setStatus(h.ImpExLabel);
    shownstatus_ = h.ImpExLabel;
    progress_.setMaximum(h.ImpExpbarmax);
    progress_.setValue(h.impexvalue);
    showprogress();
    Timer1->start();
}

void ImportExportSheet::Timer1_Action() {
    if (!parentwindow) {
        closing_ = true;
        done(QDialog::Rejected);
        return;
    }
    ImportExportModule& module = ImportExportModule::in(*parentwindow);
    const ImportExportHandOff& h = module.handoff;
    const RunnerCommandMaker make = module.command(h.ImpExCommand);
    const QString title = runnertitle(h);
    if (!make || title.isEmpty()) {
        // A word that is no command: nothing runs, and the sheet, which has no button, closes.
        closing_ = true;
        done(QDialog::Rejected);
        return;
    }
    StaticText2->setText(title);
    StaticText2->repaint();
    const QString start = runnerstartstatus(h.ImpExCommand);
    if (!start.isEmpty()) progress_.setStatus(start);
    showprogress();

    try {
        command_ = make(*this);
    } catch (const RuntimeError& error) {
        errorkind_ = error.kindText();
    } catch (...) {
        othererror_ = true;
    }
    poll_->start();
    if (!command_.job) {
        jobreturned();
        return;
    }
    ImportExportJob* job = command_.job.get();
    thread_ = QThread::create([this, job] {
        // An exception leaving a thread ends the program: every error stops here.
        try {
            job->run(progress_);
        } catch (const RuntimeError& error) {
            errorkind_ = error.kindText();
        } catch (...) {
            othererror_ = true;
        }
    });
    connect(thread_, &QThread::finished, this, &ImportExportSheet::jobreturned, Qt::QueuedConnection);
    thread_->start();
}

void ImportExportSheet::jobreturned() {
    if (thread_) {
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
    }
    ended_ = true;
    poll_->stop();
    showprogress();
    if (!errorkind_.isEmpty()) {
        MsgBox(command_.errortag + QLatin1Char(' ') + errorkind_);
    } else if (othererror_) {
    } else if (command_.finished) {
        command_.finished(*this);
    }
    command_.job.reset();
    closing_ = true;
    QTimer::singleShot(250, this, [this] { done(QDialog::Accepted); });
}

void ImportExportSheet::showprogress() {
    const QString status = progress_.status();
    if (status != shownstatus_) {
        shownstatus_ = status;
        StaticText1->setText(status);
        StaticText1->repaint();
    }
    ProgressBar1->setVisible(progress_.barVisible());
    // The bar counts in int; a count beyond that is shown in proportion.
    qint64 maximum = progress_.maximum();
    qint64 value = progress_.value();
    if (maximum < 0) maximum = 0;
    constexpr qint64 top = std::numeric_limits<int>::max();
    if (maximum > top) {
        value = qint64(double(value) * double(top) / double(maximum));
        maximum = top;
    }
    value = std::clamp<qint64>(value, 0, maximum);
    if (ProgressBar1->maximum() != int(maximum)) ProgressBar1->setRange(0, int(maximum));
    if (ProgressBar1->value() != int(value)) ProgressBar1->setValue(int(value));
}

void ImportExportSheet::keyPressEvent(QKeyEvent* event) {
    // The user's cancel request: Escape, or Ctrl+. as on the old platform.
    if (event->key() == Qt::Key_Escape ||
        (event->key() == Qt::Key_Period && (event->modifiers() & Qt::ControlModifier))) {
        progress_.requestCancel();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ImportExportSheet::closeEvent(QCloseEvent* event) {
    // The sheet closes itself when its command has ended; the window manager's close asks the
    // command to stop instead.
    if (!closing_) {
        progress_.requestCancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ImportExportSheet::reject() {
    if (closing_) QDialog::reject();
    else progress_.requestCancel();
}

} // namespace varo
