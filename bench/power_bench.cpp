// The series power s^k, each case beside its floor.
//   ./build/bench/power_bench --benchmark_min_time=0.2
// - on_rate/k: δ^3 ⊕ γ^2δ^7 ⊕ γ^4δ^9 (γδ^2)*, whose k-th power has k + 2 monomials, formed
//   from the upper hull of its monomials; floor: the canonical form of that many
//   monomials handed over at once.
// - steep/k: e ⊕ γδ^5 ⊕ γ^3δ^6 (γδ)*, steeper than its period, k + 2 monomials; floor:
//   the result built from its own fields.
// - refused/2^62: the same series to the power 2^62, refused before any product (its
//   first monomial δ^(3·2^62) leaves the range); floor: a copy of the series.
// - settled/2^62: e ⊕ γ^3δ^3 (γ^5δ^5)*, whose powers reach its star after a few
//   squarings; floor: the star itself.
// - matrix/k: A^k of a 2 × 2 matrix of periodic entries whose powers have about 4·k
//   monomials per entry, formed by squarings whose operands repeat long runs; floor: the
//   result's four entries built from their own fields.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/parse.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace {

using namespace quorvane;

series on_rate() {
    const gd p[] = {{0, 3}, {2, 7}}, q[] = {{4, 9}};
    poly P, Q;
    P.init(2, p, poly::raw);
    Q.init(1, q, poly::raw);
    return series(P, Q, gd(1, 2));
}

series settled() {
    const gd p[] = {gd::unit()}, q[] = {{3, 3}};
    poly P, Q;
    P.init(1, p, poly::raw);
    Q.init(1, q, poly::raw);
    return series(P, Q, gd(5, 5));
}

void power_on_rate(benchmark::State& state) {
    const series s = on_rate();
    const auto k = static_cast<std::uint64_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(power(s, k));
    state.counters["monomials"] = static_cast<double>(power(s, k).p().size() + 1);
}

// The power's transient and tail as one list of monomials: the result's data, canonized once.
void floor_on_rate(benchmark::State& state) {
    const auto k = static_cast<std::int32_t>(state.range(0));
    std::vector<gd> p;
    for (std::int32_t i = 0; i <= k; ++i) p.emplace_back(2 * i, 3 * k + 4 * i);
    const gd tail(2 * k + 2, 7 * k + 2);
    for (auto _ : state) {
        poly P, Q(tail);
        P.init(static_cast<std::uint32_t>(p.size()), p.data(), poly::raw);
        benchmark::DoNotOptimize(series(P, Q, gd(1, 2)));
    }
}

series steep() {
    const gd p[] = {gd::unit(), {1, 5}}, q[] = {{3, 6}};
    poly P, Q;
    P.init(2, p, poly::raw);
    Q.init(1, q, poly::raw);
    return series(P, Q, gd(1, 1));
}

void power_steep(benchmark::State& state) {
    const series s = steep();
    const auto k = static_cast<std::uint64_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(power(s, k));
    state.counters["monomials"] = static_cast<double>(power(s, k).p().size() + 1);
}

void floor_steep(benchmark::State& state) {
    const series r = power(steep(), static_cast<std::uint64_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(series(r.p(), r.q(), r.r()));
}

void power_refused(benchmark::State& state) {
    const series s = on_rate();
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(power(s, std::uint64_t{1} << 62));
        } catch (const taille_incorrecte&) {
        }
    }
}

void floor_copy(benchmark::State& state) {
    const series s = on_rate();
    for (auto _ : state) {
        series c = s;
        benchmark::DoNotOptimize(c);
    }
}

void power_settled(benchmark::State& state) {
    const series s = settled();
    for (auto _ : state) benchmark::DoNotOptimize(power(s, std::uint64_t{1} << 62));
}

void floor_star(benchmark::State& state) {
    const series s = settled();
    for (auto _ : state) benchmark::DoNotOptimize(star(s));
}

smatrix periodic_matrix() {
    const char* entries[] = {"d^1+(g^2d^4)(g^1d^2)*", "g^1d^0+(g^4d^9)(g^2d^2)*",
                             "g^2d^5+g^4d^10+(g^5d^12)(g^3d^2)*", "e+g^5d^13"};
    smatrix a(2, 2);
    for (std::int32_t i = 0; i < 4; ++i) a(i / 2, i % 2) = parse_series(entries[i]);
    return a;
}

void power_matrix(benchmark::State& state) {
    const smatrix a = periodic_matrix();
    const auto k = static_cast<std::uint64_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(power(a, k));
    state.counters["monomials"] = static_cast<double>(power(a, k)(0, 0).p().size());
}

void floor_matrix(benchmark::State& state) {
    const smatrix r = power(periodic_matrix(), static_cast<std::uint64_t>(state.range(0)));
    for (auto _ : state)
        for (std::int32_t i = 0; i < 4; ++i) {
            const series& x = r(i / 2, i % 2);
            benchmark::DoNotOptimize(series(x.p(), x.q(), x.r()));
        }
}

}  // namespace

BENCHMARK(power_on_rate)->Name("on_rate")->RangeMultiplier(8)->Range(256, 131072)->Arg(600000)->Unit(benchmark::kMillisecond);
BENCHMARK(floor_on_rate)->Name("on_rate/floor")->RangeMultiplier(8)->Range(256, 131072)->Arg(600000)->Unit(benchmark::kMillisecond);
BENCHMARK(power_steep)->Name("steep")->RangeMultiplier(8)->Range(256, 131072)->Arg(600000)->Unit(benchmark::kMillisecond);
BENCHMARK(floor_steep)->Name("steep/floor")->RangeMultiplier(8)->Range(256, 131072)->Arg(600000)->Unit(benchmark::kMillisecond);
BENCHMARK(power_refused)->Name("refused/2^62");
BENCHMARK(floor_copy)->Name("refused/2^62/floor");
BENCHMARK(power_settled)->Name("settled/2^62")->Unit(benchmark::kMicrosecond);
BENCHMARK(floor_star)->Name("settled/2^62/floor")->Unit(benchmark::kMicrosecond);
BENCHMARK(power_matrix)->Name("matrix")->RangeMultiplier(4)->Range(400, 102400)->Unit(benchmark::kMillisecond);
BENCHMARK(floor_matrix)->Name("matrix/floor")->RangeMultiplier(4)->Range(400, 102400)->Unit(benchmark::kMillisecond);
