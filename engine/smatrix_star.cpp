// Matrix star by elimination of one index at a time:
//   W⁽⁰⁾ = A,  W⁽ᵏ⁺¹⁾(i, j) = W⁽ᵏ⁾(i, j) ⊕ W⁽ᵏ⁾(i, k) ⊗ (W⁽ᵏ⁾(k, k)* ⊗ W⁽ᵏ⁾(k, j)),
//   A* = E ⊕ W⁽ⁿ⁾.
// W⁽ᵏ⁾(i, j) sums the paths from i to j whose inner indices are all below k, so W⁽ⁿ⁾ is
// A ⊕ A² ⊕ … and adding e on the diagonal gives A*.
#include <utility>

#include "engine/errors.h"
#include "engine/internal/detail.h"
#include "engine/series.h"
#include "engine/smatrix.h"

namespace quorvane {

smatrix star(smatrix a) {
    if (a.rows() != a.cols())
        throw taille_incorrecte(size_code::shape,
                                "star : shape " + detail::shape_text(a) + " is not square");
    smatrix w = std::move(a);
    smatrix r(w.rows(), w.cols());
    const std::int32_t n = w.rows();
    for (std::int32_t k = 0; k < n; ++k) {
        const series s = star(w(k, k));
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < r.cols(); ++j)
                r(i, j) = oplus(w(i, j), otimes(w(i, k), otimes(s, w(k, j))));
        // Every entry of step k reads the previous W only; r's old contents are all
        // overwritten in the next step.
        std::swap(w, r);
    }
    for (std::int32_t i = 0; i < n; ++i) w(i, i) = oplus(gd::unit(), w(i, i));
    return w;
}

}  // namespace quorvane
