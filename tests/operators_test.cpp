// The operators and the order: each operator gives the fields of the named operation it
// stands for, the order agrees with the reference daters and obeys the dioid's laws (the
// residuation's Galois property among them), and matrix equality, transpose and the
// series power hold on random values.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include <quorvane/errors.h>
#include <quorvane/gd.h>
#include <quorvane/operators.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>
#include "reference/dater.h"
#include "reference/random_series.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

constexpr test::window w{-80, 480, -60, 400};

// A causal random matrix whose elements are canonical.
smatrix canonical_matrix(std::mt19937_64& rng, std::int32_t rows, std::int32_t cols) {
    smatrix m = random_causal_matrix(rng, rows, cols, 1);
    return oplus(m, smatrix(rows, cols));
}

}  // namespace

TEST(Operators, SeriesOperatorsAreTheNamedOperations) {
    for_random_pairs(w, pairs::by_round, 11, 300, " op ", [&](const drawn& a, const drawn& b) {
        ASSERT_EQ(a.s + b.s, oplus(a.s, b.s));
        ASSERT_EQ(a.s * b.s, otimes(a.s, b.s));
        ASSERT_EQ(a.s & b.s, inf(a.s, b.s));
        ASSERT_EQ(a.s / b.s, frac(a.s, b.s));
        ASSERT_EQ(rdiv(a.s, b.s), frac(a.s, b.s));
        // a ◦\ b, the greatest x with a ⊗ x ≼ b.
        ASSERT_EQ(w.diff(ldiv(a.s, b.s), reference::frac(b.dater, a.dater, w.lo, w.hi)), "");
        series acc = a.s;
        acc += b.s;
        ASSERT_EQ(acc, oplus(a.s, b.s));
        acc = a.s;
        acc *= b.s;
        ASSERT_EQ(acc, otimes(a.s, b.s));
        acc = a.s;
        acc &= b.s;
        ASSERT_EQ(acc, inf(a.s, b.s));
        acc = a.s;
        acc /= b.s;
        ASSERT_EQ(acc, frac(a.s, b.s));
    });
}

TEST(Operators, MixedFormsPromoteTheScalar) {
    const series s = series_of({{0, 1}}, {{2, 4}}, {1, 3});
    const gd m(1, 2);
    const poly P = poly_of({{0, 3}, {2, 5}});
    EXPECT_EQ(s + m, oplus(s, series(m)));
    EXPECT_EQ(m + s, oplus(s, series(m)));
    EXPECT_EQ(s + P, oplus(s, series(P)));
    EXPECT_EQ(P + s, oplus(s, series(P)));
    EXPECT_EQ(s * m, otimes(s, series(m)));
    EXPECT_EQ(m * s, otimes(s, series(m)));
    EXPECT_EQ(s * P, otimes(s, series(P)));
    EXPECT_EQ(P * s, otimes(s, series(P)));
    EXPECT_EQ(s & m, inf(s, series(m)));
    EXPECT_EQ(m & s, inf(s, series(m)));
    EXPECT_EQ(s & P, inf(s, series(P)));
    EXPECT_EQ(P & s, inf(s, series(P)));
    EXPECT_EQ(s / m, frac(s, series(m)));
    EXPECT_EQ(s / P, frac(s, series(P)));
    EXPECT_EQ(m / s, frac(series(m), s));
    EXPECT_EQ(P / s, frac(series(P), s));

    EXPECT_EQ(gd(1, 2) * gd(3, 1), gd(4, 3));
    EXPECT_EQ(gd(1, 8) & gd(2, 3), gd(2, 3));
    EXPECT_EQ(gd(4, 3) / gd(3, 1), gd(1, 2));
    EXPECT_EQ(gd(1, 8) + gd(2, 3), poly_of({{1, 8}}));
    EXPECT_EQ(gd(1, 3) + gd(2, 8), poly_of({{1, 3}, {2, 8}}));
    EXPECT_EQ(P + m, oplus(P, m));
    EXPECT_EQ(P * m, otimes(P, m));
    EXPECT_EQ(P * P, otimes(P, P));
    EXPECT_EQ(P & poly_of({{1, 4}}), inf(P, poly_of({{1, 4}})));
    // A raw dividend, which the polynomial residuation refuses, is divided as its value.
    EXPECT_EQ(raw_poly({{2, 5}, {0, 3}, {1, 1}}) / poly_of({{1, 1}}), frac(P, poly_of({{1, 1}})));
}

// The order against the reference daters, and its laws on the same operands.
TEST(Operators, OrderIsTheDioidOrder) {
    int below = 0;
    for_random_pairs(w, pairs::by_round, 12, 600, " <= ", [&](const drawn& a, const drawn& b) {
        const bool le = a.s <= b.s;
        ASSERT_EQ(le, w.below(a.dater, b.dater));
        below += le;
        ASSERT_EQ(b.s >= a.s, le);
        ASSERT_EQ(a.s < b.s, le && a.s != b.s);
        ASSERT_EQ(b.s > a.s, a.s < b.s);
        ASSERT_TRUE(a.s <= a.s);
        ASSERT_FALSE(a.s < a.s);
        ASSERT_TRUE(a.s <= a.s + b.s);
        ASSERT_TRUE((a.s & b.s) <= a.s);
        ASSERT_TRUE(series::zero() <= a.s && a.s <= series::top());
        // Antisymmetry: both ways only for equal values.
        ASSERT_EQ(le && b.s <= a.s, a.s == b.s);
    });
    EXPECT_GT(below, 0);  // the loop saw both outcomes
    EXPECT_LT(below, 600);

    // Partial: neither γδ³ ≼ γ²δ⁸ nor the converse.
    const series x(gd(1, 3)), y(gd(2, 8));
    EXPECT_FALSE(x <= y);
    EXPECT_FALSE(y <= x);
    EXPECT_FALSE(x < y || y < x || x >= y || x > y);
    // Operands in raw form are compared as values.
    const series r = raw_series(poly_of({{0, 1}}), poly_of({{3, 5}}), {0, 0});
    EXPECT_TRUE(r <= series_of({{0, 1}}, {{3, 5}}, {0, 0}));
    EXPECT_TRUE(series_of({{0, 1}}, {{3, 5}}, {0, 0}) <= r);
}

// x ⊗ b ≼ a exactly when x ≼ a ◦/ b, and likewise b ⊗ x ≼ a when x ≼ b ◦\ a.
TEST(Operators, ResiduationIsGalois) {
    for_random_pairs(w, pairs::by_round, 13, 300, " / ", [&](const drawn& a, const drawn& b, const trial& t) {
        const series q = a.s / b.s;
        const series l = ldiv(b.s, a.s);
        const drawn x = w.draw(t.rng);
        for (const series& c : {x.s, q, q & x.s, q * series(gd(1, 0)), q * series(gd(0, -1))}) {
            ASSERT_EQ(c * b.s <= a.s, c <= q) << show(c);
            ASSERT_EQ(b.s * c <= a.s, c <= l) << show(c);
        }
    });
}

TEST(Operators, MatrixOperatorsAndEquality) {
    std::mt19937_64 rng(14);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const smatrix A = random_causal_matrix(rng, 3, 3, 2), B = random_causal_matrix(rng, 3, 2, 2);
        const smatrix C = random_causal_matrix(rng, 2, 3, 2), D = random_causal_matrix(rng, 3, 3, 2);
        const smatrix H = C * star(A) * B;
        ASSERT_EQ(to_string(H), to_string(otimes(otimes(C, star(A)), B)));
        ASSERT_EQ(to_string(A + D), to_string(oplus(A, D)));
        ASSERT_EQ(to_string(A & D), to_string(inf(A, D)));
        ASSERT_EQ(to_string(A / D), to_string(rfrac(A, D)));
        ASSERT_EQ(to_string(rdiv(A, D)), to_string(rfrac(A, D)));
        ASSERT_EQ(to_string(ldiv(A, B)), to_string(lfrac(B, A)));

        // == is the value of every element: raw elements equal their canonical forms.
        ASSERT_TRUE(A == oplus(A, smatrix(3, 3)));
        ASSERT_TRUE(H == H);
        ASSERT_EQ(A == D, to_string(A) == to_string(D));
        ASSERT_EQ(A != D, !(A == D));
        ASSERT_TRUE(A <= A + D);
        ASSERT_TRUE((A & D) <= D);
        ASSERT_EQ(A < A + D, !(A + D == A));
        ASSERT_TRUE(A + D >= D);
        // The residuations' Galois property, matrix-wise: X = A / D and X ⊗ D ≼ A, and
        // A ◦\ B is the greatest X with A ⊗ X ≼ B.
        ASSERT_TRUE((A / D) * D <= A);
        ASSERT_TRUE(A * ldiv(A, B) <= B);
        smatrix acc = A;
        acc += D;
        acc *= A;
        ASSERT_TRUE(acc == (A + D) * A);
    }
    // Shapes: unequal without failure; incomparable by order with the engine's message.
    const smatrix a(2, 2), b(3, 3);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(smatrix(0, 0) == smatrix(-1, 4));
    EXPECT_FALSE(a == smatrix(2, 1));
    EXPECT_ENGINE_ERROR_WHAT((void)(a <= b), taille_incorrecte, size_code::shape, "leq : shapes 2 x 2 and 3 x 3 differ");
    // One element apart.
    smatrix c = a;
    c(1, 0) = series(gd(0, 1));
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(a <= c && a < c && !(c <= a));
}

TEST(Operators, TransposePowerIdentity) {
    std::mt19937_64 rng(15);
    const smatrix A = canonical_matrix(rng, 2, 3);
    const smatrix T = transpose(A);
    ASSERT_EQ(T.rows(), 3);
    ASSERT_EQ(T.cols(), 2);
    for (std::int32_t i = 0; i < 2; ++i)
        for (std::int32_t j = 0; j < 3; ++j) EXPECT_EQ(T(j, i), A(i, j));
    EXPECT_TRUE(transpose(T) == A);
    EXPECT_TRUE(transpose(smatrix(0, 0)).empty());
    EXPECT_TRUE(identity(3) == identity(3, 3));
    const smatrix S = canonical_matrix(rng, 3, 3);
    EXPECT_TRUE(identity(3) * S == S && S * identity(3) == S);

    for_random_series(w, 16, 300, [](int) { return reference::RandomOptions{.causal = true}; },
                      [&](const drawn& x) {
                          series product = series::unit();
                          for (std::uint64_t k = 0; k <= 6; ++k) {
                              ASSERT_EQ(power(x.s, k), product) << "k = " << k;
                              product = product * x.s;
                          }
                      });
    // A raw operand: the power is canonical even for k = 1.
    const series r = raw_series(poly_of({{0, 1}}), poly_of({{3, 5}}), {0, 0});
    EXPECT_EQ(power(r, 1), series_of({{0, 1}}, {{3, 5}}, {0, 0}));
    EXPECT_TRUE(power(r, 1).has_canonical_shape());
}
