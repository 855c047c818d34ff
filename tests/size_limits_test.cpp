// Size limits of the series operations: a result that fits the polynomial limit is given
// exactly, however large the intermediate closed forms that a one-monomial argument would
// make it; one beyond the limit is refused from counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/series.h>
#include "reference/dater.h"
#include "support/engine_error.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"

namespace {

using namespace quorvane;
using namespace quorvane::test;

struct fitting_case {
    const char* what;
    series a, b;
    std::size_t monomials;  // of the canonical answer
};

// Products whose star of the periods alone would pass the limit, with a transient monomial
// x whose ray x ⊗ b.r* dominates every term of the pattern under both stars: the answer
// is x ⊗ b.r*. (The dater model checks the value, the count that nothing was left over.)
TEST(SizeLimits, ProductsDominatedByAOneStarTermAreExact) {
    const std::vector<fitting_case> cases = {
        // Conductor 1200·1212: the semigroup of 1201 and 1213 reaches 727200 powers below
        // it; x lies 5000 events early and 1 unit low, more than one period 1213 above e.
        {"equal rates", series_of({{-5000, -1}}, {e}, {1201, 1201}), series_of({eps}, {e}, {1213, 1213}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool swapped : {false, true}) {
            const series got = swapped ? otimes(c.b, c.a) : otimes(c.a, c.b);
            EXPECT_EQ(got.p().size() + got.q().size() - (got.p().first() == eps), c.monomials) << got;
            const reference::Dater want =
                reference::otimes(sample(c.a, -5200, 4000), sample(c.b, -5200, 4000));
            EXPECT_SAME_VALUE(got, want, -5000, 3500);
        }
    }
}

}  // namespace
