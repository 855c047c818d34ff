// Series star on patterns of 1, 10 and 100 monomials, and the matrix star of sparse n x n
// matrices shaped like timed event graphs, n = 4, 8, 16, 32 (elimination: about 8 times
// the time for twice the size). Beside them, matrix stars whose elimination meets a
// diagonal entry with a long transient under a steeper period (a 2 x 2 of 2,076 result
// monomials and a 3 x 3 of 2,104), with the result size as a counter, and their floor:
// n copies of the result.
//   ./build/bench/star_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/teg.h"
#include <quorvane/series.h>
#include <quorvane/smatrix.h>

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

series entry(const std::vector<gd>& p, const std::vector<gd>& q, gd r) {
    poly P, Q;
    if (!p.empty()) P.init(static_cast<std::uint32_t>(p.size()), p.data(), poly::raw);
    Q.init(static_cast<std::uint32_t>(q.size()), q.data(), poly::raw);
    return series(P, Q, r);
}

// Arg 0: the 2 x 2 (entries of about 520 monomials, once refused as too long) or the 3 x 3
// (up to 558 per entry, 19 s before its diagonal stars took the transient's powers by
// doubling).
smatrix long_transients(std::int64_t which) {
    if (which == 0) {
        smatrix a(2, 2);
        a(0, 0) = entry({}, {gd(26, 26), gd(27, 27)}, gd(4, 2));
        a(0, 1) = entry({gd(39, 9)}, {gd(30, 6)}, gd(2, 1));
        a(1, 0) = entry({}, {gd(17, 33), gd(8, 29)}, gd(2, 1));
        a(1, 1) = entry({gd(26, 0)}, {gd(35, 1), gd(37, 2)}, gd(2, 1));
        return a;
    }
    smatrix a(3, 3);
    a(0, 0) = entry({}, {gd(6, 39)}, gd(6, 7));
    a(0, 1) = entry({}, {gd(28, 36)}, gd(23, 23));
    a(0, 2) = entry({gd(26, 42)}, {gd(62, 51)}, gd(11, 12));
    a(1, 0) = entry({gd(15, 13), gd(41, 27)}, {gd(53, 50)}, gd(38, 37));
    a(1, 1) = entry({}, {gd(5, 33), gd(24, 39)}, gd(36, 35));
    a(1, 2) = entry({}, {gd(27, 17)}, gd(21, 22));
    a(2, 0) = entry({}, {gd(7, 17)}, gd(29, 30));
    a(2, 1) = series::zero();
    a(2, 2) = entry({}, {gd(3, -11)}, gd(33, 33));
    return a;
}

double result_monomials(const smatrix& x) {
    double n = 0;
    for (std::int32_t i = 0; i < x.rows(); ++i)
        for (std::int32_t j = 0; j < x.cols(); ++j) n += x(i, j).p().size() + x(i, j).q().size();
    return n;
}

void matrix_star_long_transient(benchmark::State& state) {
    setenv("QUORVANE_THREADS", "1", 1);
    const smatrix a = long_transients(state.range(0));
    smatrix x;
    for (auto _ : state) benchmark::DoNotOptimize(x = star(a));
    state.counters["monomials"] = result_monomials(x);
    unsetenv("QUORVANE_THREADS");
}
BENCHMARK(matrix_star_long_transient)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Floor: n copies of the result.
void floor_long_transient_copies(benchmark::State& state) {
    const smatrix x = star(long_transients(state.range(0)));
    for (auto _ : state)
        for (std::int32_t k = 0; k < x.rows(); ++k) benchmark::DoNotOptimize(smatrix(x));
    state.counters["monomials"] = result_monomials(x);
}
BENCHMARK(floor_long_transient_copies)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
