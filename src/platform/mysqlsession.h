#pragma once
// The inside of a MySQLCommunityServer, for the platform core's own files that build it: the
// session (mysqlserver.cpp), its prepared statements and its quoting. The handle of the session,
// the turns that put its statements in order, and the watch that ends a call whose deadline has
// passed. Nothing outside src/platform/ includes it.
#include "platform/mysqlserver.h"

#include <QCoreApplication>
#include <QThread>

#include <errmsg.h>
#include <mysql.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace varo {

namespace session {

inline Outcome failure(unsigned code, const QString& text) {
    Outcome o;
    o.ok = false;
    o.errorCode = code;
    o.errorText = text;
    return o;
}

inline constexpr unsigned kNotConnected = CR_SERVER_GONE_ERROR;

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

// When a call of the calling thread gives up: never on a thread other than the application's
// main one, which paints the windows.
inline Deadline mainThreadDeadline(unsigned seconds) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (seconds == 0 || !app || QThread::currentThread() != app->thread()) return std::nullopt;
    return Clock::now() + std::chrono::seconds(seconds);
}

inline QString busyText() {
    return QStringLiteral("The connection is busy with another statement. Try again when it has finished.");
}

inline QString noAnswerText(unsigned seconds) {
    return QStringLiteral("The server did not answer within %1 seconds, so the program stopped waiting and closed "
                          "the connection (the statement may still finish on the server). Choose \"Active "
                          "reconnect\" to connect again.")
        .arg(seconds);
}

// Shuts down the socket of a session whose statement outlives its deadline: the connector's
// blocked read then returns with an error. The connector itself is never called from here; the
// socket is shut under the lock that disarm() takes, so no socket is shut once its statement ended.
class Watchdog {
public:
    ~Watchdog() {
        {
            std::lock_guard lock(m_);
            quit_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    void arm(int socket, Clock::time_point deadline) {
        std::lock_guard lock(m_);
        socket_ = socket;
        deadline_ = deadline;
        fired_ = false;
        if (!thread_.joinable()) thread_ = std::thread([this] { watch(); });
        cv_.notify_all();
    }
    // Ends the watch; true when the deadline came first and the socket was shut down.
    bool disarm() {
        std::lock_guard lock(m_);
        socket_ = -1;
        return fired_;
    }

private:
    void watch() {
        std::unique_lock lock(m_);
        while (!quit_) {
            if (socket_ < 0) {
                cv_.wait(lock);
            } else if (Clock::now() >= deadline_) {
                ::shutdown(socket_, SHUT_RDWR);
                fired_ = true;
                socket_ = -1;
            } else {
                cv_.wait_until(lock, deadline_);
            }
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::thread thread_;
    bool quit_ = false;
    int socket_ = -1;
    Clock::time_point deadline_;
    bool fired_ = false;
};

// The description of each column of a result, as the connector gives it.
std::vector<FieldInfo> fieldInfos(MYSQL_RES* res);

} // namespace session

struct MySQLCommunityServer::Impl {
    MYSQL* mysql = nullptr;
    bool connected = false;
    // Counts the sessions opened, so a prepared statement knows the session it belongs to.
    quint64 session = 0;
    int connectError = 0;
    QString connectMessage;

    // Turns: statements run one at a time, in the order they asked, whichever thread asks.
    std::mutex m;
    std::condition_variable cv;
    quint64 nextTicket = 0;
    quint64 serving = 0;
    bool closeRequested = false;
    std::vector<quint64> abandoned;  // tickets whose callers stopped waiting for their turn
    // The thread whose turn it is: a statement it runs within its turn (runStoredBytes) takes no
    // second one.
    std::thread::id holder;

    // Escaping must not wait for a long statement of another thread, so it runs on a handle of
    // its own that never connects and only mirrors the session's character set and its
    // NO_BACKSLASH_ESCAPES state, taken after each statement.
    std::mutex escapeMutex;
    MYSQL* escaper = nullptr;

    session::Watchdog watchdog;

    // The session's socket, for a cut from another thread (cut()): it is only shut down, under
    // this lock, and forgotten under it before the session closes, so no other socket that
    // happens to get its number is ever touched. The connector itself is not called for a cut.
    std::mutex cutMutex;
    int cutSocket = -1;
    ino_t cutInode = 0;  // the socket's own: the connector may close it, and the number come back for another
    std::atomic<bool> cutDone{false};
    bool connecting = false;  // under cutMutex: a Connect is under way, and a cut ends it
    std::atomic<quint64> answers{0};
    // A row is with the caller (who may be slow to write it): the session waits on itself then.
    std::atomic<bool> handing{false};

    void heard() { answers.fetch_add(1, std::memory_order_relaxed); }
    // Hands one row to a caller's onRow.
    template <typename F>
    bool hand(const F& onRow, const char* const* values, const unsigned long* lengths) {
        handing.store(true, std::memory_order_relaxed);
        const bool more = onRow(values, lengths);
        handing.store(false, std::memory_order_relaxed);
        heard();
        return more;
    }

    void syncEscaper() {
        std::lock_guard lock(escapeMutex);
        if (!escaper || !mysql) return;
        escaper->charset = mysql->charset;
        escaper->server_status = mysql->server_status;
    }

    void closeNow() {
        {
            std::lock_guard lock(cutMutex);
            cutSocket = -1;
        }
        if (mysql) mysql_close(mysql);
        mysql = nullptr;
        connected = false;
    }
};

namespace session {

// One statement's turn on a connection.
class Turn {
public:
    // With a deadline the wait is given up at that time (held() is then false); the turn is
    // passed over when it comes.
    explicit Turn(MySQLCommunityServer::Impl& d, Deadline deadline = std::nullopt) : d_(d) {
        std::unique_lock lock(d_.m);
        if (d_.holder == std::this_thread::get_id()) {
            nested_ = true;
            return;
        }
        quint64 ticket = d_.nextTicket++;
        const auto mine = [&] { return d_.serving == ticket; };
        if (!deadline) {
            d_.cv.wait(lock, mine);
        } else if (!d_.cv.wait_until(lock, *deadline, mine)) {
            d_.abandoned.push_back(ticket);
            givenUp_ = true;
            return;
        }
        d_.holder = std::this_thread::get_id();
    }
    ~Turn() {
        if (nested_ || givenUp_) return;
        std::lock_guard lock(d_.m);
        d_.heard();
        // A cut session cannot be used again: it goes as a lost one does.
        if (d_.cutDone && d_.mysql) d_.closeNow();
        d_.holder = std::thread::id();
        ++d_.serving;
        for (auto at = std::find(d_.abandoned.begin(), d_.abandoned.end(), d_.serving); at != d_.abandoned.end();
             at = std::find(d_.abandoned.begin(), d_.abandoned.end(), d_.serving)) {
            d_.abandoned.erase(at);
            ++d_.serving;
        }
        // A Close that came while statements ran is carried out by the last of them.
        if (d_.closeRequested && d_.serving == d_.nextTicket) {
            d_.closeNow();
            d_.closeRequested = false;
        }
        d_.cv.notify_all();
    }
    bool closing() {
        std::lock_guard lock(d_.m);
        return d_.closeRequested;
    }
    bool held() const { return !givenUp_; }

private:
    MySQLCommunityServer::Impl& d_;
    bool nested_ = false;
    bool givenUp_ = false;
};

// The watch over one call's exchange with the server, for a call with a deadline.
class Watch {
public:
    Watch(MySQLCommunityServer::Impl& d, Deadline deadline) : d_(d) {
        if (!deadline || !d_.mysql) return;
        const my_socket socket = mysql_get_socket(d_.mysql);
        if (int(socket) < 0) return;
        d_.watchdog.arm(int(socket), *deadline);
        armed_ = true;
    }
    ~Watch() { ended(); }
    // Ends the watch; true when the deadline came first: the session is then closed, as it can no
    // longer be used.
    bool ended() {
        if (!armed_) return false;
        armed_ = false;
        if (!d_.watchdog.disarm()) return false;
        d_.closeNow();
        return true;
    }

private:
    MySQLCommunityServer::Impl& d_;
    bool armed_ = false;
};

} // namespace session

} // namespace varo
