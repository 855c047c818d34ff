// Matrix sum and product: shapes, zero and empty matrices, and entrywise comparisons of
// random 3 x 3 matrices with the dater reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "engine/internal/matrix_work.h"
#include <quorvane/smatrix.h>
#include "reference/dater.h"
#include "reference/random_series.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"


namespace {

using namespace quorvane;
using namespace quorvane::test;

// ---- Randomised comparisons with the dater reference.

// Daters sampled on [-60, 400]: sums and products of such samples are exact on the window.
constexpr window w{-60, 400, -60, 400};

smatrix filled(std::int32_t rows, std::int32_t cols, const std::vector<series>& v) {
    smatrix m(rows, cols);
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j) m(i, j) = v[static_cast<std::size_t>(i * cols + j)];
    return m;
}

TEST(SmatrixSumProduct, Shapes) {
    const series a = series_of({{0, 1}}, {{2, 3}}, e), b = series_of({eps}, {{0, 0}}, {2, 3});
    const smatrix one_a = filled(1, 1, {a}), one_b = filled(1, 1, {b});
    const smatrix sum = oplus(one_a, one_b);
    ASSERT_EQ(sum.rows(), 1);
    ASSERT_EQ(sum.cols(), 1);
    EXPECT_EQ(sum(0, 0), oplus(a, b));

    const smatrix A = filled(2, 3, {a, b, a, b, a, b}), B = filled(3, 1, {a, b, a});
    const smatrix AB = otimes(A, B);
    ASSERT_EQ(AB.rows(), 2);
    ASSERT_EQ(AB.cols(), 1);
    EXPECT_EQ(AB(0, 0), oplus(oplus(otimes(a, a), otimes(b, b)), otimes(a, a)));

    // Inner dimension 1: ε ⊕ A(i, 0) ⊗ B(0, j), which is the product itself.
    const smatrix col = filled(2, 1, {a, b}), row = filled(1, 2, {b, a});
    const smatrix outer = otimes(col, row);
    ASSERT_EQ(outer.rows(), 2);
    ASSERT_EQ(outer.cols(), 2);
    EXPECT_EQ(outer(1, 0), otimes(b, b));
    EXPECT_EQ(outer(0, 1), otimes(a, a));

    // A matrix of zero series, default-constructed: the product is all zero.
    const smatrix Z(3, 2);
    const smatrix AZ = otimes(A, Z);
    ASSERT_EQ(AZ.rows(), 2);
    ASSERT_EQ(AZ.cols(), 2);
    for (std::int32_t i = 0; i < 2; ++i)
        for (std::int32_t j = 0; j < 2; ++j) EXPECT_EQ(AZ(i, j), series::zero());

    const smatrix empty(0, 0);
    EXPECT_TRUE(oplus(empty, empty).empty());
    EXPECT_TRUE(otimes(empty, empty).empty());
}

// Every entry against the reference: sums entrywise, products as ⊕_k A(i, k) ⊗ B(k, j)
// of the reference's own sums and products.
TEST(SmatrixSumProduct, MatchesTheReferenceOnRandom3x3) {
    std::mt19937_64 rng(20261223);
    for (int round = 0; round < 60; ++round) {
        std::vector<drawn> ra, rb;
        std::vector<series> ea, eb;
        for (int k = 0; k < 9; ++k) {
            auto [x, y] = w.draw_pair(rng, round + k);
            ea.push_back(x.s);
            eb.push_back(y.s);
            ra.push_back(std::move(x));
            rb.push_back(std::move(y));
        }
        const smatrix A = filled(3, 3, ea), B = filled(3, 3, eb);
        const smatrix sum = oplus(A, B), prod = otimes(A, B);
        for (std::int32_t i = 0; i < 3; ++i)
            for (std::int32_t j = 0; j < 3; ++j) {
                SCOPED_TRACE(testing::Message() << "round " << round << " entry " << i << "," << j);
                const std::size_t ij = static_cast<std::size_t>(3 * i + j);
                ASSERT_SAME_VALUE(sum(i, j), reference::oplus(ra[ij].dater, rb[ij].dater), w.lo, w.hi);
                reference::Dater want = reference::sample(reference::Series{}, w.lo, w.hi);
                for (std::int32_t k = 0; k < 3; ++k)
                    want = reference::oplus(want, reference::otimes(ra[static_cast<std::size_t>(3 * i + k)].dater,
                                                                    rb[static_cast<std::size_t>(3 * k + j)].dater));
                ASSERT_SAME_VALUE(prod(i, j), want, w.lo, w.hi);
                ASSERT_TRUE(prod(i, j).has_canonical_shape());
            }
    }
}

// ---- The accumulation step of the product and the star.

// acc ⊕ a ⊗ b in one step against the series operations: operands that share a period or
// are polynomials (the paths that drop the terms acc dominates), mixed periods and shapes
// (the plain path), a zero accumulator, and acc one of the operands.
TEST(SmatrixSumProduct, AccumulationStepGivesTheFieldsOfSumAndProduct) {
    std::mt19937_64 rng(4242);
    const auto exponent = [&](int span) { return static_cast<std::int32_t>(rng() % span) - span / 4; };
    const auto random_series = [&](gd r) {
        std::vector<gd> p(rng() % 4), q(1 + rng() % 3);
        for (gd& m : p) m = gd(exponent(30), exponent(60));
        for (gd& m : q) m = gd(exponent(30), exponent(60));
        return series(poly_of(p), poly_of(q), r);
    };
    const auto random_period = [&] {
        return rng() % 3 == 0 ? e : gd(1 + static_cast<std::int32_t>(rng() % 4), 1 + static_cast<std::int32_t>(rng() % 12));
    };
    for (int round = 0; round < 4000; ++round) {
        const gd r = random_period();
        const auto pick = [&] { return rng() % 6 == 0 ? random_period() : r; };
        const series a = random_series(r), b = random_series(pick());
        const series acc = rng() % 6 == 0 ? series::zero() : random_series(pick());
        SCOPED_TRACE(show(acc) + " + " + show(a) + " " + show(b));
        series got = acc;
        quorvane::detail::accumulate_product(got, a, b);
        EXPECT_TRUE(same_fields(got, oplus(acc, otimes(a, b))) && got.has_canonical_shape()) << show(got);
        series own = a;
        quorvane::detail::accumulate_product(own, own, b);
        EXPECT_TRUE(same_fields(own, oplus(a, otimes(a, b)))) << show(own);
    }
}

}  // namespace
