// The order and equality of series and matrices, the transpose and the series power.
#include "engine/operators.h"

#include "engine/internal/detail.h"

namespace quorvane {

namespace {

// s itself when flagged canonical, else its canonical form in scratch; s is not written.
const series& canonical_form(const series& s, series& scratch) {
    if (s.canonical()) return s;
    scratch = s;
    scratch.canonize();
    return scratch;
}

bool same_value(const series& a, const series& b) {
    series sa, sb;
    return canonical_form(a, sa) == canonical_form(b, sb);
}

}  // namespace

bool leq(const series& a, const series& b) {
    // The sum is canonical, and canonical forms are unique: equal fields, equal values.
    series sb;
    return oplus(a, b) == canonical_form(b, sb);
}

bool leq(const smatrix& a, const smatrix& b) {
    detail::check_shapes(a.rows() == b.rows() && a.cols() == b.cols(), "leq", a, b, "differ");
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < a.cols(); ++j)
            if (!leq(a(i, j), b(i, j))) return false;
    return true;
}

bool operator==(const smatrix& a, const smatrix& b) {
    if (a.rows() != b.rows() || a.cols() != b.cols()) return false;
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < a.cols(); ++j)
            if (!same_value(a(i, j), b(i, j))) return false;
    return true;
}

smatrix transpose(const smatrix& a) {
    smatrix t(a.cols(), a.rows());
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < a.cols(); ++j) t(j, i) = a(i, j);
    return t;
}

series power(const series& s, std::uint64_t k) {
    if (k == 0) return series::unit();
    // Invariant: result ⊗ base^k is the power asked for; the base is not squared past the
    // highest set bit of k.
    series base = s;
    while ((k & 1) == 0) {
        base = otimes(base, base);
        k >>= 1;
    }
    series result = base;
    for (k >>= 1; k != 0; k >>= 1) {
        base = otimes(base, base);
        if (k & 1) result = otimes(result, base);
    }
    result.canonize();  // s^1 is a copy of s, which may be raw
    return result;
}

}  // namespace quorvane
