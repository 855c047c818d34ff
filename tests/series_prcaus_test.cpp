// Causal projection of series: the edge cases, exponent limits, and randomised comparison
// with the reference's cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/series.h>
#include "engine/internal/detail.h"
#include "reference/dater.h"
#include "reference/random_series.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"

using namespace quorvane;

namespace {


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
        {"top", series::top(), quorvane::detail::from_fields(poly(), poly(gd(0, plus_inf)), gd(0, plus_inf), quorvane::detail::fields::canonical)},
        {"polynomial", series_of({gd(-3, -1), gd(-1, 2)}, {gd(2, 5)}, gd(0, 0)), series_of({gd(0, 2)}, {gd(2, 5)}, gd(0, 0))},
        {"saturated at a negative event", series_of({gd(-3, 1)}, {gd(-1, plus_inf)}, gd(0, plus_inf)),
         quorvane::detail::from_fields(poly(), poly(gd(0, plus_inf)), gd(0, plus_inf), quorvane::detail::fields::canonical)},
        {"causal pattern, transient projected", series_of({gd(-2, 1), gd(1, 3)}, {gd(3, 6)}, gd(2, 3)),
         series_of({gd(0, 1), gd(1, 3)}, {gd(3, 6)}, gd(2, 3))},
        {"pattern before event 0", series_of({}, {gd(-5, 0)}, gd(1, 1)), series_of({}, {gd(0, 5)}, gd(1, 1))},
        {"pattern at a negative date", series_of({}, {gd(2, -3)}, gd(1, 1)), series_of({}, {gd(5, 0)}, gd(1, 1))},
        {"transient dominated by the shifted pattern", series_of({gd(-4, 1)}, {gd(-2, 3)}, gd(1, 1)),
         series_of({}, {gd(0, 5)}, gd(1, 1))},
        // The transient's γ^-1δ^1 moves to γ^0δ^1, under q[0] = γ^0δ^5: the result is
        // canonized, so it does not stay in p.
        {"moved transient monomial under the pattern", series_of({gd(-1, 1)}, {gd(0, 5)}, gd(1, 1)),
         series_of({}, {gd(0, 5)}, gd(1, 1))},
        // t = 2 from the date, while the events are causal after one period.
        {"date decides the shift", series_of({}, {gd(-1, -5), gd(0, -4)}, gd(2, 3)), series_of({}, {gd(3, 1), gd(4, 2)}, gd(2, 3))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const series got = prcaus(c.operand);
        EXPECT_TRUE(same_fields(got, c.want)) << show(got) << " want " << show(c.want);
        EXPECT_TRUE(got.has_canonical_shape());
        EXPECT_TRUE(got.has_canonical_shape());
        EXPECT_EQ(reference::diff(dater(got), reference::prcaus(dater(c.operand)), lo, hi - 40), "");
    }
}

TEST(SeriesPrcaus, OperandBuiltFromRawFields) {
    const series s = quorvane::detail::from_fields(poly_of({gd(0, 0)}), poly_of({gd(2, 2)}), gd(2, 2), quorvane::detail::fields::raw);
    EXPECT_TRUE(same_fields(prcaus(s), series_of({}, {gd(0, 0)}, gd(2, 2))));
    EXPECT_TRUE(s.has_canonical_shape());
    EXPECT_TRUE(same_fields(s, series_of({}, {gd(0, 0)}, gd(2, 2))));
}

// The first causal period may lie beyond the exponent range even when the series does not.
TEST(SeriesPrcaus, ShiftBeyondTheExponentRange) {
    const series s = series_of({}, {gd(10, -2000000000)}, gd(5, 1));  // causal from event 10^10 on
    EXPECT_ENGINE_ERROR(prcaus(s), taille_incorrecte, size_code::exponent_range);
}

// The cut of the reference, on every shape, causal or not; and the projection is
// idempotent and lies below its argument.
TEST(SeriesPrcaus, MatchesTheReference) {
    const auto causal_every_fifth = [](int n) { return reference::RandomOptions{.causal = n % 5 == 0}; };
    for_random_series(window{lo, hi, lo, hi}, 4242, 3000, causal_every_fifth, [&](const drawn& x) {
        const series& s = x.s;
        const series got = prcaus(s);
        ASSERT_TRUE(got.has_canonical_shape()) << show(got);
        const reference::Dater ds = dater(s), dg = dater(got);
        ASSERT_EQ(reference::diff(dg, reference::prcaus(ds), lo, hi - 40), "") << show(s) << " -> " << show(got);
        ASSERT_EQ(reference::diff(reference::oplus(dg, ds), ds, lo, hi - 40), "") << "not below its argument";
        ASSERT_TRUE(same_fields(prcaus(got), got)) << "not idempotent";
    });
}
