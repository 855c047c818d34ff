#include "reference/random_series.h"

#include <algorithm>

namespace reference {

namespace {

// Uniform in [a, b]; modulo bias is irrelevant here and this is the same on every
// standard library, so a seed names the same input everywhere.
Val uniform(std::mt19937_64& rng, Val a, Val b) {
    return a + static_cast<Val>(rng() % static_cast<std::uint64_t>(b - a + 1));
}

bool chance(std::mt19937_64& rng, int percent) { return uniform(rng, 0, 99) < percent; }

struct Gen {
    std::mt19937_64& rng;
    const RandomOptions& o;

    Val exponent() { return uniform(rng, o.causal ? 0 : -o.max_exp, o.max_exp); }
    Mono finite() { return {exponent(), exponent()}; }
    std::vector<Mono> finite_list(int min_size) {
        std::vector<Mono> list(static_cast<std::size_t>(uniform(rng, min_size, o.max_monomials)));
        for (Mono& m : list) m = finite();
        return list;
    }
    // A true period; the rate is drawn first and then scaled, so that equal rates under
    // different periods come up often.
    Mono period() {
        const Val a = uniform(rng, 1, std::min<Val>(3, o.max_nu));
        const Val b = uniform(rng, 1, std::min<Val>(4, o.max_tau));
        const Val f = uniform(rng, 1, std::max<Val>(1, std::min(o.max_nu / a, o.max_tau / b)));
        return {a * f, b * f};
    }
    // A period that repeats nothing or only delays: e, γ^+∞ δ^τ, γ^ν δ^0, γ^+∞ δ^+∞.
    Mono still_period() {
        switch (uniform(rng, 0, 3)) {
            case 0: return {0, 0};
            case 1: return {pos_inf, uniform(rng, 0, o.max_tau)};
            case 2: return {uniform(rng, 1, o.max_nu), 0};
            default: return {pos_inf, pos_inf};
        }
    }
    // Any valid period, for inputs whose value does not depend on it.
    Mono any_period() {
        switch (uniform(rng, 0, 2)) {
            case 0: return period();
            case 1: return still_period();
            default: return {uniform(rng, 0, o.max_nu), pos_inf};
        }
    }
    void insert_somewhere(std::vector<Mono>& list, Mono m) {
        list.insert(list.begin() + uniform(rng, 0, static_cast<Val>(list.size())), m);
    }

    Series zero() {
        Series s;
        if (chance(rng, 50)) s.p.push_back(Mono{});
        if (chance(rng, 50)) s.q.push_back(Mono{});
        s.r = any_period();
        return s;
    }

    Series top() {
        Series s{finite_list(0), finite_list(0), any_period()};
        insert_somewhere(chance(rng, 50) ? s.p : s.q, Mono{neg_inf, pos_inf});
        return s;
    }

    Series polynomial() {
        Series s{finite_list(0), finite_list(1), still_period()};
        if (chance(rng, 15)) {  // an empty pattern: the transient part is the whole value
            s.p.insert(s.p.end(), s.q.begin(), s.q.end());
            s.q.clear();
        }
        return s;
    }

    Series saturated() {
        const Val G = exponent();
        switch (uniform(rng, 0, 3)) {
            case 0: {  // a monomial γ^G δ^+∞ among finite ones, no repetition
                Series s{finite_list(0), finite_list(0), still_period()};
                insert_somewhere(chance(rng, 50) || s.q.empty() ? s.q : s.p, Mono{G, pos_inf});
                return s;
            }
            case 1:  // events without delay: each pattern monomial gains +∞ at once
                return Series{finite_list(0), finite_list(1),
                              {0, chance(rng, 50) ? uniform(rng, 1, o.max_tau) : pos_inf}};
            case 2:  // a period of infinite date: +∞ one period after the first monomial
                return Series{finite_list(0), finite_list(1), {uniform(rng, 1, o.max_nu), pos_inf}};
            default: {
                // A true period with the saturated monomial last in a pattern that spans
                // less than a period and with every transient monomial before the
                // pattern: later repetitions all lie under γ^G' δ^+∞.
                Series s;
                s.r = period();
                const Val g0 = exponent();
                const int n = static_cast<int>(uniform(rng, 1, o.max_monomials));
                Val last = g0;
                for (int i = 0; i < n; ++i) {
                    const Val g = g0 + uniform(rng, 0, s.r.g - 1);
                    last = std::max(last, g);
                    s.q.push_back({g, exponent()});
                }
                s.q.push_back({last, pos_inf});
                std::shuffle(s.q.begin(), s.q.end(), rng);
                const int np = static_cast<int>(uniform(rng, 0, o.max_monomials));
                for (int i = 0; i < np; ++i) {
                    const Val lowest = o.causal ? 0 : -o.max_exp;
                    if (g0 - 1 < lowest) break;
                    s.p.push_back({uniform(rng, lowest, g0 - 1), exponent()});
                }
                if (!s.p.empty() && chance(rng, 30)) s.p.back().d = pos_inf;
                return s;
            }
        }
    }

    Series periodic() {
        Series s{finite_list(0), finite_list(1), period()};
        if (chance(rng, 25)) {  // a pattern spread over several periods
            for (Mono& m : s.q) m.g += uniform(rng, 0, 2) * s.r.g;
        }
        return s;
    }
};

}  // namespace

Shape random_shape(std::mt19937_64& rng) {
    const Val x = uniform(rng, 0, 99);
    if (x < 5) return Shape::zero;
    if (x < 10) return Shape::top;
    if (x < 30) return Shape::polynomial;
    if (x < 50) return Shape::saturated;
    return Shape::periodic;
}

Series random_series(std::mt19937_64& rng, const RandomOptions& options) {
    const Shape shape = random_shape(rng);
    return random_series(rng, shape, options);
}

Series random_series(std::mt19937_64& rng, Shape shape, const RandomOptions& options) {
    Gen gen{rng, options};
    switch (shape) {
        case Shape::zero: return gen.zero();
        case Shape::top: return gen.top();
        case Shape::polynomial: return gen.polynomial();
        case Shape::saturated: return gen.saturated();
        case Shape::periodic: break;
    }
    return gen.periodic();
}

const char* to_string(Shape shape) {
    switch (shape) {
        case Shape::zero: return "zero";
        case Shape::top: return "top";
        case Shape::polynomial: return "polynomial";
        case Shape::saturated: return "saturated";
        case Shape::periodic: break;
    }
    return "periodic";
}

}  // namespace reference
