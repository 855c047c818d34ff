// The monomial: sentinels, relations, the sorting order, the infinity rules of ⊗ and
// ◦/, the exponent range guard, gcd and lcm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/gd.h>
#include "support/fixtures.h"

using namespace quorvane;

namespace {

using test::e;
using test::eps;
using test::top;

}  // namespace


TEST(Gd, SentinelsAndDistinguishedMonomials) {
    EXPECT_EQ(plus_inf, 2147483647);
    EXPECT_EQ(minus_inf, -2147483647);
    EXPECT_EQ(gd(), gd(2147483647, -2147483647));
    EXPECT_EQ(eps, gd());
    EXPECT_EQ(top, gd(minus_inf, plus_inf));
    EXPECT_EQ(e, gd(0, 0));
    // Stored unchanged, no folding of infinities.
    const gd odd(plus_inf, 5);
    EXPECT_EQ(odd.g, plus_inf);
    EXPECT_EQ(odd.d, 5);
}

TEST(Gd, Relations) {
    // lt is the strict dioid order; sorts is the sorting order gd_sort_less, which also
    // orders the pairs that the dioid order leaves unordered.
    struct Case {
        gd a, b;
        bool eq, ge, le, lt, sorts;
    };
    const Case cases[] = {
        {{1, 3}, {1, 3}, true, true, true, false, false},
        {{1, 3}, {2, 8}, false, false, false, false, true},  // incomparable
        {{1, 8}, {2, 3}, false, true, false, false, true},
        {{2, 3}, {1, 8}, false, false, true, true, false},
        {{1, 8}, {1, 3}, false, true, false, false, true},   // same g: larger d sorts first
        {{1, 3}, {1, 8}, false, false, true, true, false},
        {eps, {0, 0}, false, false, true, true, false},
        {top, {0, 0}, false, true, false, false, true},
        {top, eps, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.a) + " vs " + ::testing::PrintToString(c.b));
        EXPECT_EQ(c.a == c.b, c.eq);
        EXPECT_EQ(c.a != c.b, !c.eq);
        EXPECT_EQ(c.a >= c.b, c.ge);
        EXPECT_EQ(c.a <= c.b, c.le);
        EXPECT_EQ(c.a < c.b, c.lt);
        EXPECT_EQ(c.b > c.a, c.lt);
        EXPECT_EQ(gd_sort_less(c.a, c.b), c.sorts);
        // Both dioid relations hold only for equal monomials.
        EXPECT_EQ(c.a >= c.b && c.a <= c.b, c.eq);
    }
}

TEST(Gd, SortingOrder) {
    std::vector<gd> v{{2, 1}, {1, 3}, {1, 8}, eps};
    std::sort(v.begin(), v.end(), gd_sort_less);
    EXPECT_EQ(v, (std::vector<gd>{{1, 8}, {1, 3}, {2, 1}, eps}));
}

TEST(Gd, Inf) {
    EXPECT_EQ(inf(gd(1, 7), gd(4, 5)), gd(4, 5));
    EXPECT_EQ(inf(gd(1, 3), gd(2, 8)), gd(2, 3));
    for (const gd x : {gd(1, 7), e, top, eps, gd(plus_inf, 5), gd(minus_inf, minus_inf)}) {
        EXPECT_EQ(inf(x, eps), eps);
        EXPECT_EQ(inf(eps, x), eps);
        EXPECT_EQ(inf(x, top), x);
    }
}

// One coordinate at a time: each row gives the two operand exponents and the expected
// result exponent, over the three kinds −∞, finite, +∞ of each side.
struct CoordCase {
    std::int32_t a, b, want;
};

TEST(Gd, OtimesInfinityRules) {
    // γ side: +∞ wins over −∞.
    const CoordCase g_side[] = {{minus_inf, minus_inf, minus_inf}, {minus_inf, 4, minus_inf}, {minus_inf, plus_inf, plus_inf}, {3, minus_inf, minus_inf}, {3, 4, 7},
                                {3, plus_inf, plus_inf}, {plus_inf, minus_inf, plus_inf}, {plus_inf, 4, plus_inf}, {plus_inf, plus_inf, plus_inf}};
    // δ side: −∞ wins over +∞.
    const CoordCase d_side[] = {{minus_inf, minus_inf, minus_inf}, {minus_inf, 4, minus_inf}, {minus_inf, plus_inf, minus_inf}, {3, minus_inf, minus_inf}, {3, 4, 7},
                                {3, plus_inf, plus_inf}, {plus_inf, minus_inf, minus_inf}, {plus_inf, 4, plus_inf}, {plus_inf, plus_inf, plus_inf}};
    for (const CoordCase& c : g_side) EXPECT_EQ(otimes(gd(c.a, 0), gd(c.b, 0)).g, c.want) << c.a << " " << c.b;
    for (const CoordCase& c : d_side) EXPECT_EQ(otimes(gd(0, c.a), gd(0, c.b)).d, c.want) << c.a << " " << c.b;

    EXPECT_EQ(otimes(eps, top), eps);
    EXPECT_EQ(otimes(top, eps), eps);
    EXPECT_EQ(otimes(gd(minus_inf, 5), gd(plus_inf, 7)), gd(plus_inf, 12));
    EXPECT_EQ(otimes(gd(3, plus_inf), gd(4, minus_inf)), gd(7, minus_inf));
    EXPECT_EQ(otimes(top, gd(-3, 9)), top);
    EXPECT_EQ(otimes(gd(2, 5), e), gd(2, 5));
}

TEST(Gd, FracInfinityRules) {
    const CoordCase g_side[] = {{minus_inf, minus_inf, minus_inf}, {minus_inf, 4, minus_inf}, {minus_inf, plus_inf, minus_inf}, {3, minus_inf, plus_inf}, {3, 4, -1},
                                {3, plus_inf, minus_inf}, {plus_inf, minus_inf, plus_inf}, {plus_inf, 4, plus_inf}, {plus_inf, plus_inf, minus_inf}};
    const CoordCase d_side[] = {{minus_inf, minus_inf, plus_inf}, {minus_inf, 4, minus_inf}, {minus_inf, plus_inf, minus_inf}, {3, minus_inf, plus_inf}, {3, 4, -1},
                                {3, plus_inf, minus_inf}, {plus_inf, minus_inf, plus_inf}, {plus_inf, 4, plus_inf}, {plus_inf, plus_inf, plus_inf}};
    for (const CoordCase& c : g_side) EXPECT_EQ(frac(gd(c.a, 0), gd(c.b, 0)).g, c.want) << c.a << " " << c.b;
    for (const CoordCase& c : d_side) EXPECT_EQ(frac(gd(0, c.a), gd(0, c.b)).d, c.want) << c.a << " " << c.b;

    EXPECT_EQ(frac(eps, eps), top);
    for (const gd x : {gd(1, 7), e, top, eps, gd(-4, plus_inf)}) EXPECT_EQ(frac(x, eps), top);
    EXPECT_EQ(frac(eps, e), eps);
    EXPECT_EQ(frac(gd(5, 9), gd(2, 3)), gd(3, 6));
    EXPECT_EQ(frac(gd(5, 9), top), eps);
}

// x = a ◦/ b is the greatest monomial with x ⊗ b ≼ a: checked over every pair of a
// small universe that mixes the sentinels with finite exponents.
TEST(Gd, FracIsGreatestSolution) {
    const std::int32_t values[] = {minus_inf, -2, 0, 1, 3, plus_inf};
    std::vector<gd> universe;
    for (std::int32_t g : values)
        for (std::int32_t d : values) universe.emplace_back(g, d);
    for (const gd& a : universe) {
        for (const gd& b : universe) {
            const gd x = frac(a, b);
            SCOPED_TRACE(::testing::PrintToString(a) + " / " + ::testing::PrintToString(b));
            EXPECT_TRUE(otimes(x, b) <= a);
            for (const gd& y : universe) {
                if (otimes(y, b) <= a) {
                    EXPECT_TRUE(y <= x) << ::testing::PrintToString(y);
                }
            }
        }
    }
}

TEST(Gd, FiniteArithmeticNeverReachesASentinel) {
    struct Case {
        gd a, b;
        bool product;  // otimes, else frac
    };
    const Case faults[] = {
        {{2147483000, 0}, {647, 0}, true},     // γ sum lands on +∞
        {{0, 2147483000}, {0, 1000}, true},    // δ sum passes +∞
        {{-2147483000, 0}, {-647, 0}, true},   // γ sum lands on −∞
        {{0, -2147483000}, {0, -648}, true},   // δ sum reaches INT32_MIN
        {{2147483000, 0}, {-647, 0}, false},   // γ difference lands on +∞
        {{0, -2147483000}, {0, 648}, false},   // δ difference passes −∞
        {{0, 2147483646}, {0, -2147483646}, false},
    };
    for (const Case& c : faults) {
        SCOPED_TRACE(::testing::PrintToString(c.a) + ", " + ::testing::PrintToString(c.b));
        EXPECT_ENGINE_ERROR_WHAT(c.product ? otimes(c.a, c.b) : frac(c.a, c.b), taille_incorrecte,
                                 size_code::exponent_range, "exponent overflow");
    }
    // The largest finite results still come out exactly.
    EXPECT_EQ(otimes(gd(2147483000, -2147483000), gd(646, -646)), gd(2147483646, -2147483646));
    EXPECT_EQ(frac(gd(2147483646, -2147483646), gd(0, 0)), gd(2147483646, -2147483646));
    EXPECT_EQ(frac(gd(-2147483646, 2147483646), gd(-2147483646, 2147483646)), gd(0, 0));
}

TEST(Gd, CheckedHelpers) {
    EXPECT_EQ(checked_add(2147483640, 6), 2147483646);
    EXPECT_EQ(checked_sub(-2147483640, 6), -2147483646);
    EXPECT_EQ(checked_mul(46340, 46340), 2147395600);
    EXPECT_EQ(checked_mul(-3, 7), -21);
    EXPECT_THROW(checked_add(2147483640, 7), taille_incorrecte);
    EXPECT_THROW(checked_sub(-2147483640, 7), taille_incorrecte);
    EXPECT_THROW(checked_mul(65536, 32768), taille_incorrecte);
    EXPECT_THROW(checked_mul(-65536, 32768), taille_incorrecte);  // INT32_MIN is no exponent
}

TEST(Gd, GcdLcm) {
    EXPECT_EQ(gcd(12, 18), 6);
    EXPECT_EQ(gcd(18, 12), 6);
    EXPECT_EQ(gcd(7, 0), 7);
    EXPECT_EQ(gcd(0, 5), 5);
    EXPECT_EQ(gcd(7, -3), 7);  // b <= 0: a unchanged
    EXPECT_EQ(gcd(1, 2147483646), 1);
    EXPECT_EQ(lcm(4, 6), 12);
    EXPECT_EQ(lcm(0, 5), 0);
    EXPECT_EQ(lcm(7, 1), 7);
    // Exact even where the product alone leaves 32 bits.
    EXPECT_EQ(lcm(131072, 65536), 131072);
    EXPECT_EQ(lcm(46341, 46340), 2147441940);

    for (const auto& ab : {std::pair{0, 0}, std::pair{65536, 65537}, std::pair{2147483645, 2}})
        EXPECT_ENGINE_ERROR(lcm(ab.first, ab.second), taille_incorrecte, size_code::exponent_range)
            << ab.first << " " << ab.second;
}
