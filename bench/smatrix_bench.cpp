// Matrix product and star of timed-event-graph matrices (n transitions, 2–3 arcs each,
// γ^{0,1}δ^{1..20}, a token on every circuit), n = 8 … 256: A ⊗ A, A* and C A* B with C
// and B reading and feeding two transitions each, on one thread (/1), two (/2) and every
// core (/0). The floors beside them: a bare loop over the n³ entry reads of an elimination
// or a product, and n copies of the result matrix.
//   ./build-bench/bench/smatrix_bench --benchmark_min_time=0.1
//   bench/smatrix_ratios.py build-bench/bench/smatrix_bench [before/bench/smatrix_bench]
// prints the table of ratios (threads against one thread, against a second build, and
// against the floors).
// The thread count is set through QUORVANE_THREADS, as a caller would.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench/teg.h"
#include <quorvane/errors.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace {

using namespace quorvane;

constexpr std::int32_t max_delay = 20;

// Arg 1 of each benchmark: that many threads, or 0 for every core.
void use_threads(std::int64_t threads) {
    if (threads > 0)
        setenv("QUORVANE_THREADS", std::to_string(threads).c_str(), 1);
    else
        unsetenv("QUORVANE_THREADS");
}

// Runs op for every iteration; an engine error ends the benchmark with its message (with
// this seed, an engine that counts dominated products against the polynomial limit
// refuses A* of n = 256).
template <class Op>
void measure(benchmark::State& state, Op op) {
    use_threads(state.range(1));
    try {
        for (auto _ : state) benchmark::DoNotOptimize(op());
    } catch (const quorvane::error& e) {
        state.SkipWithError(e.what());
    }
    unsetenv("QUORVANE_THREADS");
}

void teg_product(benchmark::State& state) {
    const smatrix a = bench::event_graph(static_cast<std::int32_t>(state.range(0)), max_delay);
    measure(state, [&] { return otimes(a, a); });
}

void teg_star(benchmark::State& state) {
    const smatrix a = bench::event_graph(static_cast<std::int32_t>(state.range(0)), max_delay);
    measure(state, [&] { return star(a); });
}

void teg_transfer(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const smatrix a = bench::event_graph(n, max_delay);
    smatrix b(n, 2), c(2, n);
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < 2; ++j) {
            b(i, j) = series::zero();
            c(j, i) = series::zero();
        }
    b(0, 0) = series::unit();
    b(n / 2, 1) = series::unit();
    c(0, n - 1) = series::unit();
    c(1, n / 3) = series::unit();
    measure(state, [&] { return otimes(otimes(c, star(a)), b); });
}

void args(benchmark::internal::Benchmark* b) {
    for (const std::int64_t n : {8, 16, 32, 64, 128, 256})
        for (const std::int64_t t : {1, 2, 0}) b->Args({n, t});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(teg_product)->Apply(args);
BENCHMARK(teg_star)->Apply(args);
BENCHMARK(teg_transfer)->Apply(args);

// Floor of an elimination or a product: n³ reads of an entry's shape.
void floor_cubic_reads(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const smatrix a = bench::event_graph(n, max_delay);
    for (auto _ : state) {
        std::int64_t zeros = 0;
        for (std::int32_t k = 0; k < n; ++k)
            for (std::int32_t i = 0; i < n; ++i)
                for (std::int32_t j = 0; j < n; ++j)
                    zeros += a(i, j).shape() == canonical_shape::zero;
        benchmark::DoNotOptimize(zeros);
    }
}
BENCHMARK(floor_cubic_reads)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Arg(256)
    ->Unit(benchmark::kMillisecond);

// Floor of the data movement of the star: n copies of the dense result.
void floor_star_copies(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    setenv("QUORVANE_THREADS", "1", 1);
    const smatrix full = star(bench::event_graph(n, max_delay));
    unsetenv("QUORVANE_THREADS");
    for (auto _ : state)
        for (std::int32_t k = 0; k < n; ++k) benchmark::DoNotOptimize(smatrix(full));
}
BENCHMARK(floor_star_copies)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Arg(128)
    ->Unit(benchmark::kMillisecond);

}  // namespace
