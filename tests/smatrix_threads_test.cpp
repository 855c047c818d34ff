// The matrix operations on one thread and on several: the same fields in every entry, and
// the same error, the one of the lowest failing row, whatever the number of threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <atomic>
#include <algorithm>

#include <quorvane/errors.h>
#include "engine/internal/threads.h"
#include <quorvane/series.h>
#include <quorvane/smatrix.h>
#include "reference/random_series.h"
#include "support/engine_error.h"
#include "support/engine_ref.h"
#include "support/fixtures.h"

using namespace quorvane;

namespace {

using namespace quorvane::test;

constexpr int thread_counts[] = {2, 3, 8};

// n threads, given to every operation of at least two tasks however small; restores the
// environment's choice when a test ends.
struct forced_threads {
    explicit forced_threads(int n) {
        quorvane::detail::set_threads(n);
        quorvane::detail::set_work_per_thread(1);
    }
    ~forced_threads() {
        quorvane::detail::set_threads(0);
        quorvane::detail::set_work_per_thread(0);
    }
};

::testing::AssertionResult same_matrix(const smatrix& a, const smatrix& b) {
    if (a.rows() != b.rows() || a.cols() != b.cols()) return ::testing::AssertionFailure() << "shapes differ";
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < a.cols(); ++j)
            if (!same_fields(a(i, j), b(i, j)) || !a(i, j).has_canonical_shape())
                return ::testing::AssertionFailure() << "entry " << i << "," << j << ": " << show(a(i, j))
                                                     << " against " << show(b(i, j));
    return ::testing::AssertionSuccess();
}

// A timed event graph: two or three arcs γ^{0,1}δ^{1..9} into each transition, a token on
// every arc j → i with j ≥ i, so every circuit holds one.
smatrix event_graph(std::mt19937_64& rng, std::int32_t n) {
    smatrix a(n, n);
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) a(i, j) = series::zero();
    for (std::int32_t i = 0; i < n; ++i)
        for (int arc = 0; arc < 2 + static_cast<int>(rng() % 2); ++arc) {
            const auto j = static_cast<std::int32_t>(rng() % static_cast<unsigned>(n));
            const std::int32_t m = j >= i ? 1 : static_cast<std::int32_t>(rng() % 2);
            a(i, j) = oplus(a(i, j), series(gd(m, 1 + static_cast<std::int32_t>(rng() % 9))));
        }
    return a;
}

}  // namespace

// Sum, product, star and the two residuations of random and event-graph matrices: one
// thread and several give the same fields in every entry.
TEST(SmatrixThreads, SameFieldsWhateverTheThreadCount) {
    std::mt19937_64 rng(2718);
    struct operands {
        std::string what;
        smatrix a, b;
    };
    std::vector<operands> cases;
    for (const unsigned zeros : {0u, 2u, 4u}) {
        const std::string z = std::to_string(zeros);
        cases.push_back({"random 24 x 24, " + z + " in 5 zero", test::random_causal_matrix(rng, 24, 24, zeros),
                         test::random_causal_matrix(rng, 24, 24, zeros)});
    }
    cases.push_back({"random 30 x 7 by 7 x 30", test::random_causal_matrix(rng, 30, 7, 2), test::random_causal_matrix(rng, 7, 30, 2)});
    cases.push_back({"event graph 40", event_graph(rng, 40), event_graph(rng, 40)});
    for (operands& c : cases) {
        SCOPED_TRACE(c.what);
        const bool square = c.a.rows() == c.a.cols();
        const bool closed = square && c.what.starts_with("event");
        smatrix sum, product, closure, left, right;
        {
            forced_threads one(1);
            if (square) sum = oplus(c.a, c.b);
            product = otimes(c.a, c.b);
            if (closed) closure = star(c.a);
            if (square) left = lfrac(c.a, c.b), right = rfrac(c.a, c.b);
        }
        for (const int t : thread_counts) {
            SCOPED_TRACE(std::to_string(t) + " threads");
            forced_threads several(t);
            if (square) {
                EXPECT_TRUE(same_matrix(oplus(c.a, c.b), sum));
                EXPECT_TRUE(same_matrix(lfrac(c.a, c.b), left));
                EXPECT_TRUE(same_matrix(rfrac(c.a, c.b), right));
            }
            EXPECT_TRUE(same_matrix(otimes(c.a, c.b), product));
            if (closed) {
                EXPECT_TRUE(same_matrix(star(c.a), closure));
            }
        }
    }
}

// The star of random causal matrices with few ε entries, small enough that the full fill
// stays cheap: the same fields on one thread and on several.
TEST(SmatrixThreads, StarOfRandomMatrices) {
    std::mt19937_64 rng(1618);
    for (int round = 0; round < 4; ++round) {
        const smatrix a = test::random_causal_matrix(rng, 14, 14, 3);
        smatrix want;
        {
            forced_threads one(1);
            want = star(a);
        }
        for (const int t : thread_counts) {
            forced_threads several(t);
            EXPECT_TRUE(same_matrix(star(a), want)) << "round " << round << ", " << t << " threads";
        }
    }
}

// A 40 x 1 by 1 x 40 product where two rows fail, each with its own error: an exponent
// beyond the 32-bit range, or the product of two period stars whose transient would pass
// the polynomial limit. The error of the lower row comes out, whatever the number of
// threads.
TEST(SmatrixThreads, ErrorOfTheLowestFailingRow) {
    const series huge(gd(2'000'000'000, 0));
    const series slow = series_of({}, {gd(0, 0)}, gd(1201, 1201));
    const series fast = series_of({}, {gd(0, 0)}, gd(1200, 1200));
    struct failing_rows {
        std::int32_t overflow, too_long;
        bool overflow_first;
    };
    for (const failing_rows f : {failing_rows{25, 30, true}, failing_rows{30, 25, false},
                                 failing_rows{39, 0, false}, failing_rows{0, 39, true}}) {
        smatrix a(40, 1), b(1, 40);
        for (std::int32_t i = 0; i < 40; ++i) {
            a(i, 0) = series(gd(0, i));
            b(0, i) = series(gd(i, 0));
        }
        a(f.overflow, 0) = huge;
        b(0, 39) = huge;
        a(f.too_long, 0) = slow;
        b(0, 0) = fast;
        for (const int t : {1, 2, 3, 8}) {
            SCOPED_TRACE("rows " + std::to_string(f.overflow) + " and " + std::to_string(f.too_long) + ", " +
                         std::to_string(t) + " threads");
            forced_threads threads(t);
            if (f.overflow_first)
                EXPECT_ENGINE_ERROR(otimes(a, b), taille_incorrecte, size_code::exponent_range);
            else
                EXPECT_ENGINE_ERROR(otimes(a, b), mem_limite, memory_code::size_limit);
        }
    }
}

// A star whose first step fails twice: the factor W(0, 0)* ⊗ W(0, j) of one column passes
// the polynomial limit (two period stars of periods 1200 and 1201), and a row term, in the
// other column, the 32-bit exponent range. A serial run makes every factor before any row
// term, so the factor's error comes out, whichever column comes first and whatever the
// number of threads; without the failing factor, the row's error does.
TEST(SmatrixThreads, StarFactorErrorBeforeRowError) {
    const series huge(gd(2'000'000'000, 0));
    const series slow = series_of({}, {gd(0, 0)}, gd(1201, 1201));
    const series fast = series_of({}, {gd(0, 0)}, gd(1200, 1200));
    struct columns {
        std::int32_t factor, row;
    };
    for (const columns c : {columns{5, 30}, columns{30, 5}, columns{-1, 30}}) {
        smatrix a(40, 40);
        for (std::int32_t i = 0; i < 40; ++i)
            for (std::int32_t j = 0; j < 40; ++j) a(i, j) = series::zero();
        a(0, 0) = fast;
        a(0, c.row) = huge;
        a(17, 0) = huge;
        if (c.factor >= 0) a(0, c.factor) = slow;
        for (const int t : {1, 2, 3, 8}) {
            SCOPED_TRACE("columns " + std::to_string(c.factor) + " and " + std::to_string(c.row) + ", " +
                         std::to_string(t) + " threads");
            forced_threads threads(t);
            if (c.factor >= 0)
                EXPECT_ENGINE_ERROR(star(a), mem_limite, memory_code::size_limit);
            else
                EXPECT_ENGINE_ERROR(star(a), taille_incorrecte, size_code::exponent_range);
        }
    }
}

// Residuations of 40-row results where two rows fail, each with its own error: the
// difference of two exponents beyond the 32-bit range in the first term, or the shifts of
// a saturated dividend by a long period in the second. Every other row skips the second
// term (a ⊤ dividend or an ε divisor). The error of the lower row comes out, whatever the
// number of threads.
TEST(SmatrixThreads, ResiduationErrorOfTheLowestFailingRow) {
    const series big(gd(1'500'000'000, 0));
    const series saturated = series_of({gd(0, 0)}, {gd(1'000'000, plus_inf)}, gd(0, plus_inf));
    const series steep = series_of({}, {gd(0, 0)}, gd(1, 10'000));
    constexpr const char* difference = "a difference of finite exponents";
    constexpr const char* shifts = "a sum of finite exponents";
    for (const auto& [overflow, too_far] : {std::pair{25, 30}, std::pair{30, 25}, std::pair{39, 0}}) {
        // lfrac: row i of the result is column i of Q.
        smatrix p(2, 1), q(2, 40);
        p(0, 0) = big;
        p(1, 0) = saturated;
        for (std::int32_t i = 0; i < 40; ++i) q(0, i) = series(gd(0, i)), q(1, i) = series::zero();
        q(0, overflow) = series(gd(-1'000'000'000, 0));
        q(1, too_far) = steep;
        // rfrac: row i of the result is row i of P.
        smatrix pr(40, 2), qr(1, 2);
        for (std::int32_t i = 0; i < 40; ++i) pr(i, 0) = series(gd(0, i)), pr(i, 1) = series::top();
        pr(overflow, 0) = big;
        pr(too_far, 1) = saturated;
        qr(0, 0) = series(gd(-1'000'000'000, 0));
        qr(0, 1) = steep;
        const char* want = overflow < too_far ? difference : shifts;
        for (const int t : {1, 2, 3, 8}) {
            SCOPED_TRACE("rows " + std::to_string(overflow) + " and " + std::to_string(too_far) + ", " +
                         std::to_string(t) + " threads");
            forced_threads threads(t);
            EXPECT_ENGINE_ERROR_WHAT(lfrac(p, q), taille_incorrecte, size_code::exponent_range, want);
            EXPECT_ENGINE_ERROR_WHAT(rfrac(pr, qr), taille_incorrecte, size_code::exponent_range, want);
        }
    }
}

// The task runners, with either schedule and with tasks offered by key: each index runs
// once; after failures, every index below the lowest failing one has run and its exception
// is the one rethrown.
TEST(SmatrixThreads, TasksRunOnceAndTheLowestErrorWins) {
    constexpr std::int32_t tasks = 2000;
    using quorvane::detail::schedule;
    enum class runner { strided, dynamic, keyed };
    const auto run_all = [](runner how, const std::function<void(std::int32_t)>& task) {
        if (how == runner::keyed)
            quorvane::detail::parallel_for_keyed(tasks, 1 << 20, [](std::int32_t i) { return (i * 7) % 13; }, task);
        else
            quorvane::detail::parallel_for(tasks, 1 << 20, task,
                                           how == runner::strided ? schedule::strided : schedule::dynamic);
    };
    for (const runner how : {runner::strided, runner::dynamic, runner::keyed}) {
        for (const int t : {1, 2, 8, 16}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(how)) + " runner, " + std::to_string(t) + " threads");
            forced_threads threads(t);
            std::vector<std::atomic<int>> runs(tasks);
            run_all(how, [&](std::int32_t i) { runs[static_cast<std::size_t>(i)]++; });
            for (std::int32_t i = 0; i < tasks; ++i) ASSERT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << i;

            for (int round = 0; round < 20; ++round) {
                std::vector<std::atomic<int>> ran(tasks);
                int caught = -1;
                try {
                    run_all(how, [&](std::int32_t i) {
                        ran[static_cast<std::size_t>(i)]++;
                        if (i == 1500 || i == 700 || i == 1900 || (i > 700 && i % 97 == 0)) throw int(i);
                    });
                } catch (int i) {
                    caught = i;
                }
                ASSERT_EQ(caught, 700);
                for (std::int32_t i = 0; i <= 700; ++i) ASSERT_EQ(ran[static_cast<std::size_t>(i)].load(), 1) << i;
                for (std::int32_t i = 0; i < tasks; ++i) ASSERT_LE(ran[static_cast<std::size_t>(i)].load(), 1) << i;
            }
        }
    }
}

// QUORVANE_THREADS: a positive integer is the count; anything else means every core, and
// the first such value read is named on stderr, once per process. Empty is unset.
TEST(SmatrixThreads, CountFromTheEnvironment) {
    const char* saved = std::getenv("QUORVANE_THREADS");
    const std::string before = saved ? saved : "";
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    struct setting {
        const char* text;
        int count;
    };
    testing::internal::CaptureStderr();
    for (const setting s : {setting{"1", 1}, setting{"", cores}, setting{"6", 6}, setting{"abc", cores},
                            setting{"0", cores}, setting{"-3", cores}, setting{"4x", cores}}) {
        setenv("QUORVANE_THREADS", s.text, 1);
        EXPECT_EQ(quorvane::detail::thread_count(), s.count) << "\"" << s.text << "\"";
        EXPECT_EQ(quorvane::detail::thread_count(), s.count) << "\"" << s.text << "\"";
    }
    unsetenv("QUORVANE_THREADS");
    EXPECT_EQ(quorvane::detail::thread_count(), cores);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "quorvane: QUORVANE_THREADS=\"abc\" is not a positive integer; using every core (" +
                  std::to_string(cores) + ")\n");
    {
        forced_threads forced(5);
        EXPECT_EQ(quorvane::detail::thread_count(), 5);
    }
    if (saved) setenv("QUORVANE_THREADS", before.c_str(), 1);
}
