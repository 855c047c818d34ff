// The matrix container: shapes, bounds, deep copies, moves and assignment from a series;
// the shape checks of the matrix operations.
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <utility>

#include <quorvane/smatrix.h>
#include "support/engine_error.h"

using namespace quorvane;

namespace {

// A distinct canonical series for each n: γ^n δ^(n+1) ⊕ γ^(n+2) δ^(n+4) ⊗ (γ^1 δ^3)*.
series sample(std::int32_t n) {
    series s;
    // The first exponent is n itself, so two samples are equal only for equal n: sample(12) starts
    // at γ^12 δ^13 and repeats from γ^14 δ^16.
    s.init(gd(n, n + 1), gd(n + 2, n + 4), gd(1, 3));
    return s;
}

// DefaultIsOneByOneZero expects this value in the single entry of a default matrix; elsewhere it
// serves as a value that differs from every sample.
series zero() {
    series s;
    s.init(gd(), gd(), gd(0, 0));
    return s;
}

// Fills a rows x cols matrix with sample(10 i + j).
smatrix filled(std::int32_t rows, std::int32_t cols) {
    // The factor 10 keeps the entries distinct while cols is at most 10, so a swapped row and
    // column shows up: (1, 2) holds sample(12) and (2, 1) holds sample(21). With 0 x 0 the loops
    // never run.
    smatrix m(rows, cols);
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j) m(i, j) = sample(10 * i + j);
    return m;
}

void expect_filled(const smatrix& m, std::int32_t rows, std::int32_t cols) {
    // A failed ASSERT returns from this helper, so the loops below never index a matrix of the
    // wrong shape; the calling test itself goes on.
    ASSERT_EQ(m.rows(), rows);
    ASSERT_EQ(m.cols(), cols);
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j) EXPECT_TRUE(m(i, j) == sample(10 * i + j));
}

// Reads through a const reference; BoundsRule checks the write through a non-const matrix
// separately.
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
    // One bad dimension clears both: {0, 5} must report 0 x 0, not 0 x 5. The INT32_MIN pair has a
    // positive product (2^62), so testing the sign of rows times cols would not be enough.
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
    // Each index has to be checked on its own: in a 2 x 3 matrix stored by rows, (0, 3) gives
    // offset 3, which lies inside the storage and is the entry (1, 0).
    const std::pair<std::int32_t, std::int32_t> outside[] = {
        {2, 0}, {0, 3}, {-1, 0}, {0, -1}, {INT32_MAX, 0}, {0, INT32_MIN}};
    for (auto [i, j] : outside) {
        expect_out_of_range(m, i, j);
        EXPECT_THROW(m(i, j) = zero(), taille_incorrecte);
    }
    // The refused writes must have left the stored entries as they were.
    EXPECT_TRUE(m(1, 2) == sample(12));
    EXPECT_TRUE(m(0, 0) == sample(0));
}

TEST(Smatrix, CopiesAreDeepAndIndependent) {
    smatrix a = filled(2, 3);
    smatrix b(a);
    expect_filled(b, 2, 3);
    b(1, 1) = zero();
    EXPECT_TRUE(a(1, 1) == sample(11));

    // The target starts larger than the source, so assignment has to replace the shape as well as
    // the entries.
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
    // Through the alias, source and target are one object: an assignment that released its storage
    // before reading the source would lose the six entries. The move must keep them too.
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
    // A moved-from matrix has a defined state here, 0 x 0, and not merely a valid one.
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
    // The right side refers into n's own storage, which this assignment replaces with a 1 x 1
    // shape.
    n = n(2, 1);
    EXPECT_EQ(n.rows(), 1);
    EXPECT_TRUE(n(0, 0) == sample(21));
    // Now n is already 1 x 1, and the source is the very element being assigned.
    n = n(0, 0);
    EXPECT_TRUE(n(0, 0) == sample(21));
}

TEST(Smatrix, ClearEmpties) {
    smatrix m = filled(2, 2);
    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.rows(), 0);
    EXPECT_EQ(m.cols(), 0);
    // A cleared matrix can be assigned to again and takes the new shape.
    m = filled(1, 2);
    expect_filled(m, 1, 2);
}

// Every matrix operation refuses operands whose shapes it cannot combine, before it reads
// or builds anything: code 1, and a message naming the operation and both shapes.
TEST(Smatrix, OperationsRefuseShapesThatDoNotFit) {
    using binary = smatrix (*)(const smatrix&, const smatrix&);
    struct Case {
        binary op;
        std::pair<std::int32_t, std::int32_t> a, b;
        const char* message;
    };
    // oplus and otimes are overloaded for series too; the pointer type selects the matrix
    // versions.
    const binary sum = oplus, product = otimes, lower = inf;
    // Some pairs would fit another operation: 2 x 3 with 2 x 3 can be summed but not multiplied,
    // and 3 x 2 with 2 x 4 can be multiplied but not passed to lfrac, which compares rows, 3
    // against 2.
    const Case cases[] = {
        {sum, {2, 2}, {3, 3}, "oplus : shapes 2 x 2 and 3 x 3 differ"},
        {sum, {2, 3}, {3, 2}, "oplus : shapes 2 x 3 and 3 x 2 differ"},
        {sum, {0, 0}, {1, 1}, "oplus : shapes 0 x 0 and 1 x 1 differ"},
        {product, {2, 2}, {3, 3},
         "otimes : shapes 2 x 2 and 3 x 3 do not fit: the columns of the first and the rows of the second differ"},
        {product, {2, 3}, {2, 3},
         "otimes : shapes 2 x 3 and 2 x 3 do not fit: the columns of the first and the rows of the second differ"},
        {lower, {2, 2}, {2, 3}, "inf : shapes 2 x 2 and 2 x 3 differ"},
        {lfrac, {2, 2}, {3, 2}, "lfrac : shapes 2 x 2 and 3 x 2 do not fit: their row counts differ"},
        {lfrac, {3, 2}, {2, 4}, "lfrac : shapes 3 x 2 and 2 x 4 do not fit: their row counts differ"},
        {rfrac, {2, 2}, {2, 3}, "rfrac : shapes 2 x 2 and 2 x 3 do not fit: their column counts differ"},
        {rfrac, {2, 3}, {4, 2}, "rfrac : shapes 2 x 3 and 4 x 2 do not fit: their column counts differ"},
    };
    for (const Case& c : cases) {
        try {
            (void)c.op(filled(c.a.first, c.a.second), filled(c.b.first, c.b.second));
            // Reached only when the operation returns; the failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "no exception: " << c.message;
        } catch (const taille_incorrecte& e) {
            EXPECT_EQ(e.code, 1) << c.message;
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // star takes a single operand, so its shapes are checked apart from the table: more rows than
    // columns, fewer, and a single row.
    for (const auto& [r, c] : {std::pair{3, 2}, std::pair{2, 3}, std::pair{1, 4}}) {
        try {
            (void)star(filled(r, c));
            ADD_FAILURE() << "no exception for the star of " << r << " x " << c;
        } catch (const taille_incorrecte& e) {
            EXPECT_EQ(e.code, 1);
            EXPECT_EQ(std::string(e.what()),
                      "star : shape " + std::to_string(r) + " x " + std::to_string(c) + " is not square");
        }
    }
}

// A host that knows only the standard library still gets the engine's message.
TEST(Smatrix, EngineErrorsAreStandardExceptions) {
    // The handler names only std::exception, so it catches the error through its base class and
    // reads the message through the virtual what().
    try {
        (void)oplus(filled(2, 2), filled(3, 3));
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "oplus : shapes 2 x 2 and 3 x 3 differ");
    }
}
