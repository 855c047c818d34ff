// Series product: the partial products by shape, the closed-form product of two period
// stars, the mixed forms, exponent range and size limits.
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

struct product_case {
    const char* what;
    series a, b, want;
};

// Each case is checked in both operand orders: the product is commutative on fields.
TEST(SeriesProduct, CasesByShape) {
    const std::vector<product_case> cases = {
        {"zero wins over top", series_of({eps}, {eps}, e), series_of({eps}, {top}, e), fields({eps}, {eps}, e)},
        {"top absorbs", series_of({eps}, {top}, e), series_of({{1, 2}}, {{3, 4}}, {1, 1}), fields({eps}, {top}, e)},
        {"two polynomials", series_of({{0, 1}}, {{2, 3}}, e), series_of({{1, 5}}, {{4, 6}}, e),
         fields({{1, 6}, {3, 8}}, {{6, 9}}, e)},
        {"polynomial and periodic", series_of({{0, 1}}, {{2, 3}}, e), series_of({eps}, {{0, 0}}, {2, 3}),
         fields({eps}, {{0, 1}}, {2, 3})},
        {"polynomial and saturated", series_of({eps}, {{1, 1}}, e), series_of({{0, 0}}, {{4, plus_inf}}, sat),
         fields({{1, 1}}, {{5, plus_inf}}, sat)},
        {"equal rates, R = {e}", series_of({eps}, {{0, 0}}, {2, 2}), series_of({eps}, {{0, 0}}, {3, 3}),
         fields({{0, 0}}, {{2, 2}}, {1, 1})},
        {"equal rates, Nt = 8", series_of({eps}, {{0, 0}}, {2, 4}), series_of({eps}, {{0, 0}}, {5, 10}),
         fields({{0, 0}, {2, 4}}, {{4, 8}}, {1, 2})},
        {"equal rates, t = 49", series_of({eps}, {{0, 0}}, {2, 98}), series_of({eps}, {{0, 0}}, {5, 245}),
         fields({{0, 0}, {2, 98}}, {{4, 196}}, {1, 49})},
        {"different rates, K = 0", series_of({eps}, {{0, 0}}, {1, 1}), series_of({eps}, {{0, 0}}, {1, 2}),
         fields({eps}, {{0, 0}}, {1, 2})},
        {"different rates, K falls to 0", series_of({eps}, {{0, 0}}, {1, 2}), series_of({eps}, {{0, 0}}, {3, 1}),
         fields({eps}, {{0, 0}}, {1, 2})},
        {"transient parts", series_of({eps}, {{0, 1}}, {2, 3}), series_of({{0, 0}}, {{1, 2}}, {1, 1}),
         fields({eps}, {{0, 1}, {1, 3}}, {2, 3})},
        {"unit", series_of({eps}, {e}, e), series_of({{-3, 1}, {0, 4}}, {{2, 7}, {3, 8}}, {5, 2}),
         series_of({{-3, 1}, {0, 4}}, {{2, 7}, {3, 8}}, {5, 2})},
        {"saturated times periodic", series_of({{-2, 5}}, {{1, plus_inf}}, sat), series_of({eps}, {{0, 0}}, {1, 1}),
         fields({{-2, 5}, {-1, 6}, {0, 7}}, {{1, plus_inf}}, sat)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(otimes(c.a, c.b), c.want);
        EXPECT_EQ(otimes(c.b, c.a), c.want);
        EXPECT_TRUE(otimes(c.a, c.b).has_canonical_shape());
    }
}

TEST(SeriesProduct, OperandBuiltFromRawFields) {
    const series a = quorvane::detail::from_fields(poly_of({{2, 2}}), poly_of({{0, 0}}), {1, 1}, quorvane::detail::fields::raw);
    EXPECT_EQ(otimes(a, series::unit()), fields({eps}, {{0, 0}}, {1, 1}));
    EXPECT_TRUE(a.has_canonical_shape());
    const series z;
    EXPECT_EQ(otimes(z, series_of({eps}, {top}, e)), series::zero());
    EXPECT_TRUE(z.has_canonical_shape());
}

TEST(SeriesProduct, MixedFormsMultiplyBySeriesOfThePolynomial) {
    const series s = series_of({{-1, 0}}, {{0, 2}}, {2, 3});
    const poly X = poly_of({{1, 1}, {3, 4}});
    EXPECT_EQ(otimes(X, s), otimes(series(X), s));
    EXPECT_EQ(otimes(s, X), otimes(series(X), s));
    EXPECT_EQ(otimes(gd(1, 9), s), series_of({{0, 9}}, {{1, 11}}, {2, 3}));
    EXPECT_EQ(otimes(eps, s), series::zero());
    EXPECT_EQ(otimes(e, s), s);
    EXPECT_EQ(otimes(poly_of({{2, plus_inf}}), s), fields({eps}, {{1, plus_inf}}, sat));
}

TEST(SeriesProduct, ExponentsOutsideTheRangeAreAnError) {
    const std::int32_t big = plus_inf - 20;
    struct overflow_case {
        const char* what;
        series a, b;
    };
    const std::vector<overflow_case> cases = {
        {"product of patterns", series_of({eps}, {{0, big}}, e), series_of({eps}, {{0, 100}}, e)},
        // α = 3, β = 5, t = 2^28: the star of (1, 2^28) starts at Nt = 8·2^28 = 2^31.
        {"Nt", series_of({eps}, {e}, {3, 3 << 28}), series_of({eps}, {e}, {5, 5 << 28})},
        // Rates equal as double quotients but not exactly: the different-rates star, whose
        // product of the two periods leaves the range. (Taken as equal, the semigroup of
        // the two coprime periods would have a conductor near 2^62.)
        {"rates closer than a double tells",
         series_of({eps}, {e}, {2147483640, 2147483645}), series_of({eps}, {e}, {2147483641, 2147483646})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_ENGINE_ERROR(otimes(c.a, c.b), taille_incorrecte, size_code::exponent_range);
    }
}

TEST(SeriesProduct, StarsBeyondThePolynomialLimitFailAtOnce) {
    struct big_case {
        const char* what;
        series a, b;
    };
    const std::vector<big_case> cases = {
        // The semigroup of 1201 and 1213 misses 727200 of the powers below its conductor.
        {"equal rates", series_of({eps}, {e}, {1201, 1201}), series_of({eps}, {e}, {1213, 1213})},
        // Rates 1 and 2^30/(2^30 + 1): the powers (k, k) stay undominated up to k = 2^30.
        {"different rates", series_of({eps}, {e}, {1, 1}), series_of({eps}, {e}, {1 << 30, (1 << 30) + 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_ENGINE_ERROR(otimes(c.a, c.b), mem_limite, memory_code::size_limit);
    }
}

// ---- Randomised comparisons with the dater reference.

// Daters sampled on [-60, 400]: products of such samples are exact on the window.
constexpr window w{-60, 400, -60, 400};

// Rates 1 and 2^15/(2^15 + 1): (k, k) is dominated by the period of v from k = 2^15 on,
// so the star is the 2^15 powers below it under that period, though many later powers are
// not dominated by a power of v alone (up to 2^30 of them are checked before the last).
TEST(SeriesProduct, DifferentRateStarsEndAtTheFirstDominatedPower) {
    constexpr std::int32_t n = 1 << 15;
    std::vector<gd> pattern;
    for (std::int32_t i = 0; i < n; ++i) pattern.emplace_back(i, i);
    const series got = otimes(series_of({eps}, {e}, {1, 1}), series_of({eps}, {e}, {n, n + 1}));
    EXPECT_EQ(got, fields({eps}, pattern, {n, n + 1}));
}

TEST(SeriesProduct, MatchesTheReferenceOnRandomPairs) {
    for_random_pairs(w, pairs::by_round, 20261221, 2000, " (x) ", [&](const drawn& da, const drawn& db) {
        const series &a = da.s, &b = db.s;
        const series s = otimes(a, b);
        ASSERT_TRUE(s.has_canonical_shape());
        ASSERT_TRUE(s.has_canonical_shape());
        ASSERT_SAME_VALUE(s, reference::otimes(da.dater, db.dater), w.lo, w.hi);
        ASSERT_EQ(otimes(b, a), s);
        ASSERT_EQ(otimes(a, series::unit()), a);
        ASSERT_EQ(otimes(a, series::zero()), series::zero());
    });
}

// a ⊗ (b ⊕ c) = a ⊗ b ⊕ a ⊗ c, compared on fields (canonical forms are unique).
TEST(SeriesProduct, DistributesOverTheSum) {
    for_random_pairs(w, pairs::by_round, 20261222, 1000, " (x) ", [&](const drawn& a, const drawn& b, const trial& t) {
        const auto rc = reference::random_series(t.rng);
        SCOPED_TRACE("c = " + reference::to_string(rc));
        const series c = test::to_engine(rc);
        ASSERT_EQ(otimes(a.s, oplus(b.s, c)), oplus(otimes(a.s, b.s), otimes(a.s, c)));
    });
}

}  // namespace
