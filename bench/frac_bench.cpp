// Residuations of matrices of periodic series, beside their floor (the long patterns are in
// linear_bounds_bench).
//   ./build-bench/bench/frac_bench --benchmark_min_time=0.1
// lfrac and rfrac of n x n matrices whose entries are all periodic (two pattern
// monomials, periods γ^ν δ^τ with 1 ≤ ν ≤ 3 and 1 ≤ τ ≤ 4 from a fixed hash of the
// position), on one thread (/1), two (/2) and every core (/0). The floor reads the first
// pattern monomial of both operands of each of the n³ scalar terms, in the order lfrac
// takes them. The thread count is set through QUORVANE_THREADS, as a caller would.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <quorvane/poly.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace {

using namespace quorvane;

poly make(const std::vector<gd>& v) {
    poly p;
    p.init(static_cast<std::uint32_t>(v.size()), v.data(), poly::raw);
    return p;
}

// With flat = 1 or 2, every period is γ^ν δ^τ with τ = 1 (flat = 1, the divisor) or ν = 1,
// τ ≥ 2 (flat = 2, the dividend): no divisor is then steeper than its dividend, so no term
// is ε and every one is formed. With flat = 0 about 43% of the terms, and most entries,
// are ε.
smatrix matrix(std::int32_t n, std::int32_t salt, int flat = 0) {
    smatrix m(n, n);
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t h = (i * 31 + j * 17 + salt * 7) % 12;
            const gd r = flat == 0 ? gd(h % 3 + 1, h % 4 + 1) : flat == 1 ? gd(h % 3 + 1, 1) : gd(1, h % 4 + 2);
            m(i, j) = series(poly(), make({gd(0, h % 5), gd(1, h % 5 + 1 + h % 3)}), r);
        }
    }
    return m;
}

// Arg 1: that many threads, or 0 for every core.
void use_threads(std::int64_t threads) {
    if (threads > 0)
        setenv("QUORVANE_THREADS", std::to_string(threads).c_str(), 1);
    else
        unsetenv("QUORVANE_THREADS");
}

template <bool Left, bool Full>
void matrix_frac(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const smatrix p = matrix(n, 1, Full ? 2 : 0), q = matrix(n, 2, Full ? 1 : 0);
    use_threads(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(Left ? lfrac(p, q) : rfrac(p, q));
    unsetenv("QUORVANE_THREADS");
}

void floor_matrix(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const smatrix p = matrix(n, 1), q = matrix(n, 2);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j)
                for (std::int32_t k = 0; k < n; ++k) sum += p(k, j).q().first().d - q(k, i).q().first().d;
        benchmark::DoNotOptimize(sum);
    }
}

void matrix_args(benchmark::internal::Benchmark* b) {
    for (const std::int64_t n : {16, 64})
        for (const std::int64_t t : {1, 2, 0}) b->Args({n, t});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(matrix_frac<true, false>)->Name("lfrac/matrix")->Apply(matrix_args);
BENCHMARK(matrix_frac<false, false>)->Name("rfrac/matrix")->Apply(matrix_args);
BENCHMARK(matrix_frac<true, true>)->Name("lfrac/matrix_no_eps")->Apply(matrix_args);
BENCHMARK(matrix_frac<false, true>)->Name("rfrac/matrix_no_eps")->Apply(matrix_args);
BENCHMARK(floor_matrix)->Name("floor/matrix_terms")->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
