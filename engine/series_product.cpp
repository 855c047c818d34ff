// Product of two series. By distributivity
//   a ⊗ b = a.p⊗b.p ⊕ a.p⊗b.q⊗b.r* ⊕ b.p⊗a.q⊗a.r* ⊕ (a.q⊗b.q) ⊗ (a.r* ⊗ b.r*),
// and the last term needs the product of the two period stars, formed here in closed form.
//
// As in the sum, the exponents of the closed forms are formed in 128-bit integers and
// narrowed with a range check (taille_incorrecte 2), and monomial counts are known before
// storage is asked for (mem_limite 0 beyond the polynomial limit).
#include <algorithm>
#include <cstdint>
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

// Equal rates, a.r = (g, t)^α and b.r = (g, t)^β with g = gcd(νa, νb), t = gcd(τa, τb) and
// α = νa/g = τa/t, β = νb/g = τb/t coprime. a.r* ⊗ b.r* is the star of (g, t) restricted
// to the numerical semigroup of α and β, which holds every integer from its conductor
// c = (α − 1)(β − 1) on: so it is R ⊕ (g, t)^c ⊗ (g, t)*, R holding the powers below c
// that the semigroup reaches. Those are exactly half of 0 … c − 1 (the semigroup is
// symmetric), and each has a single pair i, j with i·α + j·β below α·β, so enumerating
// the pairs lists R without repetition. Ng = g·c and Nt = t·c.
series equal_rate_stars(const series& a, const series& b, const poly& Q) {
    const std::int32_t g = gcd(a.r().g, b.r().g), t = gcd(a.r().d, b.r().d);
    const wide alpha = a.r().g / g, beta = b.r().g / g;
    const wide c = (alpha - 1) * (beta - 1);
    check_size(std::max<wide>(1, c / 2), the_result);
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
// u.r* ⊗ v.r* = U ⊗ v.r* with U the powers below the first dominated one j. Each of them
// is a monomial of that star (u.r^k ≼ u.r^i ⊗ v.r^n with i < k would make u.r^(k−i),
// k − i < j, dominated), and none is another moved along v's ray (the rates differ), so
// whatever period on that ray its canonical form takes, it writes all j: for one pattern monomial (Q = {e}), a U beyond the polynomial limit is a result
// beyond it. The loop forms at most one power past that limit.
series different_rate_stars(const series& v, const series& u, const poly& Q) {
    const wide nu_v = v.r().g, tau_v = v.r().d, nu_u = u.r().g, tau_u = u.r().d;
    std::vector<gd> U{gd::unit()};
    for (wide k = 1;; ++k) {
        check_interrupt();
        const wide m = k * nu_u / nu_v;
        if (k * tau_u <= m * tau_v) break;
        check_size(static_cast<wide>(U.size()) + 1, the_result);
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
        // The star of the steeper period (smaller rate ν/τ) comes first.
        const int c = compare_rates(a.r(), b.r());
        if (c == 0)
            s3 = equal_rate_stars(a, b, Q);
        else if (c > 0)  // ρb < ρa
            s3 = different_rate_stars(b, a, Q);
        else
            s3 = different_rate_stars(a, b, Q), b_first = false;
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
