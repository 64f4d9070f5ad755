#pragma once
// A list indexed from 0 whose upper bound is set rather than grown: elements that stay within the
// new bound keep their places and values, new ones are default (empty text, 0, false), and an
// upper bound of -1 means no elements. Reading or writing outside the bounds throws
// OutOfBoundsException, so a handler's tag reports it.
#include "platform/errors.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace varo {

template <typename T>
class BoundedList {
public:
    using reference = typename std::vector<T>::reference;
    using const_reference = typename std::vector<T>::const_reference;

    BoundedList() = default;
    BoundedList(std::initializer_list<T> init) : items_(init) {}

    int ubound() const { return int(items_.size()) - 1; }
    int size() const { return int(items_.size()); }
    bool empty() const { return items_.empty(); }

    // Sets the upper bound; -1 empties the list.
    void redim(int upperBound) { items_.resize(size_t(std::max(upperBound + 1, 0))); }

    reference operator()(int index) {
        checkIndex(index, size());
        return items_[size_t(index)];
    }
    const_reference operator()(int index) const {
        checkIndex(index, size());
        return items_[size_t(index)];
    }
    const_reference at(int index) const { return (*this)(index); }

    void append(T value) { items_.push_back(std::move(value)); }
    // index == size() appends.
    void insert(int index, T value) {
        if (index < 0 || index > size()) throw OutOfBoundsException("insert out of bounds");
        items_.insert(items_.begin() + index, std::move(value));
    }
    void remove(int index) {
        checkIndex(index, size());
        items_.erase(items_.begin() + index);
    }
    // The first index holding value at or after from, or -1.
    int indexOf(const T& value, int from = 0) const {
        for (int i = std::max(from, 0); i < size(); ++i)
            if (items_[size_t(i)] == value) return i;
        return -1;
    }

    std::vector<T>& items() { return items_; }
    const std::vector<T>& items() const { return items_; }
    bool operator==(const BoundedList& other) const { return items_ == other.items_; }

private:
    std::vector<T> items_;
};

} // namespace varo
