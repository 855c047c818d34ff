// Fixed cost of small values: storage requests and time of building, copying and
// combining polynomials and series of a few monomials, each beside its floor (the same
// bytes written or copied by a bare loop). Every benchmark reports `allocs` and
// `heap_bytes`, the global allocations per iteration and the bytes they asked for,
// counted by the replaced operator new below.
//   ./build-bench/bench/storage_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <quorvane/poly.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace {
// These totals run for the whole process and are never reset: counted() adds to them on whatever
// thread allocates, and counting() takes the difference of two readings. Constant initialization
// makes them valid even for allocations made by static constructors.
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> allocated_bytes{0};

// Adds the size asked for, before the outcome is known, so a failed request counts too. A request
// of 0 bytes adds one allocation and no bytes, but gets 1 byte, because malloc(0) may return null
// and the throwing operator new would take that for failure. Relaxed order is enough: only the
// sums matter, and they guard no other data.
void* counted(std::size_t n) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    allocated_bytes.fetch_add(n, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
// Goes through the single-object form, so an array request is counted once and fails with the same
// exception.
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
// Every form of delete here must end in free, because every new above takes its storage from
// malloc. Releases are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace quorvane;

// Runs body once per iteration and reports the allocations it made on average.
template <class Body>
void counting(benchmark::State& state, Body body) {
    // Read after the caller has built its operands and before the loop, so that setup stays out of
    // the counts.
    const std::uint64_t before = allocations.load(std::memory_order_relaxed);
    const std::uint64_t bytes_before = allocated_bytes.load(std::memory_order_relaxed);
    for (auto _ : state) body();
    // Both totals are read before state.counters is touched, so storage the counters ask for is
    // not charged to the body.
    const auto made = static_cast<double>(allocations.load(std::memory_order_relaxed) - before);
    const auto bytes = static_cast<double>(allocated_bytes.load(std::memory_order_relaxed) - bytes_before);
    // kAvgIterations divides by the iteration count: 3,000 allocations in 1,000 iterations are
    // reported as 3.
    state.counters["allocs"] = benchmark::Counter(made, benchmark::Counter::kAvgIterations);
    state.counters["heap_bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}

poly chain(std::int32_t n) {
    std::vector<gd> m;
    // The δ exponents run 0, 3, 6, 6, 9, 12, 12, …: they never fall, but repeat at each step from
    // i % 3 = 2 to 0. So n is the number of monomials handed to init.
    for (std::int32_t i = 0; i < n; ++i) m.emplace_back(i, 2 * i + (i % 3));
    poly p;
    p.init(static_cast<std::uint32_t>(m.size()), m.data(), poly::raw);
    return p;
}

// ---- Floors: the bytes of the values below, written or copied by plain code.

void floor_fields(benchmark::State& state) {
    // Four monomials: what a series of one-monomial polynomials and its period hold.
    counting(state, [] {
        gd f[4] = {gd(), gd(), gd(0, 0), gd(0, 0)};
        benchmark::DoNotOptimize(f);
    });
}

void floor_copy(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    // Both buffers exist before counting starts, so the loop measures the copy alone.
    std::vector<gd> src(n, gd(1, 1)), dst(n);
    counting(state, [&] {
        std::memcpy(dst.data(), src.data(), n * sizeof(gd));
        benchmark::DoNotOptimize(dst.data());
        // Together with the escaped pointer above, this makes the compiler treat the copied bytes
        // as read; otherwise it could drop the memcpy.
        benchmark::ClobberMemory();
    });
}

// ---- Polynomials.

void poly_default(benchmark::State& state) {
    counting(state, [] {
        poly p;
        benchmark::DoNotOptimize(p);
    });
}

void poly_copy(benchmark::State& state) {
    const poly src = chain(static_cast<std::int32_t>(state.range(0)));
    counting(state, [&] {
        // The copy is destroyed at the end of the body, so its release is timed as well.
        poly p(src);
        benchmark::DoNotOptimize(p);
    });
}

void poly_oplus(benchmark::State& state) {
    const poly a = chain(static_cast<std::int32_t>(state.range(0)));
    // Shifts γ by one and leaves δ alone, so each monomial of b is comparable with its counterpart
    // in a and the sum has dominated monomials to drop.
    const poly b = otimes(a, gd(1, 0));
    counting(state, [&] { benchmark::DoNotOptimize(oplus(a, b)); });
}

void poly_otimes(benchmark::State& state) {
    const poly a = chain(static_cast<std::int32_t>(state.range(0)));
    // For n = 16 the product ranges over up to 16 × 16 = 256 pairs of monomials.
    const poly b = otimes(a, gd(1, 1));
    counting(state, [&] { benchmark::DoNotOptimize(otimes(a, b)); });
}

// ---- Series.

void series_zero(benchmark::State& state) {
    counting(state, [] {
        series s;
        benchmark::DoNotOptimize(s);
    });
}

void series_unit(benchmark::State& state) {
    counting(state, [] {
        series s(gd::unit());
        benchmark::DoNotOptimize(s);
    });
}

void series_monomial_copy(benchmark::State& state) {
    const series src(gd(2, 3));
    counting(state, [&] {
        series s(src);
        benchmark::DoNotOptimize(s);
    });
}

void series_monomial_oplus(benchmark::State& state) {
    // Both exponents rise from a to b, so neither dominates and the sum keeps two monomials.
    const series a(gd(1, 2)), b(gd(2, 5));
    counting(state, [&] { benchmark::DoNotOptimize(oplus(a, b)); });
}

void series_monomial_otimes(benchmark::State& state) {
    // Exponents add, so the product is the single monomial γ^3 δ^7.
    const series a(gd(1, 2)), b(gd(2, 5));
    counting(state, [&] { benchmark::DoNotOptimize(otimes(a, b)); });
}

// γ^1 δ^3 ⊕ (γ^1 δ^2)*: a short periodic series, the common element of small models.
series small_periodic(std::int32_t shift) {
    // Shift 0 gives δ^1 ⊕ (γ^1 δ^2)*, shift 1 gives δ^2 ⊕ (γ^1 δ^3)*. The two periods differ in
    // slope, 2 against 3, so the periodic benchmarks combine operands of unequal growth.
    const gd m(1, 2 + shift);
    series s = star(series(m));
    return oplus(series(gd(0, 1 + shift)), s);
}

void series_periodic_otimes(benchmark::State& state) {
    const series a = small_periodic(0), b = small_periodic(1);
    counting(state, [&] { benchmark::DoNotOptimize(otimes(a, b)); });
}

void series_periodic_oplus(benchmark::State& state) {
    const series a = small_periodic(0), b = small_periodic(1);
    counting(state, [&] { benchmark::DoNotOptimize(oplus(a, b)); });
}

// ---- Matrices of one-monomial series: the elements' storage dominates.

smatrix monomial_matrix(std::int32_t n, std::int32_t seed) {
    smatrix m(n, n);
    // Since 3 and 4 are coprime, the test skips one cell in every four consecutive columns: for n
    // = 8, 48 of 64 cells are set and the rest stay as the constructor left them. With seed 0,
    // cell (1, 1) passes, as 10 % 4 = 2, and becomes γ^0 δ^2.
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j)
            if ((i * 7 + j * 3 + seed) % 4 != 0) m(i, j) = series(gd((i + j) % 2, 1 + (i * j + seed) % 5));
    return m;
}

void matrix_zero(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    counting(state, [&] { benchmark::DoNotOptimize(smatrix(n, n)); });
}

void matrix_product(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const smatrix a = monomial_matrix(n, 0), b = monomial_matrix(n, 1);
    counting(state, [&] { benchmark::DoNotOptimize(otimes(a, b)); });
}

void matrix_star(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    // On the diagonal (i + j) % 2 is 0, so the cells set there have δ but no γ: a(0, 0) is γ^0
    // δ^3. Their powers climb in δ without bound at γ^0, unlike circuits that carry a token.
    const smatrix a = monomial_matrix(n, 2);
    counting(state, [&] { benchmark::DoNotOptimize(star(a)); });
}

BENCHMARK(floor_fields);
// Same sizes as poly_copy, so each copy has a floor of equal n.
BENCHMARK(floor_copy)->Arg(1)->Arg(2)->Arg(3)->Arg(16)->Arg(200);
BENCHMARK(poly_default);
BENCHMARK(poly_copy)->Arg(1)->Arg(2)->Arg(3)->Arg(16)->Arg(200);
BENCHMARK(poly_oplus)->Arg(1)->Arg(2)->Arg(16);
BENCHMARK(poly_otimes)->Arg(1)->Arg(2)->Arg(16);
BENCHMARK(series_zero);
BENCHMARK(series_unit);
BENCHMARK(series_monomial_copy);
BENCHMARK(series_monomial_oplus);
BENCHMARK(series_monomial_otimes);
BENCHMARK(series_periodic_oplus);
BENCHMARK(series_periodic_otimes);
BENCHMARK(matrix_zero)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(matrix_product)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(matrix_star)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
