// Matrix star by elimination of one index at a time:
//   W⁽⁰⁾ = A,  W⁽ᵏ⁺¹⁾(i, j) = W⁽ᵏ⁾(i, j) ⊕ W⁽ᵏ⁾(i, k) ⊗ (W⁽ᵏ⁾(k, k)* ⊗ W⁽ᵏ⁾(k, j)),
//   A* = E ⊕ W⁽ⁿ⁾.
// W⁽ᵏ⁾(i, j) sums the paths from i to j whose inner indices are all below k, so W⁽ⁿ⁾ is
// A ⊕ A² ⊕ … and adding e on the diagonal gives A*.
//
// Step k works in place. The factors W⁽ᵏ⁾(k, k)* ⊗ W⁽ᵏ⁾(k, j) are formed first, once per
// column, and the tasks read W⁽ᵏ⁾(i, k) from a copy when the step rewrites column k, so every
// entry reads the previous W only. An entry whose term has an ε factor keeps its value (ε is
// absorbing for ⊗ and neutral for ⊕), so only the rows with W(i, k) ≠ ε and the columns
// with W(k, j) ≠ ε are touched; the factors, then the rows, run as parallel tasks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/errors.h"
#include "engine/internal/detail.h"
#include "engine/internal/matrix_work.h"
#include "engine/internal/threads.h"
#include "engine/series.h"
#include "engine/smatrix.h"

namespace quorvane {

smatrix star(smatrix a) {
    if (a.rows() != a.cols())
        throw taille_incorrecte(size_code::shape,
                                "star : shape " + detail::shape_text(a) + " is not square");
    smatrix w = std::move(a);
    const std::int32_t n = w.rows();
    detail::canonize_all(w);
    std::vector<std::int32_t> rows, cols;
    std::vector<series> factors, own;
    // Terms per task of a step.
    constexpr std::int32_t piece = 16;
    // A factor holds the diagonal star's period and pattern, and costs several row terms.
    constexpr std::int64_t factor_work = 8;
    for (std::int32_t k = 0; k < n; ++k) {
        const series s = star(w(k, k));
        rows.clear();
        cols.clear();
        for (std::int32_t i = 0; i < n; ++i)
            if (!detail::is_zero(w(i, k))) rows.push_back(i);
        for (std::int32_t j = 0; j < n; ++j)
            if (!detail::is_zero(w(k, j))) cols.push_back(j);
        if (rows.empty() || cols.empty()) continue;

        const auto m = static_cast<std::int32_t>(cols.size());
        factors.assign(cols.size(), series::zero());
        // Runs of neighbouring factors go to one thread, which then alone writes their
        // cache lines.
        detail::parallel_for_keyed(m, factor_work * m, [](std::int32_t c) { return c / 8; }, [&](std::int32_t c) {
            detail::accumulate_product(factors[static_cast<std::size_t>(c)], s, w(k, cols[static_cast<std::size_t>(c)]));
        });

        // A term that the entry dominates costs a fraction of one that changes it, so rows of
        // as many terms differ in cost: the tasks are pieces of rows, those of row i offered
        // first to the same thread at every step (its entries stay in that core's cache)
        // and taken by any thread that has run out of its own. When W(k, k) ≠ ε the step
        // rewrites column k, which every piece of its row reads, so the rows' W(i, k) are
        // copied first.
        const bool writes_column = !detail::is_zero(w(k, k));
        own.clear();
        if (writes_column)
            for (const std::int32_t i : rows) own.push_back(w(i, k));
        const std::int32_t pieces = (m + piece - 1) / piece;
        const auto tasks = static_cast<std::int32_t>(rows.size()) * pieces;
        const std::int64_t work = static_cast<std::int64_t>(rows.size()) * m;
        const auto row_of = [&](std::int32_t t) { return rows[static_cast<std::size_t>(t / pieces)]; };
        detail::parallel_for_keyed(tasks, work, row_of, [&](std::int32_t t) {
            const std::size_t r = static_cast<std::size_t>(t / pieces);
            const std::int32_t i = rows[r];
            const series& x = writes_column ? own[r] : w(i, k);
            const std::int32_t from = t % pieces * piece, to = std::min(m, from + piece);
            for (std::int32_t c = from; c < to; ++c)
                detail::accumulate_product(w(i, cols[static_cast<std::size_t>(c)]), x,
                                           factors[static_cast<std::size_t>(c)]);
        });
    }
    for (std::int32_t i = 0; i < n; ++i) w(i, i) = oplus(gd::unit(), w(i, i));
    return w;
}

}  // namespace quorvane
