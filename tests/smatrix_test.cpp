// The matrix container: shapes, bounds, deep copies, moves and assignment from a series.
#include <gtest/gtest.h>

#include <utility>

#include "engine/smatrix.h"
#include "support/engine_error.h"

using namespace quorvane;

namespace {

// A distinct canonical series for each n: γ^n δ^(n+1) ⊕ γ^(n+2) δ^(n+4) ⊗ (γ^1 δ^3)*.
series sample(std::int32_t n) {
    series s;
    s.init(gd(n, n + 1), gd(n + 2, n + 4), gd(1, 3));
    return s;
}

series zero() {
    series s;
    s.init(gd(), gd(), gd(0, 0));
    return s;
}

// Fills a rows x cols matrix with sample(10 i + j).
smatrix filled(std::int32_t rows, std::int32_t cols) {
    smatrix m(rows, cols);
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j) m(i, j) = sample(10 * i + j);
    return m;
}

void expect_filled(const smatrix& m, std::int32_t rows, std::int32_t cols) {
    ASSERT_EQ(m.rows(), rows);
    ASSERT_EQ(m.cols(), cols);
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j) EXPECT_TRUE(m(i, j) == sample(10 * i + j));
}

void expect_out_of_range(const smatrix& m, std::int32_t i, std::int32_t j) {
    EXPECT_ENGINE_ERROR((void)m(i, j), taille_incorrecte, size_code::shape) << "at (" << i << ", " << j << ")";
}

}  // namespace

TEST(Smatrix, DefaultIsOneByOneZero) {
    const smatrix m;
    EXPECT_EQ(m.rows(), 1);
    EXPECT_EQ(m.cols(), 1);
    EXPECT_FALSE(m.empty());
    EXPECT_TRUE(m(0, 0) == zero());
}

TEST(Smatrix, ShapesWithANonPositiveDimensionAreEmpty) {
    const std::pair<std::int32_t, std::int32_t> shapes[] = {
        {0, 5}, {3, 0}, {-1, 2}, {2, -1}, {0, 0}, {INT32_MIN, INT32_MIN}};
    for (auto [r, c] : shapes) {
        const smatrix m(r, c);
        EXPECT_EQ(m.rows(), 0) << r << " x " << c;
        EXPECT_EQ(m.cols(), 0);
        EXPECT_TRUE(m.empty());
        expect_out_of_range(m, 0, 0);
    }
}

TEST(Smatrix, ShapeHoldsDefaultSeries) {
    const smatrix m(2, 3);
    const series d;
    for (std::int32_t i = 0; i < 2; ++i)
        for (std::int32_t j = 0; j < 3; ++j) EXPECT_TRUE(m(i, j) == d);
}

TEST(Smatrix, BoundsRule) {
    smatrix m = filled(2, 3);
    const std::pair<std::int32_t, std::int32_t> outside[] = {
        {2, 0}, {0, 3}, {-1, 0}, {0, -1}, {INT32_MAX, 0}, {0, INT32_MIN}};
    for (auto [i, j] : outside) {
        expect_out_of_range(m, i, j);
        EXPECT_THROW(m(i, j) = zero(), taille_incorrecte);
    }
    EXPECT_TRUE(m(1, 2) == sample(12));
    EXPECT_TRUE(m(0, 0) == sample(0));
}

TEST(Smatrix, CopiesAreDeepAndIndependent) {
    smatrix a = filled(2, 3);
    smatrix b(a);
    expect_filled(b, 2, 3);
    b(1, 1) = zero();
    EXPECT_TRUE(a(1, 1) == sample(11));

    smatrix c(4, 4);
    c = a;
    expect_filled(c, 2, 3);
    c(0, 2) = zero();
    EXPECT_TRUE(a(0, 2) == sample(2));

    // Copying an empty matrix gives an empty one.
    smatrix e(0, 0);
    c = e;
    EXPECT_TRUE(c.empty());
    smatrix f(e);
    EXPECT_TRUE(f.empty());
}

TEST(Smatrix, SelfAssignmentChangesNothing) {
    smatrix a = filled(2, 3);
    smatrix& alias = a;
    a = alias;
    expect_filled(a, 2, 3);
    a = std::move(alias);
    expect_filled(a, 2, 3);
}

TEST(Smatrix, MovesTakeTheStorageAndLeaveTheSourceEmpty) {
    smatrix a = filled(3, 2);
    smatrix b(std::move(a));
    expect_filled(b, 3, 2);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.cols(), 0);

    smatrix c;
    c = std::move(b);
    expect_filled(c, 3, 2);
    EXPECT_TRUE(b.empty());
    expect_out_of_range(b, 0, 0);
}

TEST(Smatrix, AssignmentFromASeries) {
    smatrix m = filled(4, 4);
    m = sample(7);
    EXPECT_EQ(m.rows(), 1);
    EXPECT_EQ(m.cols(), 1);
    EXPECT_TRUE(m(0, 0) == sample(7));

    // An element of the matrix itself: the copy is taken before the storage goes.
    smatrix n = filled(3, 3);
    n = n(2, 1);
    EXPECT_EQ(n.rows(), 1);
    EXPECT_TRUE(n(0, 0) == sample(21));
    n = n(0, 0);
    EXPECT_TRUE(n(0, 0) == sample(21));
}

TEST(Smatrix, ClearEmpties) {
    smatrix m = filled(2, 2);
    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.rows(), 0);
    EXPECT_EQ(m.cols(), 0);
    m = filled(1, 2);
    expect_filled(m, 1, 2);
}
