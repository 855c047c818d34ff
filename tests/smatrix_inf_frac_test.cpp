// Matrix lower bound and residuations on small random matrices: each entry against the
// lower bound of reference residuations, and the defining inequalities Q ⊗ X ≼ P and
// X ⊗ Q ≼ P checked with reference products; shapes, empty operands and bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/gd.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>
#include "reference/dater.h"
#include "reference/random_series.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"

using namespace quorvane;
using reference::Dater;

namespace {

// ---- The windows of the reference comparisons.

using namespace quorvane::test;

// Daters sampled on [lo, hi] and compared on [-60, 260].
constexpr test::window w{-80, 330, -60, 260};
constexpr reference::Val lo = w.lo, hi = w.hi;
using input = test::drawn;
series random_series(std::mt19937_64& rng) { return w.draw(rng).s; }

smatrix random_matrix(std::mt19937_64& rng, std::int32_t rows, std::int32_t cols) {
    smatrix m(rows, cols);
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j) m(i, j) = random_series(rng);
    return m;
}


Dater ref_frac(const series& a, const series& b) {
    return reference::frac(w.sample(a), w.sample(b), lo, hi);
}

}  // namespace

TEST(SmatrixInfFrac, LowerBoundEntrywise) {
    std::mt19937_64 rng(11);
    for (int n = 0; n < 40; ++n) {
        const smatrix a = random_matrix(rng, 2, 3), b = random_matrix(rng, 2, 3);
        const smatrix a0 = a, b0 = b;
        const smatrix m = inf(a, b);
        ASSERT_EQ(m.rows(), 2);
        ASSERT_EQ(m.cols(), 3);
        for (std::int32_t i = 0; i < 2; ++i)
            for (std::int32_t j = 0; j < 3; ++j)
                ASSERT_EQ(w.diff(m(i, j), reference::inf(w.sample(a(i, j)), w.sample(b(i, j)))), "");
        EXPECT_TRUE(same(a, a0) && same(b, b0));
    }
    const smatrix a = random_matrix(rng, 3, 3);
    EXPECT_TRUE(same(inf(a, a), a));
    EXPECT_TRUE(inf(smatrix(0, 0), smatrix(0, 0)).empty());
    EXPECT_THROW(inf(smatrix(2, 2), smatrix(2, 3)), taille_incorrecte);
}

// X = Q \ P: X(i, j) is the lower bound over k of P(k, j) ◦/ Q(k, i), and Q ⊗ X ≼ P.
TEST(SmatrixInfFrac, LeftResiduationAgainstReference) {
    std::mt19937_64 rng(12);
    for (int n = 0; n < 25; ++n) {
        const smatrix p = random_matrix(rng, 3, 2), q = random_matrix(rng, 3, 4);
        const smatrix x = lfrac(p, q);
        ASSERT_EQ(x.rows(), 4);
        ASSERT_EQ(x.cols(), 2);
        SCOPED_TRACE("P\n" + show(p) + "Q\n" + show(q) + "X\n" + show(x));
        for (std::int32_t i = 0; i < 4; ++i) {
            for (std::int32_t j = 0; j < 2; ++j) {
                Dater want = ref_frac(p(0, j), q(0, i));
                for (std::int32_t k = 1; k < 3; ++k) want = reference::inf(want, ref_frac(p(k, j), q(k, i)));
                ASSERT_EQ(w.diff(x(i, j), want), "") << i << "," << j;
            }
        }
        for (std::int32_t k = 0; k < 3; ++k) {
            for (std::int32_t j = 0; j < 2; ++j) {
                Dater sum = reference::otimes(w.sample(q(k, 0)), w.sample(x(0, j)));
                for (std::int32_t i = 1; i < 4; ++i)
                    sum = reference::oplus(sum, reference::otimes(w.sample(q(k, i)), w.sample(x(i, j))));
                ASSERT_TRUE(w.below(sum, w.sample(p(k, j))));
            }
        }
    }
}

// X = P / Q: X(i, j) is the lower bound over k of P(i, k) ◦/ Q(j, k), and X ⊗ Q ≼ P.
TEST(SmatrixInfFrac, RightResiduationAgainstReference) {
    std::mt19937_64 rng(13);
    for (int n = 0; n < 25; ++n) {
        const smatrix p = random_matrix(rng, 2, 3), q = random_matrix(rng, 4, 3);
        const smatrix x = rfrac(p, q);
        ASSERT_EQ(x.rows(), 2);
        ASSERT_EQ(x.cols(), 4);
        SCOPED_TRACE("P\n" + show(p) + "Q\n" + show(q) + "X\n" + show(x));
        for (std::int32_t i = 0; i < 2; ++i) {
            for (std::int32_t j = 0; j < 4; ++j) {
                Dater want = ref_frac(p(i, 0), q(j, 0));
                for (std::int32_t k = 1; k < 3; ++k) want = reference::inf(want, ref_frac(p(i, k), q(j, k)));
                ASSERT_EQ(w.diff(x(i, j), want), "") << i << "," << j;
            }
        }
        for (std::int32_t i = 0; i < 2; ++i) {
            for (std::int32_t k = 0; k < 3; ++k) {
                Dater sum = reference::otimes(w.sample(x(i, 0)), w.sample(q(0, k)));
                for (std::int32_t j = 1; j < 4; ++j)
                    sum = reference::oplus(sum, reference::otimes(w.sample(x(i, j)), w.sample(q(j, k))));
                ASSERT_TRUE(w.below(sum, w.sample(p(i, k))));
            }
        }
    }
}

TEST(SmatrixInfFrac, ShapesAndBounds) {
    std::mt19937_64 rng(14);
    const smatrix a = random_matrix(rng, 1, 1), b = random_matrix(rng, 1, 1);
    const series s = frac(a(0, 0), b(0, 0));
    EXPECT_TRUE(lfrac(a, b)(0, 0) == s);
    EXPECT_TRUE(rfrac(a, b)(0, 0) == s);
    // Empty operands give the empty matrix.
    EXPECT_TRUE(lfrac(smatrix(0, 0), smatrix(0, 0)).empty());
    EXPECT_TRUE(rfrac(smatrix(0, 0), smatrix(0, 0)).empty());
    // P with fewer rows (lfrac) or columns (rfrac) than Q: index outside the shape.
    EXPECT_ENGINE_ERROR((void)lfrac(random_matrix(rng, 2, 2), random_matrix(rng, 3, 2)), taille_incorrecte,
                        size_code::shape);
    EXPECT_ENGINE_ERROR((void)rfrac(random_matrix(rng, 2, 2), random_matrix(rng, 2, 3)), taille_incorrecte,
                        size_code::shape);
}

// Terms that cannot change an entry: a ⊤ dividend or an ε divisor gives ⊤, the neutral of
// ∧, so an entry whose terms all are is ⊤; an entry whose running bound has reached ε stays ε, even where a later term would leave
// the exponent range.
TEST(SmatrixInfFrac, TermsThatCannotChangeAnEntry) {
    const series top = series::top(), zero = series::zero(), one(gd(0, 1));
    const series overflow_dividend(gd(2'000'000'000, 0)), overflow_divisor(gd(-2'000'000'000, 0));
    smatrix p(3, 1), q(3, 1);
    p(0, 0) = top, q(0, 0) = one;
    p(1, 0) = one, q(1, 0) = zero;
    p(2, 0) = top, q(2, 0) = zero;
    EXPECT_TRUE(lfrac(p, q)(0, 0) == top);
    smatrix pt(1, 3), qt(1, 3);
    for (std::int32_t k = 0; k < 3; ++k) pt(0, k) = p(k, 0), qt(0, k) = q(k, 0);
    EXPECT_TRUE(rfrac(pt, qt)(0, 0) == top);

    // zero ◦/ one is ε; the overflowing term after it is not formed.
    p(0, 0) = zero, q(0, 0) = one;
    p(1, 0) = overflow_dividend, q(1, 0) = overflow_divisor;
    EXPECT_TRUE(lfrac(p, q)(0, 0) == zero);
    EXPECT_THROW(frac(overflow_dividend, overflow_divisor), taille_incorrecte);
}
