// Series as functions: daters and counters against the reference's exact dater on random
// series of every shape, their infinite arguments, slopes, dates in, and the simulation of
// random live event graphs against a direct event-by-event recursion.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/evaluate.h>
#include <quorvane/teg.h>
#include "reference/dater.h"
#include "reference/random_series.h"
#include "reference/recursion.h"
#include "support/engine_ref.h"

using namespace quorvane;

namespace {

constexpr std::int64_t pinf = value_plus_inf, minf = value_minus_inf;

TEST(Dater, EqualsTheReferenceDaterOnRandomSeriesNearAndFar) {
    // The fixed seed makes the generator yield the same sequence on each run, so a failing trial
    // can be repeated.
    std::mt19937_64 rng(20261221);
    std::vector<std::int64_t> events;
    // These events take the indices k + 40, and the far events are appended after them. The
    // single-event check at the end of each trial relies on this layout.
    for (std::int64_t k = -40; k <= 200; ++k) events.push_back(k);
    for (const std::int64_t far : {1'000'000LL, 987'654'321LL, 1'000'000'000'000LL}) events.push_back(far);
    for (int trial = 0; trial < 600; ++trial) {
        const reference::Series r = reference::random_series(rng);
        const series s = test::to_engine(r);
        SCOPED_TRACE(reference::to_string(r) + " is " + to_string(s));
        const std::vector<std::int64_t> got = dater(s, events);
        for (std::size_t i = 0; i < events.size(); ++i)
            ASSERT_EQ(got[i], test::engine_value(reference::eval(r, events[i]))) << "k = " << events[i];
        // Index 57 holds event 17, since 17 + 40 = 57, so the overload for one event must agree
        // with the overload for a list.
        EXPECT_EQ(dater(s, 17), got[57]);
    }
}

TEST(Counter, IsTheFirstEventWhoseDateReachesT) {
    // K(t) = min{k : D(k) ≥ t}: checked against the reference dater on both sides of K.
    std::mt19937_64 rng(99);
    std::vector<std::int64_t> times;
    for (std::int64_t t = -40; t <= 200; ++t) times.push_back(t);
    // One event stands for the whole tail in either direction. The dater never decreases, so
    // D(far) < t also rules out each earlier event, and D(−far) ≥ t holds for each later one.
    constexpr reference::Val far = 1'000'000'000;
    for (int trial = 0; trial < 600; ++trial) {
        const reference::Series r = reference::random_series(rng);
        const series s = test::to_engine(r);
        SCOPED_TRACE(reference::to_string(r) + " is " + to_string(s));
        const std::vector<std::int64_t> got = counter(s, times);
        for (std::size_t i = 0; i < times.size(); ++i) {
            const std::int64_t t = times[i], k = got[i];
            if (k == pinf) ASSERT_LT(reference::eval(r, far), t) << "t = " << t;
            else if (k == minf) ASSERT_GE(reference::eval(r, -far), t) << "t = " << t;
            else {
                // The two assertions together fix K exactly. As the dater never decreases, D(k) ≥
                // t and D(k − 1) < t leave k as the only possible minimum.
                ASSERT_GE(reference::eval(r, k), t) << "t = " << t << ", K = " << k;
                ASSERT_LT(reference::eval(r, k - 1), t) << "t = " << t << ", K = " << k;
            }
        }
    }
}

TEST(DaterCounter, AMatrixGivesEveryElementAtEveryPointInColumnMajorRows) {
    std::mt19937_64 rng(31);
    // The two infinite points must stay last, because the loop against the reference stops two
    // short of the end and so passes only finite events to it.
    const std::vector<std::int64_t> points{-3, 0, 1, 7, 40, pinf, minf};
    for (int trial = 0; trial < 40; ++trial) {
        reference::Series r[3][2];
        smatrix x(3, 2);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j) x(i, j) = test::to_engine(r[i][j] = reference::random_series(rng));
        const auto d = dater(x, points), c = counter(x, points);
        ASSERT_EQ(d.size(), 6u);
        ASSERT_EQ(c.size(), 6u);
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) {
                // Column-major order over 3 rows: element (2, 1) is at 2 + 3·1 = 5, the last of
                // the six rows.
                const std::size_t row = static_cast<std::size_t>(i + 3 * j);
                ASSERT_EQ(d[row].size(), points.size());
                for (std::size_t p = 0; p + 2 < points.size(); ++p)
                    EXPECT_EQ(d[row][p], test::engine_value(reference::eval(r[i][j], points[p])))
                        << reference::to_string(r[i][j]) << " at " << points[p];
                // The infinite points are compared here too. The expected row comes from the
                // counter of a single series, which the Counter test checks against the reference
                // at finite dates.
                EXPECT_EQ(c[row], counter(x(i, j), points));
            }
    }
    // A matrix with no elements gives no rows, whereas a 2 × 1 matrix with no points still gives
    // two rows, both empty.
    EXPECT_TRUE(dater(smatrix(0, 0), points).empty());
    EXPECT_EQ(dater(smatrix(2, 1), std::vector<std::int64_t>{}), (std::vector<std::vector<std::int64_t>>(2)));
}

TEST(DaterCounter, InfiniteArgumentsAndSlopes) {
    struct row {
        const char* what;
        series s;
        // K(−∞) is expected to be the first event whose date is above −∞, which is 0 for the
        // polynomial, and not −∞ as the bare minimum over D(k) ≥ −∞ would give.
        std::int64_t d_minus, d_plus, k_minus, k_plus;  // D(−∞), D(+∞), K(−∞), K(+∞)
        std::string slope;
    };
    const series periodic(poly(gd(0, 1)), poly(gd(2, 4)), gd(3, 2));  // δ ⊕ γ²δ⁴(γ³δ²)*
    // The slope is the period's dates over its events, in lowest terms: γ³δ² gives 2/3 and γ²δ⁴
    // gives 2. The saturated series has the date +∞ from event 4 on, hence K(+∞) = 4 and an
    // infinite slope.
    const row rows[] = {
        {"zero", series::zero(), minf, minf, pinf, pinf, "0"},
        {"top", series::top(), pinf, pinf, minf, minf, "+oo"},
        {"polynomial", series(poly(gd(0, 2))), minf, 2, 0, pinf, "0"},
        {"saturated", series(poly(gd(0, 2)), poly(gd(4, plus_inf)), gd(0, 0)), minf, pinf, 0, 4, "+oo"},
        {"periodic", periodic, minf, pinf, 0, pinf, "2/3"},
        {"period 2/4 reduced", series(poly(), poly(gd(0, 0)), gd(2, 4)), minf, pinf, 0, pinf, "2"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(dater(r.s, minf), r.d_minus) << r.what;
        EXPECT_EQ(dater(r.s, pinf), r.d_plus) << r.what;
        EXPECT_EQ(counter(r.s, minf), r.k_minus) << r.what;
        EXPECT_EQ(counter(r.s, pinf), r.k_plus) << r.what;
        EXPECT_EQ(to_string(slope(r.s)), r.slope) << r.what;
    }
    // Far events: D(3n + 2) = 4 + 2n, and the dates that pass 64 bits are refused.
    EXPECT_EQ(dater(periodic, 3'000'000'000'002LL), 2'000'000'000'004LL);
    EXPECT_EQ(counter(periodic, 2'000'000'000'004LL), 3'000'000'000'002LL);
    // No event has this date. Event 3·10¹² + 2 is one short of it, and the next step of the
    // pattern, three events later, has the date 2·10¹² + 6.
    EXPECT_EQ(counter(periodic, 2'000'000'000'005LL), 3'000'000'000'005LL);
    const series steep(poly(), poly(gd(0, 0)), gd(1, 1000));
    // Here D(k) = 1000k for k ≥ 0, so an event near a tenth of the 64-bit range has a date about a
    // hundred times past its end.
    EXPECT_THROW(dater(steep, INT64_MAX / 10), taille_incorrecte);
    // The counter overflows in the same way on the event side: date t is first reached at event
    // 1000t − 5.
    EXPECT_THROW(counter(series(poly(), poly(gd(-5, 0)), gd(1000, 1)), INT64_MAX - 1), taille_incorrecte);
}

TEST(DatesToSeries, NoEventAfterTheLastDate) {
    const std::vector<std::int64_t> t{0, 3, 3, 7};
    const series u = dates_to_series(t);
    const std::vector<std::int64_t> events{-1, 0, 1, 2, 3, 4, 100};
    // The four dates belong to events 0 to 3. Before them the dater is −∞, and from event 4 on it
    // is +∞, meaning that the event never happens.
    EXPECT_EQ(dater(u, events), (std::vector<std::int64_t>{minf, 0, 3, 3, 7, pinf, pinf}));
    // Events 1 and 2 share the date 3, and the counter takes the first of them.
    EXPECT_EQ(counter(u, 3), 1);
    // No listed date reaches 8, so the answer is event 4, the first one at +∞.
    EXPECT_EQ(counter(u, 8), 4);
    EXPECT_EQ(to_string(dates_to_series({}), text_form::full), "eps+(g^0d^+oo)[g^0d^+oo]*");  // never any event
    // Gives the error's code and message as one string, or an empty string when the dates are
    // accepted.
    auto refusal = [](std::vector<std::int64_t> d) {
        try {
            dates_to_series(d);
        } catch (const graphe_incorrect& e) {
            return std::to_string(e.code) + " " + e.what();
        }
        return std::string();
    };
    // Dates are numbered from 1 in the messages, so date 3 is the 4 that follows the 5.
    EXPECT_EQ(refusal({1, 5, 4}), "7 date 3 comes before the one before it");
    EXPECT_EQ(refusal({1, 2147483647}), "7 date 2 is not a finite exponent");
    EXPECT_EQ(refusal({-2147483647}), "7 date 1 is not a finite exponent");
    // The largest and smallest finite exponents are accepted; one step further out, ±2147483647,
    // is refused above.
    EXPECT_EQ(refusal({-2147483646, 2147483646}), "");
}

// A random event graph: internal transitions 0 .. n−1, then the inputs, then the
// outputs. Live, token-free places only go forward among the internal ones; otherwise
// they may close circuits, half of them with no time at all.
struct random_graph {
    teg g;
    reference::Graph ref;
    // Transition numbers of the outputs, needed because the reference returns dates for
    // transitions by number while the engine returns a row per output.
    std::vector<int> outputs;
};

random_graph make_graph(std::mt19937_64& rng, bool live = true) {
    random_graph r;
    const int n = 1 + static_cast<int>(rng() % 5), m = 1 + static_cast<int>(rng() % 2),
              p = 1 + static_cast<int>(rng() % 2);
    // The internal transitions must be added first: the places below use random numbers in 0 ..
    // n−1 directly as their ends.
    for (int i = 0; i < n; ++i) r.g.add_transition("x" + std::to_string(i), transition_kind::internal);
    for (int j = 0; j < m; ++j) r.ref.inputs.push_back(r.g.add_transition("u" + std::to_string(j), transition_kind::input));
    for (int j = 0; j < p; ++j) r.outputs.push_back(r.g.add_transition("y" + std::to_string(j), transition_kind::output));
    r.ref.transitions = n + m + p;
    // Adds each place to both graphs with the same tokens and time, so that the engine and the
    // reference simulate the same system.
    auto place = [&](int from, int to, bool need_token) {
        // Gives 0 to 2 tokens, or 1 to 3 where a live graph needs one.
        const int tokens = static_cast<int>(rng() % 3) + (need_token && live ? 1 : 0);
        // The extra draw happens only for a token-free place of a graph that need not be live.
        // Reordering the conditions would change every graph generated after it.
        const int time = !live && tokens == 0 && rng() % 2 ? 0 : static_cast<int>(rng() % 7);
        r.g.add_place("", from, to, tokens, time);
        r.ref.places.push_back({from, to, tokens, time, {}});
    };
    for (int k = static_cast<int>(rng() % (2 * n + 2)); k > 0; --k) {
        const int a = static_cast<int>(rng() % n), b = static_cast<int>(rng() % n);
        // A place needs a token if it goes back or loops, as from 3 to 1 or from 2 to 2. Every
        // circuit contains such a place, so in a live graph no circuit is without tokens.
        place(a, b, b <= a);
    }
    // Each input feeds one or two places and each output is fed by one or two, so none is left
    // unconnected. These places lie on no circuit and need no token.
    for (const int u : r.ref.inputs)
        for (int k = 1 + static_cast<int>(rng() % 2); k > 0; --k) place(u, static_cast<int>(rng() % n), false);
    for (const int y : r.outputs)
        for (int k = 1 + static_cast<int>(rng() % 2); k > 0; --k) place(static_cast<int>(rng() % n), y, false);
    return r;
}

// Live graphs, and graphs where a circuit of token-free places deadlocks: its transitions
// and those it feeds never fire, with or without time on the circuit.
TEST(Simulate, AgreesWithTheEventByEventRecursionOfTheGraph) {
    std::mt19937_64 rng(4242);
    constexpr int events = 40;
    for (int trial = 0; trial < 300; ++trial) {
        const random_graph r = make_graph(rng, trial % 2 == 0);
        std::vector<std::vector<std::int64_t>> dates;
        std::vector<std::vector<reference::Val>> ref_dates;
        for (std::size_t j = 0; j < r.ref.inputs.size(); ++j) {
            std::vector<std::int64_t> d;
            std::int64_t t = static_cast<std::int64_t>(rng() % 5);
            // Steps of 0 to 3 keep the dates in order, as simulate requires, and allow
            // simultaneous events. A list has at most 11 dates, possibly none, so the 40 simulated
            // events run past the end of each input.
            for (int k = static_cast<int>(rng() % 12); k > 0; --k) d.push_back(t += static_cast<std::int64_t>(rng() % 4));
            dates.push_back(d);
            ref_dates.emplace_back(d.begin(), d.end());
        }
        // Both ends of the range are included. Starting at 0 makes column k the date of event k,
        // as in the reference.
        const auto got = simulate(r.g, dates, 0, events - 1);
        const auto want = reference::run(r.ref, ref_dates, events);
        ASSERT_EQ(got.size(), r.outputs.size());
        for (std::size_t i = 0; i < r.outputs.size(); ++i)
            for (int k = 0; k < events; ++k)
                ASSERT_EQ(got[i][k], test::engine_value(want[r.outputs[i]][k]))
                    << "trial " << trial << ", output " << i << ", event " << k << "\n"
                    << to_string(transfer(r.g));
        // Events before the first: nothing has happened.
        EXPECT_EQ(simulate(r.g, dates, -3, -1)[0], (std::vector<std::int64_t>{minf, minf, minf}));
    }
}

TEST(Simulate, RefusesAMismatchedInputCountAndAnEmptyRange) {
    teg g;
    g.add_transition("x", transition_kind::internal);
    g.add_transition("u", transition_kind::input);
    g.add_transition("y", transition_kind::output);
    g.add_place("", "u", "x", 0, 1);
    g.add_place("", "x", "y", 0, 2);
    g.add_place("", "x", "x", 1, 3);
    // x fires at the later of u's date + 1 and its own previous date + 3, which gives 1, 4, 11,
    // and y follows 2 later at 3, 6, 13. With no fourth input, the remaining events stay at +∞.
    EXPECT_EQ(simulate(g, {{0, 0, 10}}, 0, 4), (std::vector<std::vector<std::int64_t>>{{3, 6, 13, pinf, pinf}}));
    // The graph has one input but no list of dates is given; the next call has its last event, 3,
    // before its first, 4.
    EXPECT_THROW(simulate(g, {}, 0, 4), taille_incorrecte);
    EXPECT_THROW(simulate(g, {{0}}, 4, 3), taille_incorrecte);
    // Dates out of order: the graph's simulation and the transfer's both name the input.
    for (const auto& run : {std::function<void()>([&] { simulate(g, {{0, 5, 4}}, 0, 4); }),
                            std::function<void()>([&] { simulate(smatrix(1, 1), {{0, 5, 4}}, 0, 4); })}) {
        try {
            run();
            // Reached only when the call returns without throwing, which would otherwise let the
            // test pass unnoticed.
            ADD_FAILURE() << "dates out of order accepted";
        } catch (const graphe_incorrect& e) {
            EXPECT_STREQ(e.what(), "simulate : input 1: date 3 comes before the one before it");
        }
    }
}

}  // namespace
