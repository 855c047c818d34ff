// Frames in which an operation that commutes with a change of exponents runs on smaller
// exponents, its result brought back with the range check.
//
// Common factors. The map φ(γ^g δ^d) = γ^(a·g) δ^(b·d), a, b ≥ 1 (infinities kept), keeps
// the order and turns ⊕ and ⊗ into themselves, so it commutes with the star and the
// powers, of series and of matrices; and the canonical form of φ(x) is φ of that of x (its
// dater is that of x, scaled, on blocks of a events). Operands whose finite exponents share
// factors a and b are taken with them divided out: a polynomial star's tables then follow
// the events divided by a, and no transient, pattern or product on the way forms exponents
// a or b times those of the divided result, which may pass the range where the result
// itself does not.
//
// Potentials. For D = diag(γ^G_i δ^D_i), (D A D⁻¹)* = D A* D⁻¹ and (D A D⁻¹)^k = D A^k D⁻¹,
// and entry (i, j) of D X D⁻¹ is X(i, j) moved by (G_i − G_j, D_i − D_j), whose canonical
// form is the moved canonical form. Entries far from 0 whose offsets cancel along the
// circuits (a model whose dates start late, say) are moved near 0 by potentials taken
// along a spanning forest, so that the sums and products of the elimination or the
// squarings do not pass the range on their way to a result within it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <quorvane/gd.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>
#include "engine/internal/detail.h"

namespace quorvane::detail {

struct factors {
    std::int64_t g = 1, d = 1;
    explicit operator bool() const { return g > 1 || d > 1; }
};

// The greatest common factors of the finite exponents of the series given (1 where there is
// none, or where every such exponent is 0).
factors common_factors(std::initializer_list<const series*> list);
factors common_factors(const poly& P);

// Every finite exponent divided by f (down, exact since f divides it) or multiplied by it
// (up, narrowed with exponent's message). Positive factors keep every order between
// monomials, so every form and canonical shape is kept.
poly scaled(const poly& P, const factors& f, bool up, const exponents& exponent);
series scaled(const series& s, const factors& f, bool up, const exponents& exponent);

// x ⊕ y1 ⊗ … ⊗ yn (n ≥ 1), where the product or its partial products may pass the
// range while the sum, in which x dominates what passes, does not. Refused for the range,
// it runs again with x moved by −T and each yi by −ti: ti the middle of yi's finite
// exponents for i < n, T the middle of x's exponents and of the sums of the yi's, and
// tn = T − t1 − … − t(n−1), so that the factors, their products and the sum lie near 0.
// Moving commutes with ⊗ and ⊕ (the factors' shifts add up to T), so the result, moved
// back by T, is the same; where that frame does not hold them either, the first refusal
// stands.
series sum_of_product(const series& x, std::initializer_list<const series*> factors);

// The frame of a square matrix: potentials, where some finite exponent lies beyond ±2^29
// and every moved entry stays in the range, then the common factors of the moved entries.
class matrix_frame {
public:
    explicit matrix_frame(const smatrix& a);
    explicit operator bool() const { return moved_ || bool(f_); }
    // φ⁻¹(D A D⁻¹), and back: D⁻¹ φ(X) D, each exponent formed in 128 bits and narrowed
    // once, with exponent's message.
    smatrix into(const smatrix& a) const;
    smatrix back(const smatrix& x, const exponents& exponent) const;

private:
    offset shift(std::int32_t i, std::int32_t j) const;  // at[i] − at[j]

    std::vector<offset> at_;
    bool moved_ = false;
    factors f_;
};

}  // namespace quorvane::detail
