// Matrix sum and product over the series operations. ε terms are skipped: ε ⊗ x = ε and
// ε ⊕ x = x exactly, and canonical forms are unique, so leaving them out changes no field
// of any result. Each entry of the product still accumulates its terms from k = 0 up, with
// the partial sum as the first operand of the series sum, so every partial sum is the one
// of the full loop. Rows of the result are independent and run as parallel tasks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/smatrix.h"

#include "engine/internal/detail.h"
#include "engine/internal/matrix_work.h"
#include "engine/internal/threads.h"

namespace quorvane {

smatrix oplus(const smatrix& a, const smatrix& b) {
    detail::check_shapes(a.rows() == b.rows() && a.cols() == b.cols(), "oplus", a, b, "differ");
    detail::canonize_all(a);
    detail::canonize_all(b);
    smatrix r(a.rows(), b.cols());
    std::int64_t work = 0;
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < a.cols(); ++j)
            work += !detail::is_zero(a(i, j)) && !detail::is_zero(b(i, j));
    detail::parallel_for(a.rows(), work, [&](std::int32_t i) {
        for (std::int32_t j = 0; j < a.cols(); ++j) {
            const series& x = a(i, j);
            const series& y = b(i, j);
            if (detail::is_zero(x))
                r(i, j) = y;
            else if (detail::is_zero(y))
                r(i, j) = x;
            else
                r(i, j) = oplus(x, y);
        }
    });
    return r;
}

smatrix otimes(const smatrix& a, const smatrix& b) {
    detail::check_shapes(a.cols() == b.rows(), "otimes", a, b,
                         "do not fit: the columns of the first and the rows of the second differ");
    detail::canonize_all(a);
    detail::canonize_all(b);
    const std::vector<std::vector<std::int32_t>> a_rows = detail::nonzero_columns(a);
    const std::vector<std::vector<std::int32_t>> b_rows = detail::nonzero_columns(b);
    std::int64_t work = 0;
    for (const std::vector<std::int32_t>& ks : a_rows)
        for (const std::int32_t k : ks) work += static_cast<std::int64_t>(b_rows[k].size());

    smatrix r(a.rows(), b.cols());
    // Row i takes its terms k by k in increasing order, each scattered over the columns
    // where b(k, ·) is not ε: every entry (i, j) so sees its terms in increasing k.
    detail::parallel_for(a.rows(), work, [&](std::int32_t i) {
        for (std::int32_t j = 0; j < b.cols(); ++j) r(i, j).init(gd::epsilon());
        for (const std::int32_t k : a_rows[static_cast<std::size_t>(i)]) {
            const series& x = a(i, k);
            for (const std::int32_t j : b_rows[static_cast<std::size_t>(k)]) {
                series& acc = r(i, j);
                acc = oplus(acc, otimes(x, b(k, j)));
            }
        }
    });
    return r;
}

}  // namespace quorvane
