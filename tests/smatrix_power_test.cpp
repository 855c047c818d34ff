// The identity matrix and A^k: powers against products taken one factor at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include <quorvane/smatrix.h>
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

    // A 1 x 1 matrix takes the series power, its refusals included.
    smatrix c(1, 1);
    c(0, 0) = series_of({{0, 3}, {2, 7}}, {{4, 9}}, {1, 2});
    EXPECT_EQ(power(c, 1000)(0, 0), power(c(0, 0), 1000));
    EXPECT_ENGINE_ERROR(power(c, std::uint64_t{1} << 62), taille_incorrecte, size_code::exponent_range);
    EXPECT_ENGINE_ERROR(power(c, 639999), mem_limite, memory_code::size_limit);

    EXPECT_ENGINE_ERROR_WHAT(power(smatrix(2, 3), 2), taille_incorrecte, size_code::shape,
                             "power : the matrix is 2 x 3, not square");
    EXPECT_ENGINE_ERROR(power(smatrix(2, 3), 0), taille_incorrecte, size_code::shape);
    EXPECT_TRUE(power(smatrix(0, 0), 5).empty());
}

// The first monomials of the entries of A^k, found before any series product: past the
// range, A^k is refused at once, however large its entries would grow.
TEST(SmatrixPower, FirstMonomialsOutOfRange) {
    const series s = series_of({{0, 3}, {2, 7}}, {{4, 9}}, {1, 2});
    smatrix a(2, 2);
    a(0, 0) = a(1, 1) = s;
    a(0, 1) = a(1, 0) = series::unit();
    for (const std::uint64_t k : {std::uint64_t{1} << 62, std::uint64_t{1} << 53, std::uint64_t{715827883}})
        EXPECT_ENGINE_ERROR_WHAT(power(a, k), taille_incorrecte, size_code::exponent_range,
                                 "exponent overflow: a monomial of the power leaves the exponent range");
    // Negative exponents: the least γ exponent of A^k(0, 1) is k·(−3) + 1 along the loop.
    smatrix b(2, 2);
    b(0, 0) = series_of({}, {{-3, 0}}, e);
    b(0, 1) = series_of({}, {{1, 1}}, e);
    b(1, 0) = series::zero();
    b(1, 1) = series::zero();
    EXPECT_ENGINE_ERROR(power(b, 715827883), taille_incorrecte, size_code::exponent_range);
    EXPECT_EQ(power(b, 715827882)(0, 1), series_of({}, {{-3 * 715827881 + 1, 1}}, e));
    // Entries that vanish: A^3 = ε however large the exponents of A.
    smatrix n(2, 2);
    n(0, 1) = series_of({}, {{1 << 30, 1 << 30}}, e);
    n(0, 0) = n(1, 0) = n(1, 1) = series::zero();
    EXPECT_TRUE(same(power(n, std::uint64_t{1} << 62), smatrix(2, 2)));
}

// For A ≽ I the powers grow towards A*, and the squaring stops once they settle.
TEST(SmatrixPower, PowersAboveTheIdentitySettle) {
    smatrix a(2, 2);
    a(0, 0) = series_of({e}, {{3, 3}}, {5, 5});
    a(0, 1) = series_of({}, {{1, 1}}, e);
    a(1, 0) = series::zero();
    a(1, 1) = series::unit();
    smatrix want = identity(2, 2);
    for (int i = 0; i < 40; ++i) want = otimes(want, a);
    EXPECT_TRUE(same(power(a, std::uint64_t{1} << 62), want)) << show(power(a, std::uint64_t{1} << 62));
    EXPECT_TRUE(same(power(a, ~std::uint64_t{0}), star(a)));
}

}  // namespace
