// Matrix star and matrix causal projection: shapes, the edge cases, and random matrices
// against the reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>
#include "reference/dater.h"
#include "reference/random_series.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"

using namespace quorvane;

namespace {

using namespace quorvane::test;



constexpr reference::Val lo = -10, hi = 330, checked = 200;
using dmatrix = std::vector<std::vector<reference::Dater>>;

dmatrix daters(const smatrix& a, reference::Val to = hi) {
    dmatrix out(static_cast<std::size_t>(a.rows()));
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < a.cols(); ++j) out[i].push_back(reference::sample(test::to_reference(a(i, j)), lo, to));
    return out;
}

reference::Dater unit(reference::Val to = hi) {
    return reference::sample(reference::Series{.p = {}, .q = {{0, 0}}, .r = {0, 0}}, lo, to);
}

// The reference's own A*: eliminating the indices from the last down, with the
// reference's star and products, then e on the diagonal.
dmatrix reference_star(dmatrix w, reference::Val to = hi) {
    const std::size_t n = w.size();
    for (std::size_t k = n; k-- > 0;) {
        const reference::Dater s = reference::star(w[k][k]);
        dmatrix next = w;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                next[i][j] = reference::oplus(w[i][j], reference::otimes(reference::otimes(w[i][k], s), w[k][j]));
        w = next;
    }
    for (std::size_t i = 0; i < n; ++i) w[i][i] = reference::oplus(w[i][i], unit(to));
    return w;
}

}  // namespace

TEST(SmatrixStar, EdgeCases) {
    EXPECT_TRUE(star(smatrix(0, 0)).empty());

    // Zero series everywhere: E.
    smatrix z(3, 3);
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = 0; j < 3; ++j) z(i, j) = series::zero();
    const smatrix e = star(z);
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = 0; j < 3; ++j)
            EXPECT_TRUE(same_fields(e(i, j), i == j ? series::unit() : series::zero())) << i << "," << j;

    // 1 x 1: the series star.
    smatrix one(1, 1);
    one(0, 0) = series_of({gd(1, 1)}, {gd(4, 6)}, gd(0, 0));
    EXPECT_TRUE(same_fields(star(one)(0, 0), star(one(0, 0))));

    // Only A(0, 1) = a: e on the diagonal, a at (0, 1), zero at (1, 0).
    const series a = series_of({}, {gd(1, 2)}, gd(1, 1));
    smatrix two(2, 2);
    two(0, 0) = two(1, 0) = two(1, 1) = series::zero();
    two(0, 1) = a;
    const smatrix t = star(two);
    EXPECT_TRUE(same_fields(t(0, 0), series::unit()));
    EXPECT_TRUE(same_fields(t(1, 1), series::unit()));
    EXPECT_TRUE(same_fields(t(0, 1), a));
    EXPECT_TRUE(same_fields(t(1, 0), series::zero()));

    // More rows than columns reaches outside the shape.
    EXPECT_ENGINE_ERROR(star(smatrix(3, 2)), taille_incorrecte, size_code::shape);
}

// Random sparse 3 x 3 and 4 x 4 matrices of causal series: the engine's A* equals the
// reference's elimination (in the other index order) and satisfies A* = E ⊕ A ⊗ A* under
// the reference's products; the argument is left as it was.
TEST(SmatrixStar, MatchesTheReference) {
    std::mt19937_64 rng(314);
    for (int n = 0; n < 60; ++n) {
        const std::int32_t size = n % 3 == 2 ? 4 : 3;
        const smatrix a = test::random_causal_matrix(rng, size, size, 2);
        const smatrix before = a;
        const smatrix x = star(a);
        ASSERT_TRUE(same(a, before)) << "argument changed";
        const dmatrix da = daters(a), dx = daters(x), want = reference_star(da);
        for (std::int32_t i = 0; i < size; ++i)
            for (std::int32_t j = 0; j < size; ++j) {
                SCOPED_TRACE("matrix " + std::to_string(n) + " entry " + std::to_string(i) + "," + std::to_string(j) +
                             " of A(i, j) = " + reference::to_string(test::to_reference(a(i, j))));
                ASSERT_TRUE(x(i, j).has_canonical_shape());
                ASSERT_EQ(reference::diff(dx[i][j], want[i][j], 0, checked), "");
                reference::Dater fixed = i == j ? unit() : reference::sample(reference::Series{}, lo, hi);
                for (std::int32_t k = 0; k < size; ++k) fixed = reference::oplus(fixed, reference::otimes(da[i][k], dx[k][j]));
                ASSERT_EQ(reference::diff(dx[i][j], fixed, 0, checked), "") << "not a fixed point";
            }
    }
}

// Stars whose elimination meets a diagonal entry with a long transient under a steeper
// period: the star of that transient alone runs for millions of events, or its truncated
// powers for thousands, while the answer settles within a few hundred. The 2 x 2 was
// refused ("the transient part of the star is too long"); its answer holds about 520
// monomials per entry. The 3 x 3 holds up to 558 per entry.
TEST(SmatrixStar, LongTransientsUnderASteeperPeriod) {
    const auto entry = [](std::vector<gd> p, std::vector<gd> q, gd r) { return series_of(p, q, r); };
    smatrix two(2, 2);
    two(0, 0) = entry({}, {gd(26, 26), gd(27, 27)}, gd(4, 2));
    two(0, 1) = entry({gd(39, 9)}, {gd(30, 6)}, gd(2, 1));
    two(1, 0) = entry({}, {gd(17, 33), gd(8, 29)}, gd(2, 1));
    two(1, 1) = entry({gd(26, 0)}, {gd(35, 1), gd(37, 2)}, gd(2, 1));
    smatrix three(3, 3);
    three(0, 0) = entry({}, {gd(6, 39)}, gd(6, 7));
    three(0, 1) = entry({}, {gd(28, 36)}, gd(23, 23));
    three(0, 2) = entry({gd(26, 42)}, {gd(62, 51)}, gd(11, 12));
    three(1, 0) = entry({gd(15, 13), gd(41, 27)}, {gd(53, 50)}, gd(38, 37));
    three(1, 1) = entry({}, {gd(5, 33), gd(24, 39)}, gd(36, 35));
    three(1, 2) = entry({}, {gd(27, 17)}, gd(21, 22));
    three(2, 0) = entry({}, {gd(7, 17)}, gd(29, 30));
    three(2, 1) = series::zero();
    three(2, 2) = entry({}, {gd(3, -11)}, gd(33, 33));
    // Past the last transient monomial of every entry (near events 690 and 2360) by
    // several periods.
    const struct {
        const char* name;
        const smatrix& a;
        reference::Val to, compared;
    } cases[] = {{"2 x 2", two, 1200, 1000}, {"3 x 3", three, 2800, 2600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t n = c.a.rows();
        smatrix x;
        ASSERT_EQ(engine_error([&] { x = star(c.a); }), "");
        const dmatrix da = daters(c.a, c.to), dx = daters(x, c.to), want = reference_star(da, c.to);
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j) {
                SCOPED_TRACE("entry " + std::to_string(i) + "," + std::to_string(j));
                ASSERT_TRUE(x(i, j).has_canonical_shape());
                EXPECT_EQ(reference::diff(dx[i][j], want[i][j], 0, c.compared), "");
                reference::Dater fixed = i == j ? unit(c.to) : reference::sample(reference::Series{}, lo, c.to);
                for (std::int32_t k = 0; k < n; ++k) fixed = reference::oplus(fixed, reference::otimes(da[i][k], dx[k][j]));
                EXPECT_EQ(reference::diff(dx[i][j], fixed, 0, c.compared), "") << "not a fixed point";
            }
    }
}

TEST(SmatrixPrcaus, EntryByEntry) {
    EXPECT_TRUE(prcaus(smatrix(0, 0)).empty());
    smatrix a(2, 3);
    a(0, 0) = series_of({}, {gd(-5, 0)}, gd(1, 1));
    a(0, 1) = series::top();
    a(0, 2) = series_of({gd(1, 1)}, {gd(3, 4)}, gd(1, 2));  // causal: unchanged
    a(1, 0) = series_of({gd(-3, -1), gd(-1, 2)}, {gd(2, 5)}, gd(0, 0));
    a(1, 1) = series::zero();
    a(1, 2) = series_of({gd(-1, 1)}, {gd(0, 5)}, gd(1, 1));
    const smatrix before = a;
    const smatrix r = prcaus(a);
    ASSERT_EQ(r.rows(), 2);
    ASSERT_EQ(r.cols(), 3);
    EXPECT_TRUE(same(a, before));
    for (std::int32_t i = 0; i < 2; ++i)
        for (std::int32_t j = 0; j < 3; ++j) EXPECT_TRUE(same_fields(r(i, j), prcaus(a(i, j)))) << i << "," << j;
    EXPECT_TRUE(same_fields(r(0, 2), a(0, 2)));
}
