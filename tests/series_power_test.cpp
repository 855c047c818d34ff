// The series power s^k: against the dater reference and the repeated product, the
// refusals that come before any product, and the large powers whose answer fits.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <quorvane/series.h>
#include "reference/dater.h"
#include "support/engine_error.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"

namespace {

using namespace quorvane;
using namespace quorvane::test;

constexpr gd e = gd::unit();
constexpr gd sat_period{0, plus_inf};

// s ⊗ s ⊗ … ⊗ s, k factors (e for k = 0).
series repeated(const series& s, std::uint64_t k) {
    series r = series::unit();
    for (std::uint64_t i = 0; i < k; ++i) r = otimes(r, s);
    return r;
}

// Daters sampled on [-150, 600]: the random operands' exponents lie within ±12, so the
// first seven powers hold their transients and several periods on [-150, 450], where the
// products of the samples are known.
constexpr window w{-150, 600, -150, 450};

TEST(SeriesPower, MatchesTheReference) {
    for_random_series(w, 20261230, 150, [](int) { return reference::RandomOptions{}; }, [&](const drawn& x) {
        // ⊤ ⊗ ⊤ is known to the reference only on part of the window; its powers are below.
        if (x.s.shape() == canonical_shape::top) return;
        reference::Dater want = sample(series::unit(), w.lo, w.hi);
        for (std::uint64_t k = 0; k <= 7; ++k) {
            SCOPED_TRACE(testing::Message() << "k = " << k);
            const series got = power(x.s, k);
            ASSERT_TRUE(got.has_canonical_shape());
            ASSERT_SAME_VALUE(got, want, w.cmp_lo, w.cmp_hi);
            want = reference::otimes(want, x.dater);
        }
    });
}

// Small powers, and powers past the first squarings where the fixed point may stop them,
// field for field against the product taken one factor at a time.
TEST(SeriesPower, EqualsTheRepeatedProduct) {
    for_random_series(w, 20261231, 400, [](int round) { return reference::RandomOptions{.causal = round % 2 == 0}; },
                      [&](const drawn& x) {
                          for (const std::uint64_t k : {2u, 3u, 5u, 16u, 37u, 90u}) {
                              SCOPED_TRACE(testing::Message() << "k = " << k);
                              ASSERT_EQ(power(x.s, k), repeated(x.s, k));
                          }
                      });
}

// δ^3 ⊕ γ^2δ^7 ⊕ γ^4δ^9 (γδ^2)*: its powers have k + 1 corners δ^3k (γ^2δ^4)^i on the rate
// of the period, all in the transient.
const series on_rate = series_of({{0, 3}, {2, 7}}, {{4, 9}}, {1, 2});

// Powers whose size grows with k, formed from the upper hull of the monomials: polynomials
// with monomials inside and on the hull's edges, periodic series steeper than their
// period or on its rate, first monomials in the pattern and off e, each against the
// product taken one factor at a time, from k = 1 past the bound where the hull takes over.
TEST(SeriesPower, GrowingPowersEqualTheRepeatedProduct) {
    struct operand {
        const char* what;
        series s;
    };
    const operand cases[] = {
        {"two monomials", series_of({}, {e, {2, 3}}, e)},
        {"three hull vertices", series_of({}, {e, {1, 4}, {3, 6}, {7, 7}}, e)},
        {"monomials below and on the edges", series_of({}, {e, {1, 1}, {2, 3}, {4, 6}, {5, 6}, {9, 8}}, e)},
        {"a long edge over a low monomial", series_of({}, {e, {1, 1}, {6, 12}}, e)},
        {"shifted off e", series_of({}, {{-3, 5}, {-1, 9}, {2, 10}}, e)},
        {"on the period's rate, the pattern below", on_rate},
        {"steeper than the period", series_of({e, {1, 5}}, {{3, 6}}, {1, 1})},
        {"steeper, a pattern of two", series_of({e, {1, 4}, {2, 6}}, {{4, 9}, {5, 10}}, {3, 4})},
        {"first monomial in the pattern", series_of({}, {e, {1, 3}}, {3, 4})},
        {"steep pattern, negative shift", otimes(gd(-2, -7), series_of({e}, {{2, 9}, {3, 10}}, {2, 3}))},
        // The pattern's products lie past the transient's last corner, which covers them.
        {"on the rate, the pattern past the transient", series_of({e, {1, 1}}, {{3, 2}}, {1, 1})},
        // Two products of the pattern meet at one corner of the transient: the better one
        // takes over the ray only from its own event on.
        {"steeper, a ray overtaken past a covered product", series_of({e, {2, 4}}, {{6, 8}}, {1, 1})},
    };
    for (const operand& c : cases) {
        SCOPED_TRACE(c.what);
        series want = series::unit();
        for (std::uint64_t k = 1; k <= 160; ++k) {
            want = otimes(want, c.s);
            if (k > 24 && k % 17 != 0) continue;
            SCOPED_TRACE(testing::Message() << "k = " << k);
            ASSERT_EQ(power(c.s, k), want);
        }
    }
}

// The large powers of the series above, within the polynomial limit and far past the
// reach of squaring, against their closed forms: δ^3k (⊕ over i ≤ k of (γ^2δ^4)^i) ⊕
// γ^4δ^(3k+6) (γδ^2)* and, for e ⊕ γδ^5 ⊕ γ^3δ^6 (γδ)*, (⊕ over i ≤ k of (γδ^5)^i) ⊕
// γ^(k+2)δ^(5k+1) (γδ)*.
TEST(SeriesPower, LargeGrowingPowersHaveTheirClosedForms) {
    const std::int32_t k = 600000;
    std::vector<gd> p;
    for (std::int32_t i = 0; i <= k; ++i) p.emplace_back(2 * i, 3 * k + 4 * i);
    EXPECT_EQ(power(on_rate, k), series_of(p, {{4, 3 * k + 6}}, {1, 2}));

    const std::int32_t j = 300000;
    std::vector<gd> steep;
    for (std::int32_t i = 0; i <= j; ++i) steep.emplace_back(i, 5 * i);
    EXPECT_EQ(power(series_of({e, {1, 5}}, {{3, 6}}, {1, 1}), j), series_of(steep, {{j + 2, 5 * j + 1}}, {1, 1}));
}

TEST(SeriesPower, RefusedBeforeAnyProduct) {
    struct refusal {
        const char* what;
        series s;
        std::uint64_t k;
        bool range;  // exponent range, else the polynomial limit
    };
    const std::uint64_t huge = std::uint64_t{1} << 62;
    const refusal cases[] = {
        {"first monomial δ^3k", on_rate, huge, true},
        {"first monomial of a negative exponent", series_of({{-5, 1}, {2, 7}}, {{4, 9}}, {1, 2}), 1u << 29, true},
        {"last monomial of a polynomial", series_of({}, {e, {1000, 1}}, e), 1u << 22, true},
        {"saturated alone", series(gd(3, plus_inf)), 1u << 30, true},
        {"k + 1 corners on the period's rate", on_rate, poly::max_monomials, false},
        {"k + 1 corners of a polynomial", series_of({}, {e, {1, 1}}, e), poly::max_monomials + 1, false},
        {"k + 1 corners steeper than the period", series_of({e, {1, 5}}, {{3, 6}}, {1, 1}),
         2 * std::uint64_t{poly::max_monomials}, false},
        {"the same at 2^62", series_of({e, {1, 5}}, {{3, 6}}, {1, 1}), huge, false},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.range)
            EXPECT_ENGINE_ERROR_WHAT(power(c.s, c.k), taille_incorrecte, size_code::exponent_range,
                                     "exponent overflow: a monomial of the power leaves the exponent range");
        else
            EXPECT_ENGINE_ERROR_WHAT(power(c.s, c.k), mem_limite, memory_code::size_limit,
                                     "the result needs more than 639999 monomials");
    }
}

TEST(SeriesPower, LargePowersThatFit) {
    // Just inside the bounds above: the same series, one step before each refusal.
    EXPECT_EQ(power(on_rate, 1000), repeated(on_rate, 1000));
    EXPECT_EQ(power(series(gd(3, plus_inf)), 5), series(gd(15, plus_inf)));
    const series p = series_of({{-5, 1}}, {{4, 7}}, e);
    EXPECT_EQ(power(p, 1000), repeated(p, 1000));

    // e ⊕ γ^3δ^3 (γ^5δ^5)*: the powers reach the star, at any k.
    const series s = series_of({e}, {{3, 3}}, {5, 5});
    EXPECT_EQ(power(s, std::uint64_t{1} << 62), star(s));
    EXPECT_EQ(power(s, ~std::uint64_t{0}), star(s));
    // Shifted by γδ: the shift's power times the star.
    const series t = otimes(gd(1, 1), s);
    EXPECT_EQ(power(t, 1u << 30), otimes(gd(1 << 30, 1 << 30), star(s)));
    EXPECT_EQ(power(t, 1000), repeated(t, 1000));

    // Saturated at γ^7: from the sixth power on, only the shift grows.
    const series u = series_of({e, {2, 3}}, {{7, plus_inf}}, sat_period);
    EXPECT_EQ(power(u, std::uint64_t{1} << 40), repeated(u, 6));
    const series v = otimes(gd(1, -2), u);
    EXPECT_EQ(power(v, 1000), repeated(v, 1000));

    // The zero and top shapes are their own powers; the power 0 is e.
    EXPECT_EQ(power(series::zero(), std::uint64_t{1} << 62), series::zero());
    EXPECT_EQ(power(series::top(), std::uint64_t{1} << 62), series::top());
    EXPECT_EQ(power(on_rate, 0), series::unit());
}

}  // namespace
