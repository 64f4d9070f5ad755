#pragma once
// The stop of a long job whose server does not answer. A job tests the user's cancel request
// between rows and statements, but a statement waiting on a frozen server never gets there; the
// watch cuts such a statement's session so that the job ends at once and can say why.
#include "platform/mysqlserver.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace varo {

// Once cancelled() holds, each session handed to watch() that waits on its server and hears
// nothing from its server for `patience` is cut (MySQLCommunityServer::cut): its statement
// fails as on a lost connection and the session closes. A server that keeps sending (the rows
// of a table that a job finishes before it stops) is never cut. The watch runs on a thread of
// its own, from the constructor until the object goes; cancelled() is called on that thread.
class CancelWatch {
public:
    explicit CancelWatch(std::function<bool()> cancelled,
                         std::chrono::milliseconds patience = std::chrono::milliseconds(500));
    ~CancelWatch();
    CancelWatch(const CancelWatch&) = delete;
    CancelWatch& operator=(const CancelWatch&) = delete;

    // A session may be watched before it connects: a cut ends its connect too.
    void watch(const ServerPtr& session);
    // No longer watched: a session the job has stopped using (a window's own, say).
    void unwatch(const ServerPtr& session);
    // Whether a session was cut: the server did not answer after the cancel.
    bool fired() const;

    // What a job that was ended this way says first: "The server did not answer, so the dump
    // was stopped and its connection closed."
    static QString stoppedText(const QString& job);

private:
    void run();

    struct Watched {
        ServerPtr session;
        quint64 answers = 0;
        std::chrono::steady_clock::time_point since;
    };
    std::function<bool()> cancelled_;
    std::chrono::milliseconds patience_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::vector<Watched> sessions_;
    bool quit_ = false;
    bool fired_ = false;
    std::thread thread_;
};

} // namespace varo
