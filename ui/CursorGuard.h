#pragma once

namespace norva::ui {

// Shows the hourglass for the guard's lifetime and restores the previous cursor on every
// path out of the scope, exceptions included. Guards nest.
class CursorGuard {
public:
    CursorGuard();
    ~CursorGuard();

    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;

private:
    bool set_ = false;
};

} // namespace norva::ui
