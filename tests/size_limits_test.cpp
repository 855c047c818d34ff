// Size limits of the series operations: a result that fits the polynomial limit is given
// exactly, however large the intermediate closed forms that a one-monomial argument would
// make it; one beyond the limit is refused from counts.
#include <gtest/gtest.h>

#include <algorithm>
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

// The diagonal monomials (γδ)^i for lo ≤ i < hi.
std::vector<gd> diagonal(std::int32_t lo, std::int32_t hi) {
    std::vector<gd> v;
    for (std::int32_t i = lo; i < hi; ++i) v.push_back({i, i});
    return v;
}

// Sums of equal-rate series whose common period, or the transient that one operand leaves
// before the other's pattern, would pass the limit while the union repeats under a shorter
// period or from an earlier start. The operands are too long to sample whole: the answer
// is compared field by field and, at a few events, with the reference's max of the
// operands' daters.
TEST(SizeLimits, SumsThatRepeatSoonerAreExact) {
    constexpr std::int32_t A = 600000;  // 599999 monomials in a's pattern
    const series a = series_of({eps}, diagonal(1, A), {A, A});
    const series all = series_of({eps}, {e}, {1, 1});
    constexpr std::int32_t C = 900000;
    std::vector<gd> on_0_1;
    for (const gd& m : diagonal(1, C))
        if (m.g % 3 != 2) on_0_1.push_back(m);
    const series c = series_of({{-5, -5}}, on_0_1, {C, C});
    struct sum_case {
        const char* what;
        series a, b, want;
    };
    const std::vector<sum_case> cases = {
        // Periods A and 2: unrolled to A the patterns hold 899999 monomials; the union is
        // every (γδ)^i.
        {"period of the union below the lcm", a, series_of({eps}, {e}, {2, 2}), all},
        // b covers a from (γδ)^(2A) on and fills the two gaps of a before it: what a leaves
        // undominated there (2A − 2 monomials) is the pattern of b continued backwards.
        {"transient absorbed by the pattern", a, series_of({e, {A, A}}, {{2 * A, 2 * A}}, {1, 1}), all},
        // As the first, with b's pattern moved on by one period of a: the union repeats with
        // period 1 from A on, and backwards to a's first monomial.
        {"start of the union moved back", a, series_of({eps}, {{A, A}}, {2, 2}), series_of({eps}, {{1, 1}}, {1, 1})},
        // c: the diagonal points of period C = 900000 on the residues 0 and 1 modulo 3, but
        // for the multiples of C (599999 monomials); with the multiples of 3 the union
        // repeats with period 3, after c's transient.
        {"period 3 after a transient", c, series_of({eps}, {e}, {3, 3}), series_of({{-5, -5}}, {e, {1, 1}}, {3, 3})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool swapped : {false, true}) {
            try {
                const series got = swapped ? oplus(c.b, c.a) : oplus(c.a, c.b);
                EXPECT_EQ(got, c.want);
                const reference::Series ra = to_reference(c.a), rb = to_reference(c.b), rg = to_reference(got);
                for (const reference::Val k : {-6, -5, -1, 0, 1, 2, A - 1, A, A + 1, 2 * A - 1, 2 * A, C, C + 2, 3 * A + 7})
                    EXPECT_EQ(reference::eval(rg, k), std::max(reference::eval(ra, k), reference::eval(rb, k))) << k;
            } catch (const error& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
}

// A lower bound of equal-rate series whose patterns unrolled to the common period pass the
// limit while its own steps fit: half of them vanish.
TEST(SizeLimits, LowerBoundKeepsOnlyItsSteps) {
    constexpr std::int32_t A = 600000;
    const series a = series_of({eps}, diagonal(1, A), {A, A});
    const series b = series_of({eps}, {e}, {2, 2});
    try {
        const series got = inf(a, b);
        EXPECT_EQ(got.q().size(), 300001u);  // (1, 0), the even events up to A − 2, (A, A − 1)
        const reference::Series ra = to_reference(a), rb = to_reference(b), rg = to_reference(got);
        for (const reference::Val k : {0, 1, 2, 3, A - 2, A - 1, A, A + 1, A + 2, 2 * A, 5 * A + 3})
            EXPECT_EQ(reference::eval(rg, k), std::min(reference::eval(ra, k), reference::eval(rb, k))) << k;
    } catch (const error& e) {
        ADD_FAILURE() << e.what();
    }
}

// The star of a polynomial ending in γ^a δ^+∞ needs only the part of the others' star
// below a; past the table's 2^22 entries it is found from its corners, however long the
// whole star's transient (here near M²/2 corners, M = 10^6): the products of n ≤ 4
// factors γ^M δ^M or γ^(M+1) δ^(M+1), and γ^a δ^+∞.
TEST(SizeLimits, StarBelowALongSaturationIsExact) {
    constexpr std::int32_t M = 1000000;
    for (const std::int32_t a : {(1 << 22) + 1, 1 << 23}) {
        SCOPED_TRACE(a);
        std::vector<gd> want;
        for (std::int32_t n = 0; n * M < a; ++n)
            for (std::int32_t j = 0; j <= n && n * M + j < a; ++j) want.push_back({n * M + j, n * M + j});
        want.push_back({a, plus_inf});
        try {
            EXPECT_EQ(star(poly_of({{M, M}, {M + 1, M + 1}, {a, plus_inf}})), series(poly_of(want)));
        } catch (const error& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

}  // namespace
