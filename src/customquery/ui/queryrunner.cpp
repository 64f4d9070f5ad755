#include "customquery/ui/queryrunner.h"

#include "content/contentloader.h"
#include "controls/ui/footerbarcanvas.h"
#include "customquery/ui/querymenus.h"
#include "customquery/ui/querypage.h"
#include "customquery/ui/resultlist.h"
#include "controls/ui/framecontrols.h"
#include "controls/ui/resultlistbox.h"
#include "mainwindow/ui/tablebrowser.h"
#include "platform/encodings.h"
#include "platform/errors.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextEdit>

namespace varo {

// toPlainText() would turn a non-breaking space inside a string literal into a blank and so
// change the statement; only the document's own paragraph and frame marks become line feeds.
QString queryEditorText(const QTextEdit& editor) {
    QString text = editor.document()->toRawText();
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator || u == 0xFDD0 || u == 0xFDD1) c = QChar(u'\n');
    }
    return text;
}

QueryRunner::QueryRunner(TableBrowser& window) : QObject(&window), w_(window), p_(QueryPage::make(window)) {
    setObjectName(QStringLiteral("QueryRunner"));
    bindRunning();
    bindMenus();
    bindResultList();
    window.closeHooks.push_back([this] { windowClosing(); });
}

QueryRunner::~QueryRunner() = default;

QueryRunner* QueryRunner::of(const TableBrowser& window) {
    return window.findChild<QueryRunner*>(QStringLiteral("QueryRunner"), Qt::FindDirectChildrenOnly);
}

void QueryRunner::bindRunning() {
    connect(p_.RunQuerybutton(), &FooterBarCanvas::Action, this, [this] {
        // A run-time error while starting stops the start where it is and shows nothing.
        try {
            RunQuerybutton_Action(p_.RunQuerybutton());
        } catch (const RuntimeError&) {
        }
    });
}

bool QueryRunner::isBusy() const { return outstanding_ > 0 || fill_; }

void QueryRunner::RunQuerybutton_Action(FooterBarCanvas* button) {
    if (closing_) return;
    const QString text = queryEditorText(*p_.EditField2());
    if (text.isEmpty()) {
        Beep();
        return;
    }
    // Rows still arriving for an earlier run would land in the list this run empties.
    abandonFill();
    p_.ListBox2()->DeleteAllRows();
    // The headings go with the rows: a command or a failed query leaves no other result's
    // headings over an empty list, and a query shows its own.
    p_.ListBox2()->setColumnCount(1);
    p_.ListBox2()->setHeading({QString()});
    p_.Canvas554()->text = QStringLiteral("Affected Rows");
    p_.Canvas554()->update();
    p_.ChasingArrows2()->show();
    p_.ChasingArrows2()->update();
    if (button) button->setPressed(true, FooterBarCanvas::Paint::Now);
    {
        // A change made here is not the user's choice of a history row.
        const QSignalBlocker quiet(p_.PopupMenu5());
        p_.PopupMenu5()->setCurrentIndex(0);
    }

    latest_ = ++next_;
    auto* worker = new SpecialQueryThreadRB(w_.mysqldb, text, latest_, lastTurn_);
    lastTurn_ = worker->turn();
    // The previous pair goes once its completion has run; one still waiting for its outcome
    // stays until then, so its run still enters the history.
    if (auto* old = qobject_cast<SPECIALQUERYCOMPLETIONTIMER*>(p_.SQPTaskTimer_.data()); old && old->finished())
        old->deleteLater();
    auto* timer = new SPECIALQUERYCOMPLETIONTIMER(worker, this);
    connect(timer, &SPECIALQUERYCOMPLETIONTIMER::ran, this, &QueryRunner::completed);
    p_.SQPreemptiveTask_ = worker;
    p_.SQPTaskTimer_ = timer;
    ++outstanding_;
    p_.RunQuerybutton()->setEnabled(false);
    p_.RunQuerybutton()->update();
    worker->begin();

    if (button) button->setPressed(false);
}

void QueryRunner::completed(SPECIALQUERYCOMPLETIONTIMER* timer) {
    --outstanding_;
    if (closing_) return;
    if (timer->token() != latest_) {
        // A newer run owns the list; this one only ends.
        endRun(timer);
        return;
    }
    if (timer->kind() == QueryKind::Select) showQuery(timer);
    else showCommand(timer);
}

void QueryRunner::showCommand(SPECIALQUERYCOMPLETIONTIMER* timer) {
    const QString error = timer->errmessage();
    p_.StaticText4()->setText(error.isEmpty() ? noErrorsText() : lastErrorText(error));
    // A failed statement affected no row: the connection's count then reads -1, not 0.
    p_.Canvas554()->text = error.isEmpty() ? affectedRowsText(timer->affectedRows()) : failedAffectedRowsText();
    p_.Canvas554()->update();
    if (isKillStatement(timer->querytext())) {
        // The process list again, without the killed thread; the editor's change handling
        // follows as for any text put there.
        p_.EditField2()->setPlainText(QStringLiteral("SHOW PROCESSLIST"));
        p_.RunQuerybutton()->push();
    }
    endRun(timer);
}

void QueryRunner::showQuery(SPECIALQUERYCOMPLETIONTIMER* timer) {
    const std::shared_ptr<RecordSet> rs = timer->rs();
    if (!rs) {
        p_.StaticText4()->setText(timer->outcome().errorText);
        p_.Canvas554()->text.clear();
        p_.Canvas554()->update();
        endRun(timer);
        return;
    }
    ResultCellRule rule;
    rule.twoDecimals = p_.Canvas551()->state == 1;
    // The query page shows text in the encoding the content page's popup names.
    rule.encoding = encodingByName(w_.contentPage() ? w_.contentPage()->encodingName() : QString());
    p_.StaticText4()->setText(noErrorsText());
    filling_ = timer;
    listRule_ = rule;
    fill_ = new ResultListFill(*p_.ListBox2(), rs, rule, this);
    connect(fill_, &ResultListFill::finished, this, &QueryRunner::fillFinished);
    fill_->start();
}

void QueryRunner::fillFinished(qsizetype rows) {
    SPECIALQUERYCOMPLETIONTIMER* timer = filling_.data();
    if (fill_) fill_->deleteLater();
    fill_ = nullptr;
    filling_ = nullptr;
    p_.StaticText4()->setText(noErrorsText());
    p_.Canvas554()->text = rowCountText(rows);
    p_.Canvas554()->update();
    endRun(timer);
}

void QueryRunner::endRun(SPECIALQUERYCOMPLETIONTIMER* timer) {
    endBusyWhenIdle();
    if (!timer) return;
    // The list holds the rows now (their store, shared); the record set around them goes, so
    // that emptying the list frees them.
    timer->releaseRecords();
    if (timer->errmessage().isEmpty()) recordqueryhistory(w_, timer->querytext());
    if (timer != p_.SQPTaskTimer_.data()) timer->deleteLater();
}

void QueryRunner::endBusyWhenIdle() {
    if (isBusy()) return;
    p_.RunQuerybutton()->setEnabled(true);
    p_.RunQuerybutton()->update();
    p_.ChasingArrows2()->hide();
    p_.ChasingArrows2()->update();
}

void QueryRunner::abandonFill() {
    if (!fill_) return;
    SPECIALQUERYCOMPLETIONTIMER* timer = filling_.data();
    delete fill_.data();
    fill_ = nullptr;
    filling_ = nullptr;
    endRun(timer);
}

void QueryRunner::clearResultList() {
    abandonFill();
    p_.ListBox2()->DeleteAllRows();
}

void QueryRunner::windowClosing() {
    closing_ = true;
    if (fill_) delete fill_.data();
    fill_ = nullptr;
    filling_ = nullptr;
}

void attachQueryRunner(TableBrowser& window) {
    if (!QueryRunner::of(window)) new QueryRunner(window);
}

} // namespace varo
