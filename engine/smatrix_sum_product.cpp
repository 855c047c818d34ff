// Matrix sum and product over the series operations. Every term of the product is
// computed, zero entries included, and each entry accumulates from k = 0 up with the
// partial sum as the first operand of the series sum.
#include "engine/smatrix.h"

#include "engine/internal/detail.h"

namespace quorvane {

smatrix oplus(const smatrix& a, const smatrix& b) {
    detail::check_shapes(a.rows() == b.rows() && a.cols() == b.cols(), "oplus", a, b, "differ");
    smatrix r(a.rows(), b.cols());
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < a.cols(); ++j) r(i, j) = oplus(a(i, j), b(i, j));
    return r;
}

smatrix otimes(const smatrix& a, const smatrix& b) {
    detail::check_shapes(a.cols() == b.rows(), "otimes", a, b,
                         "do not fit: the columns of the first and the rows of the second differ");
    smatrix r(a.rows(), b.cols());
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < b.cols(); ++j) {
            series& acc = r(i, j);
            acc.init(gd::epsilon());
            for (std::int32_t k = 0; k < a.cols(); ++k) acc = oplus(acc, otimes(a(i, k), b(k, j)));
        }
    return r;
}

}  // namespace quorvane
