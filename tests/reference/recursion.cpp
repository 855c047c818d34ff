#include "reference/recursion.h"

#include <algorithm>

namespace reference {

std::vector<std::vector<Val>> run(const Graph& g, const std::vector<std::vector<Val>>& dates, Val events) {
    const auto n = static_cast<std::size_t>(g.transitions);
    const auto count = static_cast<std::size_t>(events);
    std::vector<std::vector<Val>> x(n, std::vector<Val>(count, neg_inf));
    std::vector<int> driven(n, -1);
    for (std::size_t j = 0; j < g.inputs.size(); ++j) driven[static_cast<std::size_t>(g.inputs[j])] = static_cast<int>(j);
    // A transition that reaches itself through token-free places waits, for each firing
    // that anything asks of it, for a token only that firing can produce: it never comes.
    std::vector<bool> waits_on_itself(n, false);
    for (std::size_t s = 0; s < n; ++s) {
        std::vector<bool> seen(n, false);
        std::vector<std::size_t> todo{s};
        while (!todo.empty() && !waits_on_itself[s]) {
            const std::size_t v = todo.back();
            todo.pop_back();
            for (const Place& p : g.places) {
                const auto w = static_cast<std::size_t>(p.to);
                if (p.tokens != 0 || static_cast<std::size_t>(p.from) != v || seen[w]) continue;
                if (w == s) waits_on_itself[s] = true;
                seen[w] = true;
                todo.push_back(w);
            }
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        for (std::size_t i = 0; i < n; ++i) {
            if (driven[i] < 0) continue;
            const auto& d = dates[static_cast<std::size_t>(driven[i])];
            x[i][k] = k < d.size() ? d[k] : pos_inf;
        }
        // Relaxed until nothing moves: a value only rises, and a rise along token-free
        // places either ends within n sweeps or reaches one that waits on itself, which
        // goes to +∞ at once.
        // Firings in order: a late token holds back the firings after it.
        if (k > 0)
            for (std::size_t i = 0; i < n; ++i)
                if (driven[i] < 0) x[i][k] = x[i][k - 1];
        bool moved = true;
        while (moved) {
            moved = false;
            for (const Place& p : g.places) {
                const Val from = static_cast<Val>(k) - p.tokens;
                const auto to_i = static_cast<std::size_t>(p.to);
                if (driven[to_i] >= 0) continue;
                Val v = neg_inf;
                if (from >= 0) v = add(x[static_cast<std::size_t>(p.from)][static_cast<std::size_t>(from)], p.time);
                else if (!p.dates.empty()) v = p.dates[k];
                if (waits_on_itself[to_i] && v != neg_inf) v = pos_inf;
                Val& to = x[to_i][k];
                if (v > to) to = v, moved = true;
            }
        }
    }
    return x;
}

}  // namespace reference
