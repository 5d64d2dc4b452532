#pragma once

#include "platform/errors.h"

#include <optional>

// The error a call raises, so a test can compare its texts; nothing when the
// call returns normally.
template <class Call> std::optional<FolivexError> errorFrom(Call&& call) {
    try {
        call();
    } catch (const FolivexError& error) {
        return error;
    }
    return std::nullopt;
}
