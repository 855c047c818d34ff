// parse_series on long texts, beside its floor: the canonical form of the same monomials
// given as one raw polynomial (what the parser ends with), so the ratio is the cost of
// reading the text.
//   ./build-bench/bench/parse_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include <quorvane/parse.h>
#include <quorvane/series.h>

namespace {

using namespace quorvane;

// n terms g^k d^2k + … in the printed form, and the same monomials.
std::string terms_text(std::int64_t n) {
    std::string text;
    for (std::int64_t k = 0; k < n; ++k) text += (k ? "+g^" : "g^") + std::to_string(k) + "d^" + std::to_string(2 * k);
    return text;
}

void parse_terms(benchmark::State& state) {
    const std::string text = terms_text(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(parse_series(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void floor_canonical_form(benchmark::State& state) {
    std::vector<gd> ms;
    for (std::int32_t k = 0; k < state.range(0); ++k) ms.emplace_back(k, 2 * k);
    for (auto _ : state) {
        poly P;
        P.init(static_cast<std::uint32_t>(ms.size()), ms.data(), poly::raw);
        series s;
        s.init(P, poly(), gd::unit());
        benchmark::DoNotOptimize(s);
    }
}

}  // namespace

BENCHMARK(parse_terms)->Arg(40000)->Arg(600000)->Unit(benchmark::kMillisecond);
BENCHMARK(floor_canonical_form)->Arg(40000)->Arg(600000)->Unit(benchmark::kMillisecond);
