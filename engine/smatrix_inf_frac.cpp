// Matrix lower bound and the two matrix residuations. Each residuation entry is the lower
// bound of scalar residuations combined in ascending k, started from the first term that
// is not ⊤. A term with a ⊤ dividend or an ε divisor is ⊤, neutral for ∧, and is skipped;
// an entry whose running bound reaches ε is ε whatever the later terms, which are not
// formed. The rows of the result run on several threads, which only read the operands;
// an entry depends on nothing but its own terms, so the fields never depend on the thread
// count, and the error reported is that of the lowest failing row.
#include <cstdint>

#include <quorvane/errors.h>
#include "engine/internal/detail.h"
#include "engine/internal/matrix_work.h"
#include "engine/internal/threads.h"
#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace quorvane {

namespace {

// Whether dividend ◦/ divisor is ⊤ before any work, for canonical operands.
bool gives_top(const series& dividend, const series& divisor) {
    return dividend.shape() == canonical_shape::top || detail::is_zero(divisor);
}

// ∧_k dividend(k) ◦/ divisor(k) for k = 0 … count − 1; ⊤ when every term is.
template <class Dividend, class Divisor>
series lower_of_fracs(std::int32_t count, Dividend dividend, Divisor divisor) {
    series acc = series::top();
    bool have = false;
    for (std::int32_t k = 0; k < count; ++k) {
        const series& x = dividend(k);
        const series& y = divisor(k);
        if (gives_top(x, y)) continue;
        acc = have ? inf(acc, frac(x, y)) : frac(x, y);
        have = true;
        if (detail::is_zero(acc)) break;
    }
    return acc;
}

}  // namespace

smatrix inf(const smatrix& a, const smatrix& b) {
    detail::check_shapes(a.rows() == b.rows() && a.cols() == b.cols(), "inf", a, b, "differ");
    smatrix out(a.rows(), b.cols());
    for (std::int32_t i = 0; i < a.rows(); ++i) {
        for (std::int32_t j = 0; j < a.cols(); ++j) {
            out(i, j) = inf(a(i, j), b(i, j));
        }
    }
    return out;
}

// X(i, j) = ∧_k P(k, j) ◦/ Q(k, i): column i of Q against column j of P.
smatrix lfrac(const smatrix& p, const smatrix& q) {
    detail::check_shapes(p.rows() == q.rows(), "lfrac", p, q, "do not fit: their row counts differ");
    smatrix out(q.cols(), p.cols());
    const std::int64_t work = std::int64_t{q.cols()} * p.cols() * q.rows();
    detail::parallel_for(q.cols(), work, [&](std::int32_t i) {
        for (std::int32_t j = 0; j < p.cols(); ++j)
            out(i, j) = lower_of_fracs(
                q.rows(), [&](std::int32_t k) -> const series& { return p(k, j); },
                [&](std::int32_t k) -> const series& { return q(k, i); });
    });
    return out;
}

// X(i, j) = ∧_k P(i, k) ◦/ Q(j, k): row i of P against row j of Q.
smatrix rfrac(const smatrix& p, const smatrix& q) {
    detail::check_shapes(p.cols() == q.cols(), "rfrac", p, q,
                         "do not fit: their column counts differ");
    smatrix out(p.rows(), q.rows());
    const std::int64_t work = std::int64_t{p.rows()} * q.rows() * q.cols();
    detail::parallel_for(p.rows(), work, [&](std::int32_t i) {
        for (std::int32_t j = 0; j < q.rows(); ++j)
            out(i, j) = lower_of_fracs(
                q.cols(), [&](std::int32_t k) -> const series& { return p(i, k); },
                [&](std::int32_t k) -> const series& { return q(j, k); });
    });
    return out;
}

}  // namespace quorvane
