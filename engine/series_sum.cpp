// Sum of two series: the monomial-wise union, in which every dominated monomial vanishes.
//
// Exponents that the sum computes (shifted monomials, the bounds, the common period) are
// formed in 128-bit integers and narrowed with a range check, so no finite exponent ever
// wraps: one that would reach a sentinel is taille_incorrecte 2. Every monomial count is
// known, or capped, before the storage it needs is asked for, so a result beyond the
// polynomial limit is mem_limite 0 at once, not after a long unrolling.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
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
// Storage follows the kept monomials: false, out incomplete, once they pass
// max_monomials. The steps are those and the jumps over dominated runs, which a cover of
// short period under a long scan makes many while the result stays short, so the scan
// checks the interrupt flag at each step.
template <class Cover, class Settled>
bool unroll_uncovered(const poly& pattern, const gd& r, wide periods, wide g_end,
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
            out.emplace_back(exponent(g), exponent(d));
            if (static_cast<wide>(out.size()) > max_monomials) return false;
            ++i;
        }
    }
    return true;
}

// Periodic a, saturated b: b's monomial γ^G δ^+∞ dominates every monomial from event G
// on, so a's periodic part counts only below G.
//
// Bound: each kept monomial is dominated neither by b nor by the rest of a (canonical), so
// it is a distinct step of the sum below G, where the saturated answer, a polynomial, keeps
// every step: more than max_monomials of them cannot be written.
series periodic_plus_saturated(const series& a, const series& b) {
    const wide G = b.q().first().g;
    std::vector<gd> kept;
    if (!unroll_uncovered(a.q(), a.r(), unbounded, G, [&](wide g) { return dater(b.p(), g); },
                          [](wide, wide) { return false; }, kept))
        too_many(the_result);
    poly T = oplus(b.p(), a.p(), from_monomials(kept));
    return series(oplus(T, gd(b.q().first().g, plus_inf)));
}

// ---- Sums whose first form would pass the limit.
//
// F, the dater of a ⊕ b for two periodic operands, is the pointwise max of theirs. The
// paths below take the answer's period and start from the operands: a common period, or
// the covering operand's pattern with what the other leaves undominated before it. Where
// that form would pass the limit the canonical one may still fit: F's least period can
// divide the common one strictly (a diagonal pattern of period 600000 missing one point,
// plus a pattern of period 2 holding it, repeat with period 1), and F can repeat from
// before the start they give, the pattern continued backwards over what would otherwise
// be a long transient. Both are found from F itself, at the points where F or a shift of
// it can change, within a budget of such points; past it the refusal stands, unproven.

// Points the search for the least period and the earliest start of one sum may evaluate
// (two daters each, some 0.2 µs): a method choice that keeps a refusal under a second.
constexpr wide search_budget = wide(1) << 22;

wide sum_date(const series& a, const series& b, wide k) { return std::max(dater(a, k), dater(b, k)); }

// The first event of a periodic series: of its transient part when it has one.
wide first_event(const series& s) { return s.p().first().g != plus_inf ? wide(s.p().first().g) : wide(s.q().first().g); }

// Appends to out the events in [lo, hi) of s's monomials, transient and periodic.
void events_in(const series& s, wide lo, wide hi, std::vector<wide>& out) {
    if (s.p().first().g != plus_inf)
        for (const gd* m = std::lower_bound(s.p().begin(), s.p().end(), lo,
                                            [](const gd& x, wide e) { return x.g < e; });
             m != s.p().end() && m->g < hi; ++m)
            out.push_back(m->g);
    const wide nu = s.r().g;
    for (const gd& m : s.q())
        for (wide k = m.g + std::max<wide>(0, ceil_div(lo - m.g, nu)) * nu; k < hi; k += nu) out.push_back(k);
}

// The least x in [lo, hi] such that F(k + pg) = F(k) + pt at every k in [x, hi), or
// nothing once the budget is spent. F changes only at the operands' events, its shift at
// those moved back by pg, so lo and those points decide; the highest failing one, scanned
// downwards, ends the run that holds.
std::optional<wide> repeats_from(const series& a, const series& b, wide lo, wide hi, wide pg, wide pt, wide& budget) {
    std::vector<wide> at{lo};
    for (const series* s : {&a, &b}) {
        events_in(*s, lo, hi, at);
        const std::size_t n = at.size();
        events_in(*s, lo + pg, hi + pg, at);
        for (std::size_t i = n; i < at.size(); ++i) at[i] -= pg;
    }
    budget -= static_cast<wide>(at.size());
    if (budget < 0) return std::nullopt;
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    for (std::size_t i = at.size(); i-- > 0;) {
        if ((i & 0xfff) == 0) check_interrupt();
        const wide f = sum_date(a, b, at[i]), shifted = sum_date(a, b, at[i] + pg);
        if (f == no_date ? shifted != no_date : shifted != f + pt) return i + 1 < at.size() ? at[i + 1] : hi;
    }
    return lo;
}

// Chunks of events scanned at once: from a 1024th of the longer period, doubling up to
// that period, so that a failure near the first point is found at once and later chunks
// give each pattern monomial an event, the work following the events.
struct chunks {
    wide size, full;
    chunks(const series& a, const series& b) : full(std::max<wide>(a.r().g, b.r().g)) { size = std::max<wide>(1, full >> 10); }
    wide next() {
        const wide c = size;
        size = std::min(2 * size, full);
        return c;
    }
};

// Whether F(k + pg) = F(k) + pt for every k ≥ from, knowing that F repeats with the
// period `known` (in events) from `from` on; nothing once the budget is spent.
std::optional<bool> repeats(const series& a, const series& b, wide from, wide known, wide pg, wide pt, wide& budget) {
    chunks chunk(a, b);
    for (wide lo = from, hi; lo < from + known; lo = hi) {
        hi = std::min(lo + chunk.next(), from + known);
        const std::optional<wide> x = repeats_from(a, b, lo, hi, pg, pt, budget);
        if (!x) return std::nullopt;
        if (*x != lo) return false;
    }
    return true;
}

// A quick disproof of the period (pg, pt) of F for pg a multiple of y's period and not of
// x's: at an event k ≥ from where x's dater differs from its shift, F repeats only if y
// dominates both at every k + i·νx, i < νy / g, which meet each of y's events modulo
// its period (the two periods in units of g are coprime). true when some k + i·νx fails.
// Only refute_points monomials of x's pattern, spread over it, and 4·refute_points
// evaluations are tried, so that the test stays cheap; a method choice, since a test that
// finds nothing leaves the decision to the full one.
constexpr wide refute_points = 4096;

bool refuted(const series& x, const series& y, wide from, wide pg, wide pt, wide g) {
    const wide nu = x.r().g;
    const std::uint32_t stride = std::max<std::uint32_t>(1, x.q().size() / refute_points);
    std::vector<wide> at;
    for (std::uint32_t i = 0; i < x.q().size(); i += stride)
        for (const wide e : {wide(x.q()[i].g), x.q()[i].g - pg})
            at.push_back(e + std::max<wide>(0, ceil_div(from - e, nu)) * nu);
    wide tries = 4 * refute_points;  // evaluations of the sum, over the differing events
    for (const wide k : at) {
        if (dater(x, k + pg) == dater(x, k) + pt) continue;
        for (wide i = 0, k_i = k; i < y.r().g / g; ++i, k_i += nu) {
            if (--tries < 0) return false;
            if ((tries & 0xfff) == 0) check_interrupt();
            if (sum_date(x, y, k_i + pg) != sum_date(x, y, k_i) + pt) return true;
        }
    }
    return false;
}

// The earliest event from which F repeats with (pg, pt), knowing that it does from T on:
// scanned down from T until a point fails or no event of F lies below; nothing once the
// budget is spent.
std::optional<wide> earliest_start(const series& a, const series& b, wide T, wide pg, wide pt, wide& budget) {
    const wide bottom = std::min(first_event(a), first_event(b));
    chunks chunk(a, b);
    for (wide hi = T; hi > bottom;) {
        const wide lo = std::max(hi - chunk.next(), bottom);
        const std::optional<wide> x = repeats_from(a, b, lo, hi, pg, pt, budget);
        if (!x || *x != lo) return x;
        hi = lo;
    }
    return std::min(bottom, T);
}

// Events of one periodic operand from lo ≥ q[0].g on, increasing: the first repetition of
// each pattern monomial at or after lo lies in [lo, lo + ν), so those, sorted and repeated
// every ν, come in order.
struct event_stream {
    std::vector<wide> first;
    wide nu;
    std::size_t i = 0;
    wide t = 0;
    event_stream(const series& s, wide lo) : nu(s.r().g) {
        for (const gd& m : s.q()) first.push_back(m.g + std::max<wide>(0, ceil_div(lo - m.g, nu)) * nu);
        std::sort(first.begin(), first.end());
    }
    wide event() const { return first[i] + t * nu; }
    void next() {
        if (++i == first.size()) i = 0, ++t;
    }
};

// a ⊕ b, knowing that F repeats with the period (pg, pt), its least, from the event s on.
//
// Bound: the canonical form starts its pattern at some q0 ≥ s, a step of F, and holds one
// step per monomial. Before s it keeps every step: a.p, b.p and each operand's periodic
// monomials that the other does not dominate. Its pattern holds q0 and the steps of
// (q0, q0 + pg), as many as in (s, s + pg) since the steps after s repeat: the count formed
// here. Either count past max_monomials cannot be written.
series sum_from(const series& a, const series& b, wide s, wide pg, wide pt) {
    // A monomial that both operands hold is kept from b only: against a, a date equal to
    // one of a's own steps does not count as dominated (a's cover one lower there, which
    // keeps it non-decreasing).
    std::vector<gd> kept;
    const auto below_a = [&](wide g) {
        const wide h = dater(a, g);
        return h > dater(a, g - 1) ? h - 1 : h;
    };
    if (!unroll_uncovered(a.q(), a.r(), unbounded, s, [&](wide g) { return dater(b, g); },
                          [](wide, wide) { return false; }, kept) ||
        !unroll_uncovered(b.q(), b.r(), unbounded, s, below_a, [](wide, wide) { return false; }, kept))
        too_many(the_result);
    // The pattern: the monomial at s, then F's steps in (s, s + pg), found where both
    // operands repeat and moved back j periods: a step at k > s compares F at k and k − 1,
    // both where F repeats.
    const wide both = std::max(a.q().first().g, b.q().first().g);
    const wide j = s >= both ? 0 : ceil_div(both - s, pg), w0 = s + j * pg;
    std::vector<gd> Q;
    Q.push_back(exponent.monomial(s, sum_date(a, b, s)));
    event_stream ea(a, w0 + 1), eb(b, w0 + 1);
    wide last = sum_date(a, b, w0);
    for (;;) {
        const wide k = std::min(ea.event(), eb.event());
        if (k >= w0 + pg) break;
        if (ea.event() == k) ea.next();
        if (eb.event() == k) eb.next();
        const wide f = sum_date(a, b, k);
        if (f <= last) continue;
        if ((Q.size() & 0xfff) == 0) check_interrupt();
        check_size(static_cast<wide>(Q.size()) + 1, the_result);
        Q.push_back(exponent.monomial(k - j * pg, f - j * pt));
        last = f;
    }
    return series(oplus(a.p(), b.p(), from_monomials(kept)), from_monomials(Q), exponent.monomial(pg, pt));
}

// The event from which v's periodic part alone makes F, when it dominates u's periodic
// part from v.q[0] on: past u's transient, and where v's dates reach its last date.
wide covering_start(const series& v, const series& u) {
    wide T = v.q().first().g;
    if (u.p().first().g == plus_inf) return T;
    const gd last = u.p().last();
    wide reach = unbounded;
    for (const gd& m : v.q()) reach = std::min(reach, m.g + std::max<wide>(0, ceil_div(wide(last.d) - m.d, v.r().d)) * v.r().g);
    return std::max({T, wide(last.g) + 1, reach});
}

// v ⊕ u where F repeats with v's period from T on and the first form would pass the limit.
std::optional<series> sum_by_search(const series& v, const series& u, wide T) {
    wide budget = search_budget;
    const std::optional<wide> s = earliest_start(v, u, T, v.r().g, v.r().d, budget);
    if (!s) return std::nullopt;
    return sum_from(v, u, *s, v.r().g, v.r().d);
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
//
// What u leaves undominated may pass the limit and yet be v's pattern continued
// backwards: then the answer is found by search (sum_by_search), and the refusal stands
// unproven only when its budget runs out.
series covering(const series& v, const series& u) {
    std::vector<gd> kept;
    const wide start = v.q().first().g;
    if (!unroll_uncovered(u.q(), u.r(), unbounded, unbounded, [&](wide g) { return dater(v, g); },
                          [&](wide g, wide) { return g >= start; }, kept)) {
        if (std::optional<series> s = sum_by_search(v, u, covering_start(v, u))) return std::move(*s);
        too_many(the_result);
    }
    return series(oplus(v.p(), u.p(), from_monomials(kept)), v.q(), v.r());
}

// The prime factors of n ≥ 1, each once.
std::vector<wide> prime_factors(wide n) {
    std::vector<wide> f;
    for (wide d = 2; d * d <= n; ++d)
        if (n % d == 0) {
            f.push_back(d);
            while (n % d == 0) n /= d;
        }
    if (n > 1) f.push_back(n);
    return f;
}

// a ⊕ b for equal rates whose common-period form would pass the limit, on F's least
// period: with (g, t) = (gcd(νa, νb), gcd(τa, τb)), a.r = (g, t)^α and b.r = (g, t)^β
// with α, β coprime, F repeats with (g, t)^(αβ) from the later pattern start on, and its
// periods there are the multiples of its least one, a divisor of αβ; each prime factor is
// divided out while the quotient still repeats. Nothing when the budget runs out.
std::optional<series> equal_rates_by_search(const series& a, const series& b, wide count) {
    wide budget = search_budget;
    if (2 * count > budget) return std::nullopt;
    const wide g = gcd(a.r().g, b.r().g), t = gcd(a.r().d, b.r().d);
    const wide from = std::max(a.q().first().g, b.q().first().g);
    wide p = wide(a.r().g / g) * (b.r().g / g);
    // The period (g, t) itself first: a union that fills the ray is the case that repays
    // a search, and it then takes one pass instead of one per prime factor.
    if (!refuted(a, b, from, g, t, g) && !refuted(b, a, from, g, t, g)) {
        const std::optional<bool> r = repeats(a, b, from, p * g, g, t, budget);
        if (!r) return std::nullopt;
        if (*r) p = 1;
    }
    for (const auto& [x, y] : {std::pair{&a, &b}, std::pair{&b, &a}})
        for (const wide f : prime_factors(x->r().g / g))
            while (p % f == 0) {
                if (refuted(*x, *y, from, p / f * g, p / f * t, g)) break;
                const std::optional<bool> r = repeats(a, b, from, p * g, p / f * g, p / f * t, budget);
                if (!r) return std::nullopt;
                if (!*r) break;
                p /= f;
            }
    const std::optional<wide> s = earliest_start(a, b, from, p * g, p * t, budget);
    if (!s) return std::nullopt;
    return sum_from(a, b, *s, p * g, p * t);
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
        if (std::optional<series> s = equal_rates_by_search(a, b, count)) return std::move(*s);
        // Bound: not proven; the search ran out of its budget (or count is past twice it),
        // and the union's least period or earliest start may still make the answer short.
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
    if (!unroll_uncovered(
            u.q(), u.r(), n, unbounded, [&](wide g) { return dater(v, g); },
            [&](wide g, wide margin) { return g >= vq0.g && margin >= tau_v; }, kept)) {
        // Bound: a kept monomial x from v.q[0] on is a step of the answer that its pattern
        // cannot hold. Were the answer to repeat with v.r from x.g or earlier, x ⊗ v.r^j
        // would be a step for every j, and for j large one of v's periodic part alone (u's
        // are dominated from period n on): x = y ⊗ v.r^(m − j) with y in v.q. With m ≥ j, v
        // dominates x; with m < j, x lies before v.q[0], which spans less than a period. So
        // the transient part holds x and every kept monomial before it.
        wide last = minus_inf;
        for (const gd& x : kept)
            if (x.g >= vq0.g) last = std::max<wide>(last, x.g);
        if (std::count_if(kept.begin(), kept.end(), [&](const gd& x) { return x.g < last; }) >= max_monomials)
            too_many(the_result);
        // F is v's periodic part from period n of u on, past u's transient (as in covering).
        const wide T = std::max(covering_start(v, u), wide(uq0.g) + n * nu_u);
        if (std::optional<series> s = sum_by_search(v, u, T)) return std::move(*s);
        too_many(the_result);
    }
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
