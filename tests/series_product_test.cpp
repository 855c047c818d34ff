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

#include "engine/series.h"
#include "reference/dater.h"
#include "reference/random_series.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"


namespace {

using namespace quorvane;
using namespace quorvane::test;
constexpr std::int32_t inf = plus_inf;

struct product_case {
    const char* what;
    series a, b, want;
};

// Each case is checked in both operand orders: the product is commutative on fields.
TEST(SeriesProduct, CasesByShape) {
    const std::vector<product_case> cases = {
        {"zero wins over top", S({eps}, {eps}, e), S({eps}, {top}, e), F({eps}, {eps}, e)},
        {"top absorbs", S({eps}, {top}, e), S({{1, 2}}, {{3, 4}}, {1, 1}), F({eps}, {top}, e)},
        {"two polynomials", S({{0, 1}}, {{2, 3}}, e), S({{1, 5}}, {{4, 6}}, e),
         F({{1, 6}, {3, 8}}, {{6, 9}}, e)},
        {"polynomial and periodic", S({{0, 1}}, {{2, 3}}, e), S({eps}, {{0, 0}}, {2, 3}),
         F({eps}, {{0, 1}}, {2, 3})},
        {"polynomial and saturated", S({eps}, {{1, 1}}, e), S({{0, 0}}, {{4, inf}}, sat),
         F({{1, 1}}, {{5, inf}}, sat)},
        {"equal rates, R = {e}", S({eps}, {{0, 0}}, {2, 2}), S({eps}, {{0, 0}}, {3, 3}),
         F({{0, 0}}, {{2, 2}}, {1, 1})},
        {"equal rates, Nt = 8", S({eps}, {{0, 0}}, {2, 4}), S({eps}, {{0, 0}}, {5, 10}),
         F({{0, 0}, {2, 4}}, {{4, 8}}, {1, 2})},
        {"equal rates, t = 49", S({eps}, {{0, 0}}, {2, 98}), S({eps}, {{0, 0}}, {5, 245}),
         F({{0, 0}, {2, 98}}, {{4, 196}}, {1, 49})},
        {"different rates, K = 0", S({eps}, {{0, 0}}, {1, 1}), S({eps}, {{0, 0}}, {1, 2}),
         F({eps}, {{0, 0}}, {1, 2})},
        {"different rates, K falls to 0", S({eps}, {{0, 0}}, {1, 2}), S({eps}, {{0, 0}}, {3, 1}),
         F({eps}, {{0, 0}}, {1, 2})},
        {"transient parts", S({eps}, {{0, 1}}, {2, 3}), S({{0, 0}}, {{1, 2}}, {1, 1}),
         F({eps}, {{0, 1}, {1, 3}}, {2, 3})},
        {"unit", S({eps}, {e}, e), S({{-3, 1}, {0, 4}}, {{2, 7}, {3, 8}}, {5, 2}),
         S({{-3, 1}, {0, 4}}, {{2, 7}, {3, 8}}, {5, 2})},
        {"saturated times periodic", S({{-2, 5}}, {{1, inf}}, sat), S({eps}, {{0, 0}}, {1, 1}),
         F({{-2, 5}, {-1, 6}, {0, 7}}, {{1, inf}}, sat)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(otimes(c.a, c.b), c.want);
        EXPECT_EQ(otimes(c.b, c.a), c.want);
        EXPECT_EQ(otimes(c.a, c.b).canonical(), 1);
    }
}

TEST(SeriesProduct, CanonizesAnOperandInPlace) {
    const series a = series::from_fields(P({{2, 2}}), P({{0, 0}}), {1, 1}, series::form::raw);
    EXPECT_EQ(otimes(a, series::unit()), F({eps}, {{0, 0}}, {1, 1}));
    EXPECT_EQ(a.canonical(), 1);
    const series z;
    EXPECT_EQ(otimes(z, S({eps}, {top}, e)), series::zero());
    EXPECT_EQ(z.canonical(), 1);
}

TEST(SeriesProduct, MixedFormsMultiplyBySeriesOfThePolynomial) {
    const series s = S({{-1, 0}}, {{0, 2}}, {2, 3});
    const poly X = P({{1, 1}, {3, 4}});
    EXPECT_EQ(otimes(X, s), otimes(series(X), s));
    EXPECT_EQ(otimes(s, X), otimes(series(X), s));
    EXPECT_EQ(otimes(gd(1, 9), s), S({{0, 9}}, {{1, 11}}, {2, 3}));
    EXPECT_EQ(otimes(eps, s), series::zero());
    EXPECT_EQ(otimes(e, s), s);
    EXPECT_EQ(otimes(P({{2, inf}}), s), F({eps}, {{1, inf}}, sat));
}

TEST(SeriesProduct, ExponentsOutsideTheRangeAreAnError) {
    const std::int32_t big = plus_inf - 20;
    struct overflow_case {
        const char* what;
        series a, b;
    };
    const std::vector<overflow_case> cases = {
        {"product of patterns", S({eps}, {{0, big}}, e), S({eps}, {{0, 100}}, e)},
        // α = 3, β = 5, t = 2^28: the star of (1, 2^28) starts at Nt = 8·2^28 = 2^31.
        {"Nt", S({eps}, {e}, {3, 3 << 28}), S({eps}, {e}, {5, 5 << 28})},
        // Rates equal as double quotients but not exactly: the different-rates star, whose
        // product of the two periods leaves the range. (Taken as equal, the semigroup of
        // the two coprime periods would have a conductor near 2^62.)
        {"rates closer than a double tells",
         S({eps}, {e}, {2147483640, 2147483645}), S({eps}, {e}, {2147483641, 2147483646})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            otimes(c.a, c.b);
            ADD_FAILURE() << "no error";
        } catch (const taille_incorrecte& x) {
            EXPECT_EQ(x.code, 2);
        }
    }
}

TEST(SeriesProduct, StarsBeyondThePolynomialLimitFailAtOnce) {
    struct big_case {
        const char* what;
        series a, b;
    };
    const std::vector<big_case> cases = {
        // The semigroup of 1201 and 1213 misses 727200 of the powers below its conductor.
        {"equal rates", S({eps}, {e}, {1201, 1201}), S({eps}, {e}, {1213, 1213})},
        // Rates 1 and 2^30/(2^30 + 1): the powers (k, k) stay undominated up to k = 2^30.
        {"different rates", S({eps}, {e}, {1, 1}), S({eps}, {e}, {1 << 30, (1 << 30) + 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            otimes(c.a, c.b);
            ADD_FAILURE() << "no error";
        } catch (const mem_limite& x) {
            EXPECT_EQ(x.code, 0);
        }
    }
}

// ---- Randomised comparisons with the dater reference.

using test::to_engine;

constexpr reference::Val lo = -60, hi = 400;

// Daters sampled on [lo, hi]: sums and products of such samples are exact on the window.
reference::Dater value(const reference::Series& s) { return reference::sample(s, lo, hi); }


TEST(SeriesProduct, MatchesTheReferenceOnRandomPairs) {
    std::mt19937_64 rng(20261221);
    for (int round = 0; round < 2000; ++round) {
        const auto [ra, rb] = random_pair(rng, round);
        SCOPED_TRACE(reference::to_string(ra) + " (x) " + reference::to_string(rb));
        const series a = to_engine(ra), b = to_engine(rb);
        const series s = otimes(a, b);
        ASSERT_EQ(s.canonical(), 1);
        ASSERT_TRUE(s.has_canonical_shape());
        const auto want = reference::otimes(value(ra), value(rb));
        ASSERT_SAME_VALUE(s, want, lo, hi);
        ASSERT_EQ(otimes(b, a), s);
        ASSERT_EQ(otimes(a, series::unit()), a);
        ASSERT_EQ(otimes(a, series::zero()), series::zero());
    }
}

// a ⊗ (b ⊕ c) = a ⊗ b ⊕ a ⊗ c, compared on fields (canonical forms are unique).
TEST(SeriesProduct, DistributesOverTheSum) {
    std::mt19937_64 rng(20261222);
    for (int round = 0; round < 1000; ++round) {
        const auto [ra, rb] = random_pair(rng, round);
        const auto rc = reference::random_series(rng);
        SCOPED_TRACE(reference::to_string(ra) + " (x) (" + reference::to_string(rb) + " (+) " +
                     reference::to_string(rc) + ")");
        const series a = to_engine(ra), b = to_engine(rb), c = to_engine(rc);
        ASSERT_EQ(otimes(a, oplus(b, c)), oplus(otimes(a, b), otimes(a, c)));
    }
}

}  // namespace
