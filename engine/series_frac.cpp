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
#include <vector>

#include "engine/errors.h"
#include "engine/gd.h"
#include "engine/poly.h"
#include "engine/series.h"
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
    return series::from_fields(otimes(s.p(), m), otimes(s.q(), m), s.r(), series::form::canonical);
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

// Dater evaluations one domination check may spend before giving up.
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
    series x = series::from_fields(each_frac(s.p(), m), each_frac(s.q(), m), s.r(), series::form::raw);
    x.canonize();
    return x;
}

series frac(const series& a, const series& b) {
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
    series q = frac(a, b.p()[0]);
    for (std::uint32_t i = 1; i < b.p().size(); ++i) q = lower(q, frac(a, b.p()[i]));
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
    const gd back(-rb.g, -rb.d);
    series r = n > 0 ? inf_of_translates(a, back, 0, n) : a;
    r = inf(r, inf_of_translates(periodic_part(a), back, n, s_count));
    series t = translated(r, gd(-b.q()[0].g, -b.q()[0].d));
    for (std::uint32_t j = 1; j < b.q().size(); ++j)
        t = lower(t, translated(r, gd(-b.q()[j].g, -b.q()[j].d)));
    return inf(q, t);
}

}  // namespace quorvane
