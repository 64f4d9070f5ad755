#pragma once
// Running the query page's SQL: how a statement is told to be a query or a command, and the
// worker/completion pair that runs it on the window's connection off the main thread.
//
// The text runs exactly as the editor held it: one statement text, not split at ";" and not
// trimmed. The worker holds the connection by shared ownership, so a window that closes during
// a run leaves the statement to end on its own; its completion is then gone with the window and
// the outcome is dropped.
//
// Runs of one window reach the server in the order they were started: each worker waits for its
// predecessor's statement to have ended before it asks the connection for its turn, so two
// workers started back to back can never swap places (an UPDATE pushed twice with different
// values leaves the second value).
#include "platform/statementworker.h"
#include "platform/mysqlserver.h"

#include <QString>
#include <QStringView>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace varo {

enum class QueryKind { Execute, Select };

// "execute" when the trimmed text begins with one of the command words (each compared over its
// own length, in any letter case); otherwise "select" when the text holds one of the query words
// anywhere (also inside a name or a quoted string); otherwise "execute".
QueryKind classifyQuery(QStringView text);
inline QString queryTypeName(QueryKind kind) { return kind == QueryKind::Select ? QStringLiteral("select") : QStringLiteral("execute"); }

// A KILL statement (KILL, KILL QUERY, KILL CONNECTION ...): its completion shows the process
// list again.
bool isKillStatement(QStringView text);

// One run's place in its window's order: finished once its statement has ended (or could not
// run), so the next run may go.
class StatementTurn {
public:
    void finish();
    void wait();

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
};

// The worker of one run.
class SpecialQueryThreadRB : public PreemptiveThreadRB {
    Q_OBJECT
public:
    // previous: the turn of the window's run started before this one (null for none).
    SpecialQueryThreadRB(ServerPtr db, const QString& querystring, quint64 token, std::shared_ptr<StatementTurn> previous);
    ~SpecialQueryThreadRB() override;

    const QString& querytext() const { return querytext_; }
    QueryKind querytype() const { return querytype_; }
    // This run's turn, for the run started after it.
    const std::shared_ptr<StatementTurn>& turn() const { return own_; }

protected:
    Outcome body() override;

private:
    QString querytext_;
    QueryKind querytype_;
    std::shared_ptr<StatementTurn> previous_;
    std::shared_ptr<StatementTurn> own_;
};

// The main-thread end of one run: receives the worker's outcome and tells its page once.
class SPECIALQUERYCOMPLETIONTIMER : public CompletionTimerThreadRB {
    Q_OBJECT
public:
    SPECIALQUERYCOMPLETIONTIMER(SpecialQueryThreadRB* task, QObject* parent);

    quint64 token() const { return CompletionTimerThreadRB::token(); }
    // "select" or "execute".
    QString querytype() const { return queryTypeName(kind_); }
    QueryKind kind() const { return kind_; }
    // The statement as the editor held it.
    const QString& querytext() const { return querytext_; }
    // The record set of a query that returned one; null otherwise (also for a command that
    // happened to return rows: a command shows its affected rows).
    std::shared_ptr<RecordSet> rs() const;
    // The rows the statement changed, as this statement's own outcome says.
    quint64 affectedRows() const { return outcome().changedRows; }

signals:
    void ran(varo::SPECIALQUERYCOMPLETIONTIMER* timer);

protected:
    void Run() override;

private:
    QueryKind kind_;
    QString querytext_;
};

} // namespace varo
