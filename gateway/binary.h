// The frame of the two-operand algebraic entries: a + b, a * b, a ^ b, a \ b, a / b.
#pragma once

#include "blocks/codec.h"
#include "gateway/entry.h"

namespace quorvane::entry {

// Exactly two arguments (the host reports another count under fname); blocks a and b at
// positions 1 and 2 are validated, the shape test runs on their headers
// (message `inconsistent` and error 999 when it fails), then both are decoded and
// op(first, second) is written at position 3. first is a and second b, or the other way
// round when reversed: the left residuation a \ b takes its dividend b first, and b is
// then also decoded first.
template <class Consistent, class Operation>
int binary(const char* fname, const char* label, const char* inconsistent, Consistent consistent,
           bool reversed, Operation op) {
    return guard(label, [&] {
        if (!check_rhs(fname, 2, 2)) return 0;
        const auto a = valid_block(1, label);
        if (!a) return 0;
        const auto b = valid_block(2, label);
        if (!b) return 0;
        if (!consistent(*a, *b)) return fail(inconsistent);
        const smatrix first = codec::read(reversed ? *b : *a);
        const smatrix second = codec::read(reversed ? *a : *b);
        return write_result(3, op(first, second));
    });
}

}  // namespace quorvane::entry
