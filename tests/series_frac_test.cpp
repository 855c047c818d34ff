// Residuation of series: by a monomial and by a series, the edge cases of each case, then
// random operands of every shape, causal or not, against the inf-deconvolution of the
// reference daters, and the Galois property x ⊗ b ≼ a exactly when x ≼ a ◦/ b.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/gd.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include "engine/internal/detail.h"
#include "reference/dater.h"
#include "reference/random_series.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"

using namespace quorvane;

namespace {

// ---- The windows of the reference comparisons.

using namespace quorvane::test;

// Daters sampled on [lo, hi] and compared on [-60, 260].
constexpr test::window w{-80, 330, -60, 260};
constexpr reference::Val lo = w.lo, hi = w.hi;
using input = test::drawn;

}  // namespace

TEST(SeriesFrac, ByMonomial) {
    const series per11 = series_of({}, {{0, 0}}, {1, 1});
    const series s = series_of({{0, 1}}, {{2, 3}}, {1, 2});
    struct {
        const char* name;
        series s;
        gd m;
        series want;
    } cases[] = {
        {"shift", s, gd(1, 1), series_of({{-1, 0}}, {{1, 2}}, {1, 2})},
        {"negative shift", per11, gd(-3, 2), series_of({}, {{3, -2}}, {1, 1})},
        {"by epsilon", s, gd(), series::top()},
        {"by top", s, gd::top(), series::zero()},
        {"zero by epsilon", series::zero(), gd(), series::top()},
        {"zero by e", series::zero(), gd(0, 0), series::zero()},
        {"saturated", series_of({}, {{2, plus_inf}}, sat), gd(1, 5), series_of({}, {{1, plus_inf}}, sat)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const series got = frac(c.s, c.m);
        EXPECT_TRUE(got.has_canonical_shape());
        EXPECT_EQ(show(got), show(c.want));
    }
    // An operand built from fields in any shape.
    const series raw_s = quorvane::detail::from_fields(poly_of({{0, 0}}), poly_of({{2, 2}}), gd(2, 2), quorvane::detail::fields::raw);
    const series got = frac(raw_s, gd(1, 1));
    EXPECT_EQ(w.diff(got, reference::frac(w.sample(series_of({{0, 0}}, {{2, 2}}, {2, 2})),
                                             w.sample(series(poly_of({{1, 1}}))), lo, hi)),
              "");
}

// Every pairing of −∞, finite and +∞ exponents in the monomial, against the reference.
// A monomial with γ exponent +∞ or δ exponent −∞ has no event: it is ε, and the
// residuation by it is ⊤ whatever its other exponent.
TEST(SeriesFrac, ByMonomialWithInfiniteExponents) {
    std::mt19937_64 rng(5);
    const std::int32_t values[] = {minus_inf, -3, 0, 4, plus_inf};
    for (int n = 0; n < 40; ++n) {
        const input a = w.draw(rng);
        for (const std::int32_t g : values) {
            for (const std::int32_t d : values) {
                const gd m(g, d);
                const reference::Series rm{.p = {}, .q = {{to_reference(g), to_reference(d)}}, .r = {0, 0}};
                SCOPED_TRACE(a.text + "  /  " + show(g) + "," + show(d));
                const series got = frac(a.s, m);
                ASSERT_TRUE(got.has_canonical_shape());
                ASSERT_EQ(w.diff(got, reference::frac(a.dater, reference::sample(rm, lo, hi), lo, hi)), "")
                    << show(got);
            }
        }
    }
}

TEST(SeriesFrac, EdgeCases) {
    const series per11 = series_of({}, {{0, 0}}, {1, 1});
    const series per12 = series_of({}, {{0, 0}}, {1, 2});
    const series poly_s = series_of({{3, 7}}, {{5, 9}}, {0, 0});
    const series sat2 = series_of({}, {{2, plus_inf}}, sat);
    struct {
        const char* name;
        series a, b;
        series want;
    } cases[] = {
        {"by zero", per11, series::zero(), series::top()},
        {"top dividend", series::top(), per11, series::top()},
        {"zero by zero", series::zero(), series::zero(), series::top()},
        {"zero dividend", series::zero(), per11, series::zero()},
        {"by top", per11, series::top(), series::zero()},
        {"polynomial by periodic", poly_s, per11, series::zero()},
        {"polynomial by saturated", poly_s, sat2, series::zero()},
        {"periodic by saturated", per11, sat2, series::zero()},
        {"two polynomials", poly_s, series_of({}, {{1, 2}}, {0, 0}), series_of({{2, 5}}, {{4, 7}}, {0, 0})},
        {"periodic by a monomial", per11, series_of({}, {{1, 1}}, {0, 0}), series_of({}, {{-1, -1}}, {1, 1})},
        {"steeper divisor", per11, per12, series::zero()},
        {"flatter divisor", per12, per11, per12},
        {"saturated by periodic", sat2, per11, series_of({}, {{2, plus_inf}}, sat)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const series got = frac(c.a, c.b);
        EXPECT_TRUE(got.has_canonical_shape());
        EXPECT_EQ(show(got), show(c.want));
    }
}

TEST(SeriesFrac, OperandsBuiltFromRawFieldsAreCanonical) {
    const series a = quorvane::detail::from_fields(poly_of({{0, 0}}), poly_of({{2, 2}}), gd(2, 2), quorvane::detail::fields::raw);
    const series b = quorvane::detail::from_fields(poly(), poly_of({{0, 0}}), gd(1, 1), quorvane::detail::fields::raw);
    (void)frac(a, b);
    EXPECT_TRUE(a.has_canonical_shape());
    EXPECT_TRUE(b.has_canonical_shape());
}

// The strongest test: every shape of dividend and divisor, causal or not, against the
// reference residuation of the raw inputs.
TEST(SeriesFrac, RandomAgainstReference) {
    for_random_pairs(w, pairs::any, 20261221, 3000, "  /  ", [&](const input& a, const input& b) {
        const series x = frac(a.s, b.s);
        ASSERT_TRUE(x.has_canonical_shape()) << show(x);
        ASSERT_TRUE(x.has_canonical_shape());
        ASSERT_EQ(w.diff(x, reference::frac(a.dater, b.dater, lo, hi)), "") << show(x);
    });
}

// x ⊗ b ≼ a exactly when x ≼ a ◦/ b, for random x: the engine's residuation is a
// solution and every solution lies below it.
TEST(SeriesFrac, GaloisProperty) {
    for_random_pairs(w, pairs::any, 4242, 1000, "  /  ", [&](const input& a, const input& b, const trial& t) {
        const series x = frac(a.s, b.s);
        const auto dx = w.sample(x);
        SCOPED_TRACE(" = " + show(x));
        ASSERT_TRUE(w.below(reference::otimes(dx, b.dater), a.dater));
        for (int k = 0; k < 4; ++k) {
            const input y = w.draw(t.rng);
            ASSERT_EQ(w.below(reference::otimes(y.dater, b.dater), a.dater), w.below(y.dater, dx)) << y.text;
        }
    });
}

TEST(SeriesFrac, WidePeriodsAgainstReference) {
    constexpr window wide_w{-200, 900, -150, 700};
    reference::RandomOptions wide;
    wide.max_exp = 30;
    wide.max_nu = 9;
    wide.max_tau = 13;
    wide.max_monomials = 5;
    for_random_pairs(wide_w, wide, 32, 200, "  /  ", [&](const input& a, const input& b) {
        const series got = frac(a.s, b.s);
        ASSERT_TRUE(got.has_canonical_shape()) << show(got);
        ASSERT_EQ(wide_w.diff(got, reference::frac(a.dater, b.dater, wide_w.lo, wide_w.hi)), "") << show(got);
    });
}

// Near the sentinels: (m ⊗ a) ◦/ (m2 ⊗ b) = m ⊗ m2^(−1) ⊗ (a ◦/ b) for large shifts, or a
// clear error when an exponent would leave the 32-bit range; never another value.
TEST(SeriesFrac, ShiftedNearTheLimits) {
    std::uniform_int_distribution<int> off(0, 60);
    const int big = plus_inf - 40;
    int exact = 0;
    for_random_pairs(w, pairs::any, 3, 10000, "  /  ", [&](const input& a, const input& b, const trial& t) {
        const int n = t.round;
        std::mt19937_64& rng = t.rng;
        const gd m(n % 2 ? big - off(rng) : -big + off(rng), n % 3 ? big - off(rng) : -big + off(rng));
        const gd m2(n % 5 ? big - off(rng) : -big + off(rng), n % 7 ? -big + off(rng) : big - off(rng));
        SCOPED_TRACE("shifted by " + show(m.g) + "," + show(m.d) + " and " + show(m2.g) + "," + show(m2.d));
        const series small = frac(a.s, b.s);
        ASSERT_TRUE(returns_or_raises<taille_incorrecte>(
            [&] {
                const series got = frac(shifted(a.s, m), shifted(b.s, m2));
                const series want = shifted(shifted(small, m), gd(-m2.g, -m2.d));
                ASSERT_EQ(show(got), show(want));
                ++exact;
            },
            size_code::exponent_range));
    });
    EXPECT_GT(exact, 4000);
}

// A saturated dividend over a long span: its residuation by a period is a staircase down
// the whole span, thousands of monomials long (checked against the reference), and beyond
// the polynomial limit a clear error, quickly.
TEST(SeriesFrac, SaturatedOverALongSpan) {
    const series b = series_of({}, {{0, 0}}, {1, 1});
    const series a(poly_of({{0, 0}, {3000, plus_inf}}));
    const series x = frac(a, b);
    ASSERT_TRUE(x.has_canonical_shape());
    const auto want = reference::frac(reference::sample(to_reference(a), -100, 3400),
                                      reference::sample(to_reference(b), -100, 3400), -100, 3400);
    EXPECT_EQ(reference::diff(reference::sample(to_reference(x), -100, 3400), want, -50, 3300), "");
    EXPECT_EQ(x.p().size(), 3000u);
    const series far(poly_of({{0, 0}, {1000000000, plus_inf}}));
    EXPECT_ENGINE_ERROR((void)frac(far, b), mem_limite, memory_code::size_limit) << "a staircase of 10^9 monomials";
}

TEST(SeriesFrac, LongTransients) {
    // The dividend's transient spans thousands of periods of the divisor; the result
    // is γ^0 δ^(1−n) (γδ)*, found by doubling the shifts rather than one at a time.
    const series b = series_of({}, {{0, 0}}, {1, 1});
    const series a = series_of({{0, 0}}, {{20000, 1}}, {1, 1});
    EXPECT_EQ(show(frac(a, b)), show(series_of({}, {{0, -19999}}, {1, 1})));
    // A transient spanning 10^9 in dates but two events: only its span in events, in
    // periods of the divisor, counts for the shifts of the whole dividend.
    const series tall = series_of({{0, 0}, {1, 1000000000}}, {{2, 1000000001}}, {1, 1});
    EXPECT_EQ(show(frac(tall, b)), show(tall));
    // At 10^9 periods an intermediate lower bound would need more monomials than a
    // polynomial holds: a clear error, not a hang.
    const series far = series_of({{0, 0}}, {{1000000000, 1}}, {1, 1});
    EXPECT_TRUE(returns_or_raises<mem_limite>(
        [&] { EXPECT_EQ(show(frac(far, b)), show(series_of({}, {{0, -999999999}}, {1, 1}))); },
        memory_code::size_limit));
}

// Long patterns and transients on both sides, divisors periodic (of the dividend's rate or
// flatter, so that most results are not ε) or polynomials of many monomials: every
// residuation path that merges many shifts at once, against the reference over several
// periods.
TEST(SeriesFrac, LongPatternsAgainstReference) {
    constexpr window long_w{-300, 700, -150, 500};
    std::mt19937_64 rng(777);
    auto pick = [&](int lo_v, int hi_v) { return lo_v + static_cast<int>(rng() % static_cast<unsigned>(hi_v - lo_v + 1)); };
    // n monomials from (g, d) on, events rising by 1 to 3 and dates by 1 to 4.
    auto stairs = [&](int n, int g, int d) {
        std::vector<gd> v;
        for (int i = 0; i < n; ++i) v.emplace_back(g += pick(1, 3), d += pick(1, 4));
        return v;
    };
    int not_zero = 0;
    for (int round = 0; round < 40; ++round) {
        const int na = pick(1, 20), nb = pick(1, 20);
        const gd ra(3 * na + pick(1, 10), 4 * na + pick(1, 15));
        const series a = series_of(stairs(pick(0, 12), -150, -200), stairs(na, pick(-20, 60), pick(-20, 20)), ra);
        series b;
        if (round % 4 == 3) {
            b = series(poly_of(stairs(pick(2, 60), pick(-60, 20), pick(-40, 40))));
        } else {
            // Equal rates (a multiple of ra), or flatter: more events for the same dates.
            const int k = pick(1, 2);
            const gd rb(k * ra.g + (round % 4 == 0 ? 0 : pick(1, ra.g)), k * ra.d);
            b = series_of(stairs(pick(0, 12), -120, -100), stairs(nb, pick(-20, 40), pick(-20, 40)),
                          gd(std::max(rb.g, 3 * nb + 1), std::max(rb.d, 4 * nb + 1)));
        }
        SCOPED_TRACE(show(a) + "  /  " + show(b));
        const series x = frac(a, b);
        ASSERT_TRUE(x.has_canonical_shape()) << show(x);
        not_zero += x.shape() != canonical_shape::zero;
        const auto want = reference::frac(long_w.sample(a), long_w.sample(b), long_w.lo, long_w.hi);
        ASSERT_EQ(long_w.diff(x, want), "") << show(x);
    }
    EXPECT_GT(not_zero, 20);
}
