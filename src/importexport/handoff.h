#pragma once
// Work handed from one thread to another in its order, a few items at a time: the giving side
// waits for room, so what is on its way stays small however long the run, and the taking side
// can stop it.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace varo {

template <typename T>
class HandOff {
public:
    explicit HandOff(std::size_t room) : room_(room) {}

    // Waits for room. False, and the item dropped, once the taking side has stopped.
    bool give(T item) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return items_.size() < room_ || stopped_; });
        if (stopped_) return false;
        items_.push_back(std::move(item));
        changed_.notify_all();
        return true;
    }
    // The giving side has no more.
    void end() {
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }
    // The next item; none once the giving side has ended and every item is taken.
    std::optional<T> take() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !items_.empty() || ended_; });
        if (items_.empty()) return std::nullopt;
        std::optional<T> item(std::move(items_.front()));
        items_.pop_front();
        changed_.notify_all();
        return item;
    }
    // The taking side wants no more: what is given from now on is dropped.
    void stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }
    bool stopped() const {
        std::lock_guard lock(mutex_);
        return stopped_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<T> items_;
    std::size_t room_;
    bool ended_ = false;
    bool stopped_ = false;
};

} // namespace varo
