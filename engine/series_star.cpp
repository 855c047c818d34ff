// Kleene star of a polynomial and of a series.
//
// P* of a polynomial is ultimately periodic: its period comes from the steepest monomials
// (largest δ per γ), and every other monomial contributes only a bounded number of powers
// before the powers of the steepest one dominate it. The series star reduces to two
// polynomial stars through s* = p* ⊗ (e ⊕ q ⊗ (q ⊕ r)*) for s = p ⊕ q ⊗ r*.
//
// Domain. A monomial with g ≥ 0 and d ≤ 0 is ≼ e and adds nothing to a star, whatever
// else the operand holds. A monomial with g < 0 makes the star reach every event number,
// however negative: the result is then ⊤ or has no representation p ⊕ q ⊗ r*, and the
// second case is an error (taille_incorrecte 3), never a value.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <numeric>
#include <utility>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/gd.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include <quorvane/interrupt.h>
#include "engine/internal/detail.h"
#include "engine/internal/frames.h"

namespace quorvane {

namespace {

using detail::wide;

// Sizes up to which the polynomial star uses its dense tables, one entry per γ exponent
// of the transient (or per member of the ray's semigroup below its conductor), however
// few monomials the answer keeps: max_table entries (32 MiB) and max_table_work entry
// visits. A method choice: beyond them the star is formed as the product of the stars of
// the monomials (stars_by_products), whose storage follows the canonical series formed,
// with the same value. The loops check the interrupt flag.
constexpr std::int64_t max_table = std::int64_t{1} << 22;
constexpr std::int64_t max_table_work = std::int64_t{1} << 31;

constexpr const char* not_periodic =
    "the star of a series with a monomial of negative event exponent reaches every earlier "
    "event and is not an ultimately periodic series";

constexpr detail::exponents exponent{"exponent overflow: a monomial of the star leaves the exponent range"};

// ---- Operands with a monomial of negative γ exponent.
//
// The star's monomials are the sums of the operand's exponent vectors (g, d), with the
// closure of the order (γ and δ^-1 are ≼ e). Some generator a has a.g < 0, so the star
// holds monomials at every event number; it is ⊤ exactly when, at a fixed event number,
// its dates are unbounded, i.e. when the cone of the generators holds a direction with
// g ≤ 0 and d > 0. In the plane a vector of a cone is a combination of at most two
// generators, so it is enough to find either one a with g < 0 and d > 0, or a pair of a
// (g < 0, d ≤ 0) and b (d > 0) whose combination |a.g|·b + b.g·a, of γ exponent 0, has
// δ exponent b.g·a.d − a.g·b.d > 0.
struct vec {
    wide g, d;
    bool d_inf;  // d = +∞ (g is then finite)
};

vec to_vec(const gd& m) { return {m.g, m.d, m.d == plus_inf}; }
// m ⊗ r^k as an exact vector.
vec moved(const gd& m, const gd& r, std::int64_t k) {
    return {wide(m.g) + wide(k) * r.g, wide(m.d) + wide(k) * r.d, false};
}

// as: generators with g < 0; bs: generators with d > 0. With a period r (ν, τ ≥ 1) the
// generators also include q_l ⊗ r^k for every k: their cross term with a grows with k
// exactly when ν·a.d − τ·a.g > 0.
bool cone_reaches_top(const std::vector<vec>& as, const std::vector<vec>& bs, const gd* r) {
    for (const vec& a : as) {
        if (a.d_inf || a.d > 0) return true;
        if (r && wide(r->g) * a.d - wide(r->d) * a.g > 0) return true;
        for (const vec& b : bs) {
            if (b.d_inf) return true;
            if (b.g * a.d - a.g * b.d > 0) return true;
        }
    }
    return false;
}

void collect(const poly& P, std::vector<vec>& as, std::vector<vec>& bs) {
    for (const gd& m : P) {
        if (m == gd::epsilon()) continue;
        if (m.g < 0) as.push_back(to_vec(m));
        if (m.d > 0) bs.push_back(to_vec(m));
    }
}

bool poly_star_is_top(const poly& P) {
    std::vector<vec> as, bs;
    collect(P, as, bs);
    return cone_reaches_top(as, bs, nullptr);
}

// s canonical and not zero. Periodic shape: the generators q_i ⊗ r^j with g < 0 form, for
// each i, a run j = 0 … J_i along r; the cross terms are linear in j and in k with no
// product term (r × r = 0), so the run's two ends, and for the b side the first power
// with d > 0, stand for the whole family.
bool series_star_is_top(const series& s) {
    std::vector<vec> as, bs;
    collect(s.p(), as, bs);
    const gd r = s.r();
    if (s.shape() != canonical_shape::periodic) {
        collect(s.q(), as, bs);
        return cone_reaches_top(as, bs, nullptr);
    }
    for (const gd& m : s.q()) {
        if (m.g < 0) {
            as.push_back(to_vec(m));
            const std::int64_t last = (-std::int64_t{m.g} - 1) / r.g;  // last j with g < 0
            if (last > 0) as.push_back(moved(m, r, last));
        }
        const std::int64_t first = m.d > 0 ? 0 : -std::int64_t{m.d} / r.d + 1;  // first d > 0
        bs.push_back(moved(m, r, first));
    }
    return cone_reaches_top(as, bs, &r);
}

// ---- Star of a causal polynomial with finite exponents.

// The power count of m against the steepest monomial s: one more than the highest power
// of m that no power of s dominates. m^n = (n·g, n·d) is dominated by s^J, J = ⌊n·g/g_s⌋,
// exactly when n·D ≥ ρ·d_s, with D = g·d_s − d·g_s > 0 and ρ = n·g mod g_s. ρ is a
// multiple of c = gcd(g, g_s) at most g_s − c, so every n ≥ n1 = ⌈(g_s − c)·d_s / D⌉ is
// dominated (n1 ≤ ⌈g_s·d_s / D⌉, the classical start), and the count-down may start at
// n1. Below n1, any g_s / c consecutive powers include one with ρ = g_s − c, which is
// not dominated: so the answer is at least n1 − g_s / c, which bounds the count-down and
// tells early when the transient cannot fit the table: then 0.
std::int64_t power_count(const gd& m, const gd& s) {
    const std::int64_t gs = s.g, ds = s.d, g = m.g, d = m.d;
    const std::int64_t D = g * ds - d * gs;
    const std::int64_t c = std::gcd(g, gs);
    const std::int64_t n1 = ((gs - c) * ds + D - 1) / D;
    const std::int64_t window = gs / c;
    // The count is then above n1 − window, so the table's F ≥ g·count passes max_table: known
    // before the count-down.
    if (n1 > window && wide(g) * (n1 - window + 1) > max_table) return 0;
    // The count-down ends within `window` steps, by the same argument, so it needs no bound.
    std::int64_t n = n1;
    while (n > 0 && wide(d) * n <= (wide(g) * n / gs) * ds) --n;
    return n + 1;
}

// t1* ⊗ … ⊗ tm* as series products, for monomials with 1 ≤ g, d < +∞, in the order given
// (the steepest first keeps the partial stars near the final one). The product of two
// stars stores what its canonical result needs (see series_product.cpp), so this way
// needs no table, whatever the transient's extent in events.
series stars_by_products(const std::vector<gd>& ts) {
    series X = series::unit();
    for (const gd& t : ts) {
        check_interrupt();
        X = otimes(X, series(poly(), poly(gd::unit()), t));
    }
    return X;
}

// q ⊗ t1* ⊗ … ⊗ tm* for monomials t on one ray, none a power of another.
//
// The direct form takes the common period r = (lcm of the γ exponents, lcm of the δ
// exponents) and t* = (e ⊕ t ⊕ … ⊕ t^(n−1)) ⊗ r* with t^n = r, unfolding q over every
// combination of powers below r. With several coprime steps that unfolding grows as the
// product of the steps (γ^7δ^7, γ^10δ^10, γ^13δ^13, γ^16δ^16, γ^17δ^17 would need about
// 10^19 monomials for a star whose canonical form has twelve), so beyond a small size the
// stars are combined on the ray instead: with u = (α, β) the ray's primitive step and
// t_i = c_i·u, ⊗ t_i* holds exactly the c·n·u for n in the numerical monoid H generated
// by the c_i / c, c = gcd(c_i); H holds every n from its conductor N on, so
//   ⊗ t_i* = (⊕ over n in H, n < N, of (c·n)·u) ⊕ (c·N)·u ⊗ (c·u)*.
series q_times_stars(const poly& q, const std::vector<gd>& steep) {
    // A method choice: beyond it (or where the direct pattern would leave the range) the
    // ray's form gives the same value.
    constexpr std::int64_t direct_products = std::int64_t{1} << 16;
    wide lg = steep[0].g, ld = steep[0].d;
    for (std::size_t i = 1; i < steep.size() && lg < plus_inf; ++i) {
        lg = lg / std::gcd(static_cast<std::int64_t>(lg), std::int64_t{steep[i].g}) * steep[i].g;
        ld = ld / std::gcd(static_cast<std::int64_t>(ld), std::int64_t{steep[i].d}) * steep[i].d;
    }
    // The direct pattern reaches last(q) ⊗ ⊗ t^(r.g/t.g − 1), which may leave the range
    // where the canonical result, of the ray's primitive period, does not.
    wide products = q.size(), reach_g = q.last().g, reach_d = q.last().d;
    for (std::size_t i = 0; i < steep.size() && lg < plus_inf && ld < plus_inf; ++i) {
        reach_g += (lg / steep[i].g - 1) * steep[i].g, reach_d += (lg / steep[i].g - 1) * steep[i].d;
        if ((products *= lg / steep[i].g) > direct_products) break;
    }
    if (lg < plus_inf && ld < plus_inf && products <= direct_products && reach_g < plus_inf && reach_d < plus_inf) {
        const gd r(static_cast<std::int32_t>(lg), static_cast<std::int32_t>(ld));
        poly pattern = q;
        for (const gd& t : steep) {
            const std::int64_t powers = r.g / t.g;
            std::vector<gd> run;
            for (std::int64_t j = 0; j < powers; ++j)
                run.emplace_back(static_cast<std::int32_t>(j * t.g), static_cast<std::int32_t>(j * t.d));
            poly B;
            B.init(static_cast<std::uint32_t>(powers), run.data(), poly::sorted);
            pattern = otimes(pattern, B);
        }
        series result;
        result.init(poly(), pattern, r);
        return result;
    }

    const std::int64_t k = std::gcd(std::int64_t{steep[0].g}, std::int64_t{steep[0].d});
    const std::int64_t alpha = steep[0].g / k, beta = steep[0].d / k;
    std::vector<std::int64_t> h;
    std::int64_t c = 0;
    for (const gd& t : steep) {
        h.push_back(t.g / alpha);
        c = std::gcd(c, h.back());
    }
    for (std::int64_t& x : h) x /= c;
    const std::int64_t hmin = *std::min_element(h.begin(), h.end());
    // Members of H in increasing order until hmin consecutive ones: from there on every
    // n is a member (add hmin repeatedly).
    std::vector<char> member{1};
    std::int64_t run = 1, N = 0;
    while (run < hmin) {
        check_interrupt();
        const std::int64_t m = static_cast<std::int64_t>(member.size());
        if (m > max_table || wide(m) * h.size() > max_table_work) return otimes(q, stars_by_products(steep));
        bool in = false;
        for (std::int64_t x : h) in = in || (m >= x && member[static_cast<std::size_t>(m - x)]);
        member.push_back(in);
        run = in ? run + 1 : 0;
        N = m + 1 - run;
    }
    std::vector<gd> sparse;
    for (std::int64_t m = 0; m < N; ++m)
        if (member[static_cast<std::size_t>(m)]) sparse.emplace_back(exponent(alpha * c * m), exponent(beta * c * m));
    poly R;
    if (!sparse.empty()) R.init(static_cast<std::uint32_t>(sparse.size()), sparse.data(), poly::sorted);
    series result;
    result.init(otimes(q, R), otimes(q, gd(exponent(alpha * c * N), exponent(beta * c * N))),
                gd(exponent(alpha * c), exponent(beta * c)));
    return result;
}

// P* for star_finite beyond its table: the stars of s, of the other steepest monomials and
// of the monomials not marked −1 (those ≼ s*), the steepest first.
series star_by_products(const poly& P, const std::int64_t* counts, const gd& s) {
    std::vector<gd> ts{s};
    for (std::uint32_t i = 0; i < P.size(); ++i)
        if (counts[i] >= 0 && P[i] != s) ts.push_back(P[i]);
    std::stable_sort(ts.begin() + 1, ts.end(), [](const gd& x, const gd& y) { return detail::compare_rates(x, y) < 0; });
    return stars_by_products(ts);
}

// P canonical, not empty, every monomial with 1 ≤ g < +∞ and 1 ≤ d < +∞.
series star_finite(const poly& P) {
    const std::uint32_t n = P.size();
    std::uint32_t si = 0;
    // The steepest monomial has the smallest rate g/d.
    for (std::uint32_t i = 1; i < n; ++i)
        if (detail::compare_rates(P[i], P[si]) < 0) si = i;
    const gd s = P[si];

    // Power counts; 0 marks a steepest monomial.
    std::unique_ptr<std::int64_t[]> counts(new (std::nothrow) std::int64_t[n]);
    if (!counts) throw mem_limite(memory_code::star_counts);
    // A monomial m with m ≼ s^J, J = ⌊m.g / g_s⌋, is ≼ s*, so m* ≼ s* and it adds nothing
    // to the star: marked −1 and left out, whatever its γ exponent.
    std::int64_t F = 0, others = 0;
    bool dense = true;
    for (std::uint32_t i = 0; i < n; ++i) {
        counts[i] = 0;
        if (detail::compare_rates(P[i], s) == 0) continue;
        if (wide(P[i].d) <= wide(P[i].g / s.g) * s.d) {
            counts[i] = -1;
            continue;
        }
        counts[i] = power_count(P[i], s);
        const wide f = wide(P[i].g) * counts[i];
        if (counts[i] == 0 || f > max_table) dense = false;
        else F = std::max(F, static_cast<std::int64_t>(f));
        ++others;
    }
    // The table costs one pass of F entries per other monomial.
    if (!dense || wide(others) * F > max_table_work) return star_by_products(P, counts.get(), s);

    // Transient pattern: entry i is the largest δ exponent of a product of the other
    // monomials and s with γ exponent exactly i < F. Beyond F the powers of s dominate
    // every product. Entries are formed in increasing i by the recurrence
    //   table[i] = max over those monomials m of table[i − m.g] + m.d,
    // which forms every product at once; dominated products are true monomials of P* as
    // well, so the canonical result is the same. P* is the table's monomials ⊗ s* (⊗ the
    // other steepest stars), so an entry that is s ⊗ the entry gs before adds nothing and
    // only the other entries above every earlier one are kept. The recurrence looks back at
    // most `lag` entries: once `lag` consecutive entries are s ⊗ those gs before, every
    // later one is too, and the table ends there. So a long transient of the other
    // monomials alone that s makes periodic early costs only its periodic start, and the
    // polynomial limit applies to the kept monomials, those the result is built from.
    // No product at this event: far enough below every date that adding a few δ exponents
    // stays below half of it, so the recurrence needs no test for it.
    constexpr std::int64_t none = INT64_MIN / 4;
    const std::int64_t width = std::max<std::int64_t>(F, 1);
    // Written before read: entry i is formed from entries below i only.
    std::unique_ptr<std::int64_t[]> table(new (std::nothrow) std::int64_t[width]);
    if (!table) throw mem_limite(memory_code::star_table);
    const std::int64_t gs = s.g, ds = s.d;
    std::int64_t lag = gs;
    std::vector<gd> terms;
    for (std::uint32_t k = 0; k < n; ++k)
        if (counts[k] > 0) {
            terms.push_back(P[k]);
            lag = std::max<std::int64_t>(lag, P[k].g);
        }
    // In increasing γ exponent, so that the entries below lag read only the terms that fit.
    terms.insert(std::upper_bound(terms.begin(), terms.end(), s, [](const gd& x, const gd& y) { return x.g < y.g; }), s);
    table[0] = 0;
    std::vector<gd> pattern{gd::unit()};
    std::int64_t top = 0, run = 0;
    for (std::int64_t i = 1; i < width; ++i) {
        check_interrupt();
        std::int64_t v = none;
        if (i >= lag) {
            for (const gd& m : terms) v = std::max(v, table[i - m.g] + m.d);
        } else {
            for (const gd& m : terms) {
                if (m.g > i) break;
                v = std::max(v, table[i - m.g] + m.d);
            }
        }
        if (v < none / 2) v = none;
        table[i] = v;
        const bool shifted = i >= gs && (table[i - gs] == none ? v == none : v == table[i - gs] + ds);
        if (v > top) {
            top = v;
            if (!shifted) {
                // The kept monomials may still be shifts of others by the final period.
                if (static_cast<wide>(pattern.size()) >= detail::max_monomials) return star_by_products(P, counts.get(), s);
                pattern.emplace_back(static_cast<std::int32_t>(i), exponent(v));
            }
        }
        run = shifted ? run + 1 : 0;
        // Entries i − lag + 1 … i are shifts of entries from 1 on, which follow the
        // recurrence too: so does every later entry.
        if (run >= lag && i >= gs + lag) break;
    }
    table.reset();
    poly q;
    q.init(static_cast<std::uint32_t>(pattern.size()), pattern.data(), poly::sorted);

    // Period: the steepest monomials lie on one ray. One whose γ exponent is a multiple of
    // an earlier one's is a power of it and adds nothing.
    std::vector<gd> steep;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (counts[i] != 0) continue;
        bool power = false;
        for (const gd& t : steep) power = power || P[i].g % t.g == 0;
        if (!power) steep.push_back(P[i]);
    }
    counts.reset();
    return q_times_stars(q, steep);
}

// The part of P* below γ exponent a, for P canonical with every monomial 1 ≤ g, d < +∞:
// the table of star_finite over the events 0 … a − 1 alone, each entry exact (every
// product with γ exponent below a is formed), whatever the transient of the whole star.
poly star_below(const poly& P, std::int32_t a) {
    constexpr std::int64_t none = INT64_MIN;
    std::unique_ptr<std::int64_t[]> table(new (std::nothrow) std::int64_t[a]);
    if (!table) throw mem_limite(memory_code::star_table);
    std::fill(table.get(), table.get() + a, none);
    table[0] = 0;
    for (const gd& m : P) {
        check_interrupt();
        for (std::int64_t i = m.g; i < a; ++i)
            if (table[i - m.g] != none) table[i] = std::max(table[i], table[i - m.g] + m.d);
    }
    std::vector<gd> out;
    std::int64_t top = none;
    for (std::int64_t i = 0; i < a; ++i)
        if (table[i] > top) {
            top = table[i];
            if (static_cast<wide>(out.size()) >= detail::max_monomials) throw mem_limite(memory_code::size_limit);
            out.emplace_back(static_cast<std::int32_t>(i), exponent(table[i]));
        }
    poly p;
    p.init(static_cast<std::uint32_t>(out.size()), out.data(), poly::sorted);
    return p;
}

// Candidate products star_below_sparse may visit: a method choice that keeps its refusal
// within a fraction of a second; past it the star below a is refused unproven.
constexpr wide max_sparse_work = wide{1} << 23;

// The part of P* below γ exponent a for the same P as star_below, formed from its corners
// alone: every product is x ⊗ m with x a product and m in P, and is dominated by t ⊗ m
// when t dominates x, so the corners of P* come out in order of events from one sorted
// stream per m, the corners found so far times m, merged. The work follows the corners
// times P, not a, where the table costs a entries: for corners sparse below a long
// saturation.
//
// Bound: each corner below a is one of the answer's, whose transient keeps them all (the
// saturated shape is a polynomial), so more than max_monomials cannot be written.
poly star_below_sparse(const poly& P, std::int32_t a) {
    struct head {
        std::int64_t g, d;
        std::size_t m, at;  // the product out[at] ⊗ P[m]
        bool operator>(const head& o) const { return g > o.g || (g == o.g && d < o.d); }
    };
    std::vector<gd> out{gd::unit()};
    std::vector<head> heap;
    std::vector<std::size_t> waiting;  // streams whose next corner is not found yet
    const auto put = [&](std::size_t m, std::size_t at) {
        const std::int64_t g = std::int64_t{out[at].g} + P[m].g;
        if (g >= a) return;  // later corners lie further still
        heap.push_back({g, std::int64_t{out[at].d} + P[m].d, m, at});
        std::push_heap(heap.begin(), heap.end(), std::greater<>());
    };
    for (std::size_t m = 0; m < P.size(); ++m) put(m, 0);
    wide work = 0;
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        const head h = heap.back();
        heap.pop_back();
        if (++work > max_sparse_work) throw mem_limite(memory_code::size_limit);
        if ((work & 0xfff) == 0) check_interrupt();
        if (h.d > out.back().d) {
            if (static_cast<wide>(out.size()) >= detail::max_monomials) throw mem_limite(memory_code::size_limit);
            out.emplace_back(static_cast<std::int32_t>(h.g), exponent(h.d));
            for (const std::size_t m : waiting) put(m, out.size() - 1);
            waiting.clear();
        }
        if (h.at + 1 < out.size())
            put(h.m, h.at + 1);
        else
            waiting.push_back(h.m);
    }
    poly q;
    q.init(static_cast<std::uint32_t>(out.size()), out.data(), poly::sorted);
    return q;
}

// The part of a canonical star X below γ exponent a, as a canonical polynomial: the
// monomials of X.p and of the unrolled pattern with γ exponent below a. In canonical form
// each period lies strictly after the one before in both exponents, so the list comes
// out in order.
poly part_below(const series& X, std::int32_t a) {
    std::vector<gd> out;
    for (const gd& m : X.p())
        if (m != gd::epsilon() && m.g < a) out.push_back(m);
    const gd r = X.r();
    const gd q0 = X.q().first();
    if (q0 != gd::epsilon() && q0.g < a) {
        if (X.shape() != canonical_shape::periodic) {  // no repetition
            for (const gd& m : X.q())
                if (m.g < a) out.push_back(m);
        } else {
            const std::int64_t periods = (std::int64_t{a} - q0.g + r.g - 1) / r.g;
            // Bound: every monomial below a is a corner of the answer, whose transient
            // keeps them all; counted exactly, the last period only in part.
            wide count = wide(periods - 1) * X.q().size() + out.size();
            for (const gd& m : X.q()) count += wide(m.g) + wide(periods - 1) * r.g < a;
            if (count > detail::max_monomials) throw mem_limite(memory_code::size_limit);
            for (std::int64_t k = 0; k < periods; ++k)
                for (const gd& m : X.q()) {
                    const std::int64_t g = m.g + k * r.g;
                    if (g < a) out.emplace_back(static_cast<std::int32_t>(g), exponent(m.d + k * r.d));
                }
        }
    }
    poly p;
    if (!out.empty()) p.init(static_cast<std::uint32_t>(out.size()), out.data(), poly::sorted);
    return p;
}

// s periodic. When a finite monomial t of p or q is steeper than the period r, the powers
// of t dominate q_i ⊗ r^k as soon as (g, d) = q_i ⊗ r^k satisfies g·t.d − d·t.g ≥ t.g·t.d
// (then d ≤ ⌊g / t.g⌋·t.d), which holds from some k on since r is less steep than t. A
// generator ≼ t^J ≼ s* adds nothing to the star, so s* is the star of the polynomial of p
// and the finitely many q_i ⊗ r^k before that point. This bypasses (q ⊕ r)*, whose
// transient can be long while that of s* is short (p steeper than everything in q and r).
// Returns false, leaving P alone, when no such t exists or the polynomial would be large.
bool unrolled_generators(const series& s, poly& P) {
    // A method choice: beyond it the other ways of star(series) give the same value.
    constexpr wide max_unrolled = wide{1} << 16;
    const gd r = s.r();
    const gd* t = nullptr;
    for (const poly* part : {&s.p(), &s.q()})
        for (const gd& m : *part)
            if (m != gd::epsilon() && m.g >= 1 && m.d >= 1 && (!t || detail::compare_rates(m, *t) < 0)) t = &m;
    if (!t) return false;
    const wide B = wide(r.g) * t->d - wide(r.d) * t->g;  // > 0: t steeper than r
    if (B <= 0) return false;
    const wide gt = t->g, dt = t->d;
    std::vector<gd> out;
    for (const gd& m : s.p())
        if (m != gd::epsilon()) out.push_back(m);
    for (const gd& m : s.q()) {
        const wide A = wide(m.g) * dt - wide(m.d) * gt;
        const wide K = A >= gt * dt ? 0 : detail::ceil_div(gt * dt - A, B);  // first dominated k
        if (K + wide(out.size()) > max_unrolled) return false;
        const wide g_last = wide(m.g) + (K - 1) * r.g, d_last = wide(m.d) + (K - 1) * r.d;
        if (K > 0 && (g_last >= plus_inf || d_last >= plus_inf)) return false;
        for (wide k = 0; k < K; ++k)
            out.emplace_back(static_cast<std::int32_t>(m.g + k * r.g), static_cast<std::int32_t>(m.d + k * r.d));
    }
    P.init(static_cast<std::uint32_t>(out.size()), out.data(), poly::raw);
    return true;
}

// s periodic, its period r steeper than every monomial of p that is not ≼ e. In a
// commutative dioid s* = (⊕ p_j)* ⊗ (q ⊗ r*)* = p_1* ⊗ … ⊗ p_m* ⊗ Y with
// Y = e ⊕ q ⊗ (q ⊕ r)*. Some t = q_i ⊗ r^k is steeper than every p_j; from n_j on, every
// power p_j^n is ≼ a power of t, which Y holds, so p_j* ⊗ Y = (e ⊕ p_j ⊕ … ⊕ p_j^(n_j−1)) ⊗ Y.
// This bypasses p*, whose transient can be long while that of s* is short. The work is
// a few sums per p_j (see the doubling below), whatever n_j, so this way is always taken
// when it applies. Returns false when some p_j is not less steep than r, or when the
// powers would leave the exponent range.
bool star_by_period(const series& s, series& out) {
    const gd r = s.r();
    std::vector<gd> ps;
    for (const gd& m : s.p()) {
        if (m == gd::epsilon() || m.d <= 0) continue;  // ≼ e
        if (wide(m.g) * r.d - wide(m.d) * r.g <= 0) return false;  // as steep as r or more
        ps.push_back(m);
    }
    if (ps.empty()) return false;
    // Powers p_j^n with n ≥ n1 are ≼ a power of t (see power_count); the doubling ends by
    // the step that reaches n_j, so take the candidate t that keeps the n_j least.
    const auto powers_under = [&](const gd& m, wide gt, wide dt) {
        const wide D = wide(m.g) * dt - wide(m.d) * gt;
        const wide c = std::gcd(static_cast<std::int64_t>(gt), std::int64_t{m.g});
        return detail::ceil_div((gt - c) * dt, D);
    };
    wide best = -1, best_g = 0, best_d = 0;
    for (const gd& m : s.q()) {
        wide k0 = 0;
        for (const gd& p : ps) {
            const wide a = wide(p.g) * m.d - wide(p.d) * m.g, B = wide(p.g) * r.d - wide(p.d) * r.g;
            if (a <= 0) k0 = std::max(k0, detail::floor_div(-a, B) + 1);
        }
        // Later powers of r make t steeper but longer: try k0 and doubling steps past it.
        // Every candidate gives the same value, so the 2^24 steps (26 candidates) only
        // bound the search for the cheapest.
        for (wide step = 0; step <= wide{1} << 24; step = step ? 2 * step : 1) {
            const wide k = k0 + step;
            const wide gt = m.g + k * r.g, dt = m.d + k * r.d;
            if (gt < 1 || gt >= plus_inf || dt >= plus_inf) break;
            wide total = 0;
            for (const gd& p : ps) total += powers_under(p, gt, dt);
            if (best < 0 || total < best) best = total, best_g = gt, best_d = dt;
        }
    }
    if (best < 0) return false;
    for (const gd& p : ps)
        if (wide(p.g) * powers_under(p, best_g, best_d) >= plus_inf || wide(p.d) * powers_under(p, best_g, best_d) >= plus_inf)
            return false;
    series W = oplus(gd::unit(), otimes(s.q(), star(oplus(s.q(), s.r()))));
    // W ⊗ (e ⊕ p ⊕ … ⊕ p^(n−1)) by doubling, W_(i+1) = W_i ⊕ p^(2^i) ⊗ W_i, so W_i holds
    // the powers below 2^i times the first W. The truncated polynomial itself would span
    // n·p.g events, far past the transient of the star when most of its powers are
    // dominated, and its product would form every one of them. A step that changes
    // nothing ends early: then p ⊗ W_i ≼ W_i ⊕ p^(2^i) ⊗ W_i = W_i, so W_i = p* ⊗ W_i,
    // which lies between W_i and p* ⊗ (first W) = W_i.
    for (const gd& p : ps) {
        const wide n = powers_under(p, best_g, best_d);
        gd step = p;
        for (wide have = 1; have < n; have *= 2) {
            const series shift(step);
            series next = detail::sum_of_product(W, {&shift, &W});
            if (next == W) break;
            W = std::move(next);
            // 2·have < 2·n, and n·p stays in range (checked above).
            if (2 * have < n) step = exponent.power(p, 2 * have);
        }
    }
    out = std::move(W);
    return true;
}

}  // namespace

series star(poly P) {
    P.simplify();
    // In the frame of the common factors (engine/internal/frames.h).
    if (const detail::factors f = detail::common_factors(P))
        return detail::scaled(star(detail::scaled(P, f, false, exponent)), f, true, exponent);
    if (P.empty() || P.first() == gd::epsilon()) return series::unit();
    if (P.first().g == minus_inf) return series::top();  // {⊤}
    if (P.first().g < 0) {
        if (poly_star_is_top(P)) return series::top();
        throw taille_incorrecte(size_code::not_periodic, not_periodic);
    }
    // Every g ≥ 0 now. The monomials ≼ e (d ≤ 0) come first in canonical order.
    std::uint32_t k = 0;
    while (k < P.size() && P[k].d <= 0) ++k;
    if (k == P.size()) return series::unit();
    if (k > 0) P.assign(P.size() - k, P.begin() + k, poly::canonical);

    // Saturation: γ^0 δ^d with d > 0 gives every date at every event from 0 on.
    if (P.first().g == 0)
        return detail::from_fields(poly(), poly(gd(0, plus_inf)), gd(0, plus_inf), detail::fields::canonical);

    // A monomial γ^a δ^+∞ (the last one) covers everything from event a on; below a the
    // star is that of the other monomials, products of several of them included.
    if (P.last().d == plus_inf) {
        const std::int32_t a = P.last().g;
        poly below(gd::unit());
        if (P.size() > 1) {
            poly rest;
            rest.assign(P.size() - 1, P.begin(), poly::canonical);
            // The table below a costs (n − 1)·a; the whole star may cost far more or far
            // less, so take the table when it is cheap (2^22 entry visits, a method choice)
            // or when the whole star is refused, and past the table's size the corners.
            const wide work = wide(rest.size()) * a;
            const bool fits = a <= max_table && work <= max_table_work;
            if (fits && work <= wide{1} << 22) {
                below = star_below(rest, a);
            } else {
                try {
                    below = part_below(star_finite(rest), a);
                } catch (const mem_limite&) {
                    // The whole star may pass the limit where its part below a does not.
                    below = fits ? star_below(rest, a) : star_below_sparse(rest, a);
                }
            }
        }
        return detail::from_fields(below, poly(gd(a, plus_inf)), gd(0, plus_inf), detail::fields::canonical);
    }
    return star_finite(P);
}

series star(const series& s) {
    if (const detail::factors f = detail::common_factors({&s}))
        return detail::scaled(star(detail::scaled(s, f, false, exponent)), f, true, exponent);
    if (s.p().first().g < 0 || s.q().first().g < 0) {
        if (series_star_is_top(s)) return series::top();
        throw taille_incorrecte(size_code::not_periodic, not_periodic);
    }
    // p ⊕ γ^G δ^+∞ ⊗ (γ^0 δ^+∞)* is the polynomial p ⊕ γ^G δ^+∞, whose star needs only
    // the star of p below G.
    if (s.shape() == canonical_shape::saturated) return star(oplus(s.p(), s.q()));
    if (s.shape() == canonical_shape::periodic) {
        poly P;
        if (unrolled_generators(s, P)) return star(std::move(P));
        series out;
        if (star_by_period(s, out)) return out;
    }
    try {
        const series X = star(oplus(s.q(), s.r()));
        const series Z = star(s.p());
        try {
            return otimes(Z, oplus(gd::unit(), otimes(s.q(), X)));
        } catch (const taille_incorrecte& e) {
            if (!detail::out_of_range(e)) throw;
            // Z ⊗ (e ⊕ q ⊗ X) = Z ⊕ (Z ⊗ q) ⊗ X: e ⊕ q ⊗ X or its product with Z may pass
            // the range where Z dominates what passes.
            try {
                const series q(s.q());
                return detail::sum_of_product(Z, {&Z, &q, &X});
            } catch (const taille_incorrecte& again) {
                if (!detail::out_of_range(again)) throw;
            }
            throw;
        }
    } catch (const taille_incorrecte& e) {
        // The stars of the two parts of a polynomial have their own periods, whose product
        // may form powers past the range where the star of the whole polynomial does not.
        if (!detail::out_of_range(e) || s.shape() != canonical_shape::polynomial) throw;
        try {
            return star(oplus(s.p(), s.q()));
        } catch (const mem_limite&) {
            throw e;
        }
    }
}

}  // namespace quorvane
