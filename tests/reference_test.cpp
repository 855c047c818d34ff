// Self-checks of the independent reference: evaluation against an enumeration of
// monomials, the sampled tails against evaluation, and the laws each operation must obey.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "reference/dater.h"
#include "reference/random_series.h"
#include "support/engine_ref.h"

using namespace reference;

namespace {

constexpr Val lo = -40;   // compared windows
constexpr Val hi = 200;
constexpr Val margin = 60;  // inputs are sampled past hi by this much

Dater sampled(const Series& s) { return sample(s, lo, hi + margin); }

bool below(const Dater& a, const Dater& b, Val from, Val to) { return diff(inf(a, b), a, from, to).empty(); }

// Monomial product with the dioid's rules, for the enumerations below.
Mono times(const Mono& a, const Mono& b) {
    if (is_zero(a) || is_zero(b)) return Mono{};
    return {a.g == neg_inf || b.g == neg_inf ? neg_inf : a.g + b.g,
            a.d == pos_inf || b.d == pos_inf ? pos_inf : a.d + b.d};
}

// The monomials of s with γ exponent up to `until`, listed one by one: p, then m ⊗ r^n.
// Only for periods that do not pile unboundedly many monomials on one event.
std::vector<Mono> enumerate(const Series& s, Val until) {
    std::vector<Mono> out(s.p);
    for (const Mono& m : s.q) {
        Mono x = m;
        for (int n = 0; !is_zero(x) && (x.g <= until || x.g == neg_inf) && n < 2000; ++n) {
            out.push_back(x);
            if (s.r == Mono{0, 0}) break;
            x = times(x, s.r);
        }
    }
    return out;
}

Val max_below(const std::vector<Mono>& list, Val k) {
    Val x = neg_inf;
    for (const Mono& m : list)
        if (!is_zero(m) && m.g <= k) x = std::max(x, m.d);
    return x;
}

bool piles_up(const Series& s) { return s.r.g == 0 && s.r.d > 0; }

}  // namespace

TEST(Reference, EvaluationMatchesEnumerationAndSamplesAreExactEverywhere) {
    std::mt19937_64 rng(1);
    for (int t = 0; t < 600; ++t) {
        const Series s = random_series(rng);
        SCOPED_TRACE(to_string(s));
        if (!piles_up(s)) {
            const std::vector<Mono> all = enumerate(s, 200);
            for (Val k = -40; k <= 200; ++k) ASSERT_EQ(eval(s, k), max_below(all, k)) << "k = " << k;
        }
        // The left value and the tail carry the sample far outside its stored window.
        const Dater d = sample(s, 0, 50);
        for (Val k = -300; k <= 1500; k += 7) ASSERT_EQ(d.at(k), eval(s, k)) << "k = " << k;
        const Val far = eval(s, 1'000'000);
        if (*d.sup == pos_inf) {
            ASSERT_TRUE(far == pos_inf || far > eval(s, 100'000));
        } else {
            ASSERT_EQ(*d.sup, far);
        }
    }
}

TEST(Reference, DaterConventions) {
    struct Case {
        Series s;
        std::vector<std::pair<Val, Val>> values;  // (k, D(k))
    };
    const std::vector<Case> cases = {
        {{}, {{-5, neg_inf}, {0, neg_inf}, {9, neg_inf}}},
        {{.q = {{neg_inf, pos_inf}}}, {{-1000, pos_inf}, {1000, pos_inf}}},
        {{.q = {{2, 3}}, .r = {0, 1}}, {{1, neg_inf}, {2, pos_inf}}},            // events without delay
        {{.q = {{1, 1}}, .r = {2, pos_inf}}, {{0, neg_inf}, {2, 1}, {3, pos_inf}}},
        {{.q = {{0, 0}}, .r = {1, 2}}, {{-1, neg_inf}, {0, 0}, {7, 14}}},
        {{.q = {{0, 0}}, .r = {pos_inf, 4}}, {{0, 0}, {100, 0}}},                // ν = +∞: no repetition
        {{.p = {{pos_inf, 5}, {3, neg_inf}}}, {{100, neg_inf}}},                // both stand for ε
        {{.p = {{neg_inf, 5}}, .q = {{2, 7}}}, {{-1000, 5}, {2, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(to_string(c.s));
        const Dater d = sample(c.s, -10, 10);
        for (auto [k, x] : c.values) {
            EXPECT_EQ(eval(c.s, k), x) << "k = " << k;
            EXPECT_EQ(d.at(k), x) << "k = " << k;
        }
    }
    EXPECT_THROW(sample(Series{.r = {-1, 0}}, 0, 5), std::invalid_argument);
    // Date arithmetic: −∞ absorbs first; residuation of dates.
    EXPECT_EQ(add(neg_inf, pos_inf), neg_inf);
    EXPECT_EQ(add(3, pos_inf), pos_inf);
    EXPECT_EQ(sub(neg_inf, neg_inf), pos_inf);
    EXPECT_EQ(sub(5, pos_inf), neg_inf);
    EXPECT_EQ(sub(pos_inf, pos_inf), pos_inf);
    EXPECT_EQ(sub(neg_inf, 4), neg_inf);
    EXPECT_EQ(sub(9, 4), 5);
}

TEST(Reference, LatticeAndProductLaws) {
    std::mt19937_64 rng(2);
    const Dater e = sampled({.q = {{0, 0}}});
    const Dater zero = sampled({});
    for (int t = 0; t < 80; ++t) {
        const Series sa = random_series(rng), sb = random_series(rng), sc = random_series(rng);
        SCOPED_TRACE(to_string(sa) + "\n" + to_string(sb) + "\n" + to_string(sc));
        const Dater a = sampled(sa), b = sampled(sb), c = sampled(sc);
        EXPECT_EQ(diff(oplus(a, b), oplus(b, a), lo, hi), "");
        EXPECT_EQ(diff(inf(a, b), inf(b, a), lo, hi), "");
        EXPECT_EQ(diff(oplus(a, a), a, lo, hi), "");
        EXPECT_EQ(diff(inf(a, a), a, lo, hi), "");
        EXPECT_EQ(diff(inf(a, oplus(a, b)), a, lo, hi), "");
        EXPECT_EQ(diff(oplus(a, inf(a, b)), a, lo, hi), "");
        EXPECT_EQ(diff(otimes(a, b), otimes(b, a), lo, hi), "");
        EXPECT_EQ(diff(otimes(otimes(a, b), c), otimes(a, otimes(b, c)), lo, hi), "");
        EXPECT_EQ(diff(otimes(a, oplus(b, c)), oplus(otimes(a, b), otimes(a, c)), lo, hi), "");
        EXPECT_EQ(diff(otimes(a, e), a, lo, hi), "");
        EXPECT_EQ(diff(otimes(a, zero), zero, lo, hi), "");
    }
}

// The product against the pairwise products of enumerated monomials: the enumeration up
// to event `until` gives the dater exactly up to `until`, and since every input starts
// at event −12 or later, so does the product of the enumerations up to until − 12.
TEST(Reference, ProductMatchesPairwiseMonomialProducts) {
    std::mt19937_64 rng(3);
    constexpr Val until = 160;
    for (int t = 0; t < 150; ++t) {
        Series sa = random_series(rng), sb = random_series(rng);
        if (piles_up(sa) || piles_up(sb)) continue;
        SCOPED_TRACE(to_string(sa) + "\n" + to_string(sb));
        const std::vector<Mono> ma = enumerate(sa, until), mb = enumerate(sb, until);
        // Date of the best pairwise product at each event −40 ... until − 12, slot 0
        // gathering every event below.
        std::vector<Val> best(static_cast<std::size_t>(until - 12 + 42), neg_inf);
        for (const Mono& x : ma)
            for (const Mono& y : mb) {
                const Mono m = times(x, y);
                if (is_zero(m) || m.g > until - 12) continue;
                Val& slot = best[static_cast<std::size_t>(std::max<Val>(m.g, -41) + 41)];
                slot = std::max(slot, m.d);
            }
        const Dater p = otimes(sampled(sa), sampled(sb));
        Val running = best[0];
        for (Val k = -40; k <= until - 12; ++k) {
            running = std::max(running, best[static_cast<std::size_t>(k + 41)]);
            ASSERT_EQ(p.at(k), running) << "k = " << k;
        }
    }
}

TEST(Reference, StarIsTheLeastFixedPoint) {
    std::mt19937_64 rng(4);
    const Dater e = sampled({.q = {{0, 0}}});
    for (int t = 0; t < 120; ++t) {
        const Series ss = random_series(rng, {.causal = true});
        SCOPED_TRACE(to_string(ss));
        const Dater s = sampled(ss);
        const Dater x = star(s);
        EXPECT_EQ(diff(x, oplus(e, otimes(s, x)), lo, hi), "");
        EXPECT_EQ(diff(otimes(x, x), x, lo, hi), "");
        EXPECT_EQ(diff(star(x), x, lo, hi), "");
        // Up to event 30 the sum of the powers s^0 ... s^31 is already the star (each
        // factor beyond those with an event ≥ 1 can only repeat s(0)), unless s(0) > 0.
        if (s.at(0) > 0) continue;
        const Dater small = sample(ss, -5, 40);
        Dater sum = sample({.q = {{0, 0}}}, -5, 40), power = sum;
        for (int n = 1; n <= 31; ++n) {
            power = otimes(power, small);
            sum = oplus(sum, power);
        }
        EXPECT_EQ(diff(sum, x, -5, 30), "");
    }
    EXPECT_EQ(diff(star(sampled({.q = {{0, 2}}})), sampled({.q = {{0, pos_inf}}}), lo, hi), "");
    EXPECT_EQ(diff(star(sampled({.q = {{neg_inf, pos_inf}}})), sampled({.q = {{neg_inf, pos_inf}}}), lo, hi), "");
    EXPECT_EQ(diff(star(sampled({.q = {{0, 0}}, .r = {2, 3}})), sampled({.q = {{0, 0}}, .r = {2, 3}}), lo, hi), "");
    EXPECT_THROW(star(sampled({.q = {{-1, 0}}})), std::domain_error);
}

TEST(Reference, ResiduationIsTheGreatestSolution) {
    std::mt19937_64 rng(5);
    for (int t = 0; t < 150; ++t) {
        const Series sa = random_series(rng), sb = random_series(rng);
        SCOPED_TRACE(to_string(sa) + "\n" + to_string(sb));
        const Dater a = sampled(sa), b = sampled(sb);
        const Dater x = frac(b, a, lo, hi);
        if (x.left && *a.left == neg_inf) {
            EXPECT_TRUE(below(otimes(x, a), b, lo, 150)) << to_string(otimes(x, a), lo, 150);
        }
        // One more at any single event breaks x ⊗ a ≼ b somewhere.
        for (Val k = lo; k <= 150; k += 3) {
            const Val y = x.at(k);
            if (!finite(y)) continue;
            bool fits = true;
            for (Val j = -400; j <= 3000 && fits; ++j)
                if (add(y, a.at(j)) > b.at(k + j)) fits = false;
            EXPECT_TRUE(fits) << "x(" << k << ") = " << y << " is not feasible";
            bool more_fits = true;
            for (Val j = -400; j <= 3000 && more_fits; ++j)
                if (add(y + 1, a.at(j)) > b.at(k + j)) more_fits = false;
            EXPECT_FALSE(more_fits) << "x(" << k << ") = " << y << " is not the greatest";
        }
        // Dividing by e gives b back; dividing by a monomial shifts.
        EXPECT_EQ(diff(frac(b, sampled({.q = {{0, 0}}}), lo, hi), b, lo, hi), "");
    }
    const Dater s11 = sampled({.q = {{0, 0}}, .r = {1, 1}}), s12 = sampled({.q = {{0, 0}}, .r = {1, 2}});
    EXPECT_EQ(diff(frac(s12, s11, lo, hi), s12, lo, hi), "");
    EXPECT_EQ(diff(frac(s11, s12, lo, hi), sampled({}), lo, hi), "");
    EXPECT_EQ(diff(frac(s11, sampled({.q = {{1, 1}}}), lo, hi), sampled({.q = {{-1, -1}}, .r = {1, 1}}), lo, hi), "");
    EXPECT_EQ(diff(frac(s11, sampled({}), lo, hi), sampled({.q = {{neg_inf, pos_inf}}}), lo, hi), "");
    EXPECT_EQ(diff(frac(sampled({}), s11, lo, hi), sampled({}), lo, hi), "");
}

TEST(Reference, CausalProjectionIsTheGreatestCausalSeriesBelow) {
    std::mt19937_64 rng(6);
    for (int t = 0; t < 300; ++t) {
        const Series ss = random_series(rng);
        SCOPED_TRACE(to_string(ss));
        const Dater s = sampled(ss), c = prcaus(s);
        EXPECT_TRUE(below(c, s, lo, hi));
        // c is causal, and every causal monomial γ^g δ^d ≼ s (g, d ≥ 0, d ≤ s(g)) is ≼ c.
        for (Val k = lo; k <= hi; ++k) {
            const Val x = c.at(k);
            ASSERT_TRUE(x == neg_inf || (k >= 0 && x >= 0)) << "k = " << k;
            for (Val g = 0; g <= k; ++g) {
                if (s.at(g) < 0) continue;
                ASSERT_GE(x, s.at(g)) << "k = " << k << ", g = " << g;
            }
        }
        EXPECT_EQ(diff(prcaus(c), c, lo, hi), "");
    }
    EXPECT_EQ(diff(prcaus(sampled({.p = {{-4, 1}}, .q = {{-2, 3}}, .r = {1, 1}})),
                   sampled({.q = {{0, 5}}, .r = {1, 1}}), lo, hi), "");
    EXPECT_EQ(diff(prcaus(sampled({.q = {{neg_inf, pos_inf}}})), sampled({.q = {{0, pos_inf}}}), lo, hi), "");
}

// The bridge to the engine: exponents and sentinels both ways, and an input brought to
// canonical form by the engine keeps its value.
TEST(EngineBridge, ConversionsAndCanonicalFormKeepTheValue) {
    using namespace quorvane;
    EXPECT_EQ(test::to_reference(plus_inf), pos_inf);
    EXPECT_EQ(test::to_reference(minus_inf), neg_inf);
    EXPECT_EQ(test::to_engine(Val{-5}), -5);
    EXPECT_THROW(test::to_engine(Val{2147483647}), std::out_of_range);
    EXPECT_THROW(test::to_engine(Val{-2147483648}), std::out_of_range);
    EXPECT_TRUE(test::to_reference(poly()) == std::vector<Mono>{Mono{}});

    std::mt19937_64 rng(7);
    for (int t = 0; t < 300; ++t) {
        const Series in = random_series(rng);
        SCOPED_TRACE(to_string(in));
        const series s = test::to_engine(in);
        EXPECT_TRUE(s.has_canonical_shape());
        EXPECT_SAME_VALUE(s, sampled(in), lo, hi);
    }
}
