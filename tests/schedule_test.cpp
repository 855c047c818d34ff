// Schedules: chi of every transition against an enumeration of the elementary circuits and
// of what each one reaches, the bias against the schedule's inequalities and its max-plus
// equation, the critical graph against the circuits of weight 0, on small random graphs
// (reducible, with ties, token-free arcs and arcs of time +∞), and the railway example.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/schedule.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>
#include <quorvane/teg.h>

using namespace quorvane;

namespace {

__extension__ typedef __int128 wide;

constexpr std::int64_t inf_time = 2147483647;

struct arc {
    int from, to;
    std::int64_t tokens, time;  // time inf_time: +∞
};

sparse_matrix matrix_of(int n, const std::vector<arc>& arcs) {
    sparse_matrix m{n, n, {}};
    for (const arc& a : arcs)
        m.terms.push_back({a.to, a.from, gd(static_cast<std::int32_t>(a.tokens), static_cast<std::int32_t>(a.time))});
    std::stable_sort(m.terms.begin(), m.terms.end(),
                     [](const auto& x, const auto& y) { return x.row != y.row ? x.row < y.row : x.col < y.col; });
    return m;
}

int cmp(const ratio& a, const ratio& b) {
    const auto rank = [](const ratio& r) { return r.finite() ? 1 : (r.num() > 0 ? 2 : 0); };
    if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
    if (!a.finite()) return 0;
    const wide l = wide{a.num()} * b.den(), r = wide{b.num()} * a.den();
    return l < r ? -1 : l > r;
}

// Every elementary circuit, each found once from its smallest node, with every choice
// among parallel arcs: the indices of its arcs.
std::vector<std::vector<int>> circuits(int n, const std::vector<arc>& arcs) {
    std::vector<std::vector<int>> out;
    std::vector<int> path;
    std::vector<bool> used(static_cast<std::size_t>(n), false);
    std::function<void(int, int)> walk = [&](int start, int v) {
        for (int k = 0; k < static_cast<int>(arcs.size()); ++k) {
            const arc& a = arcs[k];
            if (a.from != v || a.to < start) continue;
            path.push_back(k);
            if (a.to == start) out.push_back(path);
            else if (!used[a.to]) {
                used[a.to] = true;
                walk(start, a.to);
                used[a.to] = false;
            }
            path.pop_back();
        }
    };
    for (int s = 0; s < n; ++s) walk(s, s);
    return out;
}

// A circuit's ratio as cycle_time counts it.
ratio ratio_of(const std::vector<int>& c, const std::vector<arc>& arcs) {
    std::int64_t t = 0, m = 0;
    bool unbounded = false;
    for (int k : c) {
        unbounded = unbounded || arcs[k].time == inf_time;
        t += arcs[k].time == inf_time ? 0 : arcs[k].time;
        m += arcs[k].tokens;
    }
    if (unbounded || (m == 0 && t > 0)) return ratio::plus_infinity();
    return m == 0 ? ratio() : ratio::of(t, m);
}

// reach[u][v]: v can be reached from u (u from itself).
std::vector<std::vector<bool>> reachability(int n, const std::vector<arc>& arcs) {
    std::vector<std::vector<bool>> r(static_cast<std::size_t>(n), std::vector<bool>(static_cast<std::size_t>(n), false));
    for (int u = 0; u < n; ++u) r[u][u] = true;
    for (const arc& a : arcs) r[a.from][a.to] = true;
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (r[i][k] && r[k][j]) r[i][j] = true;
    return r;
}

// chi by enumeration: the largest ratio of the circuits reaching each node, and +∞ past an
// arc of time +∞ whose source some circuit reaches.
std::vector<ratio> chi_by_enumeration(int n, const std::vector<arc>& arcs) {
    const auto reach = reachability(n, arcs);
    std::vector<ratio> chi(static_cast<std::size_t>(n), ratio::minus_infinity());
    for (const auto& c : circuits(n, arcs)) {
        const ratio r = ratio_of(c, arcs);
        for (int v = 0; v < n; ++v)
            if (reach[arcs[c[0]].from][v] && cmp(r, chi[v]) > 0) chi[v] = r;
    }
    const std::vector<ratio> by_circuits = chi;
    for (const arc& a : arcs)
        if (a.time == inf_time && by_circuits[a.from] != ratio::minus_infinity())
            for (int v = 0; v < n; ++v)
                if (reach[a.to][v]) chi[v] = ratio::plus_infinity();
    return chi;
}

// The bias of u over the denominator of chi, which a reduced bias's divides.
wide scaled(const ratio& v, const ratio& chi) { return wide{v.num()} * (chi.den() / v.den()); }
wide weight(const arc& a, const ratio& chi) { return wide{a.time} * chi.den() - wide{chi.num()} * a.tokens; }

// The schedule's inequalities, and v_j = max(v_i + t − chi·m) over the arcs into j from
// transitions of j's chi, for every j of finite chi.
void expect_schedule(int n, const std::vector<arc>& arcs, const schedule& s) {
    ASSERT_EQ(s.chi.size(), static_cast<std::size_t>(n));
    ASSERT_EQ(s.bias.size(), static_cast<std::size_t>(n));
    std::vector<bool> met(static_cast<std::size_t>(n), false);
    for (const arc& a : arcs) {
        const ratio &ci = s.chi[a.from], &cj = s.chi[a.to];
        EXPECT_GE(cmp(cj, ci), 0) << a.from << " -> " << a.to;
        if (cmp(ci, cj) != 0 || !ci.finite()) continue;
        ASSERT_EQ(s.bias[a.from].den() > 0 && ci.den() % s.bias[a.from].den(), 0);
        const wide slack = scaled(s.bias[a.to], cj) - scaled(s.bias[a.from], ci) - weight(a, ci);
        EXPECT_GE(slack, 0) << a.from << " -> " << a.to;
        met[a.to] = met[a.to] || slack == 0;
    }
    for (int j = 0; j < n; ++j) {
        if (s.chi[j].finite()) EXPECT_TRUE(met[j]) << "no arc into " << j << " is tight";
        else EXPECT_EQ(s.bias[j], ratio()) << j;
    }
}

// The arcs of the elementary circuits of weight 0 whose nodes have one finite chi.
std::set<std::pair<int, int>> critical_by_enumeration(int n, const std::vector<arc>& arcs, const std::vector<ratio>& chi) {
    std::set<std::pair<int, int>> out;
    for (const auto& c : circuits(n, arcs)) {
        const ratio& x = chi[arcs[c[0]].from];
        if (!x.finite() || ratio_of(c, arcs) == ratio::plus_infinity()) continue;
        wide w = 0;
        for (int k : c) w += weight(arcs[k], x);
        if (w == 0)
            for (int k : c) out.insert({arcs[k].from, arcs[k].to});
    }
    return out;
}

std::vector<arc> random_arcs(std::mt19937_64& rng, int n, int trial) {
    std::vector<arc> arcs;
    const int m = static_cast<int>(rng() % (2 * n + 2));
    for (int k = 0; k < m; ++k) {
        arc a{static_cast<int>(rng() % n), static_cast<int>(rng() % n), static_cast<std::int64_t>(rng() % 3),
              static_cast<std::int64_t>(rng() % 5)};
        // Token-free arcs mostly forward, so that finite chi and ties come up often; now and
        // then one backward, and an arc of time +∞.
        if (a.tokens == 0 && a.to <= a.from && rng() % 4 != 0) a.tokens = 1;
        if (trial % 7 == 0 && rng() % 8 == 0) a.time = inf_time;
        arcs.push_back(a);
    }
    return arcs;
}

}  // namespace

TEST(Schedule, ChiBiasAndCriticalGraphAgainstEnumerationOnRandomGraphs) {
    std::mt19937_64 rng(20260614);
    int finite = 0, reducible = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        const int n = 1 + static_cast<int>(rng() % 6);
        const std::vector<arc> arcs = random_arcs(rng, n, trial);
        SCOPED_TRACE("trial " + std::to_string(trial));
        const sparse_matrix a = matrix_of(n, arcs);
        const schedule s = howard(a);
        const std::vector<ratio> want = chi_by_enumeration(n, arcs);
        ASSERT_EQ(s.chi.size(), want.size());
        for (int i = 0; i < n; ++i) ASSERT_EQ(to_string(s.chi[i]), to_string(want[i])) << "chi of " << i;
        expect_schedule(n, arcs, s);
        std::set<std::pair<int, int>> got;
        for (const graph_arc& c : critical(a)) got.insert({c.from, c.to});
        EXPECT_EQ(got, critical_by_enumeration(n, arcs, want));
        EXPECT_EQ(critical(a).size(), got.size());  // once each
        // The smatrix form reads the same graph.
        const schedule t = howard(to_smatrix(a));
        EXPECT_EQ(t.chi, s.chi);
        EXPECT_EQ(t.bias, s.bias);
        std::set<std::string> kinds;
        for (const ratio& c : want) kinds.insert(to_string(c));
        finite += std::any_of(want.begin(), want.end(), [](const ratio& c) { return c.finite(); });
        reducible += kinds.size() > 1;
    }
    EXPECT_GT(finite, 600);
    EXPECT_GT(reducible, 300);
}

TEST(Schedule, BiasesBeyondSixtyFourBitsOfWorkStayExact) {
    // Tokens times 2^28 and times times 2^27: chi halves, the weights t − chi·m grow by
    // 2^27 and their scaled forms pass 64 bits; the bias grows by 2^27 exactly.
    std::mt19937_64 rng(99);
    for (int trial = 0; trial < 200; ++trial) {
        const int n = 2 + static_cast<int>(rng() % 4);
        std::vector<arc> arcs = random_arcs(rng, n, 1);
        for (int v = 0; v < n; ++v) arcs.push_back({v, (v + 1) % n, 1 + static_cast<std::int64_t>(rng() % 3),
                                                    static_cast<std::int64_t>(rng() % 7)});
        std::vector<arc> big = arcs;
        for (arc& a : big) a.tokens <<= 28, a.time <<= 27;
        SCOPED_TRACE("trial " + std::to_string(trial));
        const schedule s = howard(matrix_of(n, arcs)), b = howard(matrix_of(n, big));
        expect_schedule(n, big, b);
        for (int i = 0; i < n; ++i) {
            if (!s.chi[i].finite()) continue;
            EXPECT_EQ(b.chi[i], ratio::of(s.chi[i].num(), 2 * s.chi[i].den()));
            EXPECT_EQ(b.bias[i].num() * s.bias[i].den(), s.bias[i].num() * (b.bias[i].den() << 27));
        }
    }
}

TEST(Schedule, TheRailwayOfTwoStations) {
    // x1 <- x1 time 2, x1 <- x2 time 5, x2 <- x1 time 3, x2 <- x2 time 3, one token each.
    teg g;
    g.add_transition("s1", transition_kind::internal);
    g.add_transition("s2", transition_kind::internal);
    g.add_place("", "s1", "s1", 1, 2);
    g.add_place("", "s2", "s1", 1, 5);
    g.add_place("", "s1", "s2", 1, 3);
    g.add_place("", "s2", "s2", 1, 3);
    const schedule s = howard(g);
    EXPECT_EQ(s.chi, (std::vector<ratio>{ratio::of(4, 1), ratio::of(4, 1)}));
    EXPECT_EQ(s.bias[0].num() - s.bias[1].num(), 1);
    EXPECT_EQ(s.bias[0].den(), 1);
    EXPECT_EQ(s.bias, (std::vector<ratio>{ratio::of(1, 1), ratio()}));
    // The circuit s1 -> s2 -> s1 alone is critical.
    EXPECT_EQ(critical(g), (std::vector<graph_arc>{{0, 1}, {1, 0}}));
    EXPECT_EQ(howard(to_smatrix(matrices(g).a)).bias, s.bias);
}

TEST(Schedule, ComponentsInCascadeKeepTheirOwnOrTheirUpstreamCycleTime) {
    // 0 (ratio 3) -> 1 (ratio 5) -> 2 (ratio 2), and 3 reached from nothing: chi is 3, 5, 5,
    // -oo; the arc 1 -> 2 decides v2 from v1, and 0's figure does not reach 1's bias.
    const std::vector<arc> arcs = {{0, 0, 1, 3}, {0, 1, 0, 1}, {1, 1, 1, 5}, {1, 2, 2, 4}, {2, 2, 1, 2}, {3, 2, 0, 7}};
    const schedule s = howard(matrix_of(4, arcs));
    EXPECT_EQ(s.chi, (std::vector<ratio>{ratio::of(3, 1), ratio::of(5, 1), ratio::of(5, 1), ratio::minus_infinity()}));
    EXPECT_EQ(s.bias, (std::vector<ratio>{ratio(), ratio(), ratio::of(-6, 1), ratio()}));
    EXPECT_EQ(critical(matrix_of(4, arcs)), (std::vector<graph_arc>{{0, 0}, {1, 1}}));
    expect_schedule(4, arcs, s);
}

TEST(Schedule, UnboundedEmptyAndRefusedGraphs) {
    // A token-free circuit with time: +oo there and downstream, bias 0, no critical arc.
    const std::vector<arc> dead = {{0, 1, 0, 2}, {1, 0, 0, 1}, {1, 2, 1, 1}, {3, 3, 1, 1}};
    const schedule s = howard(matrix_of(4, dead));
    EXPECT_EQ(s.chi, (std::vector<ratio>{ratio::plus_infinity(), ratio::plus_infinity(), ratio::plus_infinity(),
                                         ratio::of(1, 1)}));
    EXPECT_EQ(s.bias, std::vector<ratio>(4));
    EXPECT_EQ(critical(matrix_of(4, dead)), (std::vector<graph_arc>{{3, 3}}));
    EXPECT_TRUE(howard(smatrix(0, 0)).chi.empty());
    EXPECT_TRUE(critical(smatrix(0, 0)).empty());

    smatrix wide_one(2, 3);
    EXPECT_THROW(howard(wide_one), graphe_incorrect);
    smatrix periodic(1, 1);
    periodic(0, 0) = star(series(gd(1, 1)));
    try {
        critical(periodic);
        FAIL();
    } catch (const graphe_incorrect& e) {
        EXPECT_STREQ(e.what(), "entry (1,1) is not a polynomial");
    }
    smatrix negative(1, 1);
    negative(0, 0) = series(gd(-1, 2));
    EXPECT_THROW(howard(negative), graphe_incorrect);
}
