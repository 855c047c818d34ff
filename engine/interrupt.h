// Stopping a long computation from outside it.
//
// A host that lets its user break a call (Ctrl-C) calls request_interrupt, typically from
// a signal handler; every engine loop whose length depends on the values (the products,
// the stars, the powers, the cycle time) calls check_interrupt, which throws `interrupted`
// while a request is pending. The request is one process-wide flag, so the helper threads
// of a matrix operation see it as the calling thread does, and the operation ends with
// the error as soon as any of them reaches a check. A request stays pending until
// clear_interrupt: a host clears it when a call begins, so a request made between calls
// does not stop the next one.
#pragma once

#include <atomic>

#include <quorvane/errors.h>

namespace quorvane {

namespace detail {
// Lock-free, so that a store is safe in a signal handler.
extern std::atomic<bool> interrupt_flag;
static_assert(std::atomic<bool>::is_always_lock_free);
[[noreturn]] void throw_interrupted();
}  // namespace detail

// Asks every running computation to stop. Async-signal-safe.
inline void request_interrupt() noexcept { detail::interrupt_flag.store(true, std::memory_order_relaxed); }
// Withdraws a pending request. Async-signal-safe.
inline void clear_interrupt() noexcept { detail::interrupt_flag.store(false, std::memory_order_relaxed); }
inline bool interrupt_requested() noexcept { return detail::interrupt_flag.load(std::memory_order_relaxed); }

// Throws interrupted when a request is pending: one relaxed load, cheap enough for every
// round of a loop.
inline void check_interrupt() {
    if (interrupt_requested()) [[unlikely]]
        detail::throw_interrupted();
}

}  // namespace quorvane
