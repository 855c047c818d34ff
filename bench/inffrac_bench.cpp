// Series lower bound and residuation on patterns of 1, 10 and 100 monomials, with equal
// and with different rates, and the matrix residuations of n x n matrices.
//   ./build-bench/bench/inffrac_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace {

using namespace quorvane;

// ε ⊕ q ⊗ (γ^(k·n) δ^(τ·k·n))* with n pattern monomials γ^i δ^(τ·i + h(i)), h(i) in
// 0 … 2: strictly increasing, within one period, and irregular enough not to divide.
series periodic(std::int32_t n, std::int32_t k, std::int32_t tau, std::int32_t shift) {
    std::vector<gd> q;
    for (std::int32_t i = 0; i < n; ++i)
        q.emplace_back(i + shift, tau * i + (i * i * 7 + shift) % 3 + shift);
    poly Q;
    Q.init(static_cast<std::uint32_t>(q.size()), q.data(), poly::raw);
    series s(poly(), Q, gd(k * n, tau * k * n));
    return s;
}

// Equal rates: periods (2n, 6n) and (3n, 9n). Different rates: (2n, 6n) and (3n, 6n),
// the second flatter, so that it divides the first without the zero shortcut.
std::pair<series, series> operands(std::int32_t n, bool equal) {
    const series a = periodic(n, 2, 3, 0);
    if (equal) return {a, periodic(n, 3, 3, 1)};
    return {a, periodic(n, 3, 2, 1)};
}

template <bool Equal>
void lower_bound(benchmark::State& state) {
    const auto [a, b] = operands(static_cast<std::int32_t>(state.range(0)), Equal);
    for (auto _ : state) benchmark::DoNotOptimize(inf(a, b));
}

template <bool Equal>
void residuation(benchmark::State& state) {
    const auto [a, b] = operands(static_cast<std::int32_t>(state.range(0)), Equal);
    for (auto _ : state) benchmark::DoNotOptimize(frac(a, b));
}

BENCHMARK(lower_bound<true>)->Name("inf/equal_rates")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(lower_bound<false>)->Name("inf/different_rates")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(residuation<true>)->Name("frac/equal_rates")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(residuation<false>)->Name("frac/different_rates")->Arg(1)->Arg(10)->Arg(100);

// n x n matrices of periodic series of two pattern monomials, periods γ^ν δ^τ with
// 1 ≤ ν ≤ 3 and 1 ≤ τ ≤ 4 from a fixed hash of the position.
smatrix matrix(std::int32_t n, std::int32_t salt) {
    smatrix m(n, n);
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t h = (i * 31 + j * 17 + salt * 7) % 12;
            const std::vector<gd> q = {gd(0, h % 5), gd(1, h % 5 + 1 + h % 3)};
            poly Q;
            Q.init(2, q.data(), poly::raw);
            m(i, j) = series(poly(), Q, gd(h % 3 + 1, h % 4 + 1));
        }
    }
    return m;
}

void matrix_lfrac(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const smatrix p = matrix(n, 1), q = matrix(n, 2);
    for (auto _ : state) benchmark::DoNotOptimize(lfrac(p, q));
}
BENCHMARK(matrix_lfrac)->Name("lfrac/matrix")->Arg(4)->Arg(8)->Arg(16);

}  // namespace
