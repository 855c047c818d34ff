// The C++ side of bench/python_bench.py: the same operations on the same values, read
// from the blocks that the Python script writes into $QUORVANE_BENCH_INPUTS, so that the
// script can print Python's time over the engine's for each.
//   product   one series product of two 100-monomial patterns
//   from_block  view::open and codec::read of a 128 x 128 block (what Matrix.from_block does)
//   star      the star of a 32 x 32 event-graph matrix
//   unit      e ⊗ e, the fixed cost of a call
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "blocks/block.h"
#include "blocks/codec.h"
#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace {

using namespace quorvane;

std::vector<unsigned char> input(const char* name) {
    const char* dir = std::getenv("QUORVANE_BENCH_INPUTS");
    if (!dir) throw std::runtime_error("QUORVANE_BENCH_INPUTS is not set (run bench/python_bench.py)");
    std::ifstream f(std::string(dir) + "/" + name, std::ios::binary);
    if (!f) throw std::runtime_error(std::string("no input ") + name);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

smatrix read(const std::vector<unsigned char>& bytes) {
    const auto v = block::view::open(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    if (!v) throw std::runtime_error("damaged input block");
    return codec::read(*v);
}

void product(benchmark::State& state) {
    const series a = read(input("product_a.blk"))(0, 0);
    const series b = read(input("product_b.blk"))(0, 0);
    for (auto _ : state) benchmark::DoNotOptimize(otimes(a, b));
}
BENCHMARK(product);

void from_block(benchmark::State& state) {
    const std::vector<unsigned char> bytes = input("from_block.blk");
    for (auto _ : state) benchmark::DoNotOptimize(read(bytes));
}
BENCHMARK(from_block);

void star(benchmark::State& state) {
    const smatrix a = read(input("star.blk"));
    for (auto _ : state) benchmark::DoNotOptimize(star(a));
}
BENCHMARK(star);

void unit(benchmark::State& state) {
    const series e = series::unit();
    for (auto _ : state) benchmark::DoNotOptimize(otimes(e, e));
}
BENCHMARK(unit);

}  // namespace
