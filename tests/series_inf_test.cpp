// Greatest lower bound of series: the edge cases of each case of the algorithm, then
// random operands of every shape, causal or not, against the pointwise minimum of the
// reference daters.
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

// Daters sampled on [lo, hi] and compared on [-60, 400].
constexpr test::window w{-80, 480, -60, 400};
constexpr reference::Val lo = w.lo, hi = w.hi;
using input = test::drawn;

struct inf_case {
    const char* name;
    series a, b;
    series want;
};

}  // namespace

TEST(SeriesInf, EdgeCases) {
    const series per11 = series_of({}, {{0, 0}}, {1, 1});
    const inf_case cases[] = {
        {"zero first", series::zero(), per11, series::zero()},
        {"zero second", per11, series::zero(), series::zero()},
        {"top first", series::top(), per11, per11},
        {"top second", per11, series::top(), per11},
        {"two saturated", series_of({}, {{2, plus_inf}}, sat), series_of({}, {{5, plus_inf}}, sat),
         series_of({}, {{5, plus_inf}}, sat)},
        {"saturated and polynomial", series_of({}, {{2, plus_inf}}, sat), series_of({}, {{1, 3}}, {0, 0}),
         series_of({}, {{2, 3}}, {0, 0})},
        // Equal rates: c = (2, 2), E = 2, R = 1; Q = {e, γδ} under (2, 2) is (γδ)*.
        {"equal rates", per11, series_of({}, {{0, 1}}, {2, 2}), per11},
        // Different rates: A = (γδ)*, N = 2, Den = 1, K = 2.
        {"different rates", per11, series_of({}, {{0, 0}}, {1, 2}), per11},
        {"different rates swapped", series_of({}, {{0, 0}}, {1, 2}), per11, per11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const series got = inf(c.a, c.b);
        EXPECT_TRUE(got.has_canonical_shape());
        EXPECT_EQ(show(got), show(c.want));
        EXPECT_EQ(show(inf(c.b, c.a)), show(c.want));
    }
}

TEST(SeriesInf, WithPolynomial) {
    const series per11 = series_of({}, {{0, 0}}, {1, 1});
    const series sat2 = series_of({}, {{2, plus_inf}}, sat);
    struct {
        const char* name;
        series s;
        poly P;
        series want;
    } cases[] = {
        {"empty polynomial", per11, poly(), series::zero()},
        {"top polynomial", per11, poly(gd::top()), per11},
        {"top series", series::top(), poly_of({{1, 2}, {3, 5}}), series_of({{1, 2}}, {{3, 5}}, {0, 0})},
        {"saturated against saturated", sat2, poly_of({{4, plus_inf}}), series_of({}, {{4, plus_inf}}, sat)},
        // Saturated P: the periods from the third on lie below γ^3 δ^+∞.
        {"saturated P", per11, poly_of({{0, 5}, {3, plus_inf}}), per11},
        // Finite P: a polynomial result, the periods cut at P's last date.
        {"finite P", per11, poly_of({{1, 4}}), series_of({}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {0, 0})},
        {"P raw", per11, raw_poly({{4, 2}, {1, 4}, {2, 0}}), series_of({}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {0, 0})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const series got = inf(c.s, c.P);
        EXPECT_TRUE(got.has_canonical_shape());
        EXPECT_EQ(show(got), show(c.want));
    }
    // A polynomial flagged raw is read through a canonical copy, the argument unchanged.
    poly P = raw_poly({{4, 2}, {1, 4}});
    const poly before = P;
    (void)inf(per11, P);
    EXPECT_EQ(P.simplified(), poly::raw);
    EXPECT_TRUE(P == before);
}

TEST(SeriesInf, OperandBuiltFromRawFields) {
    poly p = poly_of({{0, 0}}), q = poly_of({{2, 2}});
    const series a = quorvane::detail::from_fields(p, q, gd(2, 2), quorvane::detail::fields::raw);  // (γ²δ²)*-ish, not canonical as given
    const series b = series_of({}, {{0, 0}}, {1, 1});
    const series got = inf(a, b);
    EXPECT_TRUE(a.has_canonical_shape());
    EXPECT_TRUE(a.has_canonical_shape());
    EXPECT_EQ(w.diff(got, inf(w.sample(a), w.sample(b))), "");
}

// The strongest test: random operands of every shape, compared with the pointwise
// minimum of the reference daters of the raw inputs, in both operand orders.
TEST(SeriesInf, RandomAgainstReference) {
    for_random_pairs(w, pairs::any, 20261220, 6000, "  ^  ", [&](const input& a, const input& b) {
        const series got = inf(a.s, b.s);
        ASSERT_TRUE(got.has_canonical_shape()) << show(got);
        ASSERT_TRUE(got.has_canonical_shape());
        ASSERT_EQ(w.diff(got, reference::inf(a.dater, b.dater)), "") << show(got);
        ASSERT_EQ(show(inf(b.s, a.s)), show(got));
    });
}

TEST(SeriesInf, RandomWithPolynomialAgainstReference) {
    std::mt19937_64 rng(7);
    for (int n = 0; n < 4000; ++n) {
        const input a = w.draw(rng);
        const input b = w.draw(
            rng, n % 2 ? reference::Shape::polynomial : reference::Shape::saturated);
        // P in any state: the raw lists of the input, as one polynomial.
        std::vector<gd> ms;
        for (const auto& m : b.raw.p) ms.push_back(gd(to_engine(m.g), to_engine(m.d)));
        for (const auto& m : b.raw.q) ms.push_back(gd(to_engine(m.g), to_engine(m.d)));
        const poly P = raw_poly(ms);
        const reference::Series rp{.p = b.raw.p, .q = b.raw.q, .r = {0, 0}};
        SCOPED_TRACE(a.text + "  ^  " + reference::to_string(rp));
        const series got = inf(a.s, P);
        ASSERT_TRUE(got.has_canonical_shape()) << show(got);
        ASSERT_EQ(w.diff(got, reference::inf(a.dater, reference::sample(rp, lo, hi))), "")
            << show(got);
    }
}

// The lower bound is the greatest series below both: every random x ≼ a and ≼ b is ≼ it.
TEST(SeriesInf, GreatestLowerBound) {
    for_random_pairs(w, pairs::any, 99, 1500, " ^ ", [&](const input& a, const input& b, const trial& t) {
        const input x = w.draw(t.rng);
        const auto dm = w.sample(inf(a.s, b.s));
        const bool below_both = w.below(x.dater, a.dater) && w.below(x.dater, b.dater);
        ASSERT_EQ(below_both, w.below(x.dater, dm)) << "x " << x.text;
    });
}

// Longer periods, larger exponents and longer patterns than the default inputs, so that
// the bounds of the different-rate case span many periods, on a wider window.
TEST(SeriesInf, WidePeriodsAgainstReference) {
    constexpr window wide_w{-300, 3000, -250, 2800};
    reference::RandomOptions wide;
    wide.max_exp = 40;
    wide.max_nu = 17;
    wide.max_tau = 23;
    wide.max_monomials = 6;
    for_random_pairs(wide_w, wide, 31, 2000, "  ^  ", [&](const input& a, const input& b) {
        const series got = inf(a.s, b.s);
        ASSERT_TRUE(got.has_canonical_shape()) << show(got);
        ASSERT_EQ(wide_w.diff(got, reference::inf(a.dater, b.dater)), "") << show(got);
    });
}

// Near the sentinels: the lower bound of operands shifted by a large monomial is the
// shifted lower bound, or a clear error when an exponent would leave the 32-bit range;
// never another value.
TEST(SeriesInf, ShiftedNearTheLimits) {
    std::uniform_int_distribution<int> off(0, 60);
    const int big = plus_inf - 40;
    int exact = 0;
    for_random_pairs(w, pairs::any, 3, 10000, "  ^  ", [&](const input& a, const input& b, const trial& t) {
        const int n = t.round;
        std::mt19937_64& rng = t.rng;
        const gd m(n % 2 ? big - off(rng) : -big + off(rng), n % 3 ? big - off(rng) : -big + off(rng));
        SCOPED_TRACE("shifted by " + show(m.g) + "," + show(m.d));
        const series small = inf(a.s, b.s);
        ASSERT_TRUE(returns_or_raises<taille_incorrecte>(
            [&] {
                const series got = inf(shifted(a.s, m), shifted(b.s, m));
                ASSERT_EQ(show(got), show(shifted(small, m)));
                ++exact;
            },
            size_code::exponent_range));
    });
    EXPECT_GT(exact, 5000);
}

TEST(SeriesInf, LargeOffsetsStayCheap) {
    // Patterns far apart with equal rates: one bound per pair of monomials, whatever the
    // distance between them.
    const series a = series_of({}, {{0, 0}}, {1, 1});
    const series b = series_of({}, {{1000000, 2000000}}, {1, 1});
    const series got = inf(a, b);
    EXPECT_EQ(show(got), show(series_of({}, {{1000000, 1000000}}, {1, 1})));
}

// Periods of equal rate whose common period holds 601 · 600 pairs of unrolled monomials:
// the bound is taken from the corners of one common period instead.
TEST(SeriesInf, LongCommonPeriod) {
    const series a = series_of({}, {{0, 5}}, {600, 600});
    const series b = series_of({}, {{3, 0}}, {601, 601});
    const series got = inf(a, b);
    ASSERT_TRUE(got.has_canonical_shape());
    // Over two common periods, every eleventh event (11 is prime to both periods, so
    // every residue of each is visited).
    const auto ra = to_reference(a), rb = to_reference(b), rg = to_reference(got);
    for (reference::Val k = -10; k <= 750000; k += 11) {
        const reference::Val want = std::min(reference::eval(ra, k), reference::eval(rb, k));
        ASSERT_EQ(reference::eval(rg, k), want) << "event " << k;
    }
}

// Equal rates whose common period holds more events than a polynomial can: when one
// operand stays below the other over it, the answer is that operand from the later first
// event on, of its own short period, and no size bound may refuse it.
TEST(SeriesInf, OneOperandBelowOverALongCommonPeriod) {
    const series low = series_of({}, {{0, -1000000}, {1, -999998}}, {2, 2});
    for (const std::int32_t start : {0, 7, -5}) {
        SCOPED_TRACE(start);
        const series high = series_of({}, {{start, 10 + start}, {start + 500000, 500011 + start}}, {999983, 999983});
        for (const auto& [x, y] : {std::pair{low, high}, std::pair{high, low}}) {
            const series got = inf(x, y);
            ASSERT_TRUE(got.has_canonical_shape());
            EXPECT_EQ(got.r(), gd(2, 2));
            const auto rx = to_reference(x), ry = to_reference(y), rg = to_reference(got);
            for (reference::Val k = -20; k <= 2100000; k += k < 40 ? 1 : 997) {
                const reference::Val want = std::min(reference::eval(rx, k), reference::eval(ry, k));
                ASSERT_EQ(reference::eval(rg, k), want) << "event " << k;
            }
        }
    }
    // 2^24 + 1 events of the lower operand to test over the common period of 3·(2^24 + 1).
    const series far = series_of({}, {e}, {(1 << 24) + 1, (1 << 24) + 1});
    const series under = series_of({}, {{0, -(1 << 24) - 1}}, {3, 3});
    EXPECT_EQ(inf(far, under), under);
    // Neither below the other: the events of a common period pass the limit, its steps
    // (eight) do not.
    const series crossing = series_of({}, {{0, 5}, {1, 6}}, {2, 2});
    const series wide = series_of({}, {{0, 0}, {500000, 500011}}, {999983, 999983});
    const series got = inf(crossing, wide);
    EXPECT_EQ(got.q().size(), 8u);
    const auto rc = to_reference(crossing), rw = to_reference(wide), rg = to_reference(got);
    for (reference::Val k = -20; k <= 2100000; k += k < 40 || (k % 999983 > 499980 && k % 999983 < 500020) ? 1 : 997)
        ASSERT_EQ(reference::eval(rg, k), std::min(reference::eval(rc, k), reference::eval(rw, k))) << "event " << k;
}

// Different rates, the flatter operand below the other, near the top of the range: the
// answer is the flatter operand, although unrolling its periods up to where the steeper one
// dominates would pass +∞.
TEST(SeriesInf, FlatterOperandBelowNearTheLimit) {
    const series flat = series_of({}, {{0, 2147000000}}, {1000, 1000});
    const series steep = series_of({}, {{0, 2147000000}}, {999, 1000});
    EXPECT_EQ(show(inf(flat, steep)), show(flat));
    EXPECT_EQ(show(inf(steep, flat)), show(flat));
}

TEST(SeriesInf, SparsePolynomialStaysCheap) {
    // P's two monomials 1.9·10^9 events apart: only the periods next to each of them
    // count, not the 0.95·10^9 periods between.
    const series steep = series_of({}, {{0, 0}}, {1, 2});
    const poly P = test::poly_of({{0, 0}, {1900000000, 1900000000}});
    EXPECT_EQ(show(inf(steep, P)), show(series(P)));
    // The same polynomial as the transient part of a flatter series.
    const series flat = series_of({{0, 0}, {1900000000, 1900000000}}, {{2000000000, 2000000001}}, {1, 1});
    EXPECT_EQ(show(inf(flat, steep)), show(flat));
    // A transient far above the other operand's pattern: its lower bound with that
    // pattern is dominated by the two periodic parts from the first operand's pattern on.
    const series high = series_of({{0, 0}, {1000000000, 1500000000}}, {{1000000001, 1500000001}}, {1, 1});
    const series diagonal = series_of({}, {{0, 0}}, {1, 1});
    EXPECT_EQ(show(inf(high, diagonal)), show(series_of({{0, 0}}, {{1000000000, 1000000000}}, {1, 1})));
}

TEST(SeriesInf, BlowUpsAreClearErrors) {
    // A result whose transient needs about 10^9 monomials.
    const series a = series_of({}, {{0, 1000000000}}, {1, 1});
    const series b = series_of({}, {{0, 0}}, {1, 2});
    EXPECT_THROW(inf(a, b), mem_limite);
    // Exponents that leave the 32-bit range.
    const series c = series_of({}, {{0, 0}}, {1, 1});
    const series d = series_of({}, {{0, 2000000000}}, {1, 1000000});
    const std::string why = engine_error([&] { (void)inf(c, d); });
    EXPECT_TRUE(why.empty() || why.starts_with("taille_incorrecte 2:") || why.starts_with("mem_limite 0:")) << why;
}
