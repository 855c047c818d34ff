/*
 * Defines the one shared interrupt flag and the out-of-line throw.
 */
#include <quorvane/interrupt.h>

namespace quorvane::detail {

std::atomic<bool> interrupt_flag{false};

void throw_interrupted() { throw interrupted(); }

}  // namespace quorvane::detail
