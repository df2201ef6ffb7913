#pragma once

#include "platform/Error.h"

#include <functional>

// The message of the `E` that `action` throws; empty when it throws none.
template <class E = Error> QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const E &error) {
        return error.message();
    }
    return {};
}
