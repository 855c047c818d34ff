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
// The powers whose size grows with k (the polynomials, and the periodic series of fact 3)
// are formed from the upper hull of the monomials (the structural power below), at a cost
// near that of writing them; the squaring, with the test of fact 2 and the interrupt
// check between products, forms the rest, and those the structural path declines.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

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

// ---- The structural power, for powers whose size grows with k.
//
// Let P be a canonical polynomial whose first monomial is e (the others have both
// exponents ≥ 1 and strictly increasing), read as points (g, d). Its upper hull runs
// through the vertices u_0 = e, u_1, …, u_t (the last monomial of P), with γ exponents
// 0 = a_0 < a_1 < … < a_t; every other monomial w lies on or below the edge whose span
// holds w.g strictly inside. A product of k monomials of P is rewritten, never
// decreasing in the order of the dioid and keeping the number of factors:
// - Δ = a_(i+1) − a_i copies of a w inside edge i give way to a_(i+1) − w.g copies of
//   u_i and w.g − a_i of u_(i+1): the same γ exponent, a δ exponent at least as large
//   (w is on or below the edge). So at most Δ − 1 copies of each such w remain.
// - For vertices i < l − 1, a_l − a_(i+1) copies of u_i and a_(i+1) − a_i of u_l give way
//   to a_l − a_i copies of u_(i+1), which lies above the segment between them. Each
//   step lowers Σ x_j a_j² (the mean exponent stays, the mass moves inwards), so the
//   steps end; both counts asked for are at most a_t − 1, so in the end the vertices of
//   a_t − 1 copies or more are at most two, and adjacent.
// So every product of k ≥ B factors is at most u_i^α u_(i+1)^β ⊗ c for some edge i,
// α + β = k − B and c a product of B factors, where
//   B = Σ over the other monomials w (Δ(w) − 1) + (t − 1)(a_t − 2) when t ≥ 2,
// and with the products themselves among the terms,
//   P^k = Λ_(k−B) ⊗ P^B,  Λ_j = ⊕ over the edges i and 0 ≤ β ≤ j of u_i^(j−β) u_(i+1)^β.
// Λ_j ⊗ P^B is formed edge by edge: for c in P^B, the points c ⊗ u_i^j ⊗ (u_(i+1)/u_i)^β
// lie, per residue of c.g modulo Δ, on one line of step (Δ, Δd) with a window of j + 1
// steps that starts at c; at each step of the line the highest window present wins, found
// by a sliding maximum. The cost is that of the points written, about t·(k + |P^B|) per
// residue present, and of the squaring to P^B, whose size does not depend on k.
//
// A periodic s' = p' ⊕ q' ⊗ r* with first monomial e (in p', or in q' when p' = {ε})
// gives, since (q' ⊗ r*)^b = q'^b ⊗ r* for b ≥ 1,
//   s'^k = ⊕_b p'^(k−b) ⊗ q'^b ⊗ r*  = p'^k ⊕ (p' ⊕ q')^(k−1) ⊗ q' ⊗ r*,
// two powers of polynomials that start at e (p' ⊕ q' is one canonical chain: p' lies
// strictly before q' in both exponents).

struct point {
    std::int64_t g, d;
};

// (a − o) × (b − o) for points whose coordinates lie within ±2^40.
wide cross(const point& o, const point& a, const point& b) {
    return wide(a.g - o.g) * (b.d - o.d) - wide(a.d - o.d) * (b.g - o.g);
}

// Most points written before the structural path gives way to the squaring; beyond the
// result's own size only by the factor of the residues and edges present.
constexpr std::size_t max_points = std::size_t{8} * poly::max_monomials;

// The staircase of points: the canonical polynomial of their ⊕, as points. Empty input
// gives an empty list.
std::vector<point> staircase(std::vector<point>& v) {
    const auto before = [](const point& x, const point& y) { return x.g < y.g || (x.g == y.g && x.d > y.d); };
    // The lists handed over are a few sorted runs (an edge, a residue, a shift each):
    // merged pairwise when few, sorted otherwise.
    std::vector<std::size_t> runs{0};
    for (std::size_t i = 1; i < v.size() && runs.size() <= 64; ++i)
        if (before(v[i], v[i - 1])) runs.push_back(i);
    if (runs.size() > 64) {
        std::sort(v.begin(), v.end(), before);
    } else {
        runs.push_back(v.size());
        while (runs.size() > 2) {
            std::vector<std::size_t> next{0};
            for (std::size_t i = 2; i < runs.size(); i += 2) {
                std::inplace_merge(v.begin() + static_cast<std::ptrdiff_t>(runs[i - 2]),
                                   v.begin() + static_cast<std::ptrdiff_t>(runs[i - 1]),
                                   v.begin() + static_cast<std::ptrdiff_t>(runs[i]), before);
                next.push_back(runs[i]);
            }
            if (runs.size() % 2 == 0) next.push_back(runs.back());
            runs = std::move(next);
        }
    }
    std::vector<point> out;
    for (const point& x : v)
        if (out.empty() || x.d > out.back().d) out.push_back(x);
    return out;
}

std::vector<point> points_of(const poly& P) {
    std::vector<point> v;
    for (const gd& m : P)
        if (!is_epsilon(m)) v.push_back({m.g, m.d});
    return v;
}

// Bound: for P^k of a polynomial the staircase is the answer (up to a shift), proven. For
// the periodic path the transient is stored only within the limit (structural checks it
// first) and the pattern, one point per residue of Z modulo ν at or after G, is not
// proven: a pattern point may lie below the transient's last corner, and the least period
// of s^k may divide ν. Reaching it takes ν past the limit; the squaring that would
// otherwise run is kept from it, as that may take minutes and refuse anyway.
poly poly_of_points(const std::vector<point>& v) {
    check_size(wide(v.size()), the_result);
    std::vector<gd> m;
    m.reserve(v.size());
    for (const point& x : v) m.emplace_back(static_cast<std::int32_t>(x.g), static_cast<std::int32_t>(x.d));
    return from_monomials(m, poly::canonical);
}

// P^k for the chain P (canonical, first point e, every exponent within room / k), or
// false when k is below the bound B of the argument above or the points to write are
// too many; out then unchanged.
bool chain_power(const std::vector<point>& P, std::uint64_t k, std::vector<point>& out) {
    std::vector<std::size_t> hull;  // indices of the vertices
    for (std::size_t i = 0; i < P.size(); ++i) {
        while (hull.size() >= 2 && cross(P[hull[hull.size() - 2]], P[hull.back()], P[i]) >= 0) hull.pop_back();
        hull.push_back(i);
    }
    const std::size_t t = hull.size() - 1;
    if (t == 0) {  // P = {e}
        out = P;
        return true;
    }
    const std::int64_t at = P.back().g;
    wide B = t >= 2 ? wide(t - 1) * (at - 2) : 0;
    for (std::size_t i = 0, edge = 0; i < P.size(); ++i) {
        if (edge < t && i == hull[edge + 1]) ++edge;
        if (i != hull[edge]) B += P[hull[edge + 1]].g - P[hull[edge]].g - 1;
    }
    if (wide(k) < B) return false;
    const std::uint64_t b = static_cast<std::uint64_t>(B);
    std::vector<point> C{{0, 0}};
    if (b > 0) {
        std::vector<gd> m;
        for (const point& x : P) m.emplace_back(static_cast<std::int32_t>(x.g), static_cast<std::int32_t>(x.d));
        const series pb = by_squaring(series(from_monomials(m, poly::canonical)), gd::unit(), b);
        C = points_of(as_poly(pb));
    }
    const std::int64_t j = static_cast<std::int64_t>(k - b);

    struct window {
        std::int64_t residue, start, w;  // c.g = residue + start·Δ, w = c.d − start·Δd
    };
    std::vector<point> raw;
    std::vector<window> ws(C.size());
    std::vector<std::size_t> deque(C.size());
    for (std::size_t e = 0; e < t; ++e) {
        const point u = P[hull[e]], v = P[hull[e + 1]];
        const std::int64_t dg = v.g - u.g, dd = v.d - u.d;
        for (std::size_t i = 0; i < C.size(); ++i)
            ws[i] = {C[i].g % dg, C[i].g / dg, C[i].d - (C[i].g / dg) * dd};
        std::sort(ws.begin(), ws.end(), [](const window& x, const window& y) {
            return x.residue < y.residue || (x.residue == y.residue && x.start < y.start);
        });
        // The points to write, counted first: per residue, the union of the windows.
        std::size_t count = 0;
        for (std::size_t i = 0; i < ws.size();) {
            std::int64_t end = -1;  // last step covered so far
            std::size_t n = i;
            for (; n < ws.size() && ws[n].residue == ws[i].residue; ++n) {
                const std::int64_t from = std::max(ws[n].start, end + 1), to = ws[n].start + j;
                if (to >= from) count += static_cast<std::size_t>(to - from + 1);
                end = std::max(end, to);
            }
            i = n;
        }
        if (raw.size() + count > max_points) return false;
        raw.reserve(raw.size() + count);
        for (std::size_t i = 0; i < ws.size();) {
            std::size_t n = i;
            while (n < ws.size() && ws[n].residue == ws[i].residue) ++n;
            // Sliding maximum of w over the windows [start, start + j] that hold step J.
            std::size_t head = 0, tail = 0, next = i;
            std::int64_t J = ws[i].start;
            for (;;) {
                if ((J & 0xffff) == 0) check_interrupt();
                while (next < n && ws[next].start <= J) {
                    while (tail > head && ws[deque[tail - 1]].w <= ws[next].w) --tail;
                    deque[tail++] = next++;
                }
                while (tail > head && ws[deque[head]].start + j < J) ++head;
                if (tail == head) {
                    if (next == n) break;
                    J = ws[next].start;
                    continue;
                }
                const window& best = ws[deque[head]];
                raw.push_back({best.residue + J * dg + j * u.g, best.w + J * dd + j * u.d});
                ++J;
            }
            i = n;
        }
    }
    out = staircase(raw);
    return true;
}

// A ⊕ Z ⊗ r* for staircases A ⊇ Z (as values: every z is in A or below it) and a true
// period r, written as fields the canonical form takes in at little cost: A grows by the
// corners that the repetitions z ⊗ r^l (l ≥ 1) add below G, the last event of A, and the
// pattern is, per residue ρ of z.g modulo ν, the first repetition at or after G of the
// best z of that residue. With w(z) = z.d − τ·⌊z.g/ν⌋, the repetition of z at event
// ρ + lν has date w(z) + lτ, so of the z of one residue the one of greatest w dominates
// every repetition from its own event on, and until then the best before it holds. The
// sweep visits only repetitions that rise above the dates met so far (the corners):
// for each residue, the next event where its repetition passes the running maximum, in
// a queue whose keys only grow (re-queued when stale). False beyond max_points corners.
bool repetitions(std::vector<point>& A, const std::vector<point>& Z, const gd& r, std::vector<point>& pattern) {
    const std::int64_t nu = r.g, tau = r.d;
    const std::int64_t G = A.back().g;
    struct ray {
        std::int64_t residue, w, start;
        std::int64_t queued = -1;  // the one event of the queue that stands for it, or −1
    };
    std::vector<ray> rays;
    std::unordered_map<std::int64_t, std::size_t> slot;
    using event = std::pair<std::int64_t, std::size_t>;
    std::priority_queue<event, std::vector<event>, std::greater<event>> queue;
    std::int64_t cur = std::numeric_limits<std::int64_t>::min() / 4, pos = std::numeric_limits<std::int64_t>::min();
    // The first event ≥ G is no corner of the transient: none is queued.
    const auto next_event = [&](const ray& x) {
        const std::int64_t lo = std::max(x.start + nu, pos + 1);
        const std::int64_t l = std::max<std::int64_t>(static_cast<std::int64_t>(floor_div(cur - x.w, tau)) + 1,
                                                      static_cast<std::int64_t>(ceil_div(lo - x.residue, nu)));
        return x.residue + l * nu;
    };
    const auto queue_ray = [&](std::size_t i) {
        const std::int64_t g = next_event(rays[i]);
        rays[i].queued = g < G ? g : -1;
        if (g < G) queue.push({g, i});
    };
    std::vector<point> added;
    std::size_t ai = 0, zi = 0;
    constexpr std::int64_t none = std::numeric_limits<std::int64_t>::max();
    for (;;) {
        // Events in order: a point of A (first at a tie), a point of Z up to G entering its
        // ray at its own event (so that a better z replaces a ray only once the repetitions
        // before it are out), a queued repetition.
        const std::int64_t ga = ai < A.size() ? A[ai].g : none;
        const std::int64_t gz = zi < Z.size() && Z[zi].g <= G ? Z[zi].g : none;
        if (queue.empty() && ga == none && gz == none) break;
        const std::int64_t gq = queue.empty() ? none : queue.top().first;
        if (ga <= gz && ga <= gq) {
            cur = std::max(cur, A[ai].d);
            ++ai;
            continue;
        }
        if (gz <= gq) {
            const ray x{Z[zi].g % nu, Z[zi].d - tau * (Z[zi].g / nu), Z[zi].g, -1};
            ++zi;
            const auto [it, fresh] = slot.try_emplace(x.residue, rays.size());
            if (fresh)
                rays.push_back(x);
            else if (x.w > rays[it->second].w)
                rays[it->second] = x;
            else
                continue;
            queue_ray(it->second);
            continue;
        }
        const auto [g, i] = queue.top();
        queue.pop();
        if (rays[i].queued != g) continue;  // replaced by a later event of the same ray
        if (next_event(rays[i]) != g) {     // stale: the running maximum moved
            queue_ray(i);
            continue;
        }
        if (added.size() >= max_points) return false;
        if ((added.size() & 0xffff) == 0) check_interrupt();
        const ray& x = rays[i];
        cur = x.w + tau * ((g - x.residue) / nu);
        pos = g;
        added.push_back({g, cur});
        queue_ray(i);
    }
    for (const ray& x : rays) {
        const std::int64_t l = static_cast<std::int64_t>(ceil_div(G - x.residue, nu));
        pattern.push_back({x.residue + l * nu, x.w + l * tau});
    }
    // Points of Z past G (covered by the transient, so not in A) start their repetitions
    // after G: each is its own first one, and the pattern holds it whole.
    pattern.insert(pattern.end(), Z.begin() + static_cast<std::ptrdiff_t>(zi), Z.end());
    A.insert(A.end(), added.begin(), added.end());
    A = staircase(A);
    return true;
}

// Room for the exponents of the structural path: its points are products of at most k
// monomials of s', and its pattern lies within a period after them, so with both below
// 2^29 every exponent it writes is a 32-bit one.
constexpr wide room = wide(1) << 29;

// The exponents of s' = m0^-1 ⊗ s as points, for the structural path: false when some
// product of k of its monomials could pass the room.
bool relative_points(const poly& P, const gd& m0, std::uint64_t k, std::vector<point>& out) {
    for (const gd& m : P) {
        if (is_epsilon(m)) continue;
        const wide g = wide(m.g) - m0.g, d = wide(m.d) - m0.d;
        if (g * k > room || d * k > room || d < 0) return false;
        out.push_back({static_cast<std::int64_t>(g), static_cast<std::int64_t>(d)});
    }
    return true;
}

// s^k by the structural power, when its size grows with k: false when the path does not
// apply (then the squaring does the work).
bool structural(const series& s, const gd& m0, const gd& first, std::uint64_t k, series& out) {
    std::vector<point> p, q;
    if (!relative_points(s.p(), m0, k, p) || !relative_points(s.q(), m0, k, q)) return false;
    if (s.shape() == canonical_shape::polynomial) {
        p.insert(p.end(), q.begin(), q.end());
        std::vector<point> pk;
        if (!chain_power(p, k, pk)) return false;
        out = otimes(first, series(poly_of_points(pk)));
        return true;
    }
    // Periodic: s'^k = p'^k ⊕ (p' ⊕ q')^(k−1) ⊗ q' ⊗ r*. Either power may hold more
    // than the result keeps; past the polynomial limit the squaring decides.
    if (wide(s.r().g) > room || wide(s.r().d) > room) return false;
    std::vector<point> pk, y, chain = p;
    chain.insert(chain.end(), q.begin(), q.end());
    if (!p.empty() && (!chain_power(p, k, pk) || pk.size() > max_monomials)) return false;
    if (!chain_power(chain, k - 1, y)) return false;
    // Only its value under r* counts: y' ⊗ r^l with l = ⌊(y.g − y'.g)/ν⌋ ≥ 0 has a date of
    // at least y'.d + (y.g − y'.g − ν + 1)·τ/ν, which reaches y.d when
    // h(y') ≥ h(y) + (ν − 1)·τ for the height h = ν·d − τ·g. Dropping such a y, against the
    // highest earlier point, keeps the value; the canonical form then drops the rest.
    {
        const wide nu = s.r().g, tau = s.r().d;
        std::size_t kept = 0;
        wide best = 0;
        for (std::size_t i = 0; i < y.size(); ++i) {
            const wide h = nu * y[i].d - tau * y[i].g;
            if (i > 0 && best >= h + (nu - 1) * tau) continue;
            best = i == 0 ? h : std::max(best, h);
            y[kept++] = y[i];
        }
        y.resize(kept);
    }
    // Z = (p' ⊕ q')^(k−1) ⊗ q', and s'^k = p'^k ⊕ Z ⊗ r*.
    std::vector<point> z;
    for (const point& m : q) {
        check_interrupt();
        if (z.size() + y.size() > max_points) return false;
        for (const point& x : y) z.push_back({x.g + m.g, x.d + m.d});
    }
    z = staircase(z);
    std::vector<point> all = pk;
    all.insert(all.end(), z.begin(), z.end());
    all = staircase(all);
    std::vector<point> pattern;
    if (!repetitions(all, z, s.r(), pattern) || all.size() > max_monomials) return false;
    const series sum(poly_of_points(all), poly_of_points(staircase(pattern)), s.r());
    out = otimes(first, sum);
    return true;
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
        // k + 1 corners, k of them in the transient (fact 3): proven.
        check_size(K, the_result);
        series r;
        if (structural(s, m0, first, k, r)) return r;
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
        // k + 1 corners (fact 3): over the transient and the pattern, at most
        // max_monomials each, or all in the transient. Proven either way: fact 3 holds
        // for whatever period the canonical form of s^k takes, each of the rate of r.
        if (steeper && K + 1 > 2 * max_monomials) too_many(the_result);
        if (!steeper && on_rate && pattern_below) check_size(K + 1, the_result);
        // Only then does the size of s^k grow with k; the other powers settle (fact 2).
        series r;
        if ((steeper || (on_rate && pattern_below)) && structural(s, m0, first, k, r)) return r;
        break;
    }
    default:
        break;
    }
    return by_squaring(s, m0, k);
}

}  // namespace quorvane
