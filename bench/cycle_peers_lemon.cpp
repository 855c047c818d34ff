// LEMON's HowardMmc, for comparison only; C++17, as LEMON's headers are.
#include "cycle_peers.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <lemon/howard_mmc.h>
#include <lemon/static_graph.h>

namespace peers {

outcome lemon_ratio(const graph& g, int runs) {
    // Node u of g stays u; the extra arcs of a place with M > 1 tokens pass through M − 1 new
    // nodes. Built sorted by source, as StaticDigraph wants, with costs in the same order.
    std::vector<std::pair<int, int>> list;
    int next = g.n;
    std::vector<std::pair<std::pair<int, int>, long long>> all;
    for (const arc& a : g.arcs) {
        int from = a.from;
        long long c = -static_cast<long long>(a.time);
        for (int k = 1; k < a.tokens; ++k) {
            all.push_back({{from, next}, c});
            from = next++, c = 0;
        }
        all.push_back({{from, a.to}, c});
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& x, const auto& y) { return x.first.first < y.first.first; });
    for (const auto& e : all) list.push_back(e.first);
    lemon::StaticDigraph d;
    d.build(next, list.begin(), list.end());
    lemon::StaticDigraph::ArcMap<long long> costs(d);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto e = lemon::StaticDigraph::arc(static_cast<int>(i));
        if (d.id(d.source(e)) != list[i].first || d.id(d.target(e)) != list[i].second) std::abort();
        costs[e] = all[i].second;
    }
    outcome out;
    out.seconds = best_of(runs, [&] {
        lemon::HowardMmc<lemon::StaticDigraph, lemon::StaticDigraph::ArcMap<long long>> mmc(d, costs);
        mmc.findCycleMean();
        out.num = -static_cast<std::int64_t>(mmc.cycleCost());
        out.den = mmc.cycleSize();
        out.lambda = -mmc.cycleMean();
    });
    return out;
}

}  // namespace peers
