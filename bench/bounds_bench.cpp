// Work bounds of the star and the cost per candidate pair of the polynomial product.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON -DQUORVANE_SCILAB=OFF
//   cmake --build build-bench --target bounds_bench && ./build-bench/bench/bounds_bench
//
// star/pivot: the pivot of a 2 × 2 matrix star whose own star is small while the star of
// its pattern and period alone is long. star/near_steep/k: 499 monomials γ^2g δ^(4g−k)
// close in rate to γ^1000 δ^2000; k = 1 has a transient beyond the polynomial limit (the
// error is the result). product/n: two canonical polynomials of n monomials, beside the
// floor of a bare loop forming every one of the n² exponent sums.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/staircase.h"
#include <quorvane/errors.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>

using namespace quorvane;

namespace {

poly of(const std::vector<gd>& v) {
    poly p;
    p.init(static_cast<std::uint32_t>(v.size()), v.data(), poly::raw);
    return p;
}

void star_pivot(benchmark::State& state) {
    const gd E = gd::epsilon();
    const series a11(of({gd(21, 40), E}), of({gd(20, 38), gd(25, 39), gd(21, 38)}), gd(2, 1));
    const series a12(of({gd(4, 34)}), of({gd(40, 11)}), gd(1, 0));
    const series a21(of({gd(8, 7), gd(32, 15), gd(6, 18)}), of({gd(22, 22), gd(25, 27), gd(26, 26)}), gd(2, 3));
    const series a22(of({E}), of({gd(6, 34), gd(7, 35)}), gd(3, 2));
    const series u = oplus(a22, otimes(otimes(a21, star(a11)), a12));
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(star(u));
        } catch (const mem_limite&) {  // refused by an earlier engine
        }
    }
}
BENCHMARK(star_pivot)->Name("star/pivot")->Unit(benchmark::kMicrosecond);

void star_near_steep(benchmark::State& state) {
    std::vector<gd> v;
    for (std::int32_t g = 1; g < 500; ++g) v.emplace_back(2 * g, 4 * g - static_cast<std::int32_t>(state.range(0)));
    v.emplace_back(1000, 2000);
    const poly p = of(v);
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(star(p));
        } catch (const mem_limite&) {
        }
    }
}
BENCHMARK(star_near_steep)->Name("star/near_steep")->Arg(1)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

using bench::staircase;

void product(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const poly a = of(staircase(n, 1)), b = of(staircase(n, 2));
    for (auto _ : state) benchmark::DoNotOptimize(otimes(a, b));
    state.counters["ns_per_pair"] = benchmark::Counter(static_cast<double>(n) * n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(product)->Name("product")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Floor: every exponent sum of the n² pairs, folded into a running maximum per row.
void product_floor(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::vector<gd> a = staircase(n, 1), b = staircase(n, 2);
    for (auto _ : state) {
        std::int64_t acc = 0;
        for (const gd& x : a)
            for (const gd& y : b) acc = std::max<std::int64_t>(acc, std::int64_t{x.g + y.g} ^ (x.d + y.d));
        benchmark::DoNotOptimize(acc);
    }
    state.counters["ns_per_pair"] = benchmark::Counter(static_cast<double>(n) * n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(product_floor)->Name("product/floor")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
