// Boost.Graph's maximum_cycle_ratio, for comparison only.
#include "cycle_peers.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/howard_cycle_ratio.hpp>

namespace peers {

// Copies the arcs into an adjacency list once, then times only the solver on it; num and den stay
// 0, so callers have just the double to compare.
outcome boost_ratio(const graph& g, int runs) {
    using namespace boost;
    using digraph = adjacency_list<vecS, vecS, directedS, property<vertex_index_t, int>,
                                   property<edge_weight_t, double, property<edge_weight2_t, double>>>;
    digraph d(static_cast<std::size_t>(g.n));
    for (const arc& a : g.arcs) {
        // Parallel arcs, which random targets can produce, stay separate edges because vecS
        // out-edge lists accept duplicates, so the puts below never overwrite an earlier arc's
        // weights.
        const auto e = add_edge(static_cast<std::size_t>(a.from), static_cast<std::size_t>(a.to), d).first;
        put(edge_weight, d, e, static_cast<double>(a.time));
        put(edge_weight2, d, e, static_cast<double>(a.tokens));
    }
    outcome out;
    out.seconds = best_of(runs, [&] {
        // The order of the two maps matters, times over tokens: a circuit with times 3 and 5 and
        // tokens 1 and 3 has ratio 8/4 = 2.
        out.lambda = maximum_cycle_ratio(d, get(vertex_index, d), get(edge_weight, d), get(edge_weight2, d));
    });
    return out;
}

}  // namespace peers
