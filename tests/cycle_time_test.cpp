// Cycle time: λ against an enumeration of every elementary circuit of small random graphs,
// λ as the slope of every entry of A* on strongly connected live graphs, the infinite and
// empty cases, ties that once cycled, torus grids against a certificate, the ratio's one
// form, the refused matrices, and the example models.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <quorvane/cycle_time.h>
#include <quorvane/evaluate.h>
#include <quorvane/smatrix.h>
#include <quorvane/teg.h>
#include "support/fixtures.h"

using namespace quorvane;

namespace {

struct arc {
    int from, to;
    std::int64_t tokens, time;
};

// The largest ratio over the elementary circuits, each found once from its smallest node
// by a depth-first search over larger nodes, every choice among parallel arcs tried.
// A circuit without tokens is +∞ with a positive time and 0 without.
ratio enumerate_max(int n, const std::vector<arc>& arcs) {
    ratio best = ratio::minus_infinity();
    auto offer = [&](std::int64_t t, std::int64_t m) {
        if (m == 0 && t > 0) best = ratio::plus_infinity();
        if (best == ratio::plus_infinity()) return;
        if (m == 0) t = 0, m = 1;
        const ratio r = ratio::of(t, m);
        if (!best.finite() || r.num() * best.den() > best.num() * r.den())
            best = r;
    };
    std::vector<bool> used(static_cast<std::size_t>(n), false);
    std::function<void(int, int, std::int64_t, std::int64_t)> walk = [&](int start, int v, std::int64_t t,
                                                                          std::int64_t m) {
        for (const arc& a : arcs) {
            if (a.from != v || a.to < start) continue;
            if (a.to == start) offer(t + a.time, m + a.tokens);
            else if (!used[a.to]) {
                used[a.to] = true;
                walk(start, a.to, t + a.time, m + a.tokens);
                used[a.to] = false;
            }
        }
    };
    for (int s = 0; s < n; ++s) walk(s, s, 0, 0);
    return best;
}

// The best ratio of the given node circuit over its parallel-arc choices.
ratio circuit_ratio(const std::vector<std::int32_t>& c, const std::vector<arc>& arcs) {
    std::vector<arc> on;  // the arcs between consecutive nodes, renumbered along the circuit
    const int L = static_cast<int>(c.size());
    for (int k = 0; k < L; ++k)
        for (const arc& a : arcs)
            if (a.from == c[k] && a.to == c[(k + 1) % L]) on.push_back({k, (k + 1) % L, a.tokens, a.time});
    return enumerate_max(L, on);
}

sparse_matrix matrix_of(int n, const std::vector<arc>& arcs) {
    sparse_matrix m{n, n, {}};
    for (const arc& a : arcs)
        m.terms.push_back({a.to, a.from, gd(static_cast<std::int32_t>(a.tokens), static_cast<std::int32_t>(a.time))});
    std::sort(m.terms.begin(), m.terms.end(),
              [](const auto& x, const auto& y) { return x.row != y.row ? x.row < y.row : x.col < y.col; });
    return m;
}

TEST(CycleTime, EqualsTheLargestRatioOfAllElementaryCircuits) {
    std::mt19937_64 rng(20261221);
    for (int trial = 0; trial < 400; ++trial) {
        const int n = 1 + static_cast<int>(rng() % 6);
        const int m = static_cast<int>(rng() % (3 * n + 1));
        // Token-free arcs are rare, and on a third of the trials forbidden backwards, so
        // that finite λ (live graphs) and +∞ both come up often.
        const bool live = trial % 3 != 0;
        std::vector<arc> arcs;
        for (int k = 0; k < m; ++k) {
            arc a{static_cast<int>(rng() % n), static_cast<int>(rng() % n), static_cast<std::int64_t>(rng() % 4),
                  static_cast<std::int64_t>(rng() % 10)};
            if (a.tokens == 0 && (rng() % 3 == 0 || (live && a.to <= a.from))) a.tokens = 1;
            arcs.push_back(a);
        }
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Every fourth trial scales tokens by 2^28 and times by 2^27, which halves every
        // ratio and takes the biases past 64 bits on graphs of three nodes or more.
        const bool scale = trial % 4 == 3;
        std::vector<arc> scaled = arcs;
        if (scale)
            for (arc& a : scaled) a.tokens <<= 28, a.time <<= 27;
        const cycle_time_result got = cycle_time(matrix_of(n, scaled));
        const ratio want = enumerate_max(n, arcs);
        ASSERT_EQ(to_string(got.lambda),
                  to_string(scale && want.finite() ? ratio::of(want.num(), 2 * want.den()) : want));
        if (want == ratio::minus_infinity()) {
            EXPECT_TRUE(got.circuit.empty());
            continue;
        }
        ASSERT_FALSE(got.circuit.empty());
        EXPECT_EQ(to_string(circuit_ratio(got.circuit, arcs)), to_string(want));
        if (live) {
            EXPECT_TRUE(got.lambda.finite());
        }
    }
}

TEST(CycleTime, IsTheSlopeOfEveryEntryOfTheStarOnStronglyConnectedLiveGraphs) {
    std::mt19937_64 rng(7);
    for (int trial = 0; trial < 60; ++trial) {
        const int n = 1 + static_cast<int>(rng() % 5);
        // A ring makes the graph strongly connected; tokens on every arc that does not go
        // forward make every circuit hold one.
        std::vector<arc> arcs;
        auto add = [&](int from, int to) {
            const std::int64_t tokens = static_cast<std::int64_t>(rng() % 3) + (to <= from ? 1 : 0);
            arcs.push_back({from, to, tokens, 1 + static_cast<std::int64_t>(rng() % 9)});
        };
        for (int v = 0; v < n; ++v) add(v, (v + 1) % n);
        for (int k = static_cast<int>(rng() % (2 * n + 1)); k > 0; --k)
            add(static_cast<int>(rng() % n), static_cast<int>(rng() % n));
        const sparse_matrix a = matrix_of(n, arcs);
        const ratio lambda = cycle_time(a).lambda;
        ASSERT_TRUE(lambda.finite());
        EXPECT_EQ(to_string(lambda), to_string(cycle_time(to_smatrix(a)).lambda));
        const smatrix s = star(to_smatrix(a));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                EXPECT_EQ(to_string(slope(s(i, j))), to_string(lambda))
                    << "trial " << trial << " entry " << i << "," << j << ": " << to_string(s(i, j));
    }
}

TEST(CycleTime, InfiniteAndEmptyCases) {
    struct row {
        const char* what;
        int n;
        std::vector<arc> arcs;
        std::string lambda;
        std::vector<std::int32_t> circuit;
    };
    const row rows[] = {
        {"no transition", 0, {}, "-oo", {}},
        {"no circuit", 3, {{0, 1, 0, 5}, {1, 2, 1, 2}}, "-oo", {}},
        {"self-loop", 1, {{0, 0, 2, 7}}, "7/2", {0}},
        {"token-free loop with time", 3, {{0, 1, 0, 1}, {1, 2, 0, 0}, {2, 0, 0, 0}, {0, 0, 1, 50}}, "+oo",
         {0, 1, 2}},
        {"token-free loop without time only", 2, {{0, 1, 0, 0}, {1, 0, 0, 0}}, "0", {0, 1}},
        {"token-free loop without time beside a ratio", 2, {{0, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 2, 3}}, "3/2",
         {1}},
        {"infinite time on a circuit", 2, {{0, 1, 1, plus_inf}, {1, 0, 2, 0}, {1, 1, 1, 9}}, "+oo", {0, 1}},
        {"infinite time off every circuit", 2, {{0, 1, 0, plus_inf}, {1, 1, 2, 3}}, "3/2", {1}},
        {"largest times", 2, {{0, 1, 0, 2147483646}, {1, 0, 1, 2147483646}}, "4294967292", {0, 1}},
        {"largest tokens and times", 2, {{0, 1, 2147483646, 2147483646}, {1, 0, 1, 0}, {1, 1, 3, 2147483646}},
         "715827882", {1}},
    };
    for (const row& r : rows) {
        const cycle_time_result got = cycle_time(matrix_of(r.n, r.arcs));
        EXPECT_EQ(to_string(got.lambda), r.lambda) << r.what;
        EXPECT_EQ(got.circuit, r.circuit) << r.what;
    }
    EXPECT_EQ(ratio::of(6, 4).value(), 1.5);
    EXPECT_EQ(ratio::plus_infinity().value(), std::numeric_limits<double>::infinity());
}

// Graphs whose circuits of equal ratio drew policy iteration round for ever while a kept
// circuit's root could move: the comparisons of biases across basins turned round.
TEST(CycleTime, SettlesOnTiesBetweenCircuitsOfEqualRatio) {
    struct graph {
        int n;
        std::vector<arc> arcs;
    };
    const graph graphs[] = {
        {5, {{0, 0, 1, 0}, {4, 0, 1, 1}, {4, 0, 1, 0}, {1, 1, 1, 0}, {2, 1, 1, 1}, {0, 2, 1, 0}, {1, 2, 1, 0},
             {4, 3, 1, 1}, {0, 4, 1, 0}, {2, 4, 1, 0}, {3, 4, 1, 0}, {4, 4, 1, 0}}},
        {8, {{3, 0, 2, 1}, {6, 0, 1, 0}, {0, 1, 1, 1}, {5, 1, 2, 2}, {7, 1, 1, 0}, {3, 2, 1, 0}, {7, 2, 1, 2},
             {7, 2, 1, 1}, {4, 3, 1, 2}, {1, 5, 1, 2}, {5, 6, 1, 2}, {0, 7, 2, 2}, {2, 7, 2, 2}}},
    };
    for (const graph& g : graphs) {
        const cycle_time_result got = cycle_time(matrix_of(g.n, g.arcs));
        EXPECT_EQ(to_string(got.lambda), to_string(enumerate_max(g.n, g.arcs)));
        EXPECT_EQ(to_string(circuit_ratio(got.circuit, g.arcs)), to_string(got.lambda));
    }
}

// The certificate of a finite λ: the circuit has ratio λ, and no circuit has more, as
// Bellman–Ford finds no positive circuit for the weights T·den − num·M.
void expect_certified(int n, const std::vector<arc>& arcs, const cycle_time_result& got) {
    ASSERT_TRUE(got.lambda.finite());
    EXPECT_EQ(to_string(circuit_ratio(got.circuit, arcs)), to_string(got.lambda));
    std::vector<std::int64_t> longest(static_cast<std::size_t>(n), 0);
    bool raised = true;
    for (int pass = 0; pass <= n && raised; ++pass) {
        raised = false;
        for (const arc& a : arcs) {
            const std::int64_t w = a.time * got.lambda.den() - got.lambda.num() * a.tokens;
            if (longest[a.from] + w > longest[a.to]) longest[a.to] = longest[a.from] + w, raised = true;
        }
    }
    EXPECT_FALSE(raised) << "a circuit of ratio above " << to_string(got.lambda);
}

// Torus grids (arcs right, down and up-left) of unit and mixed tokens with times up to 20
// and up to 10^6, the family that needs the most rounds, against the certificate.
TEST(CycleTime, TorusGridsAgreeWithACertificate) {
    std::mt19937_64 rng(3);
    for (const int side : {3, 12, 30})
        for (const std::int64_t top_time : {20, 1000000})
            for (const std::int64_t top_tokens : {1, 3}) {
                std::vector<arc> arcs;
                auto at = [&](int r, int c) { return ((r + side) % side) * side + (c + side) % side; };
                for (int r = 0; r < side; ++r)
                    for (int c = 0; c < side; ++c)
                        for (const int to : {at(r, c + 1), at(r + 1, c), at(r - 1, c - 1)})
                            arcs.push_back({at(r, c), to, 1 + static_cast<std::int64_t>(rng() % top_tokens),
                                            1 + static_cast<std::int64_t>(rng() % top_time)});
                const int n = side * side;
                SCOPED_TRACE(std::to_string(side) + " " + std::to_string(top_time) + " " + std::to_string(top_tokens));
                const cycle_time_result got = cycle_time(matrix_of(n, arcs));
                expect_certified(n, arcs, got);
                if (side == 3) {
                    EXPECT_EQ(to_string(got.lambda), to_string(enumerate_max(n, arcs)));
                }
            }
}

// Chains of random blocks, arcs inside a block both ways and between blocks only forwards,
// so that each block is a few components with circuits of their own ratios and the best
// block may lie anywhere along the chain; its times are scaled up so that it wins, or all
// blocks share one scale and ties between components come up.
TEST(CycleTime, ChainsOfComponentsAgreeWithACertificate) {
    std::mt19937_64 rng(17);
    for (int trial = 0; trial < 60; ++trial) {
        const int blocks = 1 + static_cast<int>(rng() % 5), size = 2 + static_cast<int>(rng() % 40);
        const int best = trial % 2 == 0 ? static_cast<int>(rng() % blocks) : -1;
        const std::int64_t top_time = trial % 3 == 0 ? 3 : 1000;
        const int n = blocks * size;
        std::vector<arc> arcs;
        for (int b = 0; b < blocks; ++b)
            for (int u = b * size; u < (b + 1) * size; ++u)
                for (int k = 0; k < 2; ++k) {
                    const int to = b * size + static_cast<int>(rng() % size);
                    const std::int64_t time = (1 + static_cast<std::int64_t>(rng() % top_time)) * (b == best ? 4 : 1);
                    arcs.push_back({u, to, 1 + static_cast<std::int64_t>(rng() % 3), time});
                    if (b + 1 < blocks && rng() % 4 == 0)
                        arcs.push_back({u, (b + 1) * size + static_cast<int>(rng() % size), 0,
                                        static_cast<std::int64_t>(rng() % 5)});
                }
        SCOPED_TRACE("trial " + std::to_string(trial));
        const cycle_time_result got = cycle_time(matrix_of(n, arcs));
        if (got.lambda == ratio::minus_infinity()) {
            EXPECT_TRUE(got.circuit.empty());
            continue;
        }
        expect_certified(n, arcs, got);
    }
}

// Many small random blocks, more nodes than the loops that read ahead start from, with arcs
// between blocks only forwards and some nodes without out-arcs: λ is the largest of the
// blocks' enumerated ratios. Times up to 3 tie many blocks; up to 10^9 the biases need 128
// bits.
TEST(CycleTime, ManySmallBlocksAgreeWithTheirEnumeration) {
    std::mt19937_64 rng(29);
    for (const std::int64_t top_time : {3, 1000, 1000000000}) {
        std::vector<arc> arcs;
        ratio want = ratio::minus_infinity();
        int n = 0;
        while (n < 70000) {
            const int size = 1 + static_cast<int>(rng() % 5);
            std::vector<arc> block;
            for (int k = static_cast<int>(rng() % (3 * size + 1)); k > 0; --k)
                block.push_back({static_cast<int>(rng() % size), static_cast<int>(rng() % size),
                                 1 + static_cast<std::int64_t>(rng() % 3), static_cast<std::int64_t>(rng() % top_time)});
            const ratio r = enumerate_max(size, block);
            if (r.finite() && (!want.finite() || r.num() * want.den() > want.num() * r.den())) want = r;
            for (const arc& a : block) arcs.push_back({n + a.from, n + a.to, a.tokens, a.time});
            n += size;
            if (rng() % 3 == 0) arcs.push_back({n - 1, n + static_cast<int>(rng() % 50), 0, static_cast<std::int64_t>(rng() % 5)});
        }
        n += 50;
        SCOPED_TRACE(std::to_string(top_time));
        const cycle_time_result got = cycle_time(matrix_of(n, arcs));
        ASSERT_EQ(to_string(got.lambda), to_string(want));
        std::vector<arc> on;  // the arcs among the circuit's nodes
        for (const arc& a : arcs)
            if (std::count(got.circuit.begin(), got.circuit.end(), a.from) && std::count(got.circuit.begin(), got.circuit.end(), a.to))
                on.push_back(a);
        EXPECT_EQ(to_string(circuit_ratio(got.circuit, on)), to_string(want));
    }
}

// One form for every value: the sign in the numerator, reduced, a zero denominator only
// for the infinities; −2^63 reduced on magnitudes, refused where its negation is needed.
TEST(Ratio, KeepsOneForm) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    struct row {
        std::int64_t num, den, want_num, want_den;
    };
    const row rows[] = {
        {1, -2, -1, 2},          {2, 4, 1, 2},          {-6, -4, 3, 2},         {0, -5, 0, 1},
        {lowest, 2, -(std::int64_t{1} << 62), 1},       {lowest, lowest, 1, 1}, {2, lowest, -1, std::int64_t{1} << 62},
        {lowest, 1, lowest, 1}, {highest, -1, -highest, 1}, {highest, highest, 1, 1},
    };
    for (const row& r : rows) {
        const ratio got(r.num, r.den);
        EXPECT_EQ(got.num(), r.want_num) << r.num << "/" << r.den;
        EXPECT_EQ(got.den(), r.want_den) << r.num << "/" << r.den;
        EXPECT_EQ(got, ratio::of(r.want_num, r.want_den));
    }
    EXPECT_EQ((ratio{2, 4}), ratio::of(1, 2));
    EXPECT_EQ(ratio(), ratio::of(0, 7));
    auto refusal = [](std::int64_t num, std::int64_t den) {
        try {
            ratio::of(num, den);
        } catch (const taille_incorrecte& e) {
            return std::to_string(e.code) + " " + e.what();
        }
        return std::string();
    };
    EXPECT_EQ(refusal(5, 0), "2 ratio : the denominator is 0");
    EXPECT_EQ(refusal(lowest, -1), "2 ratio : -9223372036854775808/-1 does not fit 64 bits");
    EXPECT_EQ(refusal(1, lowest), "2 ratio : 1/-9223372036854775808 does not fit 64 bits");
    EXPECT_EQ(to_string(ratio::plus_infinity()), "+oo");
    EXPECT_EQ(to_string(ratio::minus_infinity()), "-oo");
    EXPECT_EQ(to_string(ratio::of(-14, 4)), "-7/2");
    EXPECT_NE(ratio::plus_infinity(), ratio::minus_infinity());
    EXPECT_FALSE(ratio::plus_infinity().finite());
    EXPECT_EQ(ratio::minus_infinity().value(), -std::numeric_limits<double>::infinity());
}

TEST(CycleTime, RefusesMatricesThatAreNoEventGraph) {
    auto refusal = [](const smatrix& a) {
        try {
            cycle_time(a);
        } catch (const graphe_incorrect& e) {
            return std::to_string(e.code) + " " + e.what();
        }
        return std::string();
    };
    smatrix a(2, 2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) a(i, j) = series::zero();
    EXPECT_EQ(refusal(smatrix(2, 3)), "6 the matrix is 2 x 3, not square");
    a(1, 0) = series(gd(-1, 2));
    EXPECT_EQ(refusal(a), "6 entry (2,1) holds g^-1d^2, not g^M d^T with M, T >= 0 finite");
    a(1, 0) = series(poly(gd(0, 1)), poly(gd(1, 2)), gd(1, 1));
    EXPECT_EQ(refusal(a), "6 entry (2,1) is not a polynomial");
    a(1, 0) = series(oplus(poly(gd(1, plus_inf)), poly(gd(0, 2))));  // two places, one never refilled
    EXPECT_EQ(refusal(a), "");
    a(1, 0) = series::top();
    EXPECT_EQ(refusal(a), "6 entry (2,1) is not a polynomial");
    a(1, 0) = series(gd(1, 2));
    EXPECT_EQ(refusal(a), "");
}

std::string text_of(const std::string& file) {
    return test::file_text(std::string(QUORVANE_SOURCE_DIR) + "/examples/models/" + file);
}

// A circuit of places with neither tokens nor time never fires: its places weigh δ^+∞, so
// that A* and everything after it say so, like a token-free circuit with time. The rest of
// the graph keeps its weights.
TEST(CycleTimeExamples, ACircuitWithNeitherTokensNorTimeNeverFires) {
    teg one;  // teg(1, [1 1 0 0], [1 1 0 0], [1 1 0 0]) in Scilab
    one.add_transition("x", transition_kind::internal);
    one.add_transition("u", transition_kind::input);
    one.add_transition("y", transition_kind::output);
    one.add_place("", "u", "x", 0, 0);
    one.add_place("", "x", "x", 0, 0);
    one.add_place("", "x", "y", 0, 0);
    const teg_matrices m = matrices(one);
    ASSERT_TRUE(m.deadlocked.has_value());
    EXPECT_EQ(to_string(to_smatrix(m.a), text_form::full), "[1,1] eps+(g^0d^+oo)[g^0d^+oo]*");
    const cycle_time_result c = cycle_time(one);
    EXPECT_EQ(to_string(c.lambda), "+oo");
    EXPECT_EQ(c.circuit, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(to_string(cycle_time(to_smatrix(m.a)).lambda), "+oo");
    const series h = transfer(one)(0, 0);
    const std::int64_t never = value_plus_inf;
    EXPECT_EQ(dater(h, std::vector<std::int64_t>{-1, 0, 3}),
              (std::vector<std::int64_t>{value_minus_inf, never, never}));
    EXPECT_EQ(counter(h, std::vector<std::int64_t>{0, 100}), (std::vector<std::int64_t>{0, 0}));
    EXPECT_EQ(simulate(one, {{0, 0, 5}}, 0, 3), (std::vector<std::vector<std::int64_t>>{{never, never, never, never}}));

    // a -> b -> a without tokens or time, beside a place a -> b with a token and a place
    // b -> c out of the circuit: only the circuit's places change.
    teg two;
    for (const char* t : {"a", "b", "c"}) two.add_transition(t, transition_kind::internal);
    two.add_place("", "a", "b", 0, 0);
    two.add_place("", "b", "a", 0, 0);
    two.add_place("", "a", "b", 1, 2);
    two.add_place("", "b", "c", 0, 0);
    two.add_place("", "c", "c", 1, 5);
    EXPECT_EQ(to_string(to_smatrix(matrices(two).a), text_form::full),
              "[1,1] eps+(eps)[g^0d^0]*\n[1,2] eps+(g^0d^+oo)[g^0d^+oo]*\n[1,3] eps+(eps)[g^0d^0]*\n"
              "[2,1] eps+(g^0d^+oo)[g^0d^+oo]*\n[2,2] eps+(eps)[g^0d^0]*\n[2,3] eps+(eps)[g^0d^0]*\n"
              "[3,1] eps+(eps)[g^0d^0]*\n[3,2] eps+(g^0d^0)[g^0d^0]*\n[3,3] eps+(g^1d^5)[g^0d^0]*");
    EXPECT_EQ(to_string(cycle_time(two).lambda), "+oo");
}

// Two machines (2 and 4 per part) in a line with P pallets: period max(2, 4, 6/P).
teg flow_shop(int pallets) {
    teg g;
    g.add_transition("x1", transition_kind::internal);
    g.add_transition("x2", transition_kind::internal);
    g.add_place("M1", "x1", "x1", 1, 2);
    g.add_place("on", "x1", "x2", 0, 2);
    g.add_place("M2", "x2", "x2", 1, 4);
    g.add_place("back", "x2", "x1", pallets, 4);
    return g;
}

TEST(CycleTimeExamples, FlowShopAssemblyAndJobShop) {
    const char* periods[] = {"6", "4", "4", "4"};  // max(2, 4, 6/P) for P = 1 .. 4
    for (int P = 1; P <= 4; ++P) EXPECT_EQ(to_string(cycle_time(flow_shop(P)).lambda), periods[P - 1]);
    const cycle_time_result f = cycle_time(parse_json(text_of("flow_shop.json")));
    EXPECT_EQ(to_string(f.lambda), "6");
    EXPECT_EQ(f.circuit.size(), 2u);  // x1 -> x2 -> x1, through the one pallet

    const teg assembly = parse_json(text_of("assembly.json"));
    const cycle_time_result a = cycle_time(assembly);
    EXPECT_EQ(to_string(a.lambda), "7");
    EXPECT_EQ(a.circuit.size(), 2u);  // x2 -> x3 -> x2 (5 on M2, 2 on M3, one kanban)

    // The job shop: λ = 6 on M2 (b1 then a2), by policy iteration and as the slope of A*.
    const teg shop = parse_pnml(text_of("job_shop.pnml"));
    const cycle_time_result j = cycle_time(shop);
    EXPECT_EQ(to_string(j.lambda), "6");
    std::vector<std::int32_t> critical = j.circuit;  // internal order: a1 a2 b1 b2
    std::sort(critical.begin(), critical.end());
    EXPECT_EQ(critical, (std::vector<std::int32_t>{1, 2}));
    const smatrix s = star(to_smatrix(matrices(shop).a));
    for (int i = 0; i < s.rows(); ++i)
        for (int k = 0; k < s.cols(); ++k) EXPECT_EQ(to_string(slope(s(i, k))), "6") << i << "," << k;
}

}  // namespace
