// Lower bounds and residuations at the sizes users reach, each beside its floor: one
// std::merge of the two operands and one linear minimum of two staircases.
//   ./build-bench/bench/linear_bounds_bench --benchmark_min_time=0.1
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <quorvane/poly.h>
#include <quorvane/series.h>

namespace {

using namespace quorvane;

// A canonical staircase of n monomials: events step by 1 to 3, dates by 1 to 4 (seeded).
std::vector<gd> stairs(std::int32_t n, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<gd> v;
    std::int32_t g = 0, d = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        g += 1 + static_cast<std::int32_t>(rng() % 3);
        d += 1 + static_cast<std::int32_t>(rng() % 4);
        v.emplace_back(g, d);
    }
    return v;
}

poly make(const std::vector<gd>& v) {
    poly p;
    p.init(static_cast<std::uint32_t>(v.size()), v.data(), poly::raw);
    return p;
}

void floor_merge(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::vector<gd> a = stairs(n, 1), b = stairs(n, 2);
    std::vector<gd> out(a.size() + b.size());
    for (auto _ : state) {
        std::merge(a.begin(), a.end(), b.begin(), b.end(), out.begin(), gd_sort_less);
        benchmark::DoNotOptimize(out.data());
    }
}

// The pointwise minimum of the two dater step functions, written to a plain array.
void floor_staircase_min(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::vector<gd> a = stairs(n, 1), b = stairs(n, 2);
    std::vector<gd> out(a.size() + b.size());
    for (auto _ : state) {
        std::size_t i = 0, j = 0, k = 0;
        std::int32_t da = minus_inf, db = minus_inf, last = minus_inf;
        while (i < a.size() || j < b.size()) {
            const std::int32_t x = i < a.size() ? a[i].g : plus_inf, y = j < b.size() ? b[j].g : plus_inf;
            const std::int32_t g = std::min(x, y);
            if (x == g) da = a[i++].d;
            if (y == g) db = b[j++].d;
            const std::int32_t v = std::min(da, db);
            if (v > last) out[k++] = gd(g, last = v);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(k);
    }
}

void poly_inf(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const poly a = make(stairs(n, 1)), b = make(stairs(n, 2));
    for (auto _ : state) benchmark::DoNotOptimize(inf(a, b));
}

BENCHMARK(floor_merge)->Name("floor/merge")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(floor_staircase_min)->Name("floor/staircase_min")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(poly_inf)->Name("poly/inf")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// P ◦/ Q for m monomials in P and n in Q, Q flatter near its end so that the result is small.
void poly_frac(benchmark::State& state) {
    const auto m = static_cast<std::int32_t>(state.range(0)), n = static_cast<std::int32_t>(state.range(1));
    const poly p = make(stairs(m, 3)), q = make(stairs(n, 4));
    for (auto _ : state) benchmark::DoNotOptimize(frac(p, q));
}
BENCHMARK(poly_frac)->Name("poly/frac")->Args({1000, 1000})->Args({3000, 3000})->Args({5000, 100})
    ->Unit(benchmark::kMillisecond);

// ε ⊕ Q ⊗ (γ^(k·n) δ^(τ·k·n))* with n pattern monomials γ^i δ^(τ·i + h(i)), h(i) in 0 … 2.
series periodic(std::int32_t n, std::int32_t k, std::int32_t tau, std::int32_t shift) {
    std::vector<gd> q;
    for (std::int32_t i = 0; i < n; ++i)
        q.emplace_back(i + shift, tau * i + (i * i * 7 + shift) % 3 + shift);
    series s(poly(), make(q), gd(k * n, tau * k * n));
    return s;
}

// Equal rates: periods γ^(2n)δ^(6n) and γ^(3n)δ^(9n).
void series_inf_equal(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const series a = periodic(n, 2, 3, 0), b = periodic(n, 3, 3, 1);
    for (auto _ : state) benchmark::DoNotOptimize(inf(a, b));
}
BENCHMARK(series_inf_equal)->Name("series/inf_equal_rates")->Arg(100)->Arg(200)->Arg(400)
    ->Unit(benchmark::kMicrosecond);

// Periods γ^(2n)δ^(6n) and γ^(3n)δ^(6n): the second flatter, dividing the first.
void series_frac_periodic(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const series a = periodic(n, 2, 3, 0), b = periodic(n, 3, 2, 1);
    for (auto _ : state) benchmark::DoNotOptimize(frac(a, b));
}
BENCHMARK(series_frac_periodic)->Name("series/frac_periodic")->Arg(200)->Arg(400)->Arg(5000)
    ->Unit(benchmark::kMillisecond);

// Floor of the long-pattern case: one pass over the two patterns, the data any method reads.
void floor_patterns(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const series a = periodic(n, 2, 3, 0), b = periodic(n, 3, 2, 1);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const gd& m : a.q()) sum += m.d;
        for (const gd& m : b.q()) sum += m.g;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(floor_patterns)->Name("floor/patterns")->Arg(5000)->Unit(benchmark::kMicrosecond);

// A periodic series of a 50-monomial pattern (period γ^1000δ^3000) by a polynomial.
void series_frac_by_poly(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const series a = periodic(50, 20, 3, 0);
    const series b(make(stairs(n, 5)));
    for (auto _ : state) benchmark::DoNotOptimize(frac(a, b));
}
BENCHMARK(series_frac_by_poly)->Name("series/frac_by_poly")->Arg(1000)->Arg(5000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
