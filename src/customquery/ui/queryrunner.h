#pragma once
// The query page's runs: the run button hands the editor's text to a worker, and the run's
// completion shows its outcome in the result list, the status item and the error line, then
// records an error-free run in the history. Also the page's two popups (querymenus.cpp) and the
// result list's own handlers (resultlist.cpp), which share this state.
//
// Every run carries a number. The page shows the outcome of its latest run only: a run that a
// newer push replaced still runs to its end (the connection serves the runs in the order they
// were pushed) and still enters the history when it ran without an error, but its rows never
// reach the list, so the list always belongs to the statement last pushed. The page stays busy
// (run button disabled, wheel turning) until no run is outstanding.
//
// A window that closes during a run drops the run's completion with itself; the statement ends
// on its own and its outcome is neither shown nor recorded.
#include "customquery/queryresult.h"
#include "customquery/queryrun.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QPainter;
class QTextEdit;

namespace varo {

class TableBrowser;
class FooterBarCanvas;
class QueryPage;
class ResultListFill;

class QueryRunner : public QObject {
    Q_OBJECT
public:
    explicit QueryRunner(TableBrowser& window);
    ~QueryRunner() override;

    // The runner attached to window, or null.
    static QueryRunner* of(const TableBrowser& window);

    // ---- Running (queryrunner.cpp) -----------------------------------------------------------
    // The run button's action: beeps on an empty editor, else starts a run of the editor's text.
    void RunQuerybutton_Action(FooterBarCanvas* button);
    // A run has been started and its outcome not yet handled, or its rows are still arriving.
    bool isBusy() const;
    quint64 latestRun() const { return latest_; }
    // Empties the result list; rows still arriving for it stop.
    void clearResultList();
    // How the rows in the result list show their values: the rule of the run that filled it.
    const ResultCellRule& listRule() const { return listRule_; }

    // ---- Popups (querymenus.cpp) -------------------------------------------------------------
    void PopupMenu5_Change(int row);
    void PopupMenu4_Change(int row);

    // ---- Result list (resultlist.cpp) --------------------------------------------------------
    bool ListBox2_CellBackgroundPaint(QPainter& g, int row, int column);
    bool ListBox2_CellTextPaint(QPainter& g, int row, int column);
    bool ListBox2_CellClick(int row, int column);
    void ListBox2_DoubleClick();
    void Canvas552_Action();
    void Canvas553_Action();
    void Canvas56_MovedSplitter();

private:
    void bindRunning();
    void bindMenus();
    void bindResultList();

    // The completion of one run (its Run event).
    void completed(SPECIALQUERYCOMPLETIONTIMER* timer);
    void showCommand(SPECIALQUERYCOMPLETIONTIMER* timer);
    void showQuery(SPECIALQUERYCOMPLETIONTIMER* timer);
    void fillFinished(qsizetype rows);
    // The end of a completion: the busy state ends when nothing is outstanding, and an
    // error-free run enters the history.
    void endRun(SPECIALQUERYCOMPLETIONTIMER* timer);
    void endBusyWhenIdle();
    // Stops a fill of the list; its run ends as it stands (it ran without an error).
    void abandonFill();
    void windowClosing();

    TableBrowser& w_;
    QueryPage& p_;  // the page whose controls and state it works on
    quint64 next_ = 0;
    quint64 latest_ = 0;
    int outstanding_ = 0;
    bool closing_ = false;
    std::shared_ptr<StatementTurn> lastTurn_;
    QPointer<ResultListFill> fill_;
    QPointer<SPECIALQUERYCOMPLETIONTIMER> filling_;  // the run whose rows the fill adds
    ResultCellRule listRule_;
};

// The SQL editor's text exactly as the user sees it, line breaks as line feeds: what a run sends
// and what a saved favourite keeps.
QString queryEditorText(const QTextEdit& editor);

// Attaches the query page's running, popups and result list to a new main window.
void attachQueryRunner(TableBrowser& window);

} // namespace varo
