// The maximum cycle ratio by the peers that cycle_peers compares with, each in a file of its
// own: LEMON's headers compile as C++17 only.
#pragma once

#include <cstdint>
#include <vector>

namespace peers {

struct arc {
    std::int32_t from, to, tokens, time;
};

// Arcs sorted by source; every node has an out-arc and every circuit a token.
struct graph {
    std::int32_t n = 0;
    std::vector<arc> arcs;
};

// λ found and the thread CPU seconds of the best of the runs, the graph already built in the
// peer's own structure.
struct outcome {
    double lambda = 0;
    // λ exactly as num/den when the peer gives it so (den 0: only the double).
    std::int64_t num = 0, den = 0;
    double seconds = 0;
};

// Thread CPU seconds now.
double cpu_seconds();

// The least CPU time of `runs` calls of f, fewer once they have taken 3 s in all, more (up to
// 1000) while they have taken less than 0.5 s.
template <class F>
double best_of(int runs, F f) {
    double best = 0, total = 0;
    for (int r = 0; r < 1000 && (r < runs ? total < 3.0 : total < 0.5); ++r) {
        const double start = cpu_seconds();
        f();
        const double t = cpu_seconds() - start;
        best = r == 0 || t < best ? t : best;
        total += t;
    }
    return best;
}

// Boost.Graph's maximum_cycle_ratio (Howard's algorithm in doubles) over times/tokens.
outcome boost_ratio(const graph& g, int runs);
// LEMON's HowardMmc, a minimum mean cycle, so on a graph with one arc per token: an arc of M
// tokens becomes a path of M arcs, the first of cost −T and the others 0.
outcome lemon_ratio(const graph& g, int runs);

}  // namespace peers
