// A ^ k with k a number (the k-th ⊗ power; ^ between two values stays the lower bound),
// and the identity eyegd(n), eyegd(m, n).
#include <cstdint>

#include "gateway/entries.h"
#include "gateway/entry.h"
#include "gateway/host.h"
#include "operations/power.h"
#include "operations/construct.h"
#include "operations/messages.h"

using namespace quorvane;
namespace msg = gateway::messages;

// Block A at position 1, checked before the number k at position 2 is read; A^k at
// position 3.
extern "C" int intpower(const char* fname) {
    return entry::run(msg::power_label, [&] {
        if (!entry::check_rhs(fname, 2, 2)) return 0;
        const ops::operand a = ops::open_operand(entry::value_arg(1), "power", 1, msg::power_label);
        const auto k = entry::numbers_at(2);
        if (!k) return 0;
        return entry::write_result(3, ops::power(a, *k));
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
