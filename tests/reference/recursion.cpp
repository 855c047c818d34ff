/*
 * Builds the firing dates one event at a time. Input dates are written first, then the places are
 * swept until no date rises. Places with tokens read earlier, finished events, so only token-free
 * ones can need repeated sweeps.
 */
#include "reference/recursion.h"

#include <algorithm>
#include <stdexcept>

namespace reference {

std::vector<std::vector<Val>> run(const Graph& g, const std::vector<std::vector<Val>>& dates, Val events) {
    const auto n = static_cast<std::size_t>(g.transitions);
    const auto count = static_cast<std::size_t>(events);
    std::vector<std::vector<Val>> x(n, std::vector<Val>(count, neg_inf));
    std::vector<int> driven(n, -1);
    for (std::size_t j = 0; j < g.inputs.size(); ++j) driven[static_cast<std::size_t>(g.inputs[j])] = static_cast<int>(j);
    for (std::size_t k = 0; k < count; ++k) {
        for (std::size_t i = 0; i < n; ++i) {
            if (driven[i] < 0) continue;
            const auto& d = dates[static_cast<std::size_t>(driven[i])];
            x[i][k] = k < d.size() ? d[k] : pos_inf;
        }
        bool moved = true;
        for (std::size_t sweep = 0; moved; ++sweep) {
            // Token-free chains settle within n sweeps, so going past this bound means a circuit
            // keeps raising its own dates. A circuit of zero total time stops moving and is
            // accepted.
            if (sweep > n + 1) throw std::domain_error("reference: token-free circuit keeps moving");
            moved = false;
            for (const Place& p : g.places) {
                const Val from = static_cast<Val>(k) - p.tokens;
                // An input keeps its given dates even when places lead into it.
                if (from < 0 || driven[static_cast<std::size_t>(p.to)] >= 0) continue;
                const Val v = add(x[static_cast<std::size_t>(p.from)][static_cast<std::size_t>(from)], p.time);
                Val& to = x[static_cast<std::size_t>(p.to)][k];
                if (v > to) to = v, moved = true;
            }
        }
    }
    return x;
}

}  // namespace reference
