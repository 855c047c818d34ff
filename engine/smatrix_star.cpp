// Matrix star by elimination of one index at a time:
//   W⁽⁰⁾ = A,  W⁽ᵏ⁺¹⁾(i, j) = W⁽ᵏ⁾(i, j) ⊕ W⁽ᵏ⁾(i, k) ⊗ (W⁽ᵏ⁾(k, k)* ⊗ W⁽ᵏ⁾(k, j)),
//   A* = E ⊕ W⁽ⁿ⁾.
// W⁽ᵏ⁾(i, j) sums the paths from i to j whose inner indices are all below k, so W⁽ⁿ⁾ is
// A ⊕ A² ⊕ … and adding e on the diagonal gives A*.
//
// Step k works in place. The factors W⁽ᵏ⁾(k, k)* ⊗ W⁽ᵏ⁾(k, j) are formed first, once per
// column, and each row task writes its W⁽ᵏ⁾(i, k) after the rest of the row, so every entry
// reads the previous W only. An entry whose term has an ε factor keeps its value (ε is
// absorbing for ⊗ and neutral for ⊕), so only the rows with W(i, k) ≠ ε and the columns
// with W(k, j) ≠ ε are touched; the rows run as parallel tasks.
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
    std::vector<std::int32_t> cols;
    std::vector<series> factors;
    std::vector<char> in_column(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) {
        const series s = star(w(k, k));
        std::int64_t rows = 0;
        cols.clear();
        for (std::int32_t i = 0; i < n; ++i) {
            in_column[static_cast<std::size_t>(i)] = !detail::is_zero(w(i, k));
            rows += in_column[static_cast<std::size_t>(i)];
        }
        for (std::int32_t j = 0; j < n; ++j)
            if (!detail::is_zero(w(k, j))) cols.push_back(j);
        if (rows == 0 || cols.empty()) continue;

        const auto m = static_cast<std::int32_t>(cols.size());
        factors.assign(cols.size(), series());
        detail::parallel_for(m, m, [&](std::int32_t c) {
            factors[static_cast<std::size_t>(c)] = otimes(s, w(k, cols[static_cast<std::size_t>(c)]));
        });

        // Tasks are indexed by the row itself, so that a row keeps its thread from step to
        // step; the rows with W(i, k) = ε return at once. W(i, k) itself, the one entry of
        // the row that the others read, is updated last.
        const std::int64_t work = rows * m;
        detail::parallel_for(n, work, [&](std::int32_t i) {
            if (!in_column[static_cast<std::size_t>(i)]) return;
            const series& x = w(i, k);
            std::int32_t own = -1;
            for (std::int32_t c = 0; c < m; ++c) {
                const std::int32_t j = cols[static_cast<std::size_t>(c)];
                if (j == k)
                    own = c;
                else
                    detail::accumulate_product(w(i, j), x, factors[static_cast<std::size_t>(c)]);
            }
            if (own >= 0) detail::accumulate_product(w(i, k), x, factors[static_cast<std::size_t>(own)]);
        });
    }
    for (std::int32_t i = 0; i < n; ++i) w(i, i) = oplus(gd::unit(), w(i, i));
    return w;
}

}  // namespace quorvane
