/*
 * Checks a double exponent completely, then that the matrix is square, and only then calls the
 * engine's integer power.
 */
#include "operations/power.h"

#include <cmath>
#include <cstdint>

#include "operations/failure.h"
#include "operations/messages.h"

namespace quorvane::ops {

smatrix power(const operand& a, const numbers& k) {
    return run("power", msg::power_label, [&] {
        // This also stops an empty k before at[0] is read.
        if (k.count() != 1) throw failure("power", kind::shape, msg::power_not_scalar);
        const double x = k.at[0];
        // NaN fails the first test; a fraction, an infinity or a negative number the second.
        if (!(x >= 0) || std::trunc(x) != x || std::isinf(x))
            throw failure("power", kind::value, msg::power_bad_exponent);
        // The bound is exactly 2^64, where the cast to uint64_t below becomes undefined; the
        // largest double under it, 2^64 - 2048, still passes.
        if (x >= 18446744073709551616.0) throw failure("power", kind::range, msg::power_too_large);
        if (a.rows() != a.cols())
            throw failure("power", kind::shape, msg::power_not_square,
                          shape_text(a.rows(), a.cols()) + " is not square");
        return quorvane::power(a.value(), static_cast<std::uint64_t>(x));
    });
}

smatrix power(const matrix_arg& a, const numbers& k) {
    return run("power", msg::power_label, [&] {
        // The operand is opened first, so a matrix refused there is reported before k is examined.
        return power(open_operand(a, "power", 1, msg::power_label), k);
    });
}

}  // namespace quorvane::ops
