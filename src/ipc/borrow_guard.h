// A single-owner borrow guard: the value is reached through take(), which hands out one
// borrow at a time. Taking it while it is taken is a fatal error. No locks: every user runs
// on the main thread, and none nests.
#pragma once

#include <cassert>
#include <source_location>
#include <utility>

#include "fatal/fatal.h"

template <class T>
class BorrowGuard {
public:
    class Borrow {
    public:
        explicit Borrow(BorrowGuard& guard) : guard_(&guard) { guard.taken_ = true; }
        Borrow(const Borrow&) = delete;
        Borrow& operator=(const Borrow&) = delete;
        ~Borrow() { guard_->taken_ = false; }

        T& operator*() const { return guard_->value_; }
        T* operator->() const { return &guard_->value_; }

    private:
        BorrowGuard* guard_;
    };

    BorrowGuard() = default;
    explicit BorrowGuard(T value) : value_(std::move(value)) {}
    BorrowGuard(const BorrowGuard&) = delete;
    BorrowGuard& operator=(const BorrowGuard&) = delete;
    // Moving hands over the value; only a free guard may be moved.
    BorrowGuard(BorrowGuard&& other) noexcept : value_(std::move(other.value_)) { assert(!other.taken_); }
    BorrowGuard& operator=(BorrowGuard&& other) noexcept {
        assert(!taken_ && !other.taken_);
        value_ = std::move(other.value_);
        return *this;
    }

    [[nodiscard]] Borrow take(std::source_location location = std::source_location::current()) {
        if (taken_) fatal("already borrowed", location);
        return Borrow(*this);
    }

    bool taken() const { return taken_; }

    // Replaces the value; the guard must be free.
    void replace(T value, std::source_location location = std::source_location::current()) {
        *take(location) = std::move(value);
    }

private:
    T value_{};
    bool taken_ = false;
};
