// The series canonical form on long raw patterns, and the calls from the host that spend
// their time in it, each beside the floor of the same data movement (one copy and one
// sort of the monomials).
//   ./build-bench/bench/canon_bench --benchmark_min_time=0.2
// The slow cases run one iteration each; --benchmark_filter picks a subset.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace {

using namespace quorvane;

// n monomials γ^(4i) δ^(12i + h(i)), h(i) in 0 … 4, under the period γ^n δ^(3n+1): the
// pattern spans four periods, so most of it unfolds into the transient part, and the
// rotation then walks back over the whole of it.
std::vector<gd> spanning_pattern(std::int32_t n) {
    std::vector<gd> q;
    q.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) q.emplace_back(4 * i, 12 * i + (i * i * 7) % 5);
    return q;
}

void raw_pattern(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::vector<gd> q = spanning_pattern(n);
    poly Q;
    Q.init(static_cast<std::uint32_t>(q.size()), q.data(), poly::raw);
    const gd r(n, 3 * n + 1);
    for (auto _ : state) benchmark::DoNotOptimize(series(poly(), Q, r));
}

// A block B of n monomials and B ⊗ r given as one raw pattern: the canonical form is
// the pattern B itself one period earlier, reached only by rotating through all of it.
void repeated_pattern(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    std::vector<gd> q;
    const gd r(4 * n, 12 * n + 3);
    for (std::int32_t i = 0; i < n; ++i) q.emplace_back(4 * i, 12 * i + (i * i * 7) % 5);
    for (std::int32_t i = 0; i < n; ++i) q.emplace_back(q[static_cast<std::size_t>(i)].g + r.g,
                                                        q[static_cast<std::size_t>(i)].d + r.d);
    poly Q;
    Q.init(static_cast<std::uint32_t>(q.size()), q.data(), poly::raw);
    for (auto _ : state) benchmark::DoNotOptimize(series(poly(), Q, r));
}

// A pattern of n monomials γ^i δ^(100i) under γ^n δ^1, cut by saturation at event
// 100·n²: every power of q[i] from the second on is dominated by one of q[i + 1], so the
// value has about 100·n monomials below the cut among 100·n² powers.
void saturated_cut(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    std::vector<gd> q;
    for (std::int32_t i = 0; i < n; ++i) q.emplace_back(i, 100 * i);
    poly Q;
    Q.init(static_cast<std::uint32_t>(q.size()), q.data(), poly::raw);
    const poly P(gd(100 * n * n, plus_inf));
    for (auto _ : state) benchmark::DoNotOptimize(series(P, Q, gd(n, 1)));
}

void floor_copy(benchmark::State& state) {
    const std::vector<gd> q = spanning_pattern(static_cast<std::int32_t>(state.range(0)));
    std::vector<gd> out(q.size());
    for (auto _ : state) {
        std::copy(q.begin(), q.end(), out.begin());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void floor_sort(benchmark::State& state) {
    std::vector<gd> q = spanning_pattern(static_cast<std::int32_t>(state.range(0)));
    std::reverse(q.begin(), q.end());
    std::vector<gd> out(q.size());
    for (auto _ : state) {
        std::copy(q.begin(), q.end(), out.begin());
        std::sort(out.begin(), out.end(), [](const gd& a, const gd& b) { return a.g < b.g; });
        benchmark::DoNotOptimize(out.data());
    }
}

series monomial(std::int32_t g, std::int32_t d) { return series(gd(g, d)); }

series periodic(const gd& p, const gd& q, const gd& r) { return series(poly(p), poly(q), r); }

// From the host: x = stargd(series([1 3])); y = series([N 2261510]) *
// stargd(series([N 2261510])) * x; z = x + y.
void sum_of_stars(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        const series x = star(monomial(1, 3));
        const series m = monomial(n, 2261510);
        const series y = otimes(otimes(m, star(m)), x);
        benchmark::DoNotOptimize(oplus(x, y));
    }
}

// series([a b], [0 0], [c d]) / series([%inf -%inf], [0 0], [1 3]); the smaller one ends
// in mem_limite, which is counted, not raised.
void frac_case(benchmark::State& state, gd p, gd r) {
    std::int64_t failed = 0;
    for (auto _ : state) {
        try {
            const series a = periodic(p, gd(0, 0), r);
            const series b = periodic(gd::epsilon(), gd(0, 0), gd(1, 3));
            benchmark::DoNotOptimize(frac(a, b));
        } catch (const mem_limite&) {
            ++failed;
        }
    }
    state.counters["mem_limite"] = static_cast<double>(failed);
}

// stargd([series([1 3]), smatrix(1, 1); series([0 0]), series([131080 2261510])]).
void star_2x2(benchmark::State& state) {
    smatrix a(2, 2);
    a(0, 0) = monomial(1, 3);
    a(0, 1) = series::zero();
    a(1, 0) = series::unit();
    a(1, 1) = monomial(131080, 2261510);
    for (auto _ : state) benchmark::DoNotOptimize(star(a));
}

BENCHMARK(raw_pattern)->Name("canon/raw_pattern")->Arg(10000)->Arg(100000)->Arg(600000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(repeated_pattern)->Name("canon/repeated_pattern")->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(saturated_cut)->Name("canon/saturated_cut")->Arg(30)->Arg(100)->Arg(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(floor_copy)->Name("floor/copy")->Arg(10000)->Arg(100000)->Arg(600000);
BENCHMARK(floor_sort)->Name("floor/sort")->Arg(10000)->Arg(100000)->Arg(600000);
BENCHMARK(sum_of_stars)->Name("host/sum_of_stars")->Arg(30000)->Arg(131080)->Arg(300000)
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frac_case, large, gd(-405616705, 0), gd(2261872, 122556496))
    ->Name("host/frac_large")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frac_case, over_limit, gd(-40561670, 0), gd(226187, 12255649))
    ->Name("host/frac_over_limit")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(star_2x2)->Name("host/star_2x2")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
