// The ⊗ power s^k of a series.
//
// Let m0 = γ^g0 δ^d0 be the first monomial of s (least γ exponent) and s' = m0^-1 ⊗ s, so
// that s = m0 ⊗ s' and s^k = m0^k ⊗ s'^k. The first monomial of s' is e, every other one
// has both exponents ≥ 1, and s' ≽ e; three facts follow.
//
// 1. m0^k is the first monomial of s^k (every other product of k monomials has a larger
//    γ exponent, or the same one and a smaller δ exponent), and the canonical form writes
//    it: when k·g0 or k·d0 leaves the exponent range, s^k cannot be written, which is
//    known before any product is formed. For a polynomial the same holds of its last
//    monomial, whose k-th power is the last one of s^k.
//
// 2. s'^k = e ⊕ s' ⊕ … ⊕ s'^k grows with k towards s'*: once s'^2m = s'^m, every later
//    power equals s'^m (the powers between are squeezed between the two), so
//    s^k = m0^(k−m) ⊗ s^m. The squaring stops there.
//
// 3. Some powers are known to be too large. Let m* be a monomial of s' of greatest ratio
//    δ/γ (m0^-1 ⊗ a monomial of s, the greatest over p, q and, for a periodic s, the
//    period). No product of k monomials of s' lies above the line through e and m*, so
//    its points m*^j, j = 0 … k, are k + 1 distinct corners of s'^k, and the canonical
//    form of s^k writes each of them:
//    - a polynomial writes every corner, all but the last in its transient;
//    - for a periodic s, let c(m) = (m.d − d0)·ν − τ·(m.g − g0) with r = γ^ν δ^τ, the
//      height of m above the line of the period's rate through m0. When some monomial
//      has c > 0, the line of the powers is steeper than every repetition line
//      q_i ⊗ r^l of s^k (each of the period's rate) and meets each at most once: the
//      transient and the pattern hold k + 1 monomials between them. When no monomial has
//      c > 0, some transient one other than m0 has c = 0 and every pattern one c < 0,
//      the corners of s^k with c = 0 are products of finitely many monomials, so finitely
//      many, while a repetition line holding one holds infinitely many: all k + 1 are in
//      the transient.
//    Past the polynomial limit such a power is refused before any work.
//
// Every other power is formed by squaring, with the test of fact 2 and the interrupt
// check between products.
#include <cstdint>
#include <utility>

#include <quorvane/interrupt.h>
#include <quorvane/series.h>
#include "engine/internal/detail.h"

namespace quorvane {
namespace {

using namespace detail;

constexpr exponents exponent{"exponent overflow: a monomial of the power leaves the exponent range"};
constexpr const char* the_result = "the result";

bool is_epsilon(const gd& m) { return m == gd::epsilon(); }

// x = y + shift for one exponent; an infinite exponent only equals itself.
bool shifted_exponent(std::int32_t x, std::int32_t y, wide shift) {
    if (!is_finite(x) || !is_finite(y)) return x == y;
    return wide(x) == wide(y) + shift;
}

bool shifted_poly(const poly& a, const poly& b, wide g, wide d) {
    if (a.size() != b.size()) return false;
    for (std::uint32_t i = 0; i < a.size(); ++i) {
        if (is_epsilon(a[i]) || is_epsilon(b[i])) {
            if (a[i] != b[i]) return false;
            continue;
        }
        if (!shifted_exponent(a[i].g, b[i].g, g) || !shifted_exponent(a[i].d, b[i].d, d)) return false;
    }
    return true;
}

// a = (γ^g δ^d) ⊗ b for canonical a and b, without forming the product: a shift by a
// finite monomial keeps every canonical shape, so the fields compare one by one.
bool shifted_equal(const series& a, const series& b, wide g, wide d) {
    return a.r() == b.r() && shifted_poly(a.p(), b.p(), g, d) && shifted_poly(a.q(), b.q(), g, d);
}

// s^k for k ≥ 1 by squaring, the squares stopped at the fixed point of fact 2.
series by_squaring(const series& s, const gd& m0, std::uint64_t k) {
    series base = s;  // s^m
    std::uint64_t m = 1;
    series result;
    bool started = false;
    for (std::uint64_t bits = k;;) {
        if (bits & 1) {
            result = started ? otimes(result, base) : base;
            started = true;
        }
        bits >>= 1;
        if (bits == 0) return result;
        check_interrupt();
        series square = otimes(base, base);
        if (shifted_equal(square, base, wide(m) * m0.g, wide(m) * m0.d))
            return otimes(exponent.power(m0, wide(k - m)), base);
        base = std::move(square);
        m *= 2;  // 2m ≤ k: bits is not 0
    }
}

}  // namespace

series power(const series& s, std::uint64_t k) {
    if (k == 0) return series::unit();
    const canonical_shape shape = s.shape();
    if (k == 1 || shape == canonical_shape::zero || shape == canonical_shape::top) return s;
    const wide K = k;
    const gd m0 = is_epsilon(s.p().first()) ? s.q().first() : s.p().first();
    if (m0.d == plus_inf)  // γ^G δ^+∞ alone: its powers are γ^kG δ^+∞
        return series(gd(exponent(K * m0.g), plus_inf));
    const gd first = exponent.power(m0, K);  // fact 1
    switch (shape) {
    case canonical_shape::polynomial: {
        if (is_epsilon(s.p().first())) return series(first);  // one monomial
        exponent.power(s.q().first(), K);
        // k + 1 corners, k of them in the transient (fact 3).
        check_size(K, the_result);
        break;
    }
    case canonical_shape::saturated: {
        // The monomials of s' other than e have γ exponents ≥ 1, so a product of G' − 1
        // or more of them lies at or past the saturation γ^G' δ^+∞ of s' (G' = G − g0),
        // which every power holds: s'^k = s'^(G'−1) for k ≥ G' − 1.
        const wide cap = std::max<wide>(1, wide(s.q().first().g) - m0.g - 1);
        if (K > cap) return otimes(exponent.power(m0, K - cap), by_squaring(s, m0, static_cast<std::uint64_t>(cap)));
        break;
    }
    case canonical_shape::periodic: {
        const wide nu = s.r().g, tau = s.r().d;
        const auto c = [&](const gd& m) { return (wide(m.d) - m0.d) * nu - tau * (wide(m.g) - m0.g); };
        bool steeper = false, on_rate = false, pattern_below = true;
        for (const gd& m : s.p())
            if (!is_epsilon(m) && m != m0) {
                steeper = steeper || c(m) > 0;
                on_rate = on_rate || c(m) == 0;
            }
        for (const gd& m : s.q())
            if (m != m0) {
                steeper = steeper || c(m) > 0;
                pattern_below = pattern_below && c(m) < 0;
            } else {
                pattern_below = false;
            }
        // k + 1 corners (fact 3): over the transient and the pattern, or all in the
        // transient.
        if (steeper && K + 1 > 2 * max_monomials) too_many(the_result);
        if (!steeper && on_rate && pattern_below) check_size(K + 1, the_result);
        break;
    }
    default:
        break;
    }
    return by_squaring(s, m0, k);
}

}  // namespace quorvane
