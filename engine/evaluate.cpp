#include <quorvane/evaluate.h>

#include <algorithm>
#include <string>

namespace quorvane {

namespace {

__extension__ typedef __int128 wide;

std::int64_t widen(std::int32_t x) {
    if (x == plus_inf) return value_plus_inf;
    if (x == minus_inf) return value_minus_inf;
    return x;
}

// a + n·b for a finite date or event a, n ≥ 0, b ≥ 0; taille_incorrecte 2 when the
// result would reach an infinity.
std::int64_t shifted(std::int64_t a, std::int64_t n, std::int64_t b) {
    std::int64_t nb = 0, v = 0;
    if (__builtin_mul_overflow(n, b, &nb) || __builtin_add_overflow(a, nb, &v) || v >= value_plus_inf ||
        v <= value_minus_inf)
        throw taille_incorrecte(size_code::exponent_range,
                                "exponent overflow: a date or event number beyond 64 bits");
    return v;
}

// ⌊since / by⌋ and the remainder, since ≥ 0, by ≥ 1; taille_incorrecte 2 when the
// quotient passes 64 bits (so would every date or event it leads to).
std::int64_t quotient(wide since, std::int64_t by, std::int64_t& rest) {
    const wide n = since / by;
    if (n >= value_plus_inf)
        throw taille_incorrecte(size_code::exponent_range,
                                "exponent overflow: a date or event number beyond 64 bits");
    rest = static_cast<std::int64_t>(since % by);
    return static_cast<std::int64_t>(n);
}

// The canonical parts of a series, read once for many evaluations. m holds p followed,
// for the polynomial and saturated shapes, by q: one chain increasing in both exponents.
// For the periodic shape m is p alone and q the pattern under r = γ^ν δ^τ.
struct parts {
    canonical_shape shape;
    std::vector<gd> m;
    std::vector<gd> q;
    std::int64_t nu = 0, tau = 0;

    explicit parts(const series& s) {
        shape = s.shape();
        if (shape == canonical_shape::zero || shape == canonical_shape::top) return;
        for (const gd& x : s.p())
            if (x != gd::epsilon()) m.push_back(x);
        if (shape == canonical_shape::periodic) {
            q.assign(s.q().begin(), s.q().end());
            nu = s.r().g;
            tau = s.r().d;
        } else {
            m.insert(m.end(), s.q().begin(), s.q().end());
        }
    }

    // Over a chain increasing in both exponents.
    static std::int64_t chain_dater(const std::vector<gd>& c, std::int64_t k) {
        const auto it = std::upper_bound(c.begin(), c.end(), k,
                                         [](std::int64_t v, const gd& x) { return v < widen(x.g); });
        return it == c.begin() ? value_minus_inf : widen(std::prev(it)->d);
    }
    static std::int64_t chain_counter(const std::vector<gd>& c, std::int64_t t) {
        const auto it = std::lower_bound(c.begin(), c.end(), t,
                                         [](const gd& x, std::int64_t v) { return widen(x.d) < v; });
        return it == c.end() ? value_plus_inf : widen(it->g);
    }

    std::int64_t dater(std::int64_t k) const {
        switch (shape) {
        case canonical_shape::zero: return value_minus_inf;
        case canonical_shape::top: return value_plus_inf;
        case canonical_shape::polynomial:
        case canonical_shape::saturated: return chain_dater(m, k);
        case canonical_shape::periodic: break;
        }
        // Every monomial is finite; the pattern's repetitions form one chain increasing in
        // both exponents after p (the pattern spans less than a period in each), so the
        // latest monomial with g ≤ k is the last pattern monomial of the period k falls in.
        const std::int64_t g0 = q[0].g;
        if (k == value_plus_inf) return value_plus_inf;
        if (k < g0) return chain_dater(m, k);
        const wide since = wide{k} - g0;  // k − g0 may pass 64 bits when g0 < 0
        std::int64_t o = 0;
        const std::int64_t n = quotient(since, nu, o);
        const auto j = std::upper_bound(q.begin(), q.end(), g0 + o,
                                        [](std::int64_t v, const gd& x) { return v < x.g; });
        return shifted(std::prev(j)->d, n, tau);
    }

    std::int64_t counter(std::int64_t t) const {
        switch (shape) {
        case canonical_shape::zero: return value_plus_inf;
        case canonical_shape::top: return value_minus_inf;
        case canonical_shape::polynomial:
        case canonical_shape::saturated: return chain_counter(m, t);
        case canonical_shape::periodic: break;
        }
        const std::int64_t d0 = q[0].d;
        if (t == value_plus_inf) return value_plus_inf;
        if (t <= d0) {
            const std::int64_t in_p = chain_counter(m, t);
            return in_p != value_plus_inf ? in_p : q[0].g;
        }
        // The first repetition dated t or later: in period n at pattern position j, or the
        // pattern's first monomial one period on.
        const wide since = wide{t} - d0;
        std::int64_t o = 0;
        const std::int64_t n = quotient(since, tau, o);
        const auto j = std::lower_bound(q.begin(), q.end(), d0 + o,
                                        [](const gd& x, std::int64_t v) { return x.d < v; });
        if (j != q.end()) return shifted(j->g, n, nu);
        return shifted(shifted(q[0].g, n, nu), 1, nu);
    }
};

}  // namespace

std::int64_t dater(const series& s, std::int64_t k) { return parts(s).dater(k); }

std::vector<std::int64_t> dater(const series& s, std::span<const std::int64_t> events) {
    const parts v(s);
    std::vector<std::int64_t> out;
    out.reserve(events.size());
    for (const std::int64_t k : events) out.push_back(v.dater(k));
    return out;
}

std::int64_t counter(const series& s, std::int64_t t) { return parts(s).counter(t); }

std::vector<std::int64_t> counter(const series& s, std::span<const std::int64_t> times) {
    const parts v(s);
    std::vector<std::int64_t> out;
    out.reserve(times.size());
    for (const std::int64_t t : times) out.push_back(v.counter(t));
    return out;
}

ratio slope(const series& s) {
    switch (s.shape()) {
    case canonical_shape::zero:
    case canonical_shape::polynomial: return ratio::of(0, 1);
    case canonical_shape::top:
    case canonical_shape::saturated: return ratio::plus_infinity();
    case canonical_shape::periodic: break;
    }
    return ratio::of(s.r().d, s.r().g);
}

series dates_to_series(std::span<const std::int64_t> dates) {
    if (dates.size() >= static_cast<std::size_t>(plus_inf))
        throw graphe_incorrect(graph_code::bad_dates, "dates : too many dates");
    std::vector<gd> m;
    m.reserve(dates.size() + 1);
    for (std::size_t k = 0; k < dates.size(); ++k) {
        const std::int64_t t = dates[k];
        if (t <= minus_inf || t >= plus_inf)
            throw graphe_incorrect(graph_code::bad_dates,
                                   "dates : date " + std::to_string(k + 1) + " is not a finite exponent");
        if (k > 0 && t < dates[k - 1])
            throw graphe_incorrect(graph_code::bad_dates,
                                   "dates : date " + std::to_string(k + 1) + " comes before the one before it");
        m.emplace_back(static_cast<std::int32_t>(k), static_cast<std::int32_t>(t));
    }
    m.emplace_back(static_cast<std::int32_t>(dates.size()), plus_inf);
    poly P;
    P.init(static_cast<std::uint32_t>(m.size()), m.data(), poly::sorted);
    return series(P);
}

std::vector<std::vector<std::int64_t>> simulate(const smatrix& h,
                                                const std::vector<std::vector<std::int64_t>>& inputs,
                                                std::int64_t first, std::int64_t last) {
    if (static_cast<std::int64_t>(inputs.size()) != h.cols())
        throw taille_incorrecte(size_code::shape, "simulate : " + std::to_string(inputs.size()) +
                                                      " input date lists for " + std::to_string(h.cols()) +
                                                      " inputs");
    if (last < first || last - first >= plus_inf)
        throw taille_incorrecte(size_code::shape, "simulate : the range of events is empty or too long");
    std::vector<series> u;
    for (const auto& d : inputs) u.push_back(dates_to_series(d));
    std::vector<std::int64_t> events(static_cast<std::size_t>(last - first + 1));
    for (std::size_t k = 0; k < events.size(); ++k) events[k] = first + static_cast<std::int64_t>(k);
    std::vector<std::vector<std::int64_t>> out;
    for (std::int32_t i = 0; i < h.rows(); ++i) {
        series y = series::zero();
        for (std::int32_t j = 0; j < h.cols(); ++j) y = oplus(y, otimes(h(i, j), u[j]));
        out.push_back(dater(y, events));
    }
    return out;
}

}  // namespace quorvane
