// A ^ k with k a number (the k-th ⊗ power; ^ between two values stays the lower bound),
// and the identity eyegd(n), eyegd(m, n).
#include <cmath>
#include <cstdint>

#include "blocks/block.h"
#include "blocks/codec.h"
#include "gateway/entries.h"
#include "gateway/entry.h"
#include "gateway/host.h"
#include "operations/construct.h"
#include "operations/messages.h"

using namespace quorvane;
namespace msg = gateway::messages;

// Block A at position 1, the number k at position 2, A^k at position 3.
extern "C" int intpower(const char* fname) {
    return entry::guard(msg::power_label, [&] {
        if (!entry::check_rhs(fname, 2, 2)) return 0;
        const auto a = entry::valid_block(1, msg::power_label);
        if (!a) return 0;
        const auto k = entry::matrix_at(2, "d");
        if (!k) return 0;
        if (k->count() != 1) return entry::fail(msg::power_not_scalar);
        const double x = host::stack_double(k->index);
        // NaN fails the first test; a fraction, an infinity or a negative number the second.
        if (!(x >= 0) || std::trunc(x) != x || std::isinf(x)) return entry::fail(msg::power_bad_exponent);
        if (x >= 18446744073709551616.0) return entry::fail(msg::power_too_large);
        if (a->rows() != a->cols()) return entry::fail(msg::power_not_square);
        return entry::put_result(3, codec::write(power(codec::read(*a), static_cast<std::uint64_t>(x))));
    });
}

// eyegd(n) is n x n; the result at position 3.
extern "C" int inteyegd(const char* fname) {
    return entry::run(msg::eyegd_label, [&] {
        if (!entry::check_rhs(fname, 1, 2)) return 0;
        const std::int32_t rhs = com_.rhs;
        std::int32_t dims[2] = {0, 0};
        for (std::int32_t pos = 1; pos <= rhs; ++pos) {
            const auto d = entry::matrix_at(pos, "i");
            if (!d) return 0;
            if (d->count() != 1) return entry::fail(msg::eyegd_not_scalar);
            dims[pos - 1] = host::stack_int(d->index);
        }
        if (rhs == 1) dims[1] = dims[0];
        return entry::write_result(3, ops::eye(dims[0], dims[1]));
    });
}
