#include <quorvane/series.h>

#include <algorithm>
#include <cassert>
#include <new>
#include <vector>

#include "engine/internal/detail.h"

namespace quorvane {

namespace {

constexpr gd epsilon = gd::epsilon();
constexpr gd top_monomial = gd::top();
constexpr gd unit_period{0, 0};
constexpr gd saturated_period{0, plus_inf};

using detail::wide;

constexpr detail::exponents exponent{"exponent overflow: a period shift leaves the exponent range"};

// a + k·step for an exponent a and k, step ≥ 0, exact while it can still be an
// exponent; beyond ±2^62 it is clamped there, which exponent() rejects and every
// comparison with an exponent still decides correctly. The walks of the canonical form
// compare such values with exponents at every step and narrow only the few they keep,
// so they stay in 64 bits.
std::int64_t advance(std::int64_t a, std::int64_t k, std::int64_t step) {
    constexpr std::int64_t far = std::int64_t{1} << 62;
    if (step != 0 && k > far / step) return a + far;
    return a + k * step;
}

// Smallest k ≥ 0 with a + k·step ≥ b, for step ≥ 1.
std::int64_t first_reaching(std::int64_t a, std::int64_t b, std::int64_t step) {
    if (a >= b) return 0;
    return (b - a + step - 1) / step;
}

// Builds a canonical polynomial from many candidate monomials without holding them all
// at once: they are buffered and folded into the result once the buffer holds `chunk`
// monomials or as many as the result, whichever is more, so the storage follows the size
// of the result, not the number of candidates, and each fold costs no more than the
// candidates it takes in (n log n over all of them). A buffer that cannot be had is
// mem_limite `code`.
class collector {
public:
    explicit collector(memory_code code) : code_(code) {}

    void push(const gd& m) {
        try {
            buffer_.push_back(m);
        } catch (const std::bad_alloc&) {
            throw mem_limite(code_);
        }
        if (buffer_.size() >= std::max<std::size_t>(chunk, result_.size())) flush();
    }

    // The ⊕ of every monomial pushed, in canonical form.
    poly finish() {
        flush();
        return std::move(result_);
    }

private:
    static constexpr std::size_t chunk = 1 << 16;

    void flush() {
        if (buffer_.empty()) return;
        poly part;
        part.init(static_cast<std::uint32_t>(buffer_.size()), buffer_.data(), poly::raw);
        result_ = oplus(result_, part);
        buffer_.clear();
    }

    memory_code code_;
    std::vector<gd> buffer_;
    poly result_;
};

// The last index i ≥ from − 1 of dom (canonical, n monomials) with dom[i].g ≤ g, or
// from − 1 when dom[from].g > g: a gallop from `from`, so the cost is the logarithm of
// the distance moved, and a walk that only moves forward stays linear overall.
std::int64_t last_at_most(const poly& dom, std::int64_t n, std::int64_t from, std::int64_t g) {
    auto at = [&](std::int64_t i) { return std::int64_t{dom[static_cast<std::uint32_t>(i)].g}; };
    if (from >= n || at(from) > g) return from - 1;
    std::int64_t lo = from, step = 1;  // at(lo) ≤ g
    while (lo + step < n && at(lo + step) <= g) {
        lo += step;
        step *= 2;
    }
    std::int64_t hi = std::min(n, lo + step);  // at(hi) > g or hi = n
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (at(mid) <= g ? lo : hi) = mid;
    }
    return lo;
}

// Pushes to out the monomials m ⊗ r^k for k0 ≤ k < k1 whose γ exponent is below
// g_limit, except those dominated by a monomial of dom (canonical, may be {ε}). Here
// m is finite and r a true period (1 ≤ ν, τ < +∞), or k1 ≤ k0 + 1 and r unused.
//
// Runs of dominated powers are skipped in one step, so the cost is the number of
// monomials pushed and of the monomials of dom that dominate a power, each times the
// logarithm of the size of dom, however many powers lie in between: while the
// power's γ exponent stays below that of dom[a + 1], the only candidate dominator is
// dom[a] (the latest with γ exponent at most the power's, which has the largest δ
// exponent of those), and it dominates exactly the powers with m.d + k·τ ≤ dom[a].d.
//
// With `later` = {q, i} and m = q[i], the walk also ends at the first power that a later
// pattern monomial q[b], b > i, dominates: then q[b] ⊗ r^j dominates m ⊗ r^(k+j) for
// every j, so no later power adds anything. A power skipped in a run dominated by dom is
// not tested, so the walk may go on past that point; that costs time, never a monomial.
struct later_pattern {
    const poly* q = nullptr;
    std::int64_t i = 0;
};

void collect_powers(const gd& m, const gd& r, std::int64_t k0, std::int64_t k1,
                    std::int64_t g_limit, const poly& dom, collector& out, later_pattern later = {}) {
    const std::int64_t n = dom.first() == epsilon ? 0 : dom.size();
    if (k1 <= k0 + 1) {  // m alone
        if (k1 <= k0 || m.g >= g_limit) return;
        const std::int64_t a = last_at_most(dom, n, 0, m.g);
        if (a >= 0 && m <= dom[static_cast<std::uint32_t>(a)]) return;
        out.push(m);
        return;
    }
    k1 = std::min(k1, first_reaching(m.g, g_limit, r.g));
    std::int64_t a = -1;  // last index of dom with γ exponent at most the power's
    const std::int64_t nq = later.q ? later.q->size() : 0;
    std::int64_t b = later.i;  // last index of q with γ exponent at most the power's
    for (std::int64_t k = k0; k < k1;) {
        const std::int64_t g = advance(m.g, k, r.g);
        const std::int64_t d = advance(m.d, k, r.d);
        if (later.q) {
            b = last_at_most(*later.q, nq, b + 1, g);
            if (b > later.i && (*later.q)[static_cast<std::uint32_t>(b)].d >= d) return;
        }
        a = last_at_most(dom, n, a + 1, g);
        if (a >= 0 && dom[static_cast<std::uint32_t>(a)].d >= d) {
            const gd& x = dom[static_cast<std::uint32_t>(a)];
            std::int64_t next = k1;
            if (a + 1 < n)
                next = std::min(next, first_reaching(m.g, dom[static_cast<std::uint32_t>(a + 1)].g, r.g));
            if (x.d != plus_inf) next = std::min(next, (std::int64_t{x.d} - m.d) / r.d + 1);
            k = std::max(k + 1, next);
            continue;
        }
        out.push(gd(exponent(g), exponent(d)));
        ++k;
    }
}

// The least and largest exponents of the monomials of p and q, and whether all of them
// are finite ({ε} as p apart).
struct bounds {
    wide lo_g = plus_inf, hi_g = minus_inf, lo_d = plus_inf, hi_d = minus_inf;
    bool finite = true;
};

bounds span_of(const poly& p, const poly& q) {
    bounds b;
    for (const poly* x : {&p, &q})
        for (const gd& m : *x) {
            if (x == &p && m == epsilon) continue;
            b.finite = b.finite && is_finite(m.g) && is_finite(m.d);
            b.lo_g = std::min<wide>(b.lo_g, m.g), b.hi_g = std::max<wide>(b.hi_g, m.g);
            b.lo_d = std::min<wide>(b.lo_d, m.d), b.hi_d = std::max<wide>(b.hi_d, m.d);
        }
    return b;
}

// Every finite monomial of p and q moved by γ^dg δ^dd, which keeps every order.
void shift_poly(poly& x, wide dg, wide dd) {
    if (x.first() == epsilon) return;
    std::vector<gd> v;
    v.reserve(x.size());
    for (const gd& m : x) v.push_back(exponent.monomial(m.g + dg, m.d + dd));
    x.assign(static_cast<std::uint32_t>(v.size()), v.data(), x.simplified());
}

// A polynomial of at least one monomial, {ε} when empty.
void normalise_empty(poly& x) {
    if (x.empty()) x = poly();
}

bool before_both(const gd& a, const gd& b) { return a.g < b.g && a.d < b.d; }

// The fewest periods j that put q[0] ⊗ r^j strictly after z in both exponents (0 when it
// is already), for the last transient monomial z ≠ ε and a true period r.
std::int64_t periods_to_align(const gd& z, const gd& q0, const gd& r) {
    auto periods_past = [](std::int64_t from, std::int64_t to, std::int64_t step) {
        return from > to ? std::int64_t{0} : (to - from) / step + 1;
    };
    return std::max(periods_past(q0.g, z.g, r.g), periods_past(q0.d, z.d, r.d));
}

}  // namespace

// Out of line: the arrays of a matrix are built faster from the call than from the
// inlined member initialisers.
series::series() noexcept = default;

series::series(const gd& m) { init(m); }

series::series(const poly& P) { init(P); }

// In place: a constructor that throws leaves no series behind.
series::series(const poly& P, const poly& Q, const gd& R) {
    if (R.g < 0 || R.d < 0) throw taille_incorrecte(size_code::negative_period);
    p_ = P;
    q_ = Q;
    r_ = R;
    canonize();
}

series series::zero() { return series(); }

series series::top() {
    series s;
    s.q_ = poly(top_monomial);
    return s;
}

series series::unit() {
    series s;
    s.q_ = poly(gd::unit());
    return s;
}

series detail::series_fields::make(poly&& p, poly&& q, const gd& r, fields given) {
    series s;
    s.p_ = std::move(p);
    s.q_ = std::move(q);
    s.r_ = r;
    if (given == fields::raw) s.canonize();
    assert(s.has_canonical_shape() && "fields given as canonical must have a canonical shape");
    return s;
}

bool detail::series_fields::take_if_canonical(const poly& p, const poly& q, const gd& r, series& out) {
    try {
        out.p_ = p;
        out.q_ = q;
    } catch (...) {
        out = series();
        throw;
    }
    out.r_ = r;
    if (out.has_canonical_shape()) return true;
    out = series();
    return false;
}

void series::init(const poly& P) {
    p_ = P;
    normalise_empty(p_);
    p_.simplify();
    split_last();
}

// Through the polynomial form, so that a monomial that is not canonical on its own
// (δ exponent +∞, or an infinite γ exponent) still gives a canonical shape; the value
// is that of ({ε}; {m}; e) in every case, and ε gives the zero series.
void series::init(const gd& m) {
    poly P;
    P = m;
    init(P);
}

// On fields of a series of its own, so that a failure leaves this one as it was.
void series::init(const poly& P, const poly& Q, const gd& R) {
    if (R.g < 0 || R.d < 0) throw taille_incorrecte(size_code::negative_period);
    series s;
    s.p_ = P;
    s.q_ = Q;
    s.r_ = R;
    s.canonize();
    *this = std::move(s);
}

void series::init(const gd& a, const gd& b, const gd& R) {
    if (R.g < 0 || R.d < 0) throw taille_incorrecte(size_code::negative_period);
    poly P;
    P = a;
    poly Q;
    Q = b;
    init(P, Q, R);
}

// The canonical polynomial p becomes the polynomial or saturated shape of its value, ⊤
// and ε included (both keep the period e).
void series::split_last() {
    q_ = poly(p_.last());
    p_.remove_last();
    const gd m = q_.first();
    r_ = m.d == plus_inf && is_finite(m.g) ? saturated_period : unit_period;
}

bool series::operator==(const series& other) const {
    return p_ == other.p_ && q_ == other.q_ && r_ == other.r_;
}

canonical_shape series::shape() const {
    const gd q0 = q_.first();
    if (q0.g == plus_inf) return canonical_shape::zero;
    if (q0.g == minus_inf) return canonical_shape::top;
    if (r_.d == 0) return canonical_shape::polynomial;
    if (r_.g == 0) return canonical_shape::saturated;
    return canonical_shape::periodic;
}

// Value: p ⊕ q ⊗ r*, with ν, τ ≥ 0. The cases, by what the value is:
//   ⊤ anywhere                          → top;
//   q = ε                               → the polynomial p;
//   the value reaches +∞ at some event  → saturated;
//   no repetition (ν = +∞ or τ = 0)     → the polynomial p ⊕ q;
//   otherwise a true period, rewritten by the passes below.
void series::canonize() {
    canonize_fields();
    assert(has_canonical_shape());
}

void series::canonize_fields() {
    // Only detail::from_fields can bring a negative period here; its value is no series
    // of this kind, so it is refused like the same period given to init.
    if (r_.g < 0 || r_.d < 0) throw taille_incorrecte(size_code::negative_period);
    normalise_empty(p_);
    normalise_empty(q_);
    p_.simplify();
    q_.simplify();
    const std::int32_t nu = r_.g;
    const std::int32_t tau = r_.d;

    if (p_.first() == top_monomial || q_.first() == top_monomial) {
        p_ = poly();
        q_ = poly(top_monomial);
        r_ = unit_period;
        return;
    }

    if (q_.first() == epsilon) {
        split_last();
        return;
    }

    // G, the first event at which the value is +∞: a monomial with δ exponent +∞ (in a
    // canonical polynomial only the last can have one); q[0] ⊗ r when τ = +∞ (every
    // later power of every pattern monomial lies at or after it); q[0] itself when
    // ν = 0 < τ (the powers of q[0] stay at event q[0].g while their date grows for
    // ever). Below G every monomial is finite, so the transient part is every monomial
    // of p ⊕ q ⊗ r* with γ exponent below G, and γ^G δ^+∞ dominates all the rest.
    const gd q0 = q_.first();
    std::int64_t G = plus_inf;
    if (p_.last().d == plus_inf) G = std::min<std::int64_t>(G, p_.last().g);
    if (q_.last().d == plus_inf) G = std::min<std::int64_t>(G, q_.last().g);
    if (tau == plus_inf && nu != plus_inf) G = std::min<std::int64_t>(G, otimes(q0, r_).g);
    if (nu == 0 && tau > 0) G = std::min<std::int64_t>(G, q0.g);

    const bool true_period = nu >= 1 && nu != plus_inf && tau >= 1 && tau != plus_inf;

    if (G != plus_inf) {
        // Powers beyond r^0 matter only under a true period: with τ = +∞ they lie at
        // or after G, with τ = 0 they are dominated by the pattern itself, with ν = 0
        // they lie at or after G = q[0].g, and with ν = +∞ they are ε.
        // A finite pattern under a true period is first reduced and unfolded as below, so
        // that its powers no longer dominate one another and each one walked is either
        // kept or skipped in a run dominated by p. The unfolded pattern lies within one
        // period after the last pattern monomial; where that could leave the exponent
        // range, the powers are walked as given, since the cut may need none of them.
        const gd l = q_.last();
        if (true_period && l.d != plus_inf && std::int64_t{l.g} + nu < plus_inf &&
            std::int64_t{l.d} + tau < plus_inf) {
            reduce_pattern();
            unfold_pattern();
        }
        collector below(memory_code::canonical_collect);
        for (const gd& x : p_)
            if (x.g < G) below.push(x);
        for (const gd& x : q_) collect_powers(x, r_, 0, true_period ? plus_inf : 1, G, p_, below);
        p_ = below.finish();
        q_ = poly(gd(static_cast<std::int32_t>(G), plus_inf));
        r_ = saturated_period;
        return;
    }

    if (!true_period) {
        p_ = oplus(p_, q_);
        split_last();
        return;
    }

    // The passes may hold exponents up to two periods past the largest one given (an
    // unfolded pattern lies within a period after the monomials it starts from), never
    // below the smallest, and then the aligned pattern, which lies a period past the last
    // transient monomial in one exponent but may lie far past every exponent given in the
    // other, until rotate() takes it back. Near the top of the range they run with the
    // smallest exponents moved to its bottom, which leaves them 2^32 − 3 of room: every
    // pass commutes with a shift, and the shift back is narrowed like every result.
    wide dg = 0, dd = 0;
    bool finite = true;
    const auto move_down = [&](bool g_near_top, bool d_near_top) {
        const bounds at = span_of(p_, q_);
        finite = at.finite;
        const wide sg = g_near_top && dg == 0 ? wide{minus_inf} + 1 - at.lo_g : 0;
        const wide sd = d_near_top && dd == 0 ? wide{minus_inf} + 1 - at.lo_d : 0;
        if (!at.finite || (sg == 0 && sd == 0)) return;
        shift_poly(p_, sg, sd), shift_poly(q_, sg, sd);
        dg += sg, dd += sd;
    };
    {
        const bounds at = span_of(p_, q_);
        move_down(at.hi_g + 2 * wide{nu} >= plus_inf, at.hi_d + 2 * wide{tau} >= plus_inf);
    }
    reduce_pattern();
    unfold_pattern();
    factor_period();
    absorb_tail();
    if (const gd z = p_.last(); finite && z != epsilon) {
        const wide j = periods_to_align(z, q_.first(), r_);
        const gd l = q_.last();
        move_down(l.g + j * nu >= plus_inf, l.d + j * tau >= plus_inf);
    }
    align_pattern();
    rotate();
    if (dg != 0 || dd != 0) shift_poly(p_, -dg, -dd), shift_poly(q_, -dg, -dd);
}

// A pattern monomial dominated by an earlier one times a power of the period adds
// nothing: q[i] ⊗ r^m with m = ⌊(q[k].g − q[i].g)/ν⌋ ≥ 1 lies at or before q[k] in γ,
// and if its date is at least q[k]'s, every q[k] ⊗ r^j is dominated by q[i] ⊗ r^(m+j).
//
// The best q[i] for q[k] is found without trying them all. Write g = aν + b with
// 0 ≤ b < ν; then m = A − a − [b > B] for q[k].g = Aν + B, so the date q[i].d + mτ is
// w + Aτ − [b > B]τ with w = q[i].d − aτ. The q[i] with m ≥ 1 are a prefix (γ exponents
// increase), so they enter as k moves on, and two running maxima of w, over the residues
// b ≤ B and over b > B (Fenwick trees on the sorted residues), answer each test in
// O(log n). Same test as every pair, so the same monomials go.
void series::reduce_pattern() {
    const wide nu = r_.g, tau = r_.d;
    const std::uint32_t n = q_.size();
    if (n < 2) return;
    std::vector<gd> kept;
    kept.reserve(n);
    // A short pattern is cheaper to test pair by pair.
    if (n <= 16) {
        for (std::uint32_t k = 0; k < n; ++k) {
            const gd& x = q_[k];
            bool dominated = false;
            for (std::uint32_t i = 0; i < k && !dominated; ++i) {
                const wide m = (wide(x.g) - q_[i].g) / nu;
                dominated = m >= 1 && q_[i].d + m * tau >= x.d;
            }
            if (!dominated) kept.push_back(x);
        }
        if (kept.size() != n) q_.init(static_cast<std::uint32_t>(kept.size()), kept.data(), poly::canonical);
        return;
    }

    // Residues lie in [0, ν), so they and their ranks fit in 64 bits; each rank is found once.
    std::vector<std::int64_t> residue(n), order;
    std::vector<wide> weight(n);
    order.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const wide a = detail::floor_div(q_[i].g, nu);
        residue[i] = static_cast<std::int64_t>(q_[i].g - a * nu);
        weight[i] = q_[i].d - a * tau;
        order.push_back(residue[i]);
    }
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    const std::size_t size = order.size();
    std::vector<std::size_t> rank_of(n);
    for (std::uint32_t i = 0; i < n; ++i)
        rank_of[i] = static_cast<std::size_t>(std::lower_bound(order.begin(), order.end(), residue[i]) - order.begin());

    // low[] holds prefix maxima over ranks 0 .. t, high[] suffix maxima over ranks t .. end
    // (stored reversed); none marks an empty range.
    const wide none = -(wide(1) << 120);
    std::vector<wide> low(size + 1, none), high(size + 1, none);
    auto add = [&](std::vector<wide>& tree, std::size_t at, wide w) {
        for (std::size_t t = at + 1; t <= size; t += t & (~t + 1)) tree[t] = std::max(tree[t], w);
    };
    auto best = [&](const std::vector<wide>& tree, std::size_t count) {  // over the first count ranks
        wide m = none;
        for (std::size_t t = count; t > 0; t -= t & (~t + 1)) m = std::max(m, tree[t]);
        return m;
    };

    std::uint32_t entered = 0;
    for (std::uint32_t k = 0; k < n; ++k) {
        const gd& x = q_[k];
        for (; entered < k && wide(q_[entered].g) <= wide(x.g) - nu; ++entered) {
            const std::size_t t = rank_of[entered];
            add(low, t, weight[entered]);
            add(high, size - 1 - t, weight[entered]);
        }
        const std::size_t t = rank_of[k];
        const wide A = detail::floor_div(x.g, nu);
        const wide at_or_below = best(low, t + 1);
        const wide above = best(high, size - 1 - t);
        const wide date = std::max(at_or_below == none ? none : at_or_below + A * tau,
                                   above == none ? none : above + (A - 1) * tau);
        if (date < x.d) kept.push_back(x);
    }
    if (kept.size() != n) q_.init(static_cast<std::uint32_t>(kept.size()), kept.data(), poly::canonical);
}

// A pattern that spans a period or more is restarted at its last monomial q[L]:
// each earlier q[i] contributes its powers below G = q[L].g to the transient part and
// its first power at or after G to the new pattern. That power has γ exponent in
// [G, G + ν) and, once reduce_pattern has run, a date below q[L].d + τ, so the new pattern spans less than
// one period in both exponents.
void series::unfold_pattern() {
    const std::uint32_t n = q_.size();
    const gd first = q_.first(), last = q_.last();
    if (std::int64_t{last.g} - first.g < r_.g && std::int64_t{last.d} - first.d < r_.d) return;
    std::vector<gd> A;
    try {
        A.reserve(n);
    } catch (const std::bad_alloc&) {
        throw mem_limite(memory_code::canonical_scratch);
    }
    A.push_back(last);
    collector B(memory_code::canonical_collect);
    const std::int64_t G = last.g;
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        const gd& x = q_[i];
        const std::int64_t c = (G - x.g - 1) / r_.g;  // powers 0 .. c lie below G
        collect_powers(x, r_, 0, c + 1, G, p_, B, {&q_, i});
        const std::int64_t g = advance(x.g, c + 1, r_.g);
        const std::int64_t d = advance(x.d, c + 1, r_.d);
        if (d > last.d) A.push_back(gd(exponent(g), exponent(d)));  // else q[L] dominates it
    }
    p_ = oplus(p_, B.finish());
    q_.init(static_cast<std::uint32_t>(A.size()), A.data(), poly::raw);
}

// The least period: for s ≥ 2 dividing ν and τ, the pattern may be s copies of its
// first block C under r' = γ^(ν/s) δ^(τ/s); then C ⊗ r'* = q ⊗ r*. The copies of a block
// that spans less than r' neither overlap nor dominate each other, so they can only
// make up q when s divides the number n of pattern monomials: s > n never works, which
// bounds the search by n. Every period of the pattern is a multiple of the least one,
// so trying s downwards and restarting from each new period ends at the least period.
void series::factor_period() {
    // At most poly::max_monomials pattern monomials, so the count fits the exponent type.
    std::int32_t s = std::min({r_.g, r_.d, static_cast<std::int32_t>(q_.size())});
    while (s >= 2) {
        const std::uint32_t n = q_.size();
        if (n <= 1) return;
        const std::uint32_t us = static_cast<std::uint32_t>(s);
        if (r_.g % s != 0 || r_.d % s != 0 || n % us != 0) {
            --s;
            continue;
        }
        const gd rs(r_.g / s, r_.d / s);
        const gd q0 = q_.first();
        // The candidate block C: q[0] and the following monomials within one r' of it,
        // never the last monomial.
        std::uint32_t c = 1;
        while (c + 1 < n && std::int64_t{q_[c].g} - q0.g < rs.g && std::int64_t{q_[c].d} - q0.d < rs.d)
            ++c;
        bool copies = c * us == n;
        for (std::uint32_t i = c; copies && i < n; ++i) {
            const gd& x = q_[i - c];
            copies = std::int64_t{x.g} + rs.g == q_[i].g && std::int64_t{x.d} + rs.d == q_[i].d;
        }
        if (!copies) {
            --s;
            continue;
        }
        poly C;
        C.init(c, q_.begin(), poly::canonical);
        q_ = C;
        r_ = rs;
        s = std::min({rs.g, rs.d, static_cast<std::int32_t>(c)});
    }
}

// A last transient monomial dominated by the periodic part adds nothing: z is dominated
// exactly when the date of q ⊗ r* at z's event number reaches z's date (the pattern now
// spans less than a period, so that date is that of the last q[i] ⊗ r^j at or before
// it). A sum of two shifts of one series leaves a long tail of such monomials past the
// pattern, which then need not be walked by align_pattern; and past such a z,
// align_pattern would move the pattern as far as z's other exponent asks, which may
// leave the range although the canonical form does not.
void series::absorb_tail() {
    const gd q0 = q_.first();
    for (;;) {
        const gd z = p_.last();
        if (z == epsilon || z.g < q0.g || detail::pattern_date(q_, r_, z.g) < z.d) return;
        p_.remove_last();
    }
}

// The pattern moves on by j periods, the fewest that put q[0] strictly after the
// last transient monomial z in both exponents; the j periods it leaves behind join the
// transient part. Of those, the powers that a transient monomial dominates are skipped
// (see collect_powers), so a large j costs only the monomials that survive.
void series::align_pattern() {
    const gd z = p_.last();
    if (z == epsilon) return;
    const std::int64_t j = periods_to_align(z, q_.first(), r_);
    if (j == 0) return;
    collector M(memory_code::canonical_collect);
    for (const gd& x : q_) collect_powers(x, r_, 0, j, plus_inf, p_, M);
    exponent.moved(q_, r_, j, q_);
    p_ = oplus(M.finish(), p_);
}

// While the last transient monomial times r is the last pattern monomial, the
// pattern can start one monomial earlier. It stays canonical: the transient monomial
// lies strictly before q[0] (align_pattern), and dropping the last monomial keeps the span below
// one period.
//
// All the steps are found first and made in one move. Read p and q as one sequence T of
// m + n monomials: after j steps p is T[0, m − j) and q is T[m − j, m − j + n), so step
// j + 1 is taken exactly when T[m − 1 − j] ⊗ r = T[m + n − 1 − j].
void series::rotate() {
    if (p_.last() == epsilon) return;
    const std::uint32_t m = p_.size(), n = q_.size();
    auto at = [&](std::uint32_t i) -> const gd& { return i < m ? p_[i] : q_[i - m]; };
    std::uint32_t k = 0;
    for (; k < m; ++k) {
        const gd& z = at(m - 1 - k);
        const gd& l = at(m + n - 1 - k);
        if (std::int64_t{z.g} + r_.g != l.g || std::int64_t{z.d} + r_.d != l.d) break;
    }
    if (k == 0) return;
    std::vector<gd> rotated;
    rotated.reserve(n);
    for (std::uint32_t i = m - k; i < m - k + n; ++i) rotated.push_back(at(i));
    q_.init(n, rotated.data(), poly::canonical);
    for (std::uint32_t i = 0; i < k; ++i) p_.remove_last();
}

namespace {

// p or q of a canonical shape: ε, ⊤, or monomials finite in γ with no date −∞, both
// exponents strictly increasing, and a date +∞ only on the last one.
bool canonical_part(const poly& x) {
    if (x.size() == 1 && (x.first() == epsilon || x.first() == top_monomial)) return true;
    for (std::uint32_t i = 0; i < x.size(); ++i) {
        const gd& m = x[i];
        if (!is_finite(m.g) || m.d == minus_inf) return false;
        if (m.d == plus_inf && i + 1 != x.size()) return false;
        if (i > 0 && !before_both(x[i - 1], m)) return false;
    }
    return true;
}

}  // namespace

bool series::is_zero_shape() const {
    return p_.last() == epsilon && q_.size() == 1 && q_.first() == epsilon && r_ == unit_period;
}

bool series::is_top_shape() const {
    return p_.last() == epsilon && q_.size() == 1 && q_.first() == top_monomial && r_ == unit_period;
}

// 3 and 4: p ⊕ q is one canonical polynomial split before its last monomial, which is
// finite (polynomial) or has date +∞ (saturated).
bool series::is_polynomial_shape() const {
    const gd m = q_.first(), z = p_.last();
    return r_ == unit_period && q_.size() == 1 && is_finite(m.g) && is_finite(m.d) &&
           (z == epsilon || before_both(z, m));
}

bool series::is_saturated_shape() const {
    const gd m = q_.first(), z = p_.last();
    return r_ == saturated_period && q_.size() == 1 && is_finite(m.g) && m.d == plus_inf &&
           (z == epsilon || (z.d != plus_inf && before_both(z, m)));
}

bool series::is_periodic_shape() const {
    const std::int32_t nu = r_.g, tau = r_.d;
    if (nu < 1 || tau < 1 || !is_finite(nu) || !is_finite(tau)) return false;
    const gd q0 = q_.first(), ql = q_.last(), pl = p_.last();
    const bool p_empty = pl == epsilon;
    // a: every exponent finite (p may be {ε}); the order is canonical_part's.
    for (const poly* x : {&p_, &q_})
        for (const gd& m : *x)
            if (!(m == epsilon && x == &p_) && (!is_finite(m.g) || !is_finite(m.d))) return false;
    // b
    if (std::int64_t{ql.g} - q0.g >= nu || std::int64_t{ql.d} - q0.d >= tau) return false;
    // c
    if (!p_empty && !before_both(pl, q0)) return false;
    // d
    if (!p_empty && std::int64_t{pl.g} + nu == ql.g && std::int64_t{pl.d} + tau == ql.d) return false;
    // e
    const std::uint32_t n = q_.size();
    for (std::uint32_t s = 2; s <= n; ++s) {
        if (n % s != 0 || nu % static_cast<std::int32_t>(s) != 0 || tau % static_cast<std::int32_t>(s) != 0)
            continue;
        const std::uint32_t c = n / s;
        const std::int64_t sg = nu / static_cast<std::int32_t>(s), sd = tau / static_cast<std::int32_t>(s);
        bool copies = true;
        for (std::uint32_t i = c; copies && i < n; ++i)
            copies = q_[i - c].g + sg == q_[i].g && q_[i - c].d + sd == q_[i].d;
        if (copies) return false;
    }
    return true;
}

bool series::has_canonical_shape() const {
    if (p_.empty() || q_.empty() || !canonical_part(p_) || !canonical_part(q_)) return false;
    return is_zero_shape() || is_top_shape() || is_polynomial_shape() || is_saturated_shape() ||
           is_periodic_shape();
}

}  // namespace quorvane
