// The order and equality of series and matrices, and the transpose.
#include <quorvane/operators.h>

#include "engine/internal/detail.h"

namespace quorvane {

namespace {

// Every series is canonical and canonical forms are unique: equal fields, equal values.
bool same_value(const series& a, const series& b) { return a == b; }

}  // namespace

bool leq(const series& a, const series& b) { return oplus(a, b) == b; }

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

}  // namespace quorvane
