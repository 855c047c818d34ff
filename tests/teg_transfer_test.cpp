// Models at the size of their graph: C A* B, A* B and C A* by elimination on the graph
// against the products through the dense star, field for field, on one thread and on
// several; and the simulation of a model, event by event over its places, against the
// direct recursion of the reference and the simulation through the transfer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/evaluate.h>
#include <quorvane/teg.h>
#include "engine/internal/threads.h"
#include "reference/recursion.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"
#include "support/random_graph.h"

using namespace quorvane;

namespace {

constexpr std::int64_t pinf = value_plus_inf, minf = value_minus_inf;

struct forced_threads {
    explicit forced_threads(int n) {
        detail::set_threads(n);
        detail::set_work_per_thread(1);
    }
    ~forced_threads() {
        detail::set_threads(0);
        detail::set_work_per_thread(0);
    }
};

::testing::AssertionResult same_matrix(const smatrix& got, const smatrix& want) {
    if (got.rows() != want.rows() || got.cols() != want.cols())
        return ::testing::AssertionFailure() << got.rows() << " x " << got.cols() << " against " << want.rows()
                                             << " x " << want.cols();
    for (std::int32_t i = 0; i < got.rows(); ++i)
        for (std::int32_t j = 0; j < got.cols(); ++j)
            if (!test::same_fields(got(i, j), want(i, j)))
                return ::testing::AssertionFailure() << "entry " << i << "," << j << ": " << test::show(got(i, j))
                                                     << " against " << test::show(want(i, j));
    return ::testing::AssertionSuccess();
}

TEST(SparseTransfer, EqualsTheDenseProductsOnRandomGraphsOnOneThreadAndOnSeveral) {
    std::mt19937_64 rng(777);
    for (int trial = 0; trial < 240; ++trial) {
        const test::random_graph r = test::make_graph(rng, trial < 200 ? 8 : 14, trial % 3 != 0, test::undated_draws);
        const teg_matrices m = matrices(r.g);
        const smatrix a = to_smatrix(m.a), b = to_smatrix(m.b), c = to_smatrix(m.c);
        const smatrix as = star(a);
        const smatrix want_h = otimes(otimes(c, as), b), want_x = otimes(as, b), want_y = otimes(c, as);
        for (const int threads : {1, 3, 8}) {
            SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(threads) + " threads\n" +
                         to_string(a));
            const forced_threads forced(threads);
            EXPECT_TRUE(same_matrix(transfer(m), want_h));
            EXPECT_TRUE(same_matrix(star_times(m.a, m.b), want_x));
            EXPECT_TRUE(same_matrix(times_star(m.c, m.a), want_y));
        }
    }
}

// Terms given directly: several at one cell, in any order, with polynomial weights' sum.
TEST(SparseTransfer, TermsInAnyOrderAndSharingACell) {
    std::mt19937_64 rng(31);
    for (int trial = 0; trial < 60; ++trial) {
        const std::int32_t n = 1 + static_cast<std::int32_t>(rng() % 6);
        sparse_matrix a{n, n, {}}, b{n, 2, {}}, c{2, n, {}};
        for (int k = 0; k < 3 * n; ++k)
            a.terms.push_back({static_cast<std::int32_t>(rng() % n), static_cast<std::int32_t>(rng() % n),
                               gd(1 + static_cast<std::int32_t>(rng() % 3), static_cast<std::int32_t>(rng() % 9))});
        for (int k = 0; k < 3; ++k) {
            b.terms.push_back({static_cast<std::int32_t>(rng() % n), static_cast<std::int32_t>(rng() % 2), gd(0, 1)});
            c.terms.push_back({static_cast<std::int32_t>(rng() % 2), static_cast<std::int32_t>(rng() % n),
                               gd(static_cast<std::int32_t>(rng() % 2), 2)});
        }
        // to_smatrix reads the terms of a cell as neighbours: the dense side gets them sorted.
        const auto dense = [](sparse_matrix x) {
            std::stable_sort(x.terms.begin(), x.terms.end(), [](const auto& s, const auto& t) {
                return s.row != t.row ? s.row < t.row : s.col < t.col;
            });
            return to_smatrix(x);
        };
        const smatrix as = star(dense(a));
        EXPECT_TRUE(same_matrix(transfer(c, a, b), otimes(otimes(dense(c), as), dense(b))));
        EXPECT_TRUE(same_matrix(star_times(a, b), otimes(as, dense(b))));
        EXPECT_TRUE(same_matrix(times_star(c, a), otimes(dense(c), as)));
    }
}

TEST(SparseTransfer, RefusesShapesThatDoNotChainAndTermsOutsideTheirMatrix) {
    const sparse_matrix a{2, 2, {{0, 1, gd(1, 1)}}}, b{2, 1, {{0, 0, gd(0, 1)}}}, c{1, 2, {{0, 1, gd(0, 1)}}};
    const sparse_matrix not_square{2, 3, {}}, short_b{3, 1, {}}, wide_c{1, 3, {}}, outside{2, 2, {{2, 0, gd(0, 0)}}};
    EXPECT_NO_THROW(transfer(c, a, b));
    EXPECT_THROW(transfer(c, not_square, b), taille_incorrecte);
    EXPECT_THROW(transfer(c, a, short_b), taille_incorrecte);
    EXPECT_THROW(transfer(wide_c, a, b), taille_incorrecte);
    EXPECT_THROW(transfer(c, outside, b), taille_incorrecte);
    EXPECT_THROW(star_times(a, short_b), taille_incorrecte);
    EXPECT_THROW(times_star(wide_c, a), taille_incorrecte);
    // No internal transition, input or output: ε everywhere, 0 x 0 for a zero dimension.
    EXPECT_EQ(to_string(transfer(sparse_matrix{1, 0, {}}, sparse_matrix{0, 0, {}}, sparse_matrix{0, 2, {}}), text_form::full),
              "[1,1] eps+(eps)[g^0d^0]*\n[1,2] eps+(eps)[g^0d^0]*");
    EXPECT_EQ(to_string(transfer(c, a, sparse_matrix{2, 0, {}})), "[]");
}

// Larger graphs than the transfer allows, deadlocking ones among them.
TEST(ModelSimulation, AgreesWithTheEventByEventRecursion) {
    std::mt19937_64 rng(9001);
    constexpr int events = 60;
    for (int trial = 0; trial < 200; ++trial) {
        const test::random_graph r = test::make_graph(rng, 40, trial % 2 == 0, test::undated_draws);
        const auto dates = test::random_dates(rng, r.ref.inputs.size());
        std::vector<std::vector<reference::Val>> ref_dates(dates.begin(), dates.end());
        const auto want = reference::run(r.ref, ref_dates, events);
        const auto got = simulate(r.g, dates, 0, events - 1);
        ASSERT_EQ(got.size(), r.outputs.size());
        for (std::size_t i = 0; i < r.outputs.size(); ++i)
            for (int k = 0; k < events; ++k)
                ASSERT_EQ(got[i][static_cast<std::size_t>(k)], test::engine_value(want[static_cast<std::size_t>(r.outputs[i])][static_cast<std::size_t>(k)]))
                    << "trial " << trial << ", output " << i << ", event " << k;
        // A window inside: the same dates.
        const auto window = simulate(r.g, dates, 17, 23);
        for (std::size_t i = 0; i < r.outputs.size(); ++i)
            EXPECT_EQ(window[i], std::vector<std::int64_t>(got[i].begin() + 17, got[i].begin() + 24));
    }
}

// Events far from 0, before it, and across the point where the recursion stops, and places
// of more tokens than the events reach: the dates of the transfer's simulation.
TEST(ModelSimulation, AgreesWithTheTransferNearAndFar) {
    std::mt19937_64 rng(4711);
    constexpr std::int64_t far = 1'000'000'000'000;
    for (int trial = 0; trial < 150; ++trial) {
        test::random_graph r = test::make_graph(rng, 7, trial % 3 != 0, test::undated_draws);
        if (trial % 5 == 0) r.g.add_place("", 0, static_cast<std::int32_t>(r.outputs[0]), 40, 3);
        const auto dates = test::random_dates(rng, r.ref.inputs.size());
        const smatrix h = transfer(r.g);
        for (const auto& [first, last] : std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {-5, 45}, {0, 0}, {-3, -1}, {30, 39}, {far, far + 3}, {2, 200'000}})
            if (last - first < 100) {
                EXPECT_EQ(simulate(r.g, dates, first, last), simulate(h, dates, first, last))
                    << "trial " << trial << ", events " << first << " .. " << last;
            } else {
                const auto got = simulate(r.g, dates, first, last), want = simulate(h, dates, first, last);
                for (std::size_t i = 0; i < got.size(); ++i)
                    for (const std::size_t k : {std::size_t{0}, std::size_t{50}, got[i].size() - 1})
                        EXPECT_EQ(got[i][k], want[i][k]) << "trial " << trial << ", event " << first + static_cast<std::int64_t>(k);
            }
    }
}

TEST(ModelSimulation, PlacesOfManyTokensAndDatesBeyondTheSeries) {
    // A place of 10^8 tokens, reached by the events asked for: the transfer's simulation.
    teg g;
    g.add_transition("x", transition_kind::internal);
    g.add_transition("u", transition_kind::input);
    g.add_transition("y", transition_kind::output);
    g.add_place("", "u", "x", 0, 1);
    g.add_place("", "x", "x", 100'000'000, 3);
    g.add_place("", "x", "y", 0, 2);
    const std::vector<std::vector<std::int64_t>> dates{{0, 5, 9}};
    EXPECT_EQ(simulate(g, dates, 99'999'999, 100'000'003), simulate(transfer(g), dates, 99'999'999, 100'000'003));
    EXPECT_EQ(simulate(g, dates, 0, 3), (std::vector<std::vector<std::int64_t>>{{3, 8, 12, pinf}}));

    // Dates past the finite exponents, which no series holds: the recursion gives them.
    teg big;
    big.add_transition("x", transition_kind::internal);
    big.add_transition("u", transition_kind::input);
    big.add_transition("y", transition_kind::output);
    big.add_place("", "u", "x", 0, 2'147'483'646);
    big.add_place("", "x", "y", 0, 2'147'483'646);
    EXPECT_EQ(simulate(big, {{0}}, 0, 1), (std::vector<std::vector<std::int64_t>>{{4'294'967'292, pinf}}));
    EXPECT_THROW(transfer(big), taille_incorrecte);

    // Refusals as through the transfer.
    EXPECT_THROW(simulate(g, {}, 0, 4), taille_incorrecte);
    EXPECT_THROW(simulate(g, {{0}}, 4, 3), taille_incorrecte);
    EXPECT_THROW(simulate(g, {{3, 1}}, 0, 4), graphe_incorrect);
}

}  // namespace
