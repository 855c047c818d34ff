// Series star on patterns of 1, 10 and 100 monomials, and the matrix star of sparse n x n
// matrices shaped like timed event graphs, n = 4, 8, 16, 32 (elimination: about 8 times
// the time for twice the size).
//   ./build/bench/star_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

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
    s.canonize();
    return s;
}

void series_star(benchmark::State& state) {
    const series s = periodic(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(star(s));
}
BENCHMARK(series_star)->Arg(1)->Arg(10)->Arg(100);

// x_i depends on two or three x_j through γ^m δ^t, t in 1 … 5. Every arc j → i with
// j ≥ i carries a token (m = 1), so every circuit does and no diagonal star saturates.
smatrix event_graph(std::int32_t n) {
    std::mt19937 rng(static_cast<std::uint32_t>(n));
    smatrix a(n, n);
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) a(i, j) = series::zero();
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t arcs = 2 + static_cast<std::int32_t>(rng() % 2);
        for (std::int32_t k = 0; k < arcs; ++k) {
            const std::int32_t j = static_cast<std::int32_t>(rng() % n);
            const std::int32_t m = j >= i ? 1 : static_cast<std::int32_t>(rng() % 2);
            const std::int32_t t = 1 + static_cast<std::int32_t>(rng() % 5);
            a(i, j) = oplus(a(i, j), series(gd(m, t)));
        }
    }
    return a;
}

void matrix_star(benchmark::State& state) {
    const smatrix a = event_graph(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(star(a));
}
BENCHMARK(matrix_star)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
