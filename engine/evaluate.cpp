#include <quorvane/evaluate.h>

#include <algorithm>
#include <string>

#include <quorvane/interrupt.h>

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

// t + D for a finite date t and a dater value D: ±∞ absorb, as in the product of
// monomials (no input date is infinite, so −∞ + +∞ does not arise).
std::int64_t plus_date(std::int64_t t, std::int64_t D) {
    if (D == value_minus_inf || D == value_plus_inf) return D;
    return shifted(D, 1, t);
}

// D_y(k) at every event given for y = ⊕_j H(i, j) ⊗ u_j, straight from the input dates:
// u_j's monomials are γ^l δ^t_l (l < K) and γ^K δ^+∞, so D_y(k) is the largest of
// t_l + D_H(i, j)(k − l) and, where D_H(i, j)(k − K) > −∞, +∞. The dates are 64-bit, so
// this holds where y's own canonical form would leave the exponent range (a transient of
// the input dates times a long period); it costs the events times the input dates.
std::vector<std::int64_t> direct_dates(const smatrix& h, std::int32_t i, const std::vector<std::vector<std::int64_t>>& inputs,
                                       const std::vector<std::int64_t>& events) {
    std::vector<std::int64_t> out(events.size(), value_minus_inf);
    const auto before = [](std::int64_t k, std::int64_t l) {
        return wide{k} - l <= value_minus_inf ? value_minus_inf : static_cast<std::int64_t>(k - l);
    };
    for (std::int32_t j = 0; j < h.cols(); ++j) {
        const parts H(h(i, j));
        const auto& t = inputs[static_cast<std::size_t>(j)];
        const auto K = static_cast<std::int64_t>(t.size());
        for (std::size_t e = 0; e < events.size(); ++e) {
            std::int64_t& v = out[e];
            const std::int64_t k = events[e];
            if (H.dater(before(k, K)) != value_minus_inf) v = value_plus_inf;
            for (std::int64_t l = 0; l < K && v != value_plus_inf; ++l)
                v = std::max(v, plus_date(t[static_cast<std::size_t>(l)], H.dater(before(k, l))));
        }
    }
    return out;
}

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

namespace {

// f of every element of x at the points, one row per element in column-major order.
template <class F>
std::vector<std::vector<std::int64_t>> each_element(const smatrix& x, std::span<const std::int64_t> points, F f) {
    std::vector<std::vector<std::int64_t>> out;
    out.reserve(static_cast<std::size_t>(x.rows()) * static_cast<std::size_t>(x.cols()));
    for (std::int32_t j = 0; j < x.cols(); ++j)
        for (std::int32_t i = 0; i < x.rows(); ++i) {
            check_interrupt();
            out.push_back(f(x(i, j), points));
        }
    return out;
}

}  // namespace

std::vector<std::vector<std::int64_t>> dater(const smatrix& x, std::span<const std::int64_t> events) {
    return each_element(x, events, [](const series& s, std::span<const std::int64_t> k) { return dater(s, k); });
}

std::vector<std::vector<std::int64_t>> counter(const smatrix& x, std::span<const std::int64_t> times) {
    return each_element(x, times, [](const series& s, std::span<const std::int64_t> t) { return counter(s, t); });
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
        throw graphe_incorrect(graph_code::bad_dates, "too many dates");
    std::vector<gd> m;
    m.reserve(dates.size() + 1);
    for (std::size_t k = 0; k < dates.size(); ++k) {
        const std::int64_t t = dates[k];
        if (t <= minus_inf || t >= plus_inf)
            throw graphe_incorrect(graph_code::bad_dates,
                                   "date " + std::to_string(k + 1) + " is not a finite exponent");
        if (k > 0 && t < dates[k - 1])
            throw graphe_incorrect(graph_code::bad_dates,
                                   "date " + std::to_string(k + 1) + " comes before the one before it");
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
    for (std::size_t j = 0; j < inputs.size(); ++j) {
        try {
            u.push_back(dates_to_series(inputs[j]));
        } catch (const graphe_incorrect& e) {
            throw graphe_incorrect(graph_code::bad_dates, "simulate : input " + std::to_string(j + 1) + ": " + e.what());
        }
    }
    std::vector<std::int64_t> events(static_cast<std::size_t>(last - first + 1));
    for (std::size_t k = 0; k < events.size(); ++k) events[k] = first + static_cast<std::int64_t>(k);
    std::vector<std::vector<std::int64_t>> out;
    for (std::int32_t i = 0; i < h.rows(); ++i) {
        try {
            series y = series::zero();
            for (std::int32_t j = 0; j < h.cols(); ++j) y = oplus(y, otimes(h(i, j), u[j]));
            out.push_back(dater(y, events));
        } catch (const taille_incorrecte& e) {
            if (e.code != static_cast<std::int32_t>(size_code::exponent_range)) throw;
            out.push_back(direct_dates(h, i, inputs, events));
        }
    }
    return out;
}

std::vector<std::vector<std::int64_t>> simulate(const smatrix& h,
                                                const std::vector<std::vector<std::int64_t>>& inputs,
                                                std::int64_t first, std::int64_t last, const smatrix& y0) {
    // A p x 0 H (a model without inputs) is stored 0 x 0: then y0 tells p.
    const bool no_inputs = h.rows() == 0 && h.cols() == 0;
    const std::int32_t rows = no_inputs ? y0.rows() : h.rows();
    if (!(y0.rows() == rows && (rows == 0 || y0.cols() == 1)))
        throw taille_incorrecte(size_code::shape, "simulate : the initial part is " + std::to_string(y0.rows()) + " x " +
                                                      std::to_string(y0.cols()) + ", not " + std::to_string(rows) +
                                                      " x 1 (one series per output)");
    std::vector<std::vector<std::int64_t>> out = simulate(h, inputs, first, last);
    if (no_inputs)
        out.assign(static_cast<std::size_t>(rows), std::vector<std::int64_t>(static_cast<std::size_t>(last - first + 1), value_minus_inf));
    std::vector<std::int64_t> events(static_cast<std::size_t>(last - first + 1));
    for (std::size_t k = 0; k < events.size(); ++k) events[k] = first + static_cast<std::int64_t>(k);
    for (std::int32_t i = 0; i < y0.rows(); ++i) {
        const std::vector<std::int64_t> d = dater(y0(i, 0), events);
        for (std::size_t k = 0; k < d.size(); ++k) out[static_cast<std::size_t>(i)][k] = std::max(out[static_cast<std::size_t>(i)][k], d[k]);
    }
    return out;
}

}  // namespace quorvane
