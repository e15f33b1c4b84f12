#pragma once

#include <exception>

namespace norva::db {

// Thrown to stop an operation without any message (an event handler refusing a post).
// It travels up like any failure, so callers roll back what they started; the module's
// exception hook drops it instead of showing it.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace norva::db
