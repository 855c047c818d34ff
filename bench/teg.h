// Seeded generators of timed event graphs, shared by the benchmarks: matrices for the
// matrix operations, places for the event-graph model and its cycle time, and the JSON
// text of such places as a model file.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace bench {

// n transitions; x_i depends on two or three x_j through γ^m δ^t, m in {0, 1} and t in
// 1 … max_delay. Every arc j → i with j ≥ i carries a token (m = 1), so every circuit does
// and no diagonal star saturates. The same n gives the same matrix.
inline quorvane::smatrix event_graph(std::int32_t n, std::int32_t max_delay) {
    using namespace quorvane;
    std::mt19937 rng(static_cast<std::uint32_t>(n));
    smatrix a(n, n);
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) a(i, j) = series::zero();
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t arcs = 2 + static_cast<std::int32_t>(rng() % 2);
        for (std::int32_t k = 0; k < arcs; ++k) {
            const std::int32_t j = static_cast<std::int32_t>(rng() % n);
            const std::int32_t m = j >= i ? 1 : static_cast<std::int32_t>(rng() % 2);
            const std::int32_t t = 1 + static_cast<std::int32_t>(rng() % max_delay);
            a(i, j) = oplus(a(i, j), series(gd(m, t)));
        }
    }
    return a;
}

// A place of a generated graph: transition numbers, tokens and time.
struct gen_place {
    std::int32_t from, to, tokens, time;
};

// A live, strongly connected event graph of n internal transitions and `places` places
// (at least n): a ring through every transition, then arcs between random transitions.
// An arc that does not go forward (to ≤ from) carries a token, so every circuit does;
// forward arcs hold 0 to 2 tokens, and times lie in 1 … 9. The same arguments give the
// same graph.
inline std::vector<gen_place> live_graph(std::int32_t n, std::int32_t places) {
    std::mt19937 rng(static_cast<std::uint32_t>(n) * 31u + static_cast<std::uint32_t>(places));
    std::vector<gen_place> out;
    out.reserve(static_cast<std::size_t>(places));
    auto add = [&](std::int32_t from, std::int32_t to) {
        const auto tokens = static_cast<std::int32_t>(rng() % 3) + (to <= from ? 1 : 0);
        out.push_back({from, to, tokens, 1 + static_cast<std::int32_t>(rng() % 9)});
    };
    for (std::int32_t v = 0; v < n; ++v) add(v, (v + 1) % n);
    while (static_cast<std::int32_t>(out.size()) < places)
        add(static_cast<std::int32_t>(rng() % n), static_cast<std::int32_t>(rng() % n));
    return out;
}

// The graph's JSON text, with one input into t0 and one output out of the last transition.
inline std::string json_text(const std::vector<gen_place>& places, std::int32_t n) {
    std::string s = "{\"transitions\": [";
    for (std::int32_t i = 0; i < n; ++i) s += (i ? ", \"t" : "\"t") + std::to_string(i) + "\"";
    s += "],\n\"inputs\": [\"u\"], \"outputs\": [\"y\"],\n\"places\": [\n";
    s += "{\"from\": \"u\", \"to\": \"t0\"},\n";
    s += "{\"from\": \"t" + std::to_string(n - 1) + "\", \"to\": \"y\", \"time\": 1}";
    std::size_t k = 0;
    for (const auto& p : places)
        s += ",\n{\"name\": \"p" + std::to_string(k++) + "\", \"from\": \"t" + std::to_string(p.from) +
             "\", \"to\": \"t" + std::to_string(p.to) + "\", \"tokens\": " + std::to_string(p.tokens) +
             ", \"time\": " + std::to_string(p.time) + "}";
    return s + "]}\n";
}

}  // namespace bench
