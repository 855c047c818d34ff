// Product of two series. By distributivity
//   a ⊗ b = a.p⊗b.p ⊕ a.p⊗b.q⊗b.r* ⊕ b.p⊗a.q⊗a.r* ⊕ (a.q⊗b.q) ⊗ (a.r* ⊗ b.r*),
// and the last term needs the product of the two period stars, formed here in closed form.
//
// As in the sum, the exponents of the closed forms are formed in 128-bit integers and
// narrowed with a range check (taille_incorrecte 2), and monomial counts are known before
// storage is asked for (mem_limite 0 beyond the polynomial limit).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include <quorvane/interrupt.h>
#include <quorvane/series.h>
#include "engine/internal/detail.h"

namespace quorvane {
namespace {

using namespace detail;

// Candidate monomials allowed in one polynomial product; larger products are formed slice
// by slice so that working storage follows the reduced size. A method choice: every slice
// size gives the same product.
constexpr wide slice_monomials = wide(1) << 20;
constexpr exponents exponent{"series product: an exponent of the result leaves the 32-bit range"};
constexpr const char* the_result = "series product: the result";


// P ⊗ Q for the canonical monomials of P (in canonical order) and a canonical Q. Beyond
// slice_monomials candidates, P is cut into slices whose products are reduced one at a
// time and merged, so a product whose candidates are mostly dominated never holds them all.
poly product(const std::vector<gd>& P, const poly& Q) {
    const wide per = std::max<wide>(1, slice_monomials / std::max<std::uint32_t>(Q.size(), 1));
    poly acc;
    for (std::size_t at = 0; at < P.size();) {
        const std::size_t n = static_cast<std::size_t>(std::min<wide>(per, wide(P.size() - at)));
        poly slice;
        slice.init(static_cast<std::uint32_t>(n), P.data() + at, poly::canonical);
        acc = at == 0 ? otimes(slice, Q) : oplus(acc, otimes(slice, Q));
        at += n;
    }
    return acc;
}

// The partial products with one star, s1 under b's period and s2 under a's.
struct one_star_terms {
    const series& s1;
    const series& s2;
};

// Whether X = Q ⊗ a.r* ⊗ b.r* ≼ s = s1 ⊕ s2, so that a ⊗ b = s: by residuation, exactly
// when Q ≼ (s ◦/ a.r*) ◦/ b.r*. A sum or residual that cannot be formed counts as not
// covered, and the product's refusal is then not proven: s = γ^(−2^30) δ^(−1) ⊗
// (γ^(2^30) δ^(2^30 + 1))* covers its X (one monomial per period) while s ◦/ (γδ)* steps
// at every event.
bool covered(const one_star_terms& terms, const poly& Q, const gd& ra, const gd& rb) {
    try {
        const series s = oplus(terms.s1, terms.s2);
        const series F = frac(frac(s, series(poly(), poly(gd::unit()), ra)), series(poly(), poly(gd::unit()), rb));
        return oplus(Q, F) == F;
    } catch (const error&) {
        return false;
    }
}

// The offset of m from the ray of slope t/g through the origin, scaled by g: monomials of
// one offset lie on one line of that slope, and m can dominate x only if its offset is at
// least x's, equal offsets only for m = x.
wide offset_of(const gd& m, wide g, wide t) { return wide(m.d) * g - wide(m.g) * t; }

// Equal rates, a.r = (g, t)^α and b.r = (g, t)^β with g = gcd(νa, νb), t = gcd(τa, τb) and
// α = νa/g = τa/t, β = νb/g = τb/t coprime. a.r* ⊗ b.r* is the star of (g, t) restricted
// to the numerical semigroup S of α and β, which holds every integer from its conductor
// c = (α − 1)(β − 1) on: so it is R ⊕ (g, t)^c ⊗ (g, t)*, R holding the powers below c
// that the semigroup reaches. Those are exactly half of 0 … c − 1 (the semigroup is
// symmetric), and each has a single pair i, j with i·α + j·β below α·β, so enumerating
// the pairs lists R without repetition. Ng = g·c and Nt = t·c.
//
// Bound: let e be the monomial of Q of greatest offset, and suppose every other monomial
// of Q and every generator of s (the monomials of a.p ⊗ b.p and the first monomials
// a.p ⊗ b.q, b.p ⊗ a.q of its rays, whose powers keep their offset) lies strictly below
// e's line. Then nothing dominates a monomial e ⊗ (g, t)^k, k ∈ S, and they are the only
// monomials of a ⊗ b on that line. The answer's least period (g, t)^p keeps that set
// periodic from its start on, and c − 1 ∉ S while c − 1 + p ∈ S, so the start lies past
// every k < c: the c/2 monomials e ⊗ R all lie in its transient part. Without such an e
// (a term of s on a higher line may dominate all of them) the answer is s when s covers
// Q ⊗ a.r* ⊗ b.r*; where it does not, the refusal is not proven. (Summing
// s ⊕ ⊕ Q ⊗ a.r^i ⊗ b.r* over i < β would give the exact answer, at the cost of up to β
// sums of a growing series: a minute for periods of 1201 and 1213 whose answer, 727,000
// monomials on one line, is refused in the end anyway.)
std::optional<series> equal_rate_stars(const series& a, const series& b, const one_star_terms& s, const poly& Q) {
    const std::int32_t g = gcd(a.r().g, b.r().g), t = gcd(a.r().d, b.r().d);
    const wide alpha = a.r().g / g, beta = b.r().g / g;
    const wide c = (alpha - 1) * (beta - 1);
    if (c / 2 > max_monomials) {
        const gd* e = Q.begin();
        for (const gd& m : Q)
            if (offset_of(m, g, t) > offset_of(*e, g, t)) e = &m;
        const wide top = offset_of(*e, g, t);
        bool alone = true;
        const auto below = [&](const poly& P) {
            for (const gd& m : P)
                if (m != gd::epsilon() && &m != e && offset_of(m, g, t) >= top) alone = false;
        };
        below(Q);
        for (const poly& P : {otimes(a.p(), b.p()), otimes(a.p(), b.q()), otimes(b.p(), a.q())}) below(P);
        if (alone) too_many(the_result);
        if (covered(s, Q, a.r(), b.r())) return std::nullopt;
        too_many(the_result);
    }
    const wide Nt = exponent(t * c);
    const gd corner(exponent(g * c), static_cast<std::int32_t>(Nt));
    std::vector<gd> R;
    R.reserve(static_cast<std::size_t>(std::max<wide>(1, c / 2)));
    for (wide i = 0; i * a.r().d < Nt || i == 0; ++i) {
        check_interrupt();
        for (wide j = 0; i * a.r().d + j * b.r().d < Nt || (i == 0 && j == 0); ++j)
            R.emplace_back(static_cast<std::int32_t>(i * a.r().g + j * b.r().g),
                           static_cast<std::int32_t>(i * a.r().d + j * b.r().d));
    }
    std::sort(R.begin(), R.end(), gd_sort_less);
    return series(product(R, Q), otimes(Q, corner), gd(g, t));
}

// Different rates: v has the smaller rate, so v.r gains more time per event and high
// powers of u.r are dominated by powers of v.r.
//
// u.r^k with k·νu = m·νv + ρ (0 ≤ ρ < νv) is dominated by v.r^m exactly when
// k·τu ≤ m·τv, that is ρ·τv ≤ k·Y with Y = νu·τv − τu·νv > 0; as ρ ≤ νv − 1, some k below
// ⌈(νv − 1)·τv / Y⌉ + 1 is. Once u.r^j ≼ v.r^m, every later power
// u.r^k = u.r^(k−j) ⊗ u.r^j ≼ u.r^(k−j) ⊗ v.r^m is a term of U ⊗ v.r* already, so
// u.r* ⊗ v.r* = U ⊗ v.r* with U the powers below the first dominated one j. The loop
// forms at most one power past the polynomial limit.
//
// Bound: each power in U is a monomial of that star (u.r^k ≼ u.r^i ⊗ v.r^n with i < k
// would make u.r^(k−i), k − i < j, dominated), and so is each of U ⊗ v.r^n; the star's
// top line holds only the powers of v.r, so its least period is v.r, and its canonical
// form writes all of U. With one pattern monomial and no transient part (s = ε), that is
// the answer up to a shift. Otherwise a transient ray of s may dominate every power in U
// (x ⊗ v.r* with x early and just below q[0]): the answer is s when s covers
// Q ⊗ u.r* ⊗ v.r*, and the refusal is left unproven only when it does not.
std::optional<series> different_rate_stars(const series& v, const series& u, const one_star_terms& s, const poly& Q) {
    const wide nu_v = v.r().g, tau_v = v.r().d, nu_u = u.r().g, tau_u = u.r().d;
    std::vector<gd> U{gd::unit()};
    for (wide k = 1;; ++k) {
        check_interrupt();
        const wide m = k * nu_u / nu_v;
        if (k * tau_u <= m * tau_v) break;
        if (static_cast<wide>(U.size()) + 1 > max_monomials) {
            if (covered(s, Q, u.r(), v.r())) return std::nullopt;
            too_many(the_result);
        }
        U.push_back(exponent.power(u.r(), k));
    }
    return series(poly(), product(U, Q), v.r());
}

}  // namespace

series otimes(const series& a, const series& b) {
    // Moved back by the sum of the shifts, with the monomial product's own message.
    constexpr exponents sum{"exponent overflow: a sum of finite exponents reaches an infinity"};
    if (const offset ta = centring({&a}), tb = centring({&b}); ta || tb) {
        try {
            return moved(otimes(moved(a, -ta, exponent), moved(b, -tb, exponent)), ta + tb, sum);
        } catch (const taille_incorrecte& e) {
            if (!out_of_range(e)) throw;
        }
    }
    using shape = canonical_shape;
    const shape sa = a.shape(), sb = b.shape();
    if (sa == shape::zero || sb == shape::zero) return series::zero();
    if (sa == shape::top || sb == shape::top) return series::top();

    // The partial products with one star: s1 under b's, s2 under a's.
    const series s1(otimes(a.p(), b.p()), otimes(a.p(), b.q()), b.r());
    const series s2(poly(), otimes(b.p(), a.q()), a.r());

    // The product of the patterns under the product of the stars. b_first: s3 keeps b's
    // period, or the steeper one is b's.
    const poly Q = otimes(a.q(), b.q());
    series s3;
    bool b_first = true;
    if (sa == shape::polynomial && sb == shape::polynomial)
        s3 = series(poly(), Q, gd::unit());
    else if (sa == shape::saturated || sb == shape::saturated)
        s3 = series(poly(), Q, gd(0, plus_inf));
    else if (sa == shape::polynomial || sb == shape::polynomial) {
        s3 = series(poly(), Q, sa == shape::polynomial ? b.r() : a.r());
        b_first = sa == shape::polynomial;
    } else {
        // The star of the steeper period (smaller rate ν/τ) comes first. Nothing back:
        // s1 ⊕ s2 covers s3.
        const int c = compare_rates(a.r(), b.r());
        const one_star_terms s{s1, s2};
        std::optional<series> x = c == 0  ? equal_rate_stars(a, b, s, Q)
                                  : c > 0 ? different_rate_stars(b, a, s, Q)  // ρb < ρa
                                          : different_rate_stars(a, b, s, Q);
        if (!x) return oplus(s1, s2);
        s3 = std::move(*x);
        b_first = c >= 0;
    }
    // s3 first with the partial product of its period, then the other: s1 ⊕ s2 alone may
    // keep monomials of the flatter period's pattern, or move the steeper one's pattern
    // past a monomial of the other, beyond the range, where s3 dominates them.
    return b_first ? oplus(oplus(s3, s1), s2) : oplus(oplus(s3, s2), s1);
}

series otimes(const poly& P, const series& s) { return otimes(of_poly(P), s); }

series otimes(const gd& m, const series& s) {
    poly P;
    P = m;
    P.simplify();
    return otimes(of_poly(P), s);
}

}  // namespace quorvane
