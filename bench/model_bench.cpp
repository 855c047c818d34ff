// The model files that bench/scilab_model.sh times from Scilab, read and solved in C++:
// read_model + cycle_time of a JSON model of 10,000 and of 100,000 transitions (3 places
// each, bench/teg.h's live graphs with one input and one output), beside their floors:
// reading the file's bytes, and read_model alone.
//   ./build-bench/bench/model_bench DIR   writes DIR/model_10000.json and model_100000.json
//                                         when missing, then runs the benchmarks on them
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <quorvane/cycle_time.h>
#include <quorvane/teg.h>

#include "teg.h"

using namespace quorvane;

namespace {

std::string dir = ".";

std::string path_of(std::int32_t n) { return dir + "/model_" + std::to_string(n) + ".json"; }

void write_if_missing(std::int32_t n) {
    if (std::ifstream(path_of(n)).good()) return;
    std::ofstream(path_of(n)) << bench::json_text(bench::live_graph(n, 3 * n), n);
}

void file_bytes(benchmark::State& state) {
    const std::string path = path_of(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(read_model_file(path));
}
BENCHMARK(file_bytes)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void read_only(benchmark::State& state) {
    const std::string path = path_of(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(read_model(path));
}
BENCHMARK(read_only)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void read_and_cycle_time(benchmark::State& state) {
    const std::string path = path_of(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(cycle_time(read_model(path)));
}
BENCHMARK(read_and_cycle_time)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) dir = argv[1];
    for (const std::int32_t n : {10'000, 100'000}) write_if_missing(n);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
