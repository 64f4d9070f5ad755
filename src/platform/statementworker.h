#pragma once
// One statement on a worker thread, for every page that must not wait for the server on the
// main thread (the content load, the custom query, the frame's reading of table names).
//
// A worker thread (PreemptiveThreadRB) runs one statement on the window's connection, which it
// holds by shared ownership, so a window that closes meanwhile leaves the statement to finish on
// its own. The outcome comes back to the main thread by a queued signal, to the completion
// object of its pair (CompletionTimerThreadRB), which raises Run once. The name is the old one;
// nothing polls: the outcome arrives the moment the statement has ended.
#include "platform/mysqlserver.h"

#include <QDeadlineTimer>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QThread>

namespace varo {

// The worker: one statement on one connection, on a thread of its own. It deletes itself when
// its thread has ended.
class PreemptiveThreadRB : public QThread {
    Q_OBJECT
public:
    PreemptiveThreadRB(ServerPtr db, QByteArray querystring, quint64 token);
    ~PreemptiveThreadRB() override;

    const QByteArray& querystring() const { return querystring_; }
    quint64 token() const { return token_; }

    // Starts the thread. Linux gives ordinary threads no priorities to choose between, so the
    // worker runs at the normal one.
    void begin();

    // Workers whose statement has not ended yet, in the whole program; the application waits
    // for them when it quits, so no thread outlives the objects it uses.
    static int runningCount();
    static bool waitForAll(QDeadlineTimer deadline);

signals:
    // Emitted on the worker's thread once the statement has ended; connected queued.
    void outcomeReady(quint64 token, const varo::Outcome& outcome);

protected:
    void run() final;
    // The statement; a subclass may run it differently. Runs on the worker's thread.
    virtual Outcome body();

    ServerPtr db_;

private:
    QByteArray querystring_;
    quint64 token_;
};

// The main-thread end of a pair: receives the worker's outcome and raises Run once.
class CompletionTimerThreadRB : public QObject {
    Q_OBJECT
public:
    explicit CompletionTimerThreadRB(PreemptiveThreadRB* task, QObject* parent = nullptr);

    quint64 token() const { return token_; }
    const QByteArray& qstring() const { return qstring_; }
    bool finished() const { return finished_; }

    // The outcome, once Run has been raised.
    const Outcome& outcome() const { return rs_; }
    qint32 errcode() const { return rs_.ok ? 0 : -1; }
    QString errmessage() const { return rs_.ok ? QString() : rs_.errorText; }
    // Lets the outcome's record set go; its rows live on where they were handed over.
    void releaseRecords() { rs_.records.reset(); }

protected:
    // Raised once, on the main thread, when the worker's statement has ended.
    virtual void Run() = 0;

private:
    void receive(quint64 token, const varo::Outcome& outcome);

    QPointer<PreemptiveThreadRB> task_;
    quint64 token_;
    QByteArray qstring_;
    Outcome rs_;
    bool finished_ = false;
};

} // namespace varo

Q_DECLARE_METATYPE(varo::Outcome)
