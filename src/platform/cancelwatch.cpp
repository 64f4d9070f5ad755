#include "platform/cancelwatch.h"

namespace varo {

CancelWatch::CancelWatch(std::function<bool()> cancelled, std::chrono::milliseconds patience)
    : cancelled_(std::move(cancelled)), patience_(patience), thread_([this] { run(); }) {}

CancelWatch::~CancelWatch() {
    {
        std::lock_guard lock(m_);
        quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

void CancelWatch::watch(const ServerPtr& session) {
    if (!session) return;
    std::lock_guard lock(m_);
    sessions_.push_back({session, session->answers(), std::chrono::steady_clock::now()});
}

void CancelWatch::unwatch(const ServerPtr& session) {
    std::lock_guard lock(m_);
    std::erase_if(sessions_, [&](const Watched& w) { return w.session == session; });
}

bool CancelWatch::fired() const {
    std::lock_guard lock(m_);
    return fired_;
}

QString CancelWatch::stoppedText(const QString& job) {
    return QStringLiteral("The server did not answer, so the %1 was stopped and its connection closed.").arg(job);
}

void CancelWatch::run() {
    // A tenth of a second between looks keeps the stop within the patience and a little more,
    // and costs nothing beside a job that runs for minutes.
    constexpr auto kLook = std::chrono::milliseconds(100);
    std::unique_lock lock(m_);
    while (!quit_) {
        cv_.wait_for(lock, kLook, [this] { return quit_; });
        if (quit_) break;
        lock.unlock();
        const bool stop = cancelled_();
        lock.lock();
        const auto now = std::chrono::steady_clock::now();
        for (Watched& w : sessions_) {
            const quint64 heard = w.session->answers();
            // Until the cancel, and while a session waits on nothing or hears from its server, its
            // silence starts again from now.
            if (!stop || heard != w.answers || !w.session->waitingOnServer()) {
                w.answers = heard;
                w.since = now;
                continue;
            }
            if (now - w.since < patience_) continue;
            if (w.session->cut()) fired_ = true;
            w.since = now;
        }
    }
}

} // namespace varo
