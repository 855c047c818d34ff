// Greatest lower bound of series: of a series and a polynomial, and of two series.
//
// Everything rests on distributivity: s1 ∧ s2 = (p1 ∧ p2) ⊕ (p1 ∧ q2 r2*) ⊕ (q1 r1* ∧ p2)
// ⊕ (q1 r1* ∧ q2 r2*). The transient terms are polynomials; the last term is periodic with
// a common period when the two periods have the same rate, and is the flatter operand's
// periodic part from a computable period on when they do not.
//
// Every unrolled polynomial is built in sorting order straight from its monomials (one
// period of a canonical pattern precedes the next in both exponents) and its size is
// known before it is built: a request beyond the polynomial limit is refused at once with
// mem_limite 0 rather than grown monomial by monomial. Counts and bounds are exact 64- or
// 128-bit integers; a monomial moved on by h periods is formed in 128 bits and narrowed
// once, since r^h alone may leave the range where the moved monomial does not.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/gd.h>
#include <quorvane/interrupt.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include "engine/internal/detail.h"

namespace quorvane {

namespace {

using detail::wide;
using detail::as_poly;
using detail::ceil_div;
using detail::of_poly;
using detail::periodic_part;

constexpr detail::exponents exponent{"an exponent of the lower bound leaves the 32-bit range"};

// Refuses an unrolling beyond the polynomial limit before it is built. What it bounds is
// the unrolled polynomial, not the answer, so each call says why the answer is as long:
// - in s ∧ P (unroll_periods_against) the unrolled periods between the first and the
//   last one of each span hold monomials of s above P's events and below its dates, each
//   a step of the answer, a polynomial: proven but for the two end periods of each span,
//   which may add fewer;
// - in the equal-rate bound by events (patterns_by_events), refused from its steps;
// - in the different-rate bound (the head of A below B), not proven: min(A, B) can follow
//   B over those periods (a diagonal pattern of 999 monomials and period 1000 against
//   γ^(10^6) ⊗ (γ^1000 δ^2000)*: 2000 periods of A, about 2000 steps of the answer).
// Their residuals may be long where an answer formed from them is short: s ◦/ (γδ)* for
// s = γ^(−2^30) δ^(−1) ⊗ (γ^(2^30) δ^(2^30 + 1))* steps at every event, 2^30 steps per
// period, and is rightly refused, while the product that takes it to test a cover
// (series_product.cpp, covered) has one monomial per period.
void check_budget(wide monomials) { detail::check_size(monomials, "the lower bound"); }

// A polynomial from monomials already in sorting order.
poly from_sorted(const std::vector<gd>& v) { return detail::from_monomials(v, poly::sorted); }

// q ⊗ (r^h0 ⊕ ... ⊕ r^(h1-1)) for a canonical pattern q of a periodic series: one period
// after the other, each strictly after the previous in both exponents.
poly unroll_periods(const poly& q, const gd& r, std::int64_t h0, std::int64_t h1) {
    if (h1 <= h0) return poly();
    check_budget(static_cast<wide>(h1 - h0) * q.size());
    std::vector<gd> v;
    v.reserve(static_cast<std::size_t>(h1 - h0) * q.size());
    for (std::int64_t h = h0; h < h1; ++h) {
        for (const gd& m : q) v.push_back(exponent.moved(m, r, h));
    }
    return from_sorted(v);
}

// The periods of q r^0 … q r^h_max that matter in (q r^0 ⊕ … ⊕ q r^h_max) ∧ P, for a
// canonical finite P, as one sorted polynomial. A monomial x meets P[j] = (G, D) in
// (max(x.g, G), min(x.d, D)). Among the x with x.g ≤ G these bounds share the event G and
// grow with x, so only the last such x counts; among the later x they are x itself until
// x.d reaches D and then (x.g, D) with growing events, dominated by the first of them.
// So for each j only the periods from the one holding the last event ≤ G up to the first
// one whose dates all reach D count, and the work follows the size of the result
// rather than the span of P. The lower bound with P keeps no date above P's last, so the
// dates formed are capped there: a steep period's unrolled dates may pass the range where
// the bound does not.
poly unroll_periods_against(const poly& q, const gd& r, std::int64_t h_max, const poly& P) {
    const gd q0 = q.first();
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    for (const gd& m : P) {
        const wide lo = std::clamp<wide>(
            m.g < q0.g ? 0 : (static_cast<wide>(m.g) - q0.g) / r.g, 0, h_max);
        const wide hi = std::clamp<wide>(ceil_div(static_cast<wide>(m.d) - q0.d, r.d), lo, h_max);
        spans.emplace_back(static_cast<std::int64_t>(lo), static_cast<std::int64_t>(hi));
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> merged;
    for (const auto& sp : spans) {
        if (!merged.empty() && sp.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, sp.second);
        else
            merged.push_back(sp);
    }
    wide periods = 0;
    for (const auto& sp : merged) periods += sp.second - sp.first + 1;
    check_budget(periods * q.size());
    const wide cap = P.last().d;
    std::vector<gd> v;
    v.reserve(static_cast<std::size_t>(periods) * q.size());
    for (const auto& sp : merged) {
        for (std::int64_t k = sp.first; k <= sp.second; ++k) {
            for (const gd& m : q)
                v.push_back(exponent.monomial(wide(m.g) + wide(k) * r.g, std::min<wide>(wide(m.d) + wide(k) * r.d, cap)));
        }
    }
    return from_sorted(v);
}

// a ∧ b of two canonical polynomials: one merge of their staircases.
poly lower_bound(const poly& a, const poly& b) { return inf(a, b); }

// (p, q, r) brought to canonical form.
series assemble(const poly& p, const poly& q, const gd& r) {
    return detail::from_fields(p, q, r, detail::fields::raw);
}

// Whether the dater of low is at most that of other at every event of [start, end), both
// periodic with events from start on: low's dater only rises at start and at its own
// events, and other's never falls. Two evaluations per event of low, and no storage: only
// the interrupt flag limits them.
bool below_over(const series& low, const series& other, wide start, wide end) {
    auto at = [&](wide k) {
        return detail::pattern_date(low.q(), low.r(), k) <= detail::pattern_date(other.q(), other.r(), k);
    };
    if (!at(start)) return false;
    const gd r = low.r();
    for (const gd& m : low.q()) {
        for (wide k = m.g + std::max<wide>(0, ceil_div(start - m.g, r.g)) * r.g; k < end; k += r.g) {
            if ((k / r.g & 0xfff) == 0) check_interrupt();
            if (!at(k)) return false;
        }
    }
    return true;
}

// The bound of low and other at start and at low's events in [start, end), a pattern of
// low's period when low is the lower over it.
poly events_of(const series& low, const series& other, wide start, wide end) {
    const gd r = low.r();
    std::vector<gd> out;
    auto put = [&](wide k) {
        const wide d = std::min(detail::pattern_date(low.q(), r, k), detail::pattern_date(other.q(), other.r(), k));
        out.push_back(gd(exponent(k), exponent(d)));
    };
    put(start);
    for (const gd& m : low.q())
        for (wide k = m.g + std::max<wide>(0, ceil_div(start - m.g, r.g)) * r.g; k < end; k += r.g) put(k);
    poly q;
    q.init(static_cast<std::uint32_t>(out.size()), out.data(), poly::raw);
    return q;
}

// Events the merge of patterns_by_events may visit beyond the polynomial limit: a method
// choice that keeps its refusals within a tenth of a second.
constexpr wide merge_limit = wide{1} << 24;

// q1 r1* ∧ q2 r2* under the common period c by its corners: from S, the later of the two
// first events, both daters repeat with c, so the lower bound is −∞ before S and from S
// on rises only at S and at the events of either pattern. One period of those events,
// each with the smaller of the two dates there, is the pattern. Linear in the unrolled
// patterns where the pairwise bounds are quadratic; used when those would not fit.
//
// A common period too long to unroll does not make the answer long: when one operand's
// dater stays at or below the other's over a whole common period from S on, the bound is
// that operand cut below S, and its own period, of one pattern's length, is returned in c.
poly patterns_by_events(const series& s1, const series& s2, gd& c) {
    const wide start = std::max(s1.q().first().g, s2.q().first().g);
    const wide end = start + c.g;  // one period of events: [start, end)
    const wide n1 = static_cast<wide>(c.g / s1.r().g) * s1.q().size();
    const wide n2 = static_cast<wide>(c.g / s2.r().g) * s2.q().size();
    if (n1 + n2 + 1 > detail::max_monomials) {
        for (const auto& [low, other] : {std::pair{&s1, &s2}, std::pair{&s2, &s1}}) {
            if (!below_over(*low, *other, start, end)) continue;
            c = low->r();
            return events_of(*low, *other, start, start + c.g);
        }
    }
    // Bound: not proven. The events number n1 + n2 + 1, but only the steps of the bound are
    // kept, and its least period may divide c strictly. Within merge_limit events the merge
    // runs and refuses from the steps it keeps (still unproven where the canonical form's
    // period is shorter than c); past it, a refusal from the events keeps the answer quick.
    if (n1 + n2 + 1 > merge_limit) check_budget(n1 + n2 + 1);
    // Each operand's events in [start, end), in order: the first repetition at or after
    // start of each pattern monomial lies in [start, start + ν), so those sorted, then
    // repeated every ν, come out sorted. At its own event an operand's dater is the
    // monomial's date; in between it keeps the last one, so one merge of the two event
    // streams gives both daters at every event.
    struct stream {
        std::vector<std::pair<wide, wide>> first;  // (event, date) of each first repetition
        wide nu, tau, reps;
        std::size_t i = 0;
        wide t = 0;
        bool done() const { return t == reps || first.empty(); }
        wide event() const { return first[i].first + t * nu; }
        wide date() const { return first[i].second + t * tau; }
        void next() {
            if (++i == first.size()) i = 0, ++t;
        }
    };
    auto make_stream = [&](const series& x) {
        const gd r = x.r();
        stream st{{}, r.g, r.d, c.g / r.g};
        st.first.reserve(x.q().size());
        for (const gd& m : x.q()) {
            const wide j = std::max<wide>(0, ceil_div(start - m.g, r.g));
            st.first.emplace_back(m.g + j * r.g, m.d + j * r.d);
        }
        std::sort(st.first.begin(), st.first.end());
        return st;
    };
    stream a = make_stream(s1), b = make_stream(s2);
    wide da = detail::pattern_date(s1.q(), s1.r(), start), db = detail::pattern_date(s2.q(), s2.r(), start);
    std::vector<gd> out;
    out.reserve(static_cast<std::size_t>(std::min<wide>(n1 + n2 + 1, detail::max_monomials)));
    out.push_back(gd(exponent(start), exponent(std::min(da, db))));
    for (wide steps = 0; !a.done() || !b.done(); ++steps) {
        if ((steps & 0xffff) == 0) check_interrupt();
        const wide ka = a.done() ? end : a.event(), kb = b.done() ? end : b.event();
        const wide k = std::min(ka, kb);
        if (ka == k) da = a.date(), a.next();
        if (kb == k) db = b.date(), b.next();
        // A date no higher than the last one kept is dominated by it.
        if (k == start || std::min(da, db) <= out.back().d) continue;
        check_budget(static_cast<wide>(out.size()) + 1);
        out.push_back(gd(exponent(k), exponent(std::min(da, db))));
    }
    poly q;
    q.init(static_cast<std::uint32_t>(out.size()), out.data(), poly::raw);
    return q;
}

// q1 r1* ∧ q2 r2* for two periodic series of equal rate, as (Q, c) with c the common
// period: the patterns are unrolled to c, and for each pair (hi, lo) of unrolled
// monomials (hi the one with the larger γ exponent) the bounds hi ∧ lo c^i are taken.
// Only two values of i matter. Let i0 be the first i with lo.g + i·c.g ≥ hi.g and n the
// first with lo.d + i·c.d ≥ hi.d. Below i0 every bound has γ exponent hi.g and its δ
// exponent grows with i, so min(i0 − 1, n) dominates them; from i0 to n the bounds are
// lo c^i, generated by the one at i0 and the period; beyond n (when n ≥ i0) the bound
// (lo.g + i·c.g, hi.d) is dominated by c ⊗ lo c^(i−1). The bounds with hi shifted
// instead are dominated by c^j ⊗ (hi ∧ lo), which the period supplies.
poly equal_rate_patterns(const series& s1, const series& s2, gd& c) {
    c = gd(lcm(s1.r().g, s2.r().g), lcm(s1.r().d, s2.r().d));
    const std::int64_t e = c.g / s1.r().g, rr = c.g / s2.r().g;
    // The pairwise bounds cost the product of the unrolled sizes, the events their sum
    // times two binary searches: take the cheaper, so the work follows the operands.
    const wide n1 = static_cast<wide>(s1.q().size()) * e, n2 = static_cast<wide>(s2.q().size()) * rr;
    const wide searches = std::bit_width(static_cast<std::uint64_t>(n1 + n2)) + 1;
    if (n1 * n2 * 2 > std::min<wide>((n1 + n2 + 1) * searches, detail::max_monomials))
        return patterns_by_events(s1, s2, c);
    std::vector<gd> u1, u2;
    for (std::int64_t w = 0; w < e; ++w)
        for (const gd& m : s1.q()) u1.push_back(exponent.moved(m, s1.r(), w));
    for (std::int64_t v = 0; v < rr; ++v)
        for (const gd& m : s2.q()) u2.push_back(exponent.moved(m, s2.r(), v));
    std::vector<gd> out;
    out.reserve(u1.size() * u2.size() * 2);
    for (const gd& x : u1) {
        for (const gd& y : u2) {
            const gd& hi = x.g >= y.g ? x : y;
            const gd& lo = x.g >= y.g ? y : x;
            const wide n = std::max<wide>(0, ceil_div(static_cast<wide>(hi.d) - lo.d, c.d));
            const wide i0 = ceil_div(static_cast<wide>(hi.g) - lo.g, c.g);
            auto bound = [&](wide i) {
                const wide g = std::max<wide>(hi.g, lo.g + i * c.g);
                const wide d = std::min<wide>(hi.d, lo.d + i * c.d);
                out.push_back(gd(exponent(g), exponent(d)));
            };
            if (i0 - 1 >= 0) bound(std::min(i0 - 1, n));
            if (i0 <= n) bound(i0);
        }
    }
    poly q;
    q.init(static_cast<std::uint32_t>(out.size()), out.data(), poly::raw);
    return q;
}

}  // namespace

namespace {

// s ∧ P, where the caller may know that every monomial with event at or after cut is
// dominated elsewhere in its result (cut = plus_inf when it knows nothing): the periods
// of s starting there are then not unrolled against a finite P.
series inf_poly(const series& s, const poly& given, std::int64_t cut) {
    poly P = given;
    P.simplify();
    const canonical_shape shape = s.shape();
    if (P.first().g == plus_inf || shape == canonical_shape::zero) return series::zero();
    if (P.first().g == minus_inf) return s;
    if (shape == canonical_shape::top) return of_poly(P);
    const gd q0 = s.q().first();
    const gd r = s.r();
    // Polynomial or saturated polynomial: a lower bound of two polynomials, whose last
    // monomial is saturated only when both were.
    if (shape != canonical_shape::periodic) return of_poly(lower_bound(as_poly(s), P));

    // Periodic: s ∧ P = (s.p ∧ P) ⊕ ⊕_h (q r^h ∧ P).
    const poly base = lower_bound(s.p(), P);
    const gd last = P.last();
    if (last.d == plus_inf) {
        // From the first period whose events all reach b on, q r^h ≼ γ^b δ^+∞ ≼ P, so
        // those periods are their own lower bound with P.
        const std::int64_t b = last.g;
        const std::int64_t h =
            q0.g >= b ? 0 : static_cast<std::int64_t>(ceil_div(b - q0.g, r.g));
        // The saturated monomial meets the periods before it at its own event, so only
        // the last of those counts, as for a finite monomial.
        const poly a = h > 0 ? unroll_periods_against(s.q(), r, h - 1, P) : poly();
        poly at;
        exponent.moved(s.q(), r, h, at);
        return assemble(oplus(base, lower_bound(P, a)), at, r);
    }
    // P's dates never exceed D. From the first period h whose dates all exceed D on,
    // q r^h ∧ P is P cut below the period's first event, so later periods add nothing.
    const std::int64_t D = last.d;
    const std::int64_t h =
        q0.d > D ? 0 : static_cast<std::int64_t>((D - q0.d) / r.d + 1);
    const std::int64_t h_max =
        cut >= plus_inf ? h : std::min<std::int64_t>(
                                  h, static_cast<std::int64_t>(ceil_div(cut - q0.g, r.g)) - 1);
    const poly b = h_max < 0 ? poly() : lower_bound(unroll_periods_against(s.q(), r, h_max, P), P);
    return of_poly(oplus(base, b));
}

// Pattern monomials a domination check may read before the bound is formed instead: a
// method choice, both ways give the same value.
constexpr wide domination_limit = 4096;

// Whether the dater of the canonical periodic x is at most that of the canonical periodic
// y everywhere, knowing that it is from x's period k on: x's dater rises only at its own
// monomials and y's never falls, so x's transient and its first k periods decide. When it
// is, x ∧ y is x, whose canonical form is already there.
bool lies_below(const series& x, const series& y, wide k) {
    const gd yq0 = y.q().first();
    auto date_y = [&](wide g) -> wide {
        if (g >= yq0.g) return detail::pattern_date(y.q(), y.r(), g);
        const gd* it = std::upper_bound(y.p().begin(), y.p().end(), g,
                                        [](wide e, const gd& m) { return e < m.g; });
        return it == y.p().begin() || y.p().first() == gd() ? wide{minus_inf} : wide{(it - 1)->d};
    };
    if (x.p().first() != gd())
        for (const gd& m : x.p())
            if (m.d > date_y(m.g)) return false;
    const gd r = x.r();
    for (wide h = 0; h < k; ++h)
        for (const gd& m : x.q())
            if (m.d + h * r.d > date_y(m.g + h * r.g)) return false;
    return true;
}

// The least j ≤ k such that every monomial of the periods j … k − 1 of the periodic
// series x lies at or below the dater of y's periodic part, knowing that those from k on
// do. Exponents in 128 bits: the periods scanned may lie past the range.
wide first_period_below(const series& x, const series& y, wide k) {
    const gd r = x.r(), yq0 = y.q().first();
    for (wide h = k - 1; h >= 0; --h)
        for (const gd& m : x.q()) {
            const wide g = m.g + h * r.g, d = m.d + h * r.d;
            if (g < yq0.g || d > detail::pattern_date(y.q(), y.r(), g)) return h + 1;
        }
    return 0;
}

}  // namespace

series inf(const series& s, const poly& P) { return inf_poly(s, P, plus_inf); }

series inf(const series& s1, const series& s2) {
    if (const detail::offset t = detail::centring({&s1, &s2})) {
        try {
            return detail::moved(inf(detail::moved(s1, -t, exponent), detail::moved(s2, -t, exponent)), t, exponent);
        } catch (const taille_incorrecte& e) {
            if (!detail::out_of_range(e)) throw;
        }
    }
    using shape = canonical_shape;
    const shape k1 = s1.shape(), k2 = s2.shape();
    if (k1 == shape::zero || k2 == shape::zero) return series::zero();
    if (k1 == shape::top) return s2;
    if (k2 == shape::top) return s1;
    if (k1 != shape::periodic && k2 != shape::periodic)
        return of_poly(lower_bound(as_poly(s1), as_poly(s2)));
    if (k1 != shape::periodic) return inf(s2, as_poly(s1));
    if (k2 != shape::periodic) return inf(s1, as_poly(s2));
    const gd r1 = s1.r(), r2 = s2.r();

    // Both periodic. The terms with a transient part are polynomials, since a transient
    // part has finite dates. A monomial of p1 ∧ q2 r2* with event g ≥ q1[0].g has a date
    // below last(p1).d < q1[0].d ≤ the date of q1 r1* at g, so q1 r1* ∧ q2 r2* dominates
    // it: the periods of s2 from that event on need not be unrolled (likewise for s1).
    const series per1 = periodic_part(s1), per2 = periodic_part(s2);
    const series t2 = inf_poly(per2, s1.p(), s1.q().first().g);
    const series t1 = inf_poly(per1, s2.p(), s2.q().first().g);
    const poly acc = oplus(lower_bound(s1.p(), s2.p()), as_poly(t2), as_poly(t1));

    const int rate = detail::compare_rates(r1, r2);
    if (rate == 0) {
        gd c;
        poly q = equal_rate_patterns(s1, s2, c);
        return assemble(acc, std::move(q), c);
    }

    // A is the flatter operand (larger ν/τ), B the steeper. From period K of A on, the
    // corner (A.q0.g + h·νA, (last of A.q).d + h·τA) of each period of A, and with it
    // the whole period, is dominated by B.q0 ⊗ rB^k for the largest k ≥ 0 whose event
    // does not exceed the corner's: that holds once h·Den ≥ N (M) and the corner's event
    // reaches B.q0.g (C).
    const series& A = rate > 0 ? s1 : s2;
    const series& B = rate > 0 ? s2 : s1;
    const series& perB = rate > 0 ? per2 : per1;
    const gd ra = A.r(), rb = B.r();
    const gd aq0 = A.q().first(), bq0 = B.q().first();
    const wide N = static_cast<wide>(rb.d) * (static_cast<wide>(bq0.g) - aq0.g) +
                   static_cast<wide>(rb.g) *
                       (static_cast<wide>(rb.d) - bq0.d + A.q().last().d);
    const wide den = static_cast<wide>(ra.g) * rb.d - static_cast<wide>(ra.d) * rb.g;
    const wide m = std::max<wide>(0, ceil_div(N, den));
    const wide cc = ceil_div(static_cast<wide>(bq0.g) - aq0.g, ra.g);
    const wide k = std::max(m, cc);
    // Bound: not proven (see check_budget); kept, since forming the head's bound with B by
    // events would cost k·|A.q| steps however long, where this refusal is immediate.
    check_budget(k * A.q().size());
    // The check runs in 64 bits on at most domination_limit monomials, so it cannot leave
    // the range even where unrolling the periods would: A below B is returned, not refused.
    if (k * A.q().size() <= domination_limit && lies_below(A, B, k)) return A;
    // k only bounds the first period of A below B's periodic part, by a period or more; its
    // pattern may leave the range where the canonical result, which starts it earlier,
    // does not. Then the periods that already lie below are found one by one, backwards.
    const gd al = A.q().last();
    const bool far = wide(al.g) + k * ra.g >= plus_inf || wide(al.d) + k * ra.d >= plus_inf;
    const auto kk = static_cast<std::int64_t>(far ? first_period_below(A, B, k) : k);
    const poly head = unroll_periods(A.q(), ra, 0, std::max<std::int64_t>(kk, 1));
    const series t = inf(perB, head);
    poly at;
    exponent.moved(A.q(), ra, kk, at);
    return assemble(oplus(as_poly(t), acc), at, ra);
}

}  // namespace quorvane
