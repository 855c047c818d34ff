// The engine's time for the sums that bench/scilab_access.sce times from Scilab: two
// 8 x 8 matrices, of zero series, and of periodic series
//   a(i, j) = γ^i δ^(i+j) ⊕ (γ^(i+1) δ^(i+j+2) ⊕ γ^(i+2) δ^(i+j+5)) (γ^2 δ^3)*, b = a'
// (1-based i, j, as the script builds them). Only the sum is timed: the Scilab figure
// minus nothing is compared with it (bench/scilab_access.sh). Beside them, the floors of
// an insertion into a 128 x 128 value: one copy of its 917,516 bytes, and the copy that
// checks every value on the way (block::copy_values), which the insertion does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "blocks/block.h"
#include <quorvane/gd.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace {

using namespace quorvane;

smatrix periodic() {
    smatrix a(8, 8);
    for (std::int32_t i = 1; i <= 8; ++i)
        for (std::int32_t j = 1; j <= 8; ++j) {
            gd q[2] = {gd(i + 1, i + j + 2), gd(i + 2, i + j + 5)};
            poly Q;
            Q.init(2, q, poly::raw);
            a(i - 1, j - 1) = series(poly(gd(i, i + j)), Q, gd(2, 3));
        }
    return a;
}

smatrix transposed(const smatrix& a) {
    smatrix t(a.cols(), a.rows());
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < a.cols(); ++j) t(j, i) = a(i, j);
    return t;
}

void sum_zero(benchmark::State& state) {
    smatrix z(8, 8);
    for (std::int32_t i = 0; i < 8; ++i)
        for (std::int32_t j = 0; j < 8; ++j) z(i, j) = series(poly(), poly(), gd(0, 0));
    for (auto _ : state) benchmark::DoNotOptimize(oplus(z, z));
}
BENCHMARK(sum_zero)->Name("sum/8x8_zero")->Unit(benchmark::kMicrosecond);

void sum_periodic(benchmark::State& state) {
    const smatrix a = periodic();
    const smatrix b = transposed(a);
    for (auto _ : state) benchmark::DoNotOptimize(oplus(a, b));
}
BENCHMARK(sum_periodic)->Name("sum/8x8_periodic")->Unit(benchmark::kMicrosecond);

void copy_block(benchmark::State& state) {
    const std::vector<unsigned char> from(56 * 128 * 128 + 12, 1);
    std::vector<unsigned char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(copy_block)->Name("copy/917KB")->Unit(benchmark::kMicrosecond);

void checked_copy(benchmark::State& state) {
    const std::int32_t n = 128 * 128;
    std::vector<unsigned char> from(static_cast<std::size_t>(56 * n + 12));
    block::writer w(from.data(), static_cast<std::int64_t>(from.size()), 128, 128);
    for (std::int32_t k = 0; k < n; ++k) w.default_element();
    std::vector<unsigned char> to(from.size());
    const std::int64_t head = block::values_offset(n);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), static_cast<std::size_t>(head));
        benchmark::DoNotOptimize(block::copy_values(to.data() + head, from.data() + head, 6 * n));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(checked_copy)->Name("copy/917KB_checked")->Unit(benchmark::kMicrosecond);

}  // namespace
