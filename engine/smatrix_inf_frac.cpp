// Matrix lower bound and the two matrix residuations. Each residuation entry is the lower
// bound of scalar residuations, started from the first term (not from ⊤) and combined in
// ascending k. The operands' elements are canonical already when they come from the
// codec; otherwise the series operations canonize them in place, value unchanged.
#include <cstdint>

#include "engine/errors.h"
#include "engine/internal/detail.h"
#include "engine/series.h"
#include "engine/smatrix.h"

namespace quorvane {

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
    for (std::int32_t i = 0; i < q.cols(); ++i) {
        for (std::int32_t j = 0; j < p.cols(); ++j) {
            series acc = frac(p(0, j), q(0, i));
            for (std::int32_t k = 1; k < q.rows(); ++k) acc = inf(acc, frac(p(k, j), q(k, i)));
            out(i, j) = acc;
        }
    }
    return out;
}

// X(i, j) = ∧_k P(i, k) ◦/ Q(j, k): row i of P against row j of Q.
smatrix rfrac(const smatrix& p, const smatrix& q) {
    detail::check_shapes(p.cols() == q.cols(), "rfrac", p, q,
                         "do not fit: their column counts differ");
    smatrix out(p.rows(), q.rows());
    for (std::int32_t i = 0; i < p.rows(); ++i) {
        for (std::int32_t j = 0; j < q.rows(); ++j) {
            series acc = frac(p(i, 0), q(j, 0));
            for (std::int32_t k = 1; k < q.cols(); ++k) acc = inf(acc, frac(p(i, k), q(j, k)));
            out(i, j) = acc;
        }
    }
    return out;
}

}  // namespace quorvane
