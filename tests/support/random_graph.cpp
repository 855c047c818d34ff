/*
 * Draws a random event graph and records each transition and place twice, in the engine's teg and
 * in the reference's graph, so that both models describe the same system. All choices come from
 * one generator in a fixed order, so adding, removing or moving a draw changes every graph that
 * follows for a given seed. Transition numbers are shared by both sides, which is why transitions
 * are added before places.
 */
#include "support/random_graph.h"

#include <string>

namespace quorvane::test {

random_graph make_graph(std::mt19937_64& rng, int max_n, bool live, const graph_draws& draws) {
    random_graph r;
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto count = [&](draw d) { return d.first + pick(d.choices); };
    const int n = 1 + pick(max_n), m = count(draws.inputs), p = count(draws.outputs);
    r.internals = n;
    // Added first so that the internal transitions get numbers 0 to n − 1; the places below use
    // pick(n) directly as a transition number.
    for (int i = 0; i < n; ++i) r.g.add_transition("x" + std::to_string(i), transition_kind::internal);
    for (int j = 0; j < m; ++j) r.ref.inputs.push_back(r.g.add_transition("u" + std::to_string(j), transition_kind::input));
    for (int j = 0; j < p; ++j) r.outputs.push_back(r.g.add_transition("y" + std::to_string(j), transition_kind::output));
    r.ref.transitions = n + m + p;
    const auto place = [&](int from, int to, bool need_token) {
        const int tokens = count(draws.tokens) + (need_token && live ? 1 : 0);
        // The coin is tossed only for a token-free place of a graph that need not be live; heads
        // gives time 0. Otherwise the time is 0 to 6.
        const int time = !live && tokens == 0 && rng() % 2 ? 0 : pick(7);
        std::vector<std::int64_t> dates;
        std::vector<reference::Val> ref_dates;
        if (draws.dated && tokens > 0 && rng() % 2) {
            // At most half of the tokens are there from the start: with 3 tokens, pick(4) / 2
            // gives 0, 0, 1 or 1.
            const int from_start = pick(tokens + 1) / 2;
            std::int64_t d = pick(9) - 3;
            for (int k = 0; k < tokens; ++k) {
                if (k < from_start) {
                    dates.push_back(minus_inf);
                    ref_dates.push_back(reference::neg_inf);
                } else {
                    dates.push_back(d);
                    ref_dates.push_back(d);
                    // One step in four is a jump of 20, the others are 0 to 3, so dates never
                    // decrease.
                    d += rng() % 4 == 0 ? 20 : pick(4);
                }
            }
        }
        r.g.add_place("", from, to, tokens, time, dates);
        r.ref.places.push_back({from, to, tokens, time, ref_dates});
    };
    for (int k = pick(3 * n + 2); k > 0; --k) {
        const int a = pick(n), b = pick(n);
        // Every circuit among internal transitions has at least one place with b <= a, a self-loop
        // included, so a token on each of those leaves no circuit without one.
        place(a, b, b <= a);
    }
    for (const int u : r.ref.inputs)
        for (int k = pick(3); k > 0; --k) place(u, pick(n), false);
    for (const int y : r.outputs)
        for (int k = count(draws.output_places); k > 0; --k) place(pick(n), y, false);
    return r;
}

std::vector<std::vector<std::int64_t>> random_dates(std::mt19937_64& rng, std::size_t inputs) {
    std::vector<std::vector<std::int64_t>> dates(inputs);
    for (auto& d : dates) {
        std::int64_t t = static_cast<std::int64_t>(rng() % 5) - 2;
        // The step is added before the date is stored, so the first date lies between −2 and 5.
        for (int k = static_cast<int>(rng() % 25); k > 0; --k) d.push_back(t += static_cast<std::int64_t>(rng() % 4));
    }
    return dates;
}

}  // namespace quorvane::test
