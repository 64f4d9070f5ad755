#include "platform/statementworker.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace varo {

namespace {

struct WorkerCount {
    std::mutex m;
    std::condition_variable cv;
    int running = 0;
};

WorkerCount& workers() {
    static WorkerCount w;
    return w;
}

} // namespace

// --- PreemptiveThreadRB ------------------------------------------------------------------------

PreemptiveThreadRB::PreemptiveThreadRB(ServerPtr db, QByteArray querystring, quint64 token)
    : db_(std::move(db)), querystring_(std::move(querystring)), token_(token) {
    static const bool registered = [] {
        qRegisterMetaType<varo::Outcome>();
        return true;
    }();
    (void)registered;
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

PreemptiveThreadRB::~PreemptiveThreadRB() { wait(); }

void PreemptiveThreadRB::begin() {
    {
        std::lock_guard lock(workers().m);
        ++workers().running;
    }
    start(QThread::NormalPriority);
}

int PreemptiveThreadRB::runningCount() {
    std::lock_guard lock(workers().m);
    return workers().running;
}

bool PreemptiveThreadRB::waitForAll(QDeadlineTimer deadline) {
    std::unique_lock lock(workers().m);
    const auto done = [] { return workers().running == 0; };
    if (deadline.isForever()) {
        workers().cv.wait(lock, done);
        return true;
    }
    return workers().cv.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()), done);
}

Outcome PreemptiveThreadRB::body() {
    if (!db_) {
        Outcome o;
        o.errorText = QStringLiteral("Not connected to a server");
        return o;
    }
    return db_->run(QByteArrayView(querystring_));
}

void PreemptiveThreadRB::run() {
    Outcome outcome = body();
    emit outcomeReady(token_, outcome);
    // The outcome is on its way; the connection is the receiver's business now.
    db_.reset();
    std::lock_guard lock(workers().m);
    --workers().running;
    workers().cv.notify_all();
}

// --- CompletionTimerThreadRB -------------------------------------------------------------------

CompletionTimerThreadRB::CompletionTimerThreadRB(PreemptiveThreadRB* task, QObject* parent)
    : QObject(parent), task_(task), token_(task->token()), qstring_(task->querystring()) {
    // The worker lives on the main thread as an object and emits from its own thread, so the
    // outcome crosses as a queued event; it is dropped with this object if that goes first.
    connect(task, &PreemptiveThreadRB::outcomeReady, this, &CompletionTimerThreadRB::receive, Qt::QueuedConnection);
}

void CompletionTimerThreadRB::receive(quint64 token, const Outcome& outcome) {
    if (finished_ || token != token_) return;
    finished_ = true;
    rs_ = outcome;
    task_.clear();
    Run();
}

} // namespace varo
