// Series sum: the cases by shape, the mixed forms, exponent range and size limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <utility>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <quorvane/series.h>
#include "engine/internal/detail.h"
#include "reference/dater.h"
#include "reference/random_series.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"


namespace {

using namespace quorvane;
using namespace quorvane::test;

struct sum_case {
    const char* what;
    series a, b, want;
};

// Each case is checked in both operand orders: the sum is commutative on fields.
TEST(SeriesSum, CasesByShape) {
    const std::vector<sum_case> cases = {
        {"top absorbs", series_of({eps}, {top}, e), series_of({{1, 2}}, {{3, 4}}, {1, 1}), fields({eps}, {top}, e)},
        {"zero is neutral", series_of({eps}, {eps}, e), series_of({{1, 2}}, {{3, 4}}, {1, 1}),
         fields({{1, 2}}, {{3, 4}}, {1, 1})},
        {"two polynomials", series_of({{0, 1}}, {{2, 3}}, e), series_of({{1, 5}}, {{4, 6}}, e),
         fields({{0, 1}, {1, 5}}, {{4, 6}}, e)},
        {"polynomial and saturated", series_of({{0, 1}}, {{2, 3}}, e), series_of({{1, 0}}, {{4, plus_inf}}, sat),
         fields({{0, 1}, {2, 3}}, {{4, plus_inf}}, sat)},
        {"polynomial and periodic", series_of({{0, 1}}, {{2, 3}}, e), series_of({{1, 0}}, {{4, 2}}, {2, 3}),
         fields({{0, 1}, {2, 3}}, {{6, 5}}, {2, 3})},
        {"two saturated", series_of({{0, 1}}, {{3, plus_inf}}, sat), series_of({{1, 2}}, {{5, plus_inf}}, sat),
         fields({{0, 1}, {1, 2}}, {{3, plus_inf}}, sat)},
        {"periodic and saturated", series_of({eps}, {{0, 0}}, {2, 3}), series_of({{1, 0}}, {{7, plus_inf}}, sat),
         fields({{0, 0}, {2, 3}, {4, 6}, {6, 9}}, {{7, plus_inf}}, sat)},
        {"equal rates", series_of({eps}, {{0, 0}}, {2, 3}), series_of({eps}, {{1, 1}}, {4, 6}),
         fields({eps}, {{0, 0}, {1, 1}, {2, 3}}, {4, 6})},
        {"different rates, X = 6, Y = 1", series_of({eps}, {{0, 0}}, {1, 1}), series_of({eps}, {{0, 5}}, {2, 1}),
         fields({{0, 5}, {2, 6}, {4, 7}, {6, 8}, {8, 9}}, {{10, 10}}, {1, 1})},
        {"different rates", series_of({eps}, {{0, 0}}, {1, 2}), series_of({eps}, {{0, 3}}, {1, 1}),
         fields({{0, 3}, {1, 4}, {2, 5}}, {{3, 6}}, {1, 2})},
        {"saturated before the pattern starts",
         series_of({eps}, {{10, 0}}, {1, 1}), series_of({eps}, {{3, plus_inf}}, sat), fields({eps}, {{3, plus_inf}}, sat)},
        {"one period covers the other", series_of({eps}, {{0, 0}}, {1, 1}),
         series_of({{-4, -9}}, {{0, 0}}, {3, 3}), fields({{-4, -9}}, {{0, 0}}, {1, 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(oplus(c.a, c.b), c.want);
        EXPECT_EQ(oplus(c.b, c.a), c.want);
        EXPECT_TRUE(oplus(c.a, c.b).has_canonical_shape());
        EXPECT_EQ(oplus(c.a, c.a), c.a);
    }
}

TEST(SeriesSum, OperandBuiltFromRawFields) {
    const series a = quorvane::detail::from_fields(poly_of({{2, 2}}), poly_of({{0, 0}}), {1, 1}, quorvane::detail::fields::raw);
    const series b = series_of({eps}, {{0, 0}}, {1, 1});
    EXPECT_EQ(oplus(a, b), fields({eps}, {{0, 0}}, {1, 1}));
    EXPECT_TRUE(a.has_canonical_shape());
    EXPECT_EQ(a, fields({eps}, {{0, 0}}, {1, 1}));

    const series z;  // default: ε
    EXPECT_EQ(oplus(z, b), b);
    EXPECT_EQ(z, series::zero());
}

TEST(SeriesSum, MixedFormsAddASeriesOfThePolynomial) {
    const series s = series_of({{-1, 0}}, {{0, 2}}, {2, 3});
    const poly X = poly_of({{1, 1}, {3, 4}});
    EXPECT_EQ(oplus(X, s), oplus(series(X), s));
    EXPECT_EQ(oplus(s, X), oplus(series(X), s));
    EXPECT_EQ(oplus(gd(1, 9), s), oplus(series_of({eps}, {{1, 9}}, e), s));
    EXPECT_EQ(oplus(eps, s), s);
    EXPECT_EQ(oplus(poly_of({eps}), s), s);
}

// A polynomial ending at date +∞ dominates everything from its event on, and nothing
// before it: the periods of the series below event 5 stay.
TEST(SeriesSum, PolynomialEndingAtInfinityKeepsThePeriodsBeforeIt) {
    const series s = series_of({eps}, {{0, 0}}, {1, 1});
    const series want = fields({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, {{5, plus_inf}}, sat);
    EXPECT_EQ(oplus(poly_of({{5, plus_inf}}), s), want);
    EXPECT_EQ(oplus(gd(5, plus_inf), s), want);
}

TEST(SeriesSum, ExponentsOutsideTheRangeAreAnError) {
    const std::int32_t big = plus_inf - 20;
    struct overflow_case {
        const char* what;
        series a, b;
    };
    const std::vector<overflow_case> cases = {
        // Unrolled below the saturated event 5, the dates pass 2^31 - 1 at event 2.
        {"periodic below a saturated event", series_of({eps}, {{0, big}}, {1, 10}),
         series_of({eps}, {{5, plus_inf}}, sat)},
        // Equal rates whose common period 3·2^30 has no 32-bit exponent.
        {"common period", series_of({eps}, {e}, {1 << 30, 1 << 30}),
         series_of({eps}, {e}, {3 << 29, 3 << 29})},
        // Rates 1 − 5/τ² apart, equal as double quotients: compared exactly they differ,
        // and the second period of the faster one lies past the range. (Taken as equal,
        // their common period would be about 2^62.)
        {"rates closer than a double tells",
         series_of({eps}, {e}, {2147483640, 2147483645}), series_of({eps}, {e}, {2147483641, 2147483646})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_ENGINE_ERROR_WHAT(oplus(c.a, c.b), taille_incorrecte, size_code::exponent_range, "32-bit");
    }
}

// A result beyond the polynomial limit is mem_limite 0, found from counts, not after an
// unrolling of the whole result.
TEST(SeriesSum, ResultsBeyondThePolynomialLimitFailAtOnce) {
    struct big_case {
        const char* what;
        series a, b;
    };
    const std::vector<big_case> cases = {
        // Equal rates: the union truly has period 700001 and a pattern of 700001 monomials.
        {"common period", series_of({eps}, {e}, {1, 1}), series_of({eps}, {{0, 1}}, {700001, 700001})},
        // Different rates crossing at event 10^6: every earlier monomial stays.
        {"long transient", series_of({eps}, {{0, 0}}, {1, 2}), series_of({eps}, {{0, 1000000}}, {1, 1})},
        // Crossing near event 2^31, past the range as well: the count refuses it first.
        {"crossing past the range", series_of({eps}, {{0, 0}}, {1, 2}), series_of({eps}, {{0, plus_inf - 20}}, {1, 1})},
        // The saturated event lies 2^30 events on, with nothing to dominate below it.
        {"before a far saturated event", series_of({eps}, {e}, {1, 1}), series_of({eps}, {{1 << 30, plus_inf}}, sat)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_ENGINE_ERROR_WHAT(oplus(c.a, c.b), mem_limite, memory_code::size_limit,
                                 "series sum: the result needs more than 639999 monomials");
    }
}

// Sums whose unrolled operand is mostly dominated: the work follows what survives.
TEST(SeriesSum, LongUnrollingsThatMostlyVanish) {
    // Equal rates with period 700001 under a period of 1: the larger period never shows.
    EXPECT_EQ(oplus(series_of({eps}, {e}, {1, 1}), series_of({eps}, {e}, {700001, 700001})),
              fields({eps}, {e}, {1, 1}));
    // A saturated event 2^30 events on, below which the other operand is dominated by
    // a transient monomial of date 2^30 + 5 at event 0.
    EXPECT_EQ(oplus(series_of({eps}, {e}, {1, 1}), series_of({{0, (1 << 30) + 5}}, {{1 << 30, plus_inf}}, sat)),
              fields({{0, (1 << 30) + 5}}, {{1 << 30, plus_inf}}, sat));
    // A period of 2^24 + 1 events over one of 3: the common period would need 2^24 + 2
    // monomials, but the first operand dominates the second from its first monomial on,
    // which takes 2^24 + 1 tests to see.
    const series cover = series_of({eps}, {e}, {(1 << 24) + 1, (1 << 24) + 1});
    EXPECT_EQ(oplus(cover, series_of({eps}, {{0, -(1 << 24) - 1}}, {3, 3})), cover);
    // Rates 1 and 1001/1000: the bound n is 1001000 periods of the faster
    // operand, of which about half survive; the result holds them all.
    const series fast = series_of({eps}, {e}, {1, 1});
    const series slow = series_of({eps}, {e}, {1000, 1001});
    const series r = oplus(fast, slow);
    EXPECT_EQ(r.r(), gd(1000, 1001));
    // Event k = 1000a + b keeps the faster operand's (k, k) exactly when b > a.
    std::uint32_t expected = 0;
    for (int a = 0; a < 1000; ++a) expected += static_cast<std::uint32_t>(999 - a);
    EXPECT_GE(r.p().size(), expected - 1000);
    EXPECT_LE(r.p().size(), expected + 1000);
}

// ---- Randomised comparisons with the dater reference.

// Daters sampled on [-60, 400]: sums of such samples are exact on the window.
constexpr window w{-60, 400, -60, 400};

TEST(SeriesSum, MatchesTheReferenceOnRandomPairs) {
    int equal_rates = 0, different_rates = 0;
    for_random_pairs(w, pairs::by_round, 20261220, 4000, " (+) ", [&](const drawn& da, const drawn& db) {
        const series &a = da.s, &b = db.s;
        const series s = oplus(a, b);
        ASSERT_TRUE(s.has_canonical_shape());
        ASSERT_TRUE(s.has_canonical_shape());
        ASSERT_SAME_VALUE(s, reference::oplus(da.dater, db.dater), w.lo, w.hi);
        ASSERT_EQ(oplus(b, a), s);
        ASSERT_EQ(oplus(s, a), s);
        ASSERT_EQ(oplus(a, series::zero()), a);
        if (a.r().g >= 1 && a.r().d >= 1 && b.r().g >= 1 && b.r().d >= 1 &&
            a.r().d != plus_inf && b.r().d != plus_inf && a.r().g != plus_inf && b.r().g != plus_inf)
            ++(std::int64_t(a.r().g) * b.r().d == std::int64_t(b.r().g) * a.r().d ? equal_rates
                                                                                : different_rates);
    });
    // Both kinds of periodic pairs came up often enough to mean something.
    EXPECT_GT(equal_rates, 200);
    EXPECT_GT(different_rates, 500);
}

}  // namespace
