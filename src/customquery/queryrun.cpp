/*
 * Sorts statements into commands and queries and runs each on a worker thread, one after another.
 * Every worker owns a StatementTurn and holds the one of the run before it; body waits for that
 * turn, runs the statement and finishes its own, which lets the next worker go on. The completion
 * object then reports the outcome by its ran signal. A turn that was never finished would block
 * every later run, so both body and the destructor finish it.
 */
#include "customquery/queryrun.h"

#include "platform/errors.h"

namespace varo {

namespace {

bool beginsWith(QStringView text, QLatin1StringView word) {
    return text.size() >= word.size() && text.first(word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

} // namespace

QueryKind classifyQuery(QStringView text) {
    // Tested in this order; "INSERT INTO" and the like stay listed although a shorter word
    // before them already matches.
    static const QLatin1StringView commands[] = {
        QLatin1StringView("UPDATE"),      QLatin1StringView("DELETE"),         QLatin1StringView("INSERT"),
        QLatin1StringView("KILL"),        QLatin1StringView("SET"),            QLatin1StringView("FLUSH"),
        QLatin1StringView("GRANT"),       QLatin1StringView("DROP"),           QLatin1StringView("ALTER"),
        QLatin1StringView("LOCK TABLES"), QLatin1StringView("UNLOCK TABLES"),  QLatin1StringView("CREATE"),
        QLatin1StringView("RENAME TABLE"), QLatin1StringView("LOAD DATA INFILE"), QLatin1StringView("INSERT INTO"),
        QLatin1StringView("TRUNCATE TABLE"),
    };
    static const QLatin1StringView queries[] = {
        QLatin1StringView("Select"),  QLatin1StringView("Show"),    QLatin1StringView("optimize"),
        QLatin1StringView("analyze"), QLatin1StringView("check"),   QLatin1StringView("repair"),
        QLatin1StringView("EXPLAIN"), QLatin1StringView("DESCRIBE"), QLatin1StringView("HANDLER"),
        QLatin1StringView("HELP"),
    };
    const QStringView trimmed = text.trimmed();
    // Commands are tested first, so "INSERT INTO t SELECT ..." is a command although it holds a
    // query word. "(SELECT 1)" begins with no command and is found by the search below.
    for (QLatin1StringView w : commands)
        if (beginsWith(trimmed, w)) return QueryKind::Execute;
    for (QLatin1StringView w : queries)
        if (text.contains(w, Qt::CaseInsensitive)) return QueryKind::Select;
    return QueryKind::Execute;
}

bool isKillStatement(QStringView text) {
    const QStringView trimmed = text.trimmed();
    if (!beginsWith(trimmed, QLatin1StringView("KILL"))) return false;
    // The character after the word must end it: "KILL 5" counts, "KILLER" does not. The size test
    // keeps at(4) inside the text.
    return trimmed.size() == 4 || !trimmed.at(4).isLetterOrNumber();
}

void StatementTurn::finish() {
    {
        std::lock_guard lock(m_);
        // Set under the lock, so a waiter cannot miss the change between testing done_ and going
        // to sleep. It is never reset: a turn serves one run.
        done_ = true;
    }
    cv_.notify_all();
}

void StatementTurn::wait() {
    std::unique_lock lock(m_);
    // The condition covers wake-ups without cause and a finish that came before the wait, which
    // then returns at once.
    cv_.wait(lock, [this] { return done_; });
}

SpecialQueryThreadRB::SpecialQueryThreadRB(ServerPtr db, const QString& querystring, quint64 token,
                                           std::shared_ptr<StatementTurn> previous)
    : PreemptiveThreadRB(std::move(db), querystring.toUtf8(), token),
      querytext_(querystring),
      querytype_(classifyQuery(querystring)),
      previous_(std::move(previous)),
      own_(std::make_shared<StatementTurn>()) {}

// After body has run this is a second finish, which merely sets done_ to true again.
SpecialQueryThreadRB::~SpecialQueryThreadRB() {
    // A worker that never ran must not hold up the runs after it.
    own_->finish();
}

Outcome SpecialQueryThreadRB::body() {
    // Declared ahead of the wait and the try block, so that every way out of body finishes the
    // turn. On a return the result is built before this destructor runs, so the next run starts
    // only after db_->run has come back.
    struct Done {
        StatementTurn& turn;
        ~Done() { turn.finish(); }
    } done{*own_};
    if (previous_) previous_->wait();
    // The earlier turn is of no more use, so this worker's share in it is given up before the
    // statement runs.
    previous_.reset();
    Outcome failed;
    try {
        if (!db_) {
            failed.errorText = QStringLiteral("Not connected to a server");
            return failed;
        }
        return db_->run(QByteArrayView(querystring()));
    } catch (const RuntimeError& e) {
        // No message box can be shown from this thread: the error goes to the page's error line.
        failed.errorText = QStringLiteral("SpecialQuery ") + e.kindText();
    } catch (const std::exception& e) {
        failed.errorText = QStringLiteral("SpecialQuery ") + QString::fromUtf8(e.what());
    }
    return failed;
}

// Kind and text are copied from the task, so reading them later does not depend on the worker
// still being there.
SPECIALQUERYCOMPLETIONTIMER::SPECIALQUERYCOMPLETIONTIMER(SpecialQueryThreadRB* task, QObject* parent)
    : CompletionTimerThreadRB(task, parent), kind_(task->querytype()), querytext_(task->querytext()) {}

std::shared_ptr<RecordSet> SPECIALQUERYCOMPLETIONTIMER::rs() const {
    if (kind_ != QueryKind::Select || !outcome().ok) return nullptr;
    return outcome().records;
}

void SPECIALQUERYCOMPLETIONTIMER::Run() { emit ran(this); }

} // namespace varo
