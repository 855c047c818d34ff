// Sum, product and lower bound of two canonical polynomials of n monomials each, with
// one std::merge of the same two arrays as the floor that any merge-based sum pays.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON -DQUORVANE_SCILAB=OFF
//   cmake --build build-bench --target poly_bench && ./build-bench/bench/poly_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/staircase.h"
#include <quorvane/poly.h>

using quorvane::gd;
using quorvane::poly;

namespace {

using bench::staircase;

// The canonical tag, unlike the raw one, presents v as already in canonical form, so pass only
// monomials that are.
poly canonical(const std::vector<gd>& v) {
    poly p;
    p.init(static_cast<std::uint32_t>(v.size()), v.data(), poly::canonical);
    return p;
}

// Keeps the plain vectors beside the polynomials built from them, so the floor merges the very
// monomials that the engine operations receive. The fixed seeds 1 and 2 give every benchmark the
// same pair for a given n.
struct operands {
    std::vector<gd> va, vb;
    poly a, b;
    // Members initialise in declaration order, so va and vb must stay declared before a and b,
    // which read them.
    explicit operands(std::size_t n)
        : va(staircase(n, 1)), vb(staircase(n, 2)), a(canonical(va)), b(canonical(vb)) {}
};

void merge_floor(benchmark::State& state) {
    const operands o(static_cast<std::size_t>(state.range(0)));
    // std::merge drops nothing and does not grow its output, so the buffer needs room for both
    // inputs; allocating it here keeps that cost out of the timing.
    std::vector<gd> out(o.va.size() + o.vb.size());
    for (auto _ : state) {
        std::merge(o.va.begin(), o.va.end(), o.vb.begin(), o.vb.end(), out.begin(), quorvane::gd_sort_less);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void sum(benchmark::State& state) {
    const operands o(static_cast<std::size_t>(state.range(0)));
    // Declared outside the loop because each r dies with its iteration, which also puts its
    // destruction inside the timed region.
    std::size_t size = 0;
    for (auto _ : state) {
        const poly r = oplus(o.a, o.b);
        size = r.size();
        benchmark::DoNotOptimize(r.begin());
    }
    state.counters["result"] = static_cast<double>(size);
}

// Per-monomial rates: "candidates" counts the n² pairwise results, "outputs" the
// monomials of the result.
void product(benchmark::State& state) {
    const operands o(static_cast<std::size_t>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        const poly r = otimes(o.a, o.b);
        size = r.size();
        benchmark::DoNotOptimize(r.begin());
    }
    const double n = static_cast<double>(state.range(0));
    state.counters["result"] = static_cast<double>(size);
    // The rate multiplies by the iteration count and divides by time, and kInvert flips it to
    // seconds per candidate: n = 1000 at 2 ms per iteration gives 2 ms / 10^6 = 2 ns.
    state.counters["per_candidate"] = benchmark::Counter(
        n * n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_output"] = benchmark::Counter(
        static_cast<double>(size), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void lower_bound(benchmark::State& state) {
    const operands o(static_cast<std::size_t>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        const poly r = inf(o.a, o.b);
        size = r.size();
        benchmark::DoNotOptimize(r.begin());
    }
    state.counters["result"] = static_cast<double>(size);
    // Divides by the monomials actually produced, since n alone does not fix the result's size.
    state.counters["per_output"] = benchmark::Counter(
        static_cast<double>(size), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

// Runs n = 10, 100, 1000 and 10000.
BENCHMARK(merge_floor)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(sum)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(product)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(lower_bound)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
