// Frames of smaller exponents: common factors and potentials (engine/internal/frames.h).
#include "engine/internal/frames.h"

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
