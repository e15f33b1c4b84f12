#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace norva::ui {

namespace detail {
// Hands an exception to the application object, or to the default display when there is
// none. Never throws.
void dispatchException(const std::exception& e) noexcept;
void dispatchUnknownException() noexcept;
} // namespace detail

// Runs an event handler so that no exception leaves it: whatever it throws goes to the
// module application object's exception handling. Every handler of the module's forms is
// wired through here, because an exception must never cross Qt's event loop.
template <typename F> void guarded(F&& handler) noexcept {
    try {
        std::forward<F>(handler)();
    } catch (const std::exception& e) {
        detail::dispatchException(e);
    } catch (...) {
        detail::dispatchUnknownException();
    }
}

// QObject::connect with the slot run through guarded(). The slot is a member function of
// receiver or any callable (receiver is then only the connection's context). It receives
// the signal's arguments when it accepts them, otherwise none (clicked(bool) -> B_NovoClick()).
template <typename Sender, typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* receiver,
                                       Slot slot) {
    return QObject::connect(sender, signal, receiver, [receiver, slot](auto&&... args) mutable {
        guarded([&] {
            if constexpr (std::is_member_function_pointer_v<Slot>) {
                if constexpr (std::is_invocable_v<Slot, Receiver*, decltype(args)...>)
                    std::invoke(slot, receiver, std::forward<decltype(args)>(args)...);
                else
                    std::invoke(slot, receiver);
            } else {
                if constexpr (std::is_invocable_v<Slot, decltype(args)...>)
                    std::invoke(slot, std::forward<decltype(args)>(args)...);
                else
                    std::invoke(slot);
            }
        });
    });
}

} // namespace norva::ui
