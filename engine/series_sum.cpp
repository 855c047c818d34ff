// Sum of two series: the monomial-wise union, in which every dominated monomial vanishes.
//
// Exponents that the sum computes (shifted monomials, the bounds, the common period) are
// formed in 128-bit integers and narrowed with a range check, so no finite exponent ever
// wraps: one that would reach a sentinel is taille_incorrecte 2. Every monomial count is
// known, or capped, before the storage it needs is asked for, so a result beyond the
// polynomial limit is mem_limite 0 at once, not after a long unrolling.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <quorvane/interrupt.h>
#include <quorvane/series.h>
#include "engine/internal/detail.h"

namespace quorvane {
namespace {

using namespace detail;

// A period count or event number beyond every exponent.
constexpr wide unbounded = wide(1) << 64;
// Stands for "no monomial at or before this event" in dater values.
constexpr wide no_date = -(wide(1) << 100);

constexpr exponents exponent{"series sum: an exponent of the result leaves the 32-bit range"};
constexpr const char* the_result = "series sum: the result";

poly from_monomials(const std::vector<gd>& m) { return detail::from_monomials(m, poly::raw); }

// Dater of a canonical polynomial: the latest date among its monomials of event number at
// most g, or no_date.
wide dater(const poly& P, wide g) {
    if (P.empty() || P.first().g == plus_inf) return no_date;
    const gd* it = std::upper_bound(P.begin(), P.end(), g,
                                    [](wide x, const gd& m) { return x < m.g; });
    return it == P.begin() ? no_date : wide((it - 1)->d);
}

// Dater of a canonical periodic series. From q[0] on only the periodic part counts: the
// transient part ends strictly before q[0].
wide dater(const series& v, wide g) {
    if (g < v.q().first().g) return dater(v.p(), g);
    return pattern_date(v.q(), v.r(), g);
}

// Appends to out the monomials y ⊗ r^i (y in the pattern, 0 ≤ i < periods, event number
// below g_end) whose date the cover does not reach at their event number; the others are
// dominated by the cover and would vanish from any sum with it. r has ν, τ ≥ 1.
//
// Jumps: the cover is non-decreasing, so when y ⊗ r^i is dominated with a margin H − d,
// y ⊗ r^(i+s) stays dominated while s·τ ≤ H − d, and the scan moves on by ⌊(H − d)/τ⌋ + 1.
// settled(g, margin) may end the scan of y early: it says that every later y ⊗ r^i is
// dominated too.
//
// Storage follows the kept monomials (at most max_monomials, checked); the steps are those
// and the jumps over dominated runs, which a cover of short period under a long scan makes
// many while the result stays short, so the scan checks the interrupt flag at each step.
template <class Cover, class Settled>
void unroll_uncovered(const poly& pattern, const gd& r, wide periods, wide g_end,
                      const Cover& cover, const Settled& settled, std::vector<gd>& out) {
    const wide nu = r.g, tau = r.d;
    for (const gd& y : pattern) {
        for (wide i = 0; i < periods;) {
            check_interrupt();
            const wide g = y.g + i * nu;
            if (g >= g_end) break;
            const wide d = y.d + i * tau;
            const wide h = cover(g);
            if (h >= d) {
                if (settled(g, h - d)) break;
                i += (h - d) / tau + 1;
                continue;
            }
            check_size(static_cast<wide>(out.size()) + 1, the_result);
            out.emplace_back(exponent(g), exponent(d));
            ++i;
        }
    }
}

// Periodic a, saturated b: b's monomial γ^G δ^+∞ dominates every monomial from event G
// on, so a's periodic part counts only below G.
series periodic_plus_saturated(const series& a, const series& b) {
    const wide G = b.q().first().g;
    std::vector<gd> kept;
    unroll_uncovered(a.q(), a.r(), unbounded, G, [&](wide g) { return dater(b.p(), g); },
                     [](wide, wide) { return false; }, kept);
    poly T = oplus(b.p(), a.p(), from_monomials(kept));
    return series(oplus(T, gd(b.q().first().g, plus_inf)));
}

// Whether, on the shared ray, every monomial of u's periodic part from v.q[0] on is
// dominated by v. Shifting a monomial of u by νv/gcd(νu, νv) periods of u moves it by a
// whole number of v's periods, where v's dater has gained exactly as much, so each pattern
// monomial needs testing over that many periods only: at most νv·|u.q| tests, each a
// binary search, and no storage, so only the interrupt flag limits them.
bool covered_from_start(const series& u, const series& v) {
    const wide nu = u.r().g, tau = u.r().d;
    const wide cycle = wide(v.r().g) / gcd(u.r().g, v.r().g);
    const wide start = v.q().first().g;
    for (const gd& y : u.q()) {
        const wide i0 = y.g >= start ? 0 : ceil_div(start - y.g, nu);
        for (wide i = i0; i < i0 + cycle; ++i) {
            if ((i & 0xfff) == 0) check_interrupt();
            if (dater(v, y.g + i * nu) < y.d + i * tau) return false;
        }
    }
    return true;
}

// v ⊕ u when v's periodic part dominates u's from v.q[0] on: the result keeps v's pattern
// and period, and of u's periodic part only the monomials before v.q[0] that v leaves
// undominated join the transient part.
series covering(const series& v, const series& u) {
    std::vector<gd> kept;
    const wide start = v.q().first().g;
    unroll_uncovered(u.q(), u.r(), unbounded, unbounded, [&](wide g) { return dater(v, g); },
                     [&](wide g, wide) { return g >= start; }, kept);
    return series(oplus(v.p(), u.p(), from_monomials(kept)), v.q(), v.r());
}

// Equal rates: the common period γ^N δ^M with N = lcm(νa, νb), M = lcm(τa, τb) lies on the
// shared ray (N/νa = M/τa), so both periodic parts are unrolled to it. When that pattern
// would pass the polynomial limit, the result can still be small: one operand's periodic
// part may cover the other's, and then the other's period never shows.
series equal_rates(const series& a, const series& b) {
    const wide N = wide(a.r().g) / gcd(a.r().g, b.r().g) * b.r().g;
    const wide M = wide(a.r().d) / gcd(a.r().d, b.r().d) * b.r().d;
    const wide ka = N / a.r().g, kb = N / b.r().g;
    const wide count = ka * a.q().size() + kb * b.q().size();
    if (count > max_monomials || N >= plus_inf || M >= plus_inf) {
        if (covered_from_start(b, a)) return covering(a, b);
        if (covered_from_start(a, b)) return covering(b, a);
        check_size(count, the_result);
        exponent(std::max(N, M));
    }
    std::vector<gd> Q;
    Q.reserve(static_cast<std::size_t>(count));
    for (const auto& [s, k] : {std::pair{&a, ka}, std::pair{&b, kb}})
        for (wide i = 0; i < k; ++i)
            for (const gd& y : s->q())
                Q.push_back(exponent.moved(y, s->r(), i));
    return series(oplus(a.p(), b.p()), from_monomials(Q), exponent.monomial(N, M));
}

// Different rates: v, of the smaller rate, gains more time per event and its periodic part
// ends up dominating u's.
//
// Bound n = max(K1, K2): with i periods, u's monomials have event numbers at least
// u.q[0].g + i·νu and dates at most last(u.q).d + i·τu, while from v.q[0].g on v's dater
// at event g is at least v.q[0].d + (g − v.q[0].g)·τv/νv − τv; the second reaches the first
// once i·Y ≥ X with Y = νu·τv − τu·νv > 0, which is K1 = ⌈X/Y⌉, and K2 makes the event
// number reach v.q[0].g, where that envelope starts. So every period from n on is
// dominated by v and only periods below n are scanned.
//
// Early end of the scan of one pattern monomial: once its date lies at least τv below v's
// dater (at an event from v.q[0].g on), it stays dominated for good, since s more periods
// of u add s·νu events, over which v's dater gains at least (s·νu/νv − 1)·τv, more than
// the s·τu that u gains because Y > 0.
series different_rates(const series& v, const series& u) {
    const wide nu_v = v.r().g, tau_v = v.r().d, nu_u = u.r().g, tau_u = u.r().d;
    const gd vq0 = v.q().first(), uq0 = u.q().first(), ulast = u.q().last();
    const wide X = (tau_v - vq0.d + ulast.d) * nu_v + (wide(vq0.g) - uq0.g) * tau_v;
    const wide Y = nu_u * tau_v - tau_u * nu_v;
    const wide K1 = std::max(ceil_div(X, Y), wide(0));
    const wide K2 = ceil_div(wide(vq0.g) - uq0.g, nu_u);
    const wide n = std::max(K1, K2);
    std::vector<gd> kept;
    unroll_uncovered(
        u.q(), u.r(), n, unbounded, [&](wide g) { return dater(v, g); },
        [&](wide g, wide margin) { return g >= vq0.g && margin >= tau_v; }, kept);
    return series(oplus(v.p(), u.p(), from_monomials(kept)), v.q(), v.r());
}

}  // namespace

series oplus(const series& a, const series& b) {
    if (const offset t = centring({&a, &b})) {
        try {
            return moved(oplus(moved(a, -t, exponent), moved(b, -t, exponent)), t, exponent);
        } catch (const taille_incorrecte& e) {
            if (!out_of_range(e)) throw;
        }
    }
    using shape = canonical_shape;
    const shape sa = a.shape(), sb = b.shape();
    if (sa == shape::top || sb == shape::top) return series::top();
    if (sa == shape::zero) return b;
    if (sb == shape::zero) return a;

    if (sa == shape::polynomial && sb == shape::polynomial) {
        series s;
        s.init(oplus(a.p(), a.q(), b.p(), b.q()));
        return s;
    }
    if (sa == shape::polynomial || sb == shape::polynomial) {
        const series& u = sa == shape::polynomial ? a : b;
        const series& v = sa == shape::polynomial ? b : a;
        if (v.shape() == shape::saturated)
            return series(oplus(v.p(), u.p(), u.q(), poly(gd(v.q().first().g, plus_inf))));
        return series(oplus(v.p(), u.p(), u.q()), v.q(), v.r());
    }
    if (sa == shape::saturated && sb == shape::saturated) {
        poly S = oplus(poly(gd(a.q().first().g, plus_inf)), a.p(), b.p());
        return series(oplus(gd(b.q().first().g, plus_inf), S));
    }
    if (sb == shape::saturated) return periodic_plus_saturated(a, b);
    if (sa == shape::saturated) return periodic_plus_saturated(b, a);

    const int c = compare_rates(a.r(), b.r());
    if (c == 0) return equal_rates(a, b);
    // v is the operand with the smaller rate: b when ρb < ρa, a otherwise.
    return c > 0 ? different_rates(b, a) : different_rates(a, b);
}

series oplus(const poly& P, const series& s) { return oplus(of_poly(P), s); }

series oplus(const gd& m, const series& s) {
    poly P;
    P = m;
    P.simplify();
    return oplus(of_poly(P), s);
}

}  // namespace quorvane
