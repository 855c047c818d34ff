// Element access through the test host on n x n values: a(i, j), x(i, j) = s and the
// size report, on a zero matrix (every element default) and on a dense one (a periodic
// series of a few monomials in every cell), each beside its floors in the same run: the
// validation of the operand block and one memcpy of the result's bytes.
//   ./build-bench/bench/gateway_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "blocks/codec.h"
#include "gateway/entries.h"
#include "support/testhost.h"

namespace {

using namespace quorvane;

std::vector<unsigned char> bytes_of(const smatrix& m) {
    const block::owned b = codec::write(m);
    return {b.bytes.get(), b.bytes.get() + b.size};
}

// Cell (i, j) of the dense value: γ^i δ^j ⊕ (γ^(i+1) δ^(j+2) ⊕ γ^(i+2) δ^(j+3))(γ^3 δ^(5+k))*.
series cell(std::int32_t i, std::int32_t j) {
    const gd q[] = {gd(i + 1, j + 2), gd(i + 2, j + 3)};
    poly Q;
    Q.init(2, q, poly::raw);
    return series(poly(gd(i, j)), Q, gd(3, 5 + (i + j) % 4));
}

std::vector<unsigned char> value(std::int32_t n, bool dense) {
    smatrix m(n, n);
    if (dense)
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j) m(i, j) = cell(i, j);
    return bytes_of(m);
}

test::host& host() { return test::host::get(); }

void ext(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const auto a = value(n, state.range(1) != 0);
    // The host's value area grows with every call: each call starts from fresh arguments.
    const auto arguments = [&] {
        host().reset();
        host().arg_int(1, {n});
        host().arg_int(2, {n});
        host().arg_block(3, a);
    };
    for (auto _ : state) {
        state.PauseTiming();
        arguments();
        state.ResumeTiming();
        host().call_entry(intext, "ext", 3);
        benchmark::DoNotOptimize(host().result_pos());
    }
    if (host().result_pos() != 4) state.SkipWithError("ext failed");
}

void insert(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const auto x = value(n, state.range(1) != 0);
    smatrix one(1, 1);
    one(0, 0) = cell(7, 7);
    const auto s = bytes_of(one);
    const auto arguments = [&] {
        host().reset();
        host().arg_int(1, {1});
        host().arg_int(2, {2});
        host().arg_block(3, s);
        host().arg_block(4, x);
    };
    for (auto _ : state) {
        state.PauseTiming();
        arguments();
        state.ResumeTiming();
        host().call_entry(intinsgdgd, "insgdgd", 4);
        benchmark::DoNotOptimize(host().result_pos());
    }
    if (host().result_pos() != 5) state.SkipWithError("insgdgd failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(x.size()));
}

// Floor of every entry: the operand is validated in full.
void floor_validate(benchmark::State& state) {
    const auto x = value(static_cast<std::int32_t>(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(block::validate_block(x.data(), static_cast<std::int64_t>(x.size())));
}

// Floor of the insertion: the result's bytes moved once.
void floor_copy(benchmark::State& state) {
    const auto x = value(static_cast<std::int32_t>(state.range(0)), state.range(1) != 0);
    std::vector<unsigned char> out(x.size());
    for (auto _ : state) {
        std::memcpy(out.data(), x.data(), x.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(x.size()));
}

void shapes(benchmark::internal::Benchmark* b) {
    for (std::int64_t n : {8, 32, 128})
        for (std::int64_t dense : {0, 1}) b->Args({n, dense});
    b->ArgNames({"n", "dense"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(ext)->Apply(shapes);
BENCHMARK(insert)->Apply(shapes);
BENCHMARK(floor_validate)->Apply(shapes);
BENCHMARK(floor_copy)->Apply(shapes);

}  // namespace
