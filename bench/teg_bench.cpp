// Timed event graphs on seeded random live graphs (bench/teg.h), each beside its floor:
//   - building A, B, C from the JSON text of 10,000 transitions and 30,000 places, against
//     parsing the same text alone and one linear pass over the places;
//   - the cycle time of 100,000 transitions and 300,000 places, against one linear pass
//     over the places and one relaxation sweep over them, on a random live graph and on
//     one whose critical circuit passes through every transition, and on torus grids;
//   - daters and counters at 10^4 … 10^6 events, near 0 and near 10^12, against copying
//     the events: the time follows the number of events, not their values.
//   ./build/bench/teg_bench --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "bench/teg.h"
#include <quorvane/cycle_time.h>
#include <quorvane/evaluate.h>
#include <quorvane/teg.h>

namespace {

using namespace quorvane;

constexpr std::int32_t json_transitions = 10'000, json_places = 30'000;
constexpr std::int32_t big_transitions = 100'000, big_places = 300'000;

const std::vector<bench::gen_place>& json_graph() {
    static const auto g = bench::live_graph(json_transitions, json_places);
    return g;
}

void teg_json_parse_only(benchmark::State& state) {
    const std::string text = bench::json_text(json_graph(), json_transitions);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(teg_json_parse_only)->Unit(benchmark::kMillisecond);

void teg_json_build_matrices(benchmark::State& state) {
    const std::string text = bench::json_text(json_graph(), json_transitions);
    for (auto _ : state) benchmark::DoNotOptimize(graph_matrices(parse_json(text)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(teg_json_build_matrices)->Unit(benchmark::kMillisecond);

// The floor of both: one pass over the places, touching every field.
void places_pass(benchmark::State& state) {
    const auto g = bench::live_graph(static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const auto& p : g) sum += p.from ^ p.to ^ p.tokens ^ p.time;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(places_pass)->Args({json_transitions, json_places})->Args({big_transitions, big_places})
    ->Unit(benchmark::kMicrosecond);

// A second floor of the cycle time: one relaxation sweep over the places, reading a value at
// each place's source and raising the one at its target, the memory traffic of any pass
// of a graph algorithm over random places.
void places_sweep(benchmark::State& state) {
    const auto g = bench::live_graph(big_transitions, big_places);
    std::vector<std::int64_t> x(static_cast<std::size_t>(big_transitions), 0);
    for (auto _ : state) {
        for (const auto& p : g) x[p.to] = std::max(x[p.to], x[p.from] + p.time - p.tokens);
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(places_sweep)->Unit(benchmark::kMicrosecond);

sparse_matrix big_a() {
    const auto g = bench::live_graph(big_transitions, big_places);
    teg t;
    for (std::int32_t i = 0; i < big_transitions; ++i) t.add_transition("t" + std::to_string(i), transition_kind::internal);
    for (const auto& p : g) t.add_place("", p.from, p.to, p.tokens, p.time);
    return graph_matrices(t).a;
}

void cycle_time_big(benchmark::State& state) {
    const sparse_matrix a = big_a();
    for (auto _ : state) benchmark::DoNotOptimize(cycle_time(a));
}
BENCHMARK(cycle_time_big)->Unit(benchmark::kMillisecond);

// A critical circuit through every transition: the ring of 100,000 transitions with time 5
// on each place, and 200,000 random places of shorter times beside it, all with one token.
void cycle_time_ring(benchmark::State& state) {
    std::mt19937 rng(5);
    sparse_matrix a{big_transitions, big_transitions, {}};
    for (std::int32_t v = 0; v < big_transitions; ++v) a.terms.push_back({(v + 1) % big_transitions, v, gd(1, 5)});
    while (static_cast<std::int32_t>(a.terms.size()) < big_places)
        a.terms.push_back({static_cast<std::int32_t>(rng() % big_transitions), static_cast<std::int32_t>(rng() % big_transitions),
                           gd(1, static_cast<std::int32_t>(rng() % 5))});
    std::sort(a.terms.begin(), a.terms.end(),
              [](const auto& x, const auto& y) { return x.row != y.row ? x.row < y.row : x.col < y.col; });
    for (auto _ : state) benchmark::DoNotOptimize(cycle_time(a));
}
BENCHMARK(cycle_time_ring)->Unit(benchmark::kMillisecond);

// A torus grid of side×side transitions with arcs right, down and up-left, one token each
// and times in 1 … 10^6: the family on which policy iteration needs the most rounds.
void cycle_time_torus(benchmark::State& state) {
    const auto side = static_cast<std::int32_t>(state.range(0));
    std::mt19937 rng(11);
    sparse_matrix a{side * side, side * side, {}};
    auto at = [&](std::int32_t r, std::int32_t c) { return ((r + side) % side) * side + (c + side) % side; };
    for (std::int32_t r = 0; r < side; ++r)
        for (std::int32_t c = 0; c < side; ++c)
            for (const std::int32_t to : {at(r, c + 1), at(r + 1, c), at(r - 1, c - 1)})
                a.terms.push_back({to, at(r, c), gd(1, 1 + static_cast<std::int32_t>(rng() % 1'000'000))});
    std::sort(a.terms.begin(), a.terms.end(),
              [](const auto& x, const auto& y) { return x.row != y.row ? x.row < y.row : x.col < y.col; });
    for (auto _ : state) benchmark::DoNotOptimize(cycle_time(a));
}
BENCHMARK(cycle_time_torus)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

// δ ⊕ (γ²δ⁵ ⊕ γ³δ⁷ ⊕ γ⁵δ⁸)(γ⁷δ¹⁰)*: a transient and a pattern of three.
series periodic() {
    const gd q[] = {{2, 5}, {3, 7}, {5, 8}};
    poly Q;
    Q.init(3, q, poly::raw);
    return series(poly(gd(0, 1)), Q, gd(7, 10));
}

std::vector<std::int64_t> events(std::int64_t count, std::int64_t from) {
    std::vector<std::int64_t> e(static_cast<std::size_t>(count));
    for (std::int64_t k = 0; k < count; ++k) e[static_cast<std::size_t>(k)] = from + 997 * k;
    return e;
}

// range(0) events from range(1): 0 or 10^12.
void dater_events(benchmark::State& state) {
    const series s = periodic();
    const auto e = events(state.range(0), state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(dater(s, e));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(dater_events)->ArgsProduct({{10'000, 100'000, 1'000'000}, {0, 1'000'000'000'000}});

void counter_times(benchmark::State& state) {
    const series s = periodic();
    const auto e = events(state.range(0), state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(counter(s, e));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(counter_times)->ArgsProduct({{10'000, 100'000, 1'000'000}, {0, 1'000'000'000'000}});

// The floor: the same results' memory, written from the events.
void events_copy(benchmark::State& state) {
    const auto e = events(state.range(0), 0);
    for (auto _ : state) {
        std::vector<std::int64_t> out;
        out.reserve(e.size());
        for (const std::int64_t k : e) out.push_back(k + 1);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(events_copy)->Arg(10'000)->Arg(100'000)->Arg(1'000'000);

}  // namespace
