// Models at the size of their graph, each beside its floor in one run:
//   - the transfer C A* B of seeded random event graphs (two or three places into each
//     transition, a token on every place that does not go forward, so on every circuit;
//     times 1 … 20; one input into the first transition and one output out of the last),
//     by elimination on the graph against the product through the dense star, n = 64 …
//     1,024 (the dense path up to 512), three graphs per n (in a few, no path joins the
//     input to the output: H is ε, found at once); a table of the time per doubling of n
//     follows the run, and the peak memory of the process;
//   - the simulation of such a model, 1,000 events, by its recursion over the places
//     against a direct C++ recursion over the same places with the whole history kept.
//   ./build/bench/transfer_bench                      (every thread)
//   QUORVANE_THREADS=1 ./build/bench/transfer_bench --benchmark_filter='/(64|128|256)/'
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <quorvane/evaluate.h>
#include <quorvane/smatrix.h>
#include <quorvane/teg.h>

namespace {

using namespace quorvane;

struct arc {
    std::int32_t from, to, tokens, time;
};

// Internal transitions 0 … n − 1; the places of the family, seeded by n and the instance.
std::vector<arc> family(std::int32_t n, std::int32_t instance) {
    std::mt19937 rng(static_cast<std::uint32_t>(n) * 7919u + static_cast<std::uint32_t>(instance));
    std::vector<arc> out;
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t k = 2 + static_cast<std::int32_t>(rng() % 2); k > 0; --k) {
            const auto j = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(n));
            out.push_back({j, i, j >= i ? 1 : static_cast<std::int32_t>(rng() % 2),
                           1 + static_cast<std::int32_t>(rng() % 20)});
        }
    return out;
}

teg model(std::int32_t n, std::int32_t instance) {
    teg g;
    for (std::int32_t i = 0; i < n; ++i) g.add_transition("t" + std::to_string(i), transition_kind::internal);
    g.add_transition("u", transition_kind::input);
    g.add_transition("y", transition_kind::output);
    for (const arc& p : family(n, instance)) g.add_place("", p.from, p.to, p.tokens, p.time);
    g.add_place("", n, 0, 0, 0);
    g.add_place("", n - 1, n + 1, 0, 1);
    return g;
}

long peak_rss_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

void transfer_sparse(benchmark::State& state) {
    const teg_matrices m = matrices(model(static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1))));
    for (auto _ : state) benchmark::DoNotOptimize(transfer(m));
    state.counters["peak_MB"] = static_cast<double>(peak_rss_mb());
}

// The floor: the same product through the dense star.
void transfer_dense(benchmark::State& state) {
    const teg_matrices m = matrices(model(static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1))));
    const smatrix a = to_smatrix(m.a), b = to_smatrix(m.b), c = to_smatrix(m.c);
    for (auto _ : state) benchmark::DoNotOptimize(otimes(otimes(c, star(a)), b));
}

BENCHMARK(transfer_sparse)->ArgsProduct({{64, 128, 256, 512, 1024}, {1, 2, 3}})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(transfer_dense)->ArgsProduct({{64, 128, 256, 512}, {1, 2, 3}})->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr std::int64_t events = 1000;

std::vector<std::int64_t> input_dates() {
    std::vector<std::int64_t> d(static_cast<std::size_t>(events));
    for (std::int64_t k = 0; k < events; ++k) d[static_cast<std::size_t>(k)] = 3 * k;
    return d;
}

void simulate_model(benchmark::State& state) {
    const teg g = model(static_cast<std::int32_t>(state.range(0)), 1);
    const std::vector<std::vector<std::int64_t>> dates{input_dates()};
    for (auto _ : state) benchmark::DoNotOptimize(simulate(g, dates, 0, events - 1));
    state.SetItemsProcessed(state.iterations() * events);
}

// The floor: x_i(k) = max over places j → i of x_j(k − M) + T in increasing i (a place
// without tokens goes forward), every date kept, −∞ a large negative number.
void simulate_direct(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    std::vector<arc> places = family(n, 1);
    std::stable_sort(places.begin(), places.end(), [](const arc& a, const arc& b) { return a.to < b.to; });
    const std::vector<std::int64_t> u = input_dates();
    constexpr std::int64_t none = -(std::int64_t{1} << 62);
    for (auto _ : state) {
        std::vector<std::int64_t> x(static_cast<std::size_t>(events * n), none), y(static_cast<std::size_t>(events));
        for (std::int64_t k = 0; k < events; ++k) {
            std::int64_t* now = &x[static_cast<std::size_t>(k * n)];
            now[0] = u[static_cast<std::size_t>(k)];
            for (const arc& p : places)
                if (k >= p.tokens)
                    now[p.to] = std::max(now[p.to], x[static_cast<std::size_t>((k - p.tokens) * n + p.from)] + p.time);
            y[static_cast<std::size_t>(k)] = now[n - 1] + 1;
        }
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * events);
}

BENCHMARK(simulate_model)->Arg(256)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(simulate_direct)->Arg(256)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// Keeps the transfer times, to print the time per doubling after the run.
class doubling_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::string name = r.benchmark_name();
            const auto slash = name.find('/');
            const std::string what = name.substr(0, slash);
            if (what != "transfer_sparse" && what != "transfer_dense") continue;
            const std::string args = name.substr(slash + 1);
            const auto second = args.find('/');
            const int n = std::stoi(args.substr(0, second)), instance = std::stoi(args.substr(second + 1));
            seconds_[{instance, n}][what] = r.GetAdjustedRealTime() / 1000.0;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%8s %6s %12s %12s %9s %14s %14s\n", "instance", "n", "sparse s", "dense s", "dense/sp",
                    "sparse x/doubl", "dense x/doubl");
        for (const auto& [key, t] : seconds_) {
            const auto before = seconds_.find({key.first, key.second / 2});
            const auto ratio = [&](const char* what) {
                if (before == seconds_.end() || !t.count(what) || !before->second.count(what)) return std::string("-");
                char s[32];
                std::snprintf(s, sizeof s, "%.2f", t.at(what) / before->second.at(what));
                return std::string(s);
            };
            const auto time = [&](const char* what) {
                if (!t.count(what)) return std::string("-");
                char s[32];
                std::snprintf(s, sizeof s, "%.3f", t.at(what));
                return std::string(s);
            };
            char faster[32] = "-";
            if (t.count("transfer_dense") && t.count("transfer_sparse"))
                std::snprintf(faster, sizeof faster, "%.1f", t.at("transfer_dense") / t.at("transfer_sparse"));
            std::printf("%8d %6d %12s %12s %9s %14s %14s\n", key.first, key.second, time("transfer_sparse").c_str(),
                        time("transfer_dense").c_str(), faster, ratio("transfer_sparse").c_str(),
                        ratio("transfer_dense").c_str());
        }
        std::printf("peak memory of the process: %ld MB\n", peak_rss_mb());
    }

private:
    std::map<std::pair<int, int>, std::map<std::string, double>> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    doubling_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
