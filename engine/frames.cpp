// Frames of smaller exponents: common factors and potentials (engine/internal/frames.h).
#include "engine/internal/frames.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>


namespace quorvane::detail {

namespace {

// c = gcd(c, x): exponents moved by potentials, sums of at most n ≤ 2^31 exponents, lie
// below 2^63 in magnitude, and so does every common factor.
void gather(wide x, std::int64_t& c) {
    wide a = c, b = x < 0 ? -x : x;
    while (b != 0) a = std::exchange(b, a % b);
    c = static_cast<std::int64_t>(a);
}

// The factors of the finite exponents of s moved by t (of the period alone: it is not moved).
void gather(const series& s, const offset& t, std::int64_t& g, std::int64_t& d) {
    for (const poly* P : {&s.p(), &s.q()})
        for (const gd& m : *P) {
            if (is_finite(m.g)) gather(m.g + t.g, g);
            if (is_finite(m.d)) gather(m.d + t.d, d);
        }
    if (is_finite(s.r().g)) gather(s.r().g, g);
    if (is_finite(s.r().d)) gather(s.r().d, d);
}

factors of(std::int64_t g, std::int64_t d) { return {std::max<std::int64_t>(g, 1), std::max<std::int64_t>(d, 1)}; }

// x moved by `by` then divided by f (down), or multiplied by f then moved (up), in 128
// bits, so that only the exponent written is narrowed.
std::int32_t map(std::int32_t x, std::int64_t f, wide by, bool up, const exponents& exponent) {
    if (!is_finite(x)) return x;
    return exponent(up ? wide(x) * f + by : (x + by) / f);
}

poly mapped(const poly& P, const factors& f, const offset& t, bool up, const exponents& exponent) {
    if (P.empty()) return P;
    std::vector<gd> v;
    v.reserve(P.size());
    for (const gd& m : P) v.emplace_back(map(m.g, f.g, t.g, up, exponent), map(m.d, f.d, t.d, up, exponent));
    poly out;
    out.assign(static_cast<std::uint32_t>(v.size()), v.data(), P.simplified());
    return out;
}

// The canonical series s mapped; both maps keep every order between monomials and every
// property of the canonical shape (the period is scaled, not moved).
series mapped(const series& s, const factors& f, const offset& t, bool up, const exponents& exponent) {
    if (!f && !t) return s;
    const gd r = s.r();
    return from_fields(mapped(s.p(), f, t, up, exponent), mapped(s.q(), f, t, up, exponent),
                       gd(map(r.g, f.g, 0, up, exponent), map(r.d, f.d, 0, up, exponent)), fields::canonical);
}

constexpr exponents in_frame{"exponent overflow: an entry moved by the potentials leaves the exponent range"};

// The least and greatest finite exponents of the transient and the pattern of s, in γ
// and in δ; lo > hi where there is none.
struct extent {
    wide lo_g = plus_inf, hi_g = minus_inf, lo_d = plus_inf, hi_d = minus_inf;
};

extent extent_of(const series& s) {
    extent e;
    for (const poly* P : {&s.p(), &s.q()})
        for (const gd& m : *P) {
            if (is_finite(m.g)) e.lo_g = std::min<wide>(e.lo_g, m.g), e.hi_g = std::max<wide>(e.hi_g, m.g);
            if (is_finite(m.d)) e.lo_d = std::min<wide>(e.lo_d, m.d), e.hi_d = std::max<wide>(e.hi_d, m.d);
        }
    return e;
}

// The middle of [lo, hi], 0 for an empty one.
wide middle(wide lo, wide hi) { return lo > hi ? 0 : floor_div(lo + hi, 2); }

// [lo, hi] widened by [a, b], an empty one taken as [0, 0] (a factor of infinite exponents
// only, which no move changes).
void add(wide& lo, wide& hi, wide a, wide b) {
    if (a <= b) lo += a, hi += b;
}

// The middle of the union of [lo_x, hi_x] (possibly empty) and [lo, hi].
wide joint_middle(wide lo_x, wide hi_x, wide lo, wide hi) {
    return lo_x > hi_x ? middle(lo, hi) : middle(std::min(lo_x, lo), std::max(hi_x, hi));
}

constexpr exponents to_middle{"exponent overflow: an operand moved to the middle of a sum leaves the exponent range"};

}  // namespace

factors common_factors(std::initializer_list<const series*> list) {
    std::int64_t g = 0, d = 0;
    for (const series* s : list) gather(*s, offset{}, g, d);
    return of(g, d);
}

factors common_factors(const poly& P) {
    std::int64_t g = 0, d = 0;
    for (const gd& m : P) {
        if (is_finite(m.g)) gather(m.g, g);
        if (is_finite(m.d)) gather(m.d, d);
    }
    return of(g, d);
}

poly scaled(const poly& P, const factors& f, bool up, const exponents& exponent) {
    return f ? mapped(P, f, offset{}, up, exponent) : P;
}

series scaled(const series& s, const factors& f, bool up, const exponents& exponent) {
    return mapped(s, f, offset{}, up, exponent);
}

series sum_of_product(const series& x, std::initializer_list<const series*> factors) {
    // The product of the factors, each moved by by[i] (none when by is empty).
    const auto product = [&](const std::vector<offset>& by) {
        series p;
        std::size_t i = 0;
        for (const series* y : factors) {
            const series z = by.empty() ? *y : moved(*y, -by[i], to_middle);
            p = i++ == 0 ? z : otimes(p, z);
        }
        return p;
    };
    try {
        return oplus(x, product({}));
    } catch (const taille_incorrecte& e) {
        if (!out_of_range(e)) throw;
        // Sums of a few exponents: far below 2^127.
        const extent ex = extent_of(x);
        wide lo_g = 0, hi_g = 0, lo_d = 0, hi_d = 0;
        std::vector<offset> by;
        for (const series* y : factors) {
            const extent ey = extent_of(*y);
            add(lo_g, hi_g, ey.lo_g, ey.hi_g);
            add(lo_d, hi_d, ey.lo_d, ey.hi_d);
            by.push_back({middle(ey.lo_g, ey.hi_g), middle(ey.lo_d, ey.hi_d)});
        }
        const offset T{joint_middle(ex.lo_g, ex.hi_g, lo_g, hi_g), joint_middle(ex.lo_d, ex.hi_d, lo_d, hi_d)};
        by.back() = T;
        for (std::size_t i = 0; i + 1 < by.size(); ++i) by.back() = by.back() + -by[i];
        try {
            return moved(oplus(moved(x, -T, to_middle), product(by)), T, to_middle);
        } catch (const taille_incorrecte& again) {
            if (!out_of_range(again)) throw;
        }
        throw;
    }
}

matrix_frame::matrix_frame(const smatrix& a) : at_(static_cast<std::size_t>(a.rows())) {
    const std::int32_t n = a.rows();
    const auto entry = [n](std::int32_t i, std::int32_t j) { return static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j); };
    constexpr std::int32_t near_end = std::int32_t{1} << 29;
    bool far = false;
    // The first monomial of finite exponents of an entry, if any: the point that the
    // potentials move to 0.
    std::vector<gd> point(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), gd::epsilon());
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j)
            for (const poly* P : {&a(i, j).p(), &a(i, j).q()})
                for (const gd& m : *P) {
                    if (!is_finite(m.g) || !is_finite(m.d)) continue;
                    far = far || m.g >= near_end || m.g <= -near_end || m.d >= near_end || m.d <= -near_end;
                    if (point[entry(i, j)] == gd::epsilon()) point[entry(i, j)] = m;
                }
    if (far) {
        // A spanning forest, by a search over the entries in either direction: along
        // entry (i, j), at[j] = at[i] + point (so that the point moves to 0); against it,
        // at[j] = at[i] − point of (j, i). Sums of at most n points: below 2^64.
        std::vector<char> seen(static_cast<std::size_t>(n), 0);
        std::vector<std::int32_t> stack;
        for (std::int32_t root = 0; root < n; ++root) {
            if (seen[static_cast<std::size_t>(root)]) continue;
            seen[static_cast<std::size_t>(root)] = 1;
            stack.push_back(root);
            while (!stack.empty()) {
                const std::int32_t i = stack.back();
                stack.pop_back();
                for (std::int32_t j = 0; j < n; ++j) {
                    if (seen[static_cast<std::size_t>(j)]) continue;
                    const gd along = point[entry(i, j)], against = point[entry(j, i)];
                    const offset from = at_[static_cast<std::size_t>(i)];
                    if (along != gd::epsilon())
                        at_[static_cast<std::size_t>(j)] = {from.g + along.g, from.d + along.d};
                    else if (against != gd::epsilon())
                        at_[static_cast<std::size_t>(j)] = {from.g - against.g, from.d - against.d};
                    else
                        continue;
                    seen[static_cast<std::size_t>(j)] = 1;
                    stack.push_back(j);
                }
            }
        }
        for (const offset& t : at_) moved_ = moved_ || bool(t);
    }
    const auto factors_of = [&] {
        std::int64_t g = 0, d = 0;
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j) gather(a(i, j), shift(i, j), g, d);
        return of(g, d);
    };
    f_ = factors_of();
    if (moved_) {
        try {
            (void)into(a);
        } catch (const taille_incorrecte& e) {
            if (!out_of_range(e)) throw;
            moved_ = false;  // an entry would leave the range: no potentials
            at_.assign(at_.size(), offset{});
            f_ = factors_of();
        }
    }
}

offset matrix_frame::shift(std::int32_t i, std::int32_t j) const {
    return at_[static_cast<std::size_t>(i)] + -at_[static_cast<std::size_t>(j)];
}

smatrix matrix_frame::into(const smatrix& a) const {
    smatrix m(a.rows(), a.cols());
    for (std::int32_t i = 0; i < m.rows(); ++i)
        for (std::int32_t j = 0; j < m.cols(); ++j) m(i, j) = mapped(a(i, j), f_, shift(i, j), false, in_frame);
    return m;
}

smatrix matrix_frame::back(const smatrix& x, const exponents& exponent) const {
    smatrix m(x.rows(), x.cols());
    for (std::int32_t i = 0; i < m.rows(); ++i)
        for (std::int32_t j = 0; j < m.cols(); ++j) m(i, j) = mapped(x(i, j), f_, -shift(i, j), true, exponent);
    return m;
}

}  // namespace quorvane::detail
