// a == b, a ~= b (and a <> b), a < b, a > b, a <= b, a >= b: element-wise, with one shape
// rule and message. The order is the dioid's own: a ≤ b exactly when a ⊕ b = b.
// Elements are decoded, so canonical, and equality of canonical series is equality of
// values; a ⊕ b is canonical too.
#include <cstdint>
#include <vector>

#include "blocks/codec.h"
#include "engine/operators.h"
#include "gateway/entries.h"
#include "gateway/entry.h"
#include "gateway/host.h"
#include "gateway/messages.h"

using namespace quorvane;
namespace msg = gateway::messages;

namespace {

bool below(const series& a, const series& b) { return leq(a, b); }

// a == b and the order comparisons: both operands of the same shape, holds(A(i, j),
// B(i, j)) for every element into a boolean matrix at position 3, column-major (the
// host's order).
template <class Holds>
int compare(const char* fname, Holds holds) {
    return entry::guard(msg::comp_label, [&] {
        if (!entry::check_rhs(fname, 2, 2)) return 0;
        const auto va = entry::valid_block(1, msg::comp_label);
        if (!va) return 0;
        const auto vb = entry::valid_block(2, msg::comp_label);
        if (!vb) return 0;
        if (va->rows() != vb->rows() || va->cols() != vb->cols())
            return entry::fail(msg::inconsistent_comp);
        const smatrix a = codec::read(*va);
        const smatrix b = codec::read(*vb);
        std::vector<std::int32_t> truth;
        truth.reserve(static_cast<std::size_t>(va->elements()));
        for (std::int32_t j = 0; j < a.cols(); ++j)
            for (std::int32_t i = 0; i < a.rows(); ++i) truth.push_back(holds(a(i, j), b(i, j)) ? 1 : 0);
        const auto index = entry::create_bool(3, va->rows(), va->cols());
        if (!index) return 0;
        for (std::size_t k = 0; k < truth.size(); ++k)
            host::set_stack_int(*index + static_cast<std::int32_t>(k), truth[k]);
        entry::set_result(3);
        return 0;
    });
}

}  // namespace

extern "C" int intcomp(const char* fname) {
    return compare(fname, [](const series& a, const series& b) { return a == b; });
}

extern "C" int intne(const char* fname) {
    return compare(fname, [](const series& a, const series& b) { return !(a == b); });
}

extern "C" int intle(const char* fname) { return compare(fname, below); }

extern "C" int intge(const char* fname) {
    return compare(fname, [](const series& a, const series& b) { return below(b, a); });
}

extern "C" int intlt(const char* fname) {
    return compare(fname, [](const series& a, const series& b) { return !(a == b) && below(a, b); });
}

extern "C" int intgt(const char* fname) {
    return compare(fname, [](const series& a, const series& b) { return !(a == b) && below(b, a); });
}
