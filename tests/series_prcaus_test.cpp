// Causal projection of series: the edge cases, exponent limits, and randomised comparison
// with the reference's cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/series.h"
#include "reference/dater.h"
#include "reference/random_series.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"

using namespace quorvane;

namespace {

constexpr std::int32_t oo = plus_inf;

using namespace quorvane::test;



constexpr reference::Val lo = -60, hi = 400;
reference::Dater dater(const series& s) { return reference::sample(test::to_reference(s), lo, hi); }

}  // namespace

TEST(SeriesPrcaus, EdgeCases) {
    struct Case {
        const char* name;
        series operand;
        series want;
    } cases[] = {
        {"zero", series::zero(), series::zero()},
        {"top", series::top(), series::from_fields(poly(), poly(gd(0, oo)), gd(0, oo), series::form::canonical)},
        {"polynomial", S({gd(-3, -1), gd(-1, 2)}, {gd(2, 5)}, gd(0, 0)), S({gd(0, 2)}, {gd(2, 5)}, gd(0, 0))},
        {"saturated at a negative event", S({gd(-3, 1)}, {gd(-1, oo)}, gd(0, oo)),
         series::from_fields(poly(), poly(gd(0, oo)), gd(0, oo), series::form::canonical)},
        {"causal pattern, transient projected", S({gd(-2, 1), gd(1, 3)}, {gd(3, 6)}, gd(2, 3)),
         S({gd(0, 1), gd(1, 3)}, {gd(3, 6)}, gd(2, 3))},
        {"pattern before event 0", S({}, {gd(-5, 0)}, gd(1, 1)), S({}, {gd(0, 5)}, gd(1, 1))},
        {"pattern at a negative date", S({}, {gd(2, -3)}, gd(1, 1)), S({}, {gd(5, 0)}, gd(1, 1))},
        {"transient dominated by the shifted pattern", S({gd(-4, 1)}, {gd(-2, 3)}, gd(1, 1)),
         S({}, {gd(0, 5)}, gd(1, 1))},
        // The transient's γ^-1δ^1 moves to γ^0δ^1, under q[0] = γ^0δ^5: the result is
        // canonized, so it does not stay in p.
        {"moved transient monomial under the pattern", S({gd(-1, 1)}, {gd(0, 5)}, gd(1, 1)),
         S({}, {gd(0, 5)}, gd(1, 1))},
        // t = 2 from the date, while the events are causal after one period.
        {"date decides the shift", S({}, {gd(-1, -5), gd(0, -4)}, gd(2, 3)), S({}, {gd(3, 1), gd(4, 2)}, gd(2, 3))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const series got = prcaus(c.operand);
        EXPECT_TRUE(same_fields(got, c.want)) << show(got) << " want " << show(c.want);
        EXPECT_EQ(got.canonical(), 1);
        EXPECT_TRUE(got.has_canonical_shape());
        EXPECT_EQ(reference::diff(dater(got), reference::prcaus(dater(c.operand)), lo, hi - 40), "");
    }
}

TEST(SeriesPrcaus, CanonizesItsOperandInPlace) {
    const series s = series::from_fields(P({gd(0, 0)}), P({gd(2, 2)}), gd(2, 2), series::form::raw);
    EXPECT_TRUE(same_fields(prcaus(s), S({}, {gd(0, 0)}, gd(2, 2))));
    EXPECT_EQ(s.canonical(), 1);
    EXPECT_TRUE(same_fields(s, S({}, {gd(0, 0)}, gd(2, 2))));
}

// The first causal period may lie beyond the exponent range even when the series does not.
TEST(SeriesPrcaus, ShiftBeyondTheExponentRange) {
    const series s = S({}, {gd(10, -2000000000)}, gd(5, 1));  // causal from event 10^10 on
    try {
        prcaus(s);
        ADD_FAILURE() << "no error";
    } catch (const taille_incorrecte& e) {
        EXPECT_EQ(e.code, 2);
    }
}

// The cut of the reference, on every shape, causal or not; and the projection is
// idempotent and lies below its argument.
TEST(SeriesPrcaus, MatchesTheReference) {
    std::mt19937_64 rng(4242);
    for (int n = 0; n < 3000; ++n) {
        reference::RandomOptions o;
        o.causal = n % 5 == 0;
        const reference::Series rs = reference::random_series(rng, o);
        SCOPED_TRACE(reference::to_string(rs));
        const series s = test::to_engine(rs);
        const series got = prcaus(s);
        ASSERT_TRUE(got.has_canonical_shape()) << show(got);
        const reference::Dater ds = dater(s), dg = dater(got);
        ASSERT_EQ(reference::diff(dg, reference::prcaus(ds), lo, hi - 40), "") << show(s) << " -> " << show(got);
        ASSERT_EQ(reference::diff(reference::oplus(dg, ds), ds, lo, hi - 40), "") << "not below its argument";
        ASSERT_TRUE(same_fields(prcaus(got), got)) << "not idempotent";
    }
}
