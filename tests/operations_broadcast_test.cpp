// A 1 x 1 value with a matrix acts as a scalar: on every element, and the same as the
// matrix operation with the value spread to the matching shape (filled for ⊕, ∧ and the
// comparisons; on the diagonal of a square factor for ⊗ and the residuations).
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include <quorvane/operators.h>
#include <quorvane/smatrix.h>
#include "operations/algebra.h"
#include "operations/compare.h"
#include "operations/failure.h"
#include "support/engine_ref.h"
#include "reference/random_series.h"

using namespace quorvane;

namespace {

series draw(std::mt19937_64& rng) { return test::to_engine(reference::random_series(rng)); }

smatrix filled(const series& s, std::int32_t rows, std::int32_t cols) {
    smatrix m(rows, cols);
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j) m(i, j) = s;
    return m;
}

smatrix diagonal(const series& s, std::int32_t n) {
    smatrix m(n, n);
    for (std::int32_t i = 0; i < n; ++i) m(i, i) = s;
    return m;
}

smatrix one(const series& s) { return filled(s, 1, 1); }

}  // namespace

TEST(OperationsBroadcast, AScalarActsOnEveryElement) {
    std::mt19937_64 rng(20270102);
    for (int trial = 0; trial < 60; ++trial) {
        smatrix M(2, 3);
        for (std::int32_t i = 0; i < 2; ++i)
            for (std::int32_t j = 0; j < 3; ++j) M(i, j) = draw(rng);
        const smatrix s = one(draw(rng));
        const series& x = s(0, 0);
        EXPECT_TRUE(ops::add(M, s) == oplus(M, filled(x, 2, 3)));
        EXPECT_TRUE(ops::add(s, M) == oplus(M, filled(x, 2, 3)));
        EXPECT_TRUE(ops::inf(M, s) == inf(M, filled(x, 2, 3)));
        EXPECT_TRUE(ops::inf(s, M) == inf(M, filled(x, 2, 3)));
        EXPECT_TRUE(ops::mul(M, s) == otimes(M, diagonal(x, 3)));
        EXPECT_TRUE(ops::mul(s, M) == otimes(diagonal(x, 2), M));
        EXPECT_TRUE(ops::ldiv(s, M) == lfrac(M, diagonal(x, 2)));  // the greatest X with (xI) X ≼ M
        EXPECT_TRUE(ops::rdiv(M, s) == rfrac(M, diagonal(x, 3)));  // the greatest X with X (xI) ≼ M
        for (const ops::relation r : {ops::relation::eq, ops::relation::le, ops::relation::gt}) {
            const ops::truth_table spread = ops::compare(M, filled(x, 2, 3), r);
            EXPECT_EQ(ops::compare(M, s, r).holds, spread.holds);
            const ops::truth_table left = ops::compare(s, M, r);
            EXPECT_EQ(left.rows, 2);
            EXPECT_EQ(left.holds, ops::compare(filled(x, 2, 3), M, r).holds);
        }
    }
}

TEST(OperationsBroadcast, OtherShapesKeepTheirErrors) {
    const smatrix a(2, 2), b(3, 1), s(1, 1);
    struct {
        const char* function;
        const char* text;
        std::function<void()> call;
    } cases[] = {
        {"add", "inconsistent addition", [&] { ops::add(a, b); }},
        {"mul", "inconsistent multiplication", [&] { ops::mul(a, b); }},
        {"inf", "inf : inconsistent inf", [&] { ops::inf(b, a); }},
        // The scalar of a residuation is the divisor only.
        {"ldiv", "inconsistent left division", [&] { ops::ldiv(a, s); }},
        {"rdiv", "inconsistent right division", [&] { ops::rdiv(s, a); }},
        {"compare", "comp : inconsistent comparaison", [&] { ops::compare(a, b, ops::relation::le); }},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.function << " raised nothing";
        } catch (const ops::failure& f) {
            EXPECT_EQ(f.function(), c.function);
            EXPECT_EQ(f.kind(), ops::kind::shape);
            EXPECT_EQ(f.text(), c.text);
            EXPECT_NE(f.detail().find(" x "), std::string::npos) << f.detail();
        }
    }
}
