// Catching fatal errors in tests: fatal() throws FatalError after its hook.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "fatal/fatal.h"

// Runs `body`, which must raise a fatal error, and returns that error.
template <class F>
FatalError expect_fatal(F&& body) {
    try {
        std::forward<F>(body)();
    } catch (const FatalError& error) {
        return error;
    }
    ADD_FAILURE() << "expected a fatal error";
    return {};
}
