// Strongly connected components of a directed graph given by successor lists, for the
// algorithms that work on a model's graph rather than on its matrices.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quorvane::detail {

// A graph of `nodes` nodes: the successors of v are next[first[v]] … next[first[v + 1] − 1].
struct successor_lists {
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> next;
};

// The successor lists of the arcs (from[k], to[k]), each list in the arcs' order.
inline successor_lists make_successor_lists(std::int32_t nodes, const std::vector<std::int32_t>& from,
                                            const std::vector<std::int32_t>& to) {
    successor_lists g;
    g.first.assign(static_cast<std::size_t>(nodes) + 1, 0);
    for (const std::int32_t v : from) ++g.first[static_cast<std::size_t>(v) + 1];
    for (std::int32_t v = 0; v < nodes; ++v) g.first[v + 1] += g.first[v];
    g.next.resize(from.size());
    std::vector<std::int32_t> fill(g.first.begin(), g.first.end() - 1);
    for (std::size_t k = 0; k < from.size(); ++k) g.next[static_cast<std::size_t>(fill[from[k]]++)] = to[k];
    return g;
}

// The component of every node, numbered in topological order of the condensation: an arc
// goes from a component to itself or to a later one. Tarjan's algorithm, on an explicit
// stack so that a long chain does not exhaust the call stack; it finds the components
// sinks first, and the numbers are turned round at the end.
inline std::vector<std::int32_t> strong_components(const successor_lists& g, std::int32_t& count) {
    const auto n = static_cast<std::int32_t>(g.first.size()) - 1;
    std::vector<std::int32_t> index(static_cast<std::size_t>(n), -1), low(static_cast<std::size_t>(n)),
        comp(static_cast<std::size_t>(n), -1), at(static_cast<std::size_t>(n)), stack, path;
    std::vector<bool> open(static_cast<std::size_t>(n), false);
    std::int32_t counter = 0;
    count = 0;
    for (std::int32_t root = 0; root < n; ++root) {
        if (index[root] >= 0) continue;
        const auto enter = [&](std::int32_t v) {
            index[v] = low[v] = counter++;
            at[v] = g.first[v];
            stack.push_back(v);
            open[v] = true;
            path.push_back(v);
        };
        enter(root);
        while (!path.empty()) {
            const std::int32_t v = path.back();
            if (at[v] < g.first[v + 1]) {
                const std::int32_t w = g.next[static_cast<std::size_t>(at[v]++)];
                if (index[w] < 0) enter(w);
                else if (open[w]) low[v] = std::min(low[v], index[w]);
                continue;
            }
            path.pop_back();
            if (!path.empty()) low[path.back()] = std::min(low[path.back()], low[v]);
            if (low[v] == index[v]) {
                std::int32_t w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    open[w] = false;
                    comp[w] = count;
                } while (w != v);
                ++count;
            }
        }
    }
    for (std::int32_t& c : comp) c = count - 1 - c;
    return comp;
}

}  // namespace quorvane::detail
