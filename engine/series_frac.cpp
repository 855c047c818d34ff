// Residuation of series: a ◦/ m by a monomial, and a ◦/ b, the greatest x with x ⊗ b ≼ a.
//
// For b = bp ⊕ bq rb*: a ◦/ b = ∧_{m in bp} (a ◦/ m) ∧ ∧_{m in bq} (a ◦/ rb*) ◦/ m, and
// a ◦/ rb* = ∧_{i ≥ 0} rb^(−i) ⊗ a. The infinite lower bound is made finite: shifts of the
// whole of a while its transient part still matters, then one common period of shifts of
// its periodic part. Residuation by a monomial of finite exponents is a shift.
//
// Long runs of shifts are combined by doubling, ∧_{i<2n} = (∧_{i<n}) ∧ rb^(−n)(∧_{i<n}),
// which takes the same lower bound in a logarithmic number of steps.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/gd.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include "engine/internal/detail.h"

namespace quorvane {

namespace {

using detail::wide;
using detail::as_poly;
using detail::ceil_div;
using detail::periodic_part;

constexpr detail::exponents exponent{"an exponent of the residuation leaves the 32-bit range"};

// m ⊗ s for a canonical s and a finite m: every canonical shape is invariant under a
// translation of both exponents, so the fields stay canonical.
series translated(const series& s, const gd& m) {
    return detail::from_fields(otimes(s.p(), m), otimes(s.q(), m), s.r(), detail::fields::canonical);
}

// Each monomial of P residuated by m, in P's order; P is read as stored.
poly each_frac(const poly& P, const gd& m) {
    std::vector<gd> v;
    v.reserve(P.size());
    for (const gd& x : P) v.push_back(frac(x, m));
    poly out;
    if (v.empty()) v.push_back(frac(gd(), m));
    out.assign(static_cast<std::uint32_t>(v.size()), v.data(), poly::raw);
    return out;
}

// ∧_{h0 ≤ i < h0 + n} s ⊗ step^i for a canonical s, n ≥ 1 and a finite step. block holds
// ∧_{0 ≤ i < len} s ⊗ step^i with len a power of two; the binary digits of n pick the
// blocks, each shifted to where the part already taken ends.
series inf_of_translates(const series& s, const gd& step, std::int64_t h0, std::int64_t n) {
    series block = s;
    std::int64_t len = 1;
    series acc;
    bool have = false;
    std::int64_t at = 0;
    for (std::int64_t left = n; left > 0;) {
        if (left & 1) {
            series piece = translated(block, exponent.power(step, at));
            acc = have ? inf(acc, piece) : piece;
            have = true;
            at += len;
        }
        left >>= 1;
        if (left > 0) {
            series later = translated(block, exponent.power(step, len));
            block = inf(block, later);
            len *= 2;
        }
    }
    return translated(acc, exponent.power(step, h0));
}

// Dater evaluations one domination check may spend before giving up: a method choice,
// the general residuation then gives the same value.
constexpr wide check_limit = wide{1} << 20;

// Whether x ≼ y for canonical periodic x and y of the same period, checked at the events
// where x's dater rises: its transient, then its pattern up to one period past the event
// T from which both are periodic (from T on the difference of the daters repeats with
// the period, and y's dater never falls between x's events). false also when that would
// take more than check_limit evaluations.
bool below(const series& x, const series& y) {
    if (x.shape() != canonical_shape::periodic || y.shape() != canonical_shape::periodic || x.r() != y.r())
        return false;
    const gd r = x.r();
    const gd xq0 = x.q().first(), yq0 = y.q().first();
    const wide end = std::max<wide>(xq0.g, yq0.g) + r.g;  // x's events before end decide
    const wide periods = ceil_div(end - xq0.g, r.g);
    if (periods * x.q().size() + x.p().size() > check_limit) return false;
    auto date_y = [&](wide k) -> wide {
        if (k >= yq0.g) return detail::pattern_date(y.q(), r, k);
        const gd* it = std::upper_bound(y.p().begin(), y.p().end(), k,
                                        [](wide e, const gd& m) { return e < m.g; });
        return it == y.p().begin() ? wide{minus_inf} : wide{(it - 1)->d};
    };
    if (x.p().first() != gd())
        for (const gd& m : x.p())
            if (m.d > date_y(m.g)) return false;
    for (const gd& m : x.q()) {
        for (wide k = m.g, d = m.d; k < end; k += r.g, d += r.d)
            if (d > date_y(k)) return false;
    }
    return true;
}

// The most monomials of s unrolled for the one-pass lower bound of shifts: a method
// choice, past it the bound is taken shift by shift with the same value.
constexpr wide max_unrolled = wide{1} << 22;

// An exponent pair of the one-pass bound, in 64 bits: the shifts and the unrolled
// monomials of s may pass the 32-bit range where the bound itself does not.
struct point {
    std::int64_t g, d;
};

// Bound on the magnitude of every exponent that pass forms (sums and differences of a few
// of them, each below 2^60, so no 64-bit sum overflows): at most max_unrolled periods of
// 32-bit exponents lie far below it.
constexpr wide max_point = wide{1} << 60;

// ∧_{m in Q} s ⊗ m^(−1), the residuation s ◦/ Q, for a canonical periodic s and the
// monomials Q of a canonical polynomial of finite exponents, in one pass per shift over
// one window of events.
//
// With D the dater of s, shift m = (g, d) has the dater k ↦ D(k + g) − d, and the bound F
// is their pointwise minimum. Q's events increase, so F is −∞ before E0 = first(s).g −
// Q[0].g and every shift is periodic from S = q0.g − Q[0].g on, where all share s's
// period (ν, τ): F(k + ν) = F(k) + τ for k ≥ S. F on [E0, S + ν) is therefore the whole
// answer: its steps before S are the transient part, the value at S and the steps after
// it one pattern. Each shift is merged into the running steps of F over that window,
// reading s's monomials from an array unrolled once over every event a shift reaches.
// Nothing when the unrolled array would be too long, or when a step of F cannot be
// written: the caller then takes the shifts one by one, and refuses what does not fit.
// Flattened: left to itself GCC calls out for every step appended, which took a third of
// the time of a residuation.
[[gnu::flatten]] std::optional<series> lower_of_shifts(const series& s, const std::vector<point>& Q) {
    if (s.shape() != canonical_shape::periodic || Q.empty()) return std::nullopt;
    const gd r = s.r(), q0 = s.q().first();
    const bool transient = s.p().first() != gd();
    const gd first = transient ? s.p().first() : q0;
    const wide g0 = Q.front().g, span = wide{Q.back().g} - g0;
    const wide e0 = first.g - g0, start = q0.g - g0, end = start + r.g;
    // Monomials of s up to event end + Q.back().g, the last any shift reads.
    const wide periods = 1 + ceil_div(span, r.g);
    const wide unrolled = (transient ? s.p().size() : 0) + periods * s.q().size();
    if (unrolled > max_unrolled) return std::nullopt;
    const wide top_event = static_cast<wide>(q0.g) + periods * r.g + r.g;
    const wide top_date = static_cast<wide>(s.q().last().d) + periods * r.d + r.d;
    for (const wide v : {top_event, top_date, e0, end, span, wide{Q.front().d}, wide{Q.back().d}})
        if (v <= -max_point || v >= max_point) return std::nullopt;

    std::vector<point> u;
    u.reserve(static_cast<std::size_t>(unrolled));
    if (transient)
        for (const gd& m : s.p()) u.push_back({m.g, m.d});
    for (std::int64_t h = 0; h < periods; ++h)
        for (const gd& m : s.q()) u.push_back({m.g + h * r.g, m.d + h * r.d});

    // The steps of F over [E0, S + ν), the first at E0; merged with one shift at a time.
    std::vector<point> steps, next;
    const auto e0i = static_cast<std::int64_t>(e0), endi = static_cast<std::int64_t>(end);
    for (std::size_t j = 0; j < Q.size(); ++j) {
        const point m = Q[j];
        // The last monomial of s at or before E0 + m.g sets the shift's value at E0.
        const std::int64_t key = e0i + m.g;
        std::size_t b = static_cast<std::size_t>(
            std::upper_bound(u.begin(), u.end(), key, [](std::int64_t k, const point& x) { return k < x.g; }) -
            u.begin()) - 1;
        std::int64_t db = u[b].d - m.d;
        ++b;
        next.clear();
        if (j == 0) {
            next.push_back({e0i, db});
            for (; b < u.size() && u[b].g - m.g < endi; ++b) next.push_back({u[b].g - m.g, u[b].d - m.d});
            std::swap(steps, next);
            continue;
        }
        std::size_t a = 0;
        std::int64_t da = steps[0].d;
        std::int64_t last = std::min(da, db);
        next.push_back({e0i, last});
        ++a;
        for (;;) {
            const bool more_a = a < steps.size();
            const bool more_b = b < u.size() && u[b].g - m.g < endi;
            // Once one side has no steps left in the window and the other's value has
            // reached it, the minimum stays where it is.
            if (!more_a && (!more_b || db >= da)) break;
            if (!more_b && da >= db) break;
            const std::int64_t ka = more_a ? steps[a].g : endi;
            const std::int64_t kb = more_b ? u[b].g - m.g : endi;
            const std::int64_t k = std::min(ka, kb);
            if (ka == k) da = steps[a++].d;
            if (kb == k) db = u[b++].d - m.d;
            const std::int64_t v = std::min(da, db);
            if (v > last) next.push_back({k, last = v});
        }
        std::swap(steps, next);
    }
    for (const point& x : steps)
        if (x.g <= minus_inf || x.g >= plus_inf || x.d <= minus_inf || x.d >= plus_inf) return std::nullopt;
    const auto as_gd = [](const point& x) { return gd(static_cast<std::int32_t>(x.g), static_cast<std::int32_t>(x.d)); };

    // Split at S: the transient steps, then the value at S and the steps of one period.
    const auto si = static_cast<std::int64_t>(start);
    const auto cut = static_cast<std::size_t>(
        std::upper_bound(steps.begin(), steps.end(), si, [](std::int64_t k, const point& x) { return k < x.g; }) -
        steps.begin());
    std::vector<gd> pv, qv;
    for (std::size_t i = 0; i + 1 < cut; ++i) pv.push_back(as_gd(steps[i]));
    qv.reserve(steps.size() - cut + 1);
    qv.push_back(as_gd({si, steps[cut - 1].d}));
    for (std::size_t i = cut; i < steps.size(); ++i) qv.push_back(as_gd(steps[i]));
    if (steps[cut - 1].g < si) pv.push_back(as_gd(steps[cut - 1]));
    return detail::from_fields(detail::from_monomials(pv, poly::canonical),
                               detail::from_monomials(qv, poly::canonical), r, detail::fields::raw);
}

// The same for the monomials of Q; nothing unless Q is canonical and every exponent finite.
std::optional<series> lower_of_shifts(const series& s, const poly& Q) {
    if (Q.simplified() != poly::canonical || Q.empty()) return std::nullopt;
    std::vector<point> v;
    v.reserve(Q.size());
    for (const gd& m : Q) {
        if (!is_finite(m.g) || !is_finite(m.d)) return std::nullopt;
        v.push_back({m.g, m.d});
    }
    if (v.size() == 1 && s.shape() == canonical_shape::periodic) {
        try {
            return translated(s, gd(-Q[0].g, -Q[0].d));
        } catch (const taille_incorrecte& e) {
            if (!detail::out_of_range(e)) throw;
            return std::nullopt;
        }
    }
    return lower_of_shifts(s, v);
}

// Work of a one-pass bound over several periods of shifts, in monomials read, below which
// it beats forming s ◦/ rb* first (a few lower bounds of series): beyond it, that path
// merges fewer shifts, one per monomial of bq instead of one per period. A method choice.
constexpr wide small_shift_work = wide{1} << 13;

// ∧_{m} s ⊗ m^(−1) over the monomials m of bp ⊕ bq ⊗ (e ⊕ rb ⊕ … ⊕ rb^(periods−1)) for a
// canonical periodic b, when periods is 1 or the merges are few and short.
std::optional<series> lower_of_unrolled_shifts(const series& s, const series& b, std::int64_t periods) {
    const bool transient = b.p().first() != gd();
    const wide shifts = (transient ? b.p().size() : 0) + static_cast<wide>(periods) * b.q().size();
    const wide window = (s.p().first() != gd() ? s.p().size() : 0) + 2 * wide{s.q().size()};
    if (periods < 1 || shifts > max_unrolled || (periods > 1 && shifts * window > small_shift_work))
        return std::nullopt;
    const gd rb = b.r();
    // In 64 bits: the later shifts may pass the range where the bound does not.
    std::vector<point> v;
    v.reserve(static_cast<std::size_t>(shifts));
    if (transient)
        for (const gd& m : b.p()) v.push_back({m.g, m.d});
    for (std::int64_t h = 0; h < periods; ++h)
        for (const gd& m : b.q()) v.push_back({m.g + h * rb.g, m.d + h * rb.d});
    return lower_of_shifts(s, v);
}

// x ∧ y for canonical x and y, taken as one of them when it lies below the other: the
// canonical form of a value is unique, so that is the same result without the work.
series lower(const series& x, const series& y) {
    if (below(x, y)) return x;
    if (below(y, x)) return y;
    return inf(x, y);
}

}  // namespace

series frac(const series& s, const gd& m) {
    // A monomial with no event (γ exponent +∞ or δ exponent −∞) is ε whatever its other
    // exponent, and everything is below x ⊗ ε = ε. The monomial rules would read, say,
    // γ^3 δ^−∞ as a shift and saturate the dates instead.
    if (m.g == plus_inf || m.d == minus_inf) return series::top();
    return detail::from_fields(each_frac(s.p(), m), each_frac(s.q(), m), s.r(), detail::fields::raw);
}

series frac(const series& a, const series& b) {
    // Moved back by the difference of the shifts, with the monomial residuation's message.
    constexpr detail::exponents difference{"exponent overflow: a difference of finite exponents reaches an infinity"};
    if (const detail::offset ta = detail::centring({&a}), tb = detail::centring({&b}); ta || tb) {
        try {
            return detail::moved(frac(detail::moved(a, -ta, exponent), detail::moved(b, -tb, exponent)), ta + -tb,
                                 difference);
        } catch (const taille_incorrecte& e) {
            if (!detail::out_of_range(e)) throw;
        }
    }
    using shape = canonical_shape;
    const shape ka = a.shape(), kb = b.shape();
    if (ka == shape::top || kb == shape::zero) return series::top();
    if (ka == shape::zero || kb == shape::top) return series::zero();
    const gd ra = a.r(), rb = b.r();
    // A polynomial is bounded, a periodic series finite: neither dominates x ⊗ b for an
    // x other than ε once b grows without bound or reaches +∞.
    if ((ka == shape::polynomial && kb != shape::polynomial) ||
        (ka == shape::periodic && kb == shape::saturated))
        return series::zero();

    if (ka == shape::periodic && kb == shape::polynomial) {
        // a periodic, b a polynomial: the lower bound of shifts of a.
        const poly f = as_poly(b);
        if (std::optional<series> x = lower_of_shifts(a, f)) return std::move(*x);
        series x = frac(a, f[0]);
        for (std::uint32_t i = 1; i < f.size(); ++i) x = lower(x, frac(a, f[i]));
        return x;
    }
    if (ka != shape::periodic && kb != shape::periodic) return series(frac(as_poly(a), as_poly(b)));
    if (ka != shape::periodic) {
        // a saturated, b periodic. h = f ◦/ rb*: once i·νb spans f, the shift's finite
        // part lies where f is still −∞ and changes nothing.
        const poly f = as_poly(a);
        const poly d = frac(f, b.p());
        const wide top_i =
            std::max<wide>(0, ceil_div(static_cast<wide>(f.last().g) - f.first().g, rb.g));
        const series fs(f);
        const series hs = inf_of_translates(fs, gd(-rb.g, -rb.d), 0, static_cast<std::int64_t>(top_i) + 1);
        const poly h = oplus(hs.p(), hs.q());
        series x(frac(h, b.q()[0]));
        for (std::uint32_t j = 1; j < b.q().size(); ++j) x = inf(x, frac(h, b.q()[j]));
        return inf(x, d);
    }

    // Both periodic.
    // b steeper than a: x ⊗ b outgrows a.
    if (detail::compare_rates(rb, ra) < 0) return series::zero();
    // R = a ◦/ rb*. From shift Cg on, a shifted back by rb^i is −∞ wherever its transient
    // part would count (before a.q0), and a itself is −∞ there, so only the periodic
    // part A0 needs shifting. S further shifts of A0 make one common period; after it
    // rb^(−S) A0 ≽ A0 since rb is not steeper than ra, so later shifts add nothing.
    // S = lcm(νa, νb) / νb, formed without the lcm itself, which may pass 32 bits when
    // S does not.
    const std::int64_t s_count = ra.g / gcd(ra.g, rb.g);
    std::int64_t n = 0;
    if (a.p().first() != gd())
        n = static_cast<std::int64_t>(std::max<wide>(
            0, ceil_div(static_cast<wide>(a.q().first().g) - a.p().first().g, rb.g)));
    // So a ◦/ b is the lower bound of the shifts of a by the monomials of bp ⊕ bq ⊗ (e ⊕
    // rb ⊕ … ⊕ rb^(n+S−1)): taken in one pass when that many fit the work, else R first
    // by doubling, then its shifts by bq.
    if (std::optional<series> x = lower_of_unrolled_shifts(a, b, n + s_count)) return std::move(*x);
    series q = series::top();
    if (b.p().first() != gd()) {
        if (std::optional<series> x = lower_of_shifts(a, b.p())) {
            q = std::move(*x);
        } else {
            q = frac(a, b.p()[0]);
            for (std::uint32_t i = 1; i < b.p().size(); ++i) q = lower(q, frac(a, b.p()[i]));
        }
    }
    const gd back(-rb.g, -rb.d);
    series r = n > 0 ? inf_of_translates(a, back, 0, n) : a;
    r = inf(r, inf_of_translates(periodic_part(a), back, n, s_count));
    if (std::optional<series> t = lower_of_shifts(r, b.q())) return inf(q, *t);
    series t = translated(r, gd(-b.q()[0].g, -b.q()[0].d));
    for (std::uint32_t j = 1; j < b.q().size(); ++j)
        t = lower(t, translated(r, gd(-b.q()[j].g, -b.q()[j].d)));
    return inf(q, t);
}

}  // namespace quorvane
