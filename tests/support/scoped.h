#pragma once
// A program-wide setting given a test's own value for as long as the object lives, and its old
// value back afterwards, so that no test leaves its value to the next one.
#include <type_traits>
#include <utility>

namespace varo::test {

template <typename T>
class ScopedValue {
public:
    ScopedValue(T& slot, std::type_identity_t<T> value) : slot_(slot), old_(std::exchange(slot, std::move(value))) {}
    ~ScopedValue() { slot_ = std::move(old_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& slot_;
    T old_;
};

} // namespace varo::test
