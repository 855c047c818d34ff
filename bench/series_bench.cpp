// Series sum and product on patterns of 1, 10 and 100 monomials, with equal and with
// different rates, the matrix product of n x n matrices of periodic series, and the
// canonical form of one long pattern.
//   ./build/bench/series_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace {

using namespace quorvane;

// ε ⊕ q ⊗ (γ^(k·n) δ^(3·k·n))* with n pattern monomials γ^i δ^(3i + h(i)), h(i) in 0 … 2:
// strictly increasing, spanning less than one period, and irregular enough that the
// period does not divide.
series periodic(std::int32_t n, std::int32_t k, std::int32_t tau_per_event, std::int32_t shift) {
    std::vector<gd> q;
    for (std::int32_t i = 0; i < n; ++i) q.emplace_back(i, 3 * i + (i * i * 7 + shift) % 3 + shift);
    poly Q;
    Q.init(static_cast<std::uint32_t>(q.size()), q.data(), poly::raw);
    series s(poly(), Q, gd(k * n, tau_per_event * k * n));
    return s;
}

// Equal rates: periods (2n, 6n) and (3n, 9n). Different rates: (2n, 6n) and (3n, 8n).
std::pair<series, series> operands(std::int32_t n, bool equal) {
    series a = periodic(n, 2, 3, 0);
    if (equal) return {a, periodic(n, 3, 3, 1)};
    std::vector<gd> q;
    for (std::int32_t i = 0; i < n; ++i) q.emplace_back(i, 2 * i + (i * 5) % 2 + 1);
    poly Q;
    Q.init(static_cast<std::uint32_t>(q.size()), q.data(), poly::raw);
    series b(poly(), Q, gd(3 * n, 8 * n));
    return {a, b};
}

template <bool Equal>
void sum(benchmark::State& state) {
    const auto [a, b] = operands(static_cast<std::int32_t>(state.range(0)), Equal);
    for (auto _ : state) benchmark::DoNotOptimize(oplus(a, b));
}

template <bool Equal>
void product(benchmark::State& state) {
    const auto [a, b] = operands(static_cast<std::int32_t>(state.range(0)), Equal);
    for (auto _ : state) benchmark::DoNotOptimize(otimes(a, b));
}

// The canonical form of a pattern of n monomials spanning four periods, so that the
// dominated ones have to be found among all earlier ones.
void canonize_pattern(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    std::vector<gd> q;
    for (std::int32_t i = 0; i < n; ++i) q.emplace_back(4 * i, 12 * i + (i * i * 7) % 5);
    poly Q;
    Q.init(static_cast<std::uint32_t>(q.size()), q.data(), poly::raw);
    const gd r(n, 3 * n + 1);
    for (auto _ : state) benchmark::DoNotOptimize(series(poly(), Q, r));
}

BENCHMARK(canonize_pattern)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(sum<true>)->Name("sum/equal_rates")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(sum<false>)->Name("sum/different_rates")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(product<true>)->Name("product/equal_rates")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(product<false>)->Name("product/different_rates")->Arg(1)->Arg(10)->Arg(100);

// n x n matrices whose entries are periodic series of two pattern monomials with periods
// γ^ν δ^τ, 1 ≤ ν ≤ 3 and 1 ≤ τ ≤ 4, chosen by a fixed hash of the position.
smatrix random_matrix(std::int32_t n, std::uint32_t seed) {
    smatrix m(n, n);
    std::uint32_t x = seed;
    auto next = [&] { return x = x * 1664525u + 1013904223u, (x >> 16) & 0x7fff; };
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t nu = 1 + static_cast<std::int32_t>(next() % 3);
            const std::int32_t tau = 1 + static_cast<std::int32_t>(next() % 4);
            const std::int32_t d = static_cast<std::int32_t>(next() % 5);
            const gd q[2] = {gd(0, d), gd(nu > 1 ? 1 : 0, d + (tau > 1 ? 1 : 0))};
            poly Q;
            Q.init(2, q, poly::raw);
            m(i, j) = series(poly(), Q, gd(nu, tau));
        }
    return m;
}

void matrix_product(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const smatrix a = random_matrix(n, 1), b = random_matrix(n, 2);
    for (auto _ : state) benchmark::DoNotOptimize(otimes(a, b));
    state.counters["series_products"] = static_cast<double>(n) * n * n;
}

BENCHMARK(matrix_product)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
