// Series star on patterns of 1, 10 and 100 monomials, and the matrix star of sparse n x n
// matrices shaped like timed event graphs, n = 4, 8, 16, 32 (elimination: about 8 times
// the time for twice the size).
//   ./build/bench/star_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/teg.h"
#include "engine/series.h"
#include "engine/smatrix.h"

namespace {

using namespace quorvane;

// γ^0δ^1 ⊕ q ⊗ (γ^(2n) δ^(7n))* with n pattern monomials γ^(1+i) δ^(2+3i+h(i)),
// h(i) in 0 … 2: strictly increasing, spanning less than one period, irregular enough that
// the period does not divide.
series periodic(std::int32_t n) {
    std::vector<gd> q;
    for (std::int32_t i = 0; i < n; ++i) q.emplace_back(1 + i, 2 + 3 * i + (i * i * 7) % 3);
    poly Q;
    Q.init(static_cast<std::uint32_t>(q.size()), q.data(), poly::raw);
    series s(poly(gd(0, 1)), Q, gd(2 * n, 7 * n));
    return s;
}

void series_star(benchmark::State& state) {
    const series s = periodic(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(star(s));
}
BENCHMARK(series_star)->Arg(1)->Arg(10)->Arg(100);

void matrix_star(benchmark::State& state) {
    const smatrix a = bench::event_graph(static_cast<std::int32_t>(state.range(0)), 5);
    for (auto _ : state) benchmark::DoNotOptimize(star(a));
}
BENCHMARK(matrix_star)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
