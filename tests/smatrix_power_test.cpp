// The identity matrix and A^k: powers against products taken one factor at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "engine/smatrix.h"
#include "support/fixtures.h"

namespace {

using namespace quorvane;
using namespace quorvane::test;

TEST(SmatrixPower, Identity) {
    const smatrix id = identity(2, 3);
    ASSERT_EQ(id.rows(), 2);
    ASSERT_EQ(id.cols(), 3);
    for (std::int32_t i = 0; i < 2; ++i)
        for (std::int32_t j = 0; j < 3; ++j) {
            EXPECT_EQ(id(i, j), i == j ? series::unit() : series::zero());
            EXPECT_TRUE(id(i, j).has_canonical_shape());
        }
    EXPECT_TRUE(identity(0, 4).empty());
}

// Every k up to 13 covers each bit pattern of the squaring loop up to four bits, with
// raw operands (random_causal_matrix leaves its fields raw).
TEST(SmatrixPower, EqualsTheRepeatedProduct) {
    std::mt19937_64 rng(20261221);
    for (int round = 0; round < 12; ++round) {
        const std::int32_t n = 1 + round % 4;
        const smatrix a = random_causal_matrix(rng, n, n, 1);
        smatrix want = identity(n, n);
        for (std::uint64_t k = 0; k <= 13; ++k) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", k = " << k);
            const smatrix got = power(a, k);
            ASSERT_TRUE(same(got, want)) << show(got) << "\ninstead of\n" << show(want);
            for (std::int32_t i = 0; i < n; ++i)
                for (std::int32_t j = 0; j < n; ++j) ASSERT_TRUE(got(i, j).has_canonical_shape());
            want = otimes(want, a);
        }
    }
}

TEST(SmatrixPower, LargeExponentsAndErrors) {
    // (γ δ²)^k = γ^k δ^2k, and 2^40 needs forty squarings and no product.
    smatrix a(1, 1);
    a(0, 0) = series_of({}, {{1, 2}}, e);
    EXPECT_EQ(power(a, 1000003)(0, 0), series_of({}, {{1000003, 2000006}}, e));
    smatrix b(1, 1);
    b(0, 0) = series_of({}, {{0, 1}}, e);
    EXPECT_EQ(power(b, std::uint64_t{1} << 30)(0, 0), series_of({}, {{0, 1 << 30}}, e));
    EXPECT_ENGINE_ERROR(power(b, std::uint64_t{1} << 40), taille_incorrecte, size_code::exponent_range);
    // A star is idempotent: every power of it is itself.
    smatrix s(1, 1);
    s(0, 0) = series_of({}, {e}, {1, 3});
    EXPECT_EQ(power(s, 77)(0, 0), s(0, 0));

    EXPECT_ENGINE_ERROR_WHAT(power(smatrix(2, 3), 2), taille_incorrecte, size_code::shape,
                             "power : the matrix is 2 x 3, not square");
    EXPECT_ENGINE_ERROR(power(smatrix(2, 3), 0), taille_incorrecte, size_code::shape);
    EXPECT_TRUE(power(smatrix(0, 0), 5).empty());
}

}  // namespace
