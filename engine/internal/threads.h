// Running the independent tasks of one matrix operation on several threads.
//
// The number of threads comes from the environment variable QUORVANE_THREADS (a positive
// integer; 1 runs everything on the calling thread), or is every core when the variable is
// unset or not a positive integer. Tests may override it with set_threads.
//
// Threads live for one call of parallel_for only and are all joined before it returns, so
// nothing outlives the operation that asked for them (a host that loads the engine as a
// module sees no thread between calls). Results never depend on the number of threads:
// every task writes only what it owns, and an error is reported from the lowest failing
// task index, the one a serial run would meet first.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace quorvane::detail {

// 0: no override, the environment decides.
inline std::atomic<int> thread_override{0};

// Forces n threads for the following operations (n ≥ 1), or gives the choice back to the
// environment (n = 0).
inline void set_threads(int n) { thread_override.store(std::max(n, 0)); }

inline int thread_count() {
    if (const int forced = thread_override.load(); forced > 0) return forced;
    if (const char* text = std::getenv("QUORVANE_THREADS")) {
        char* end = nullptr;
        const long v = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && v > 0) return static_cast<int>(std::min<long>(v, 1024));
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// A thread costs about as much as a few series operations; below this many operations per
// thread, fewer threads are used.
inline constexpr std::int64_t work_per_thread = 64;

// Runs task(i) for i = 0 … tasks − 1, each exactly once unless a task throws. work is an
// estimate of the series operations involved, which limits the number of threads.
// Indices are handed out in increasing order; after a task throws no new index is handed
// out, every index already handed out runs to its end, and the exception of the lowest
// failing index is rethrown: as every lower index ran, that is the error of the serial
// order.
template <class Task>
void parallel_for(std::int32_t tasks, std::int64_t work, Task&& task) {
    if (tasks <= 0) return;
    const std::int64_t by_work = std::max<std::int64_t>(1, work / work_per_thread);
    const int workers = static_cast<int>(
        std::min<std::int64_t>({thread_count(), tasks, by_work}));
    if (workers <= 1) {
        for (std::int32_t i = 0; i < tasks; ++i) task(i);
        return;
    }

    std::atomic<std::int32_t> next{0};
    std::atomic<bool> stop{false};
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(workers));
    std::vector<std::int32_t> failed_at(static_cast<std::size_t>(workers), tasks);
    auto run = [&](int w) {
        while (!stop.load(std::memory_order_relaxed)) {
            const std::int32_t i = next.fetch_add(1);
            if (i >= tasks) return;
            try {
                task(i);
            } catch (...) {
                errors[static_cast<std::size_t>(w)] = std::current_exception();
                failed_at[static_cast<std::size_t>(w)] = i;
                stop.store(true);
                return;
            }
        }
    };

    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(workers - 1));
    for (int w = 1; w < workers; ++w) {
        try {
            pool.emplace_back(run, w);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones started and this one do the rest
        }
    }
    run(0);
    for (std::thread& t : pool) t.join();

    std::size_t first = 0;
    for (std::size_t w = 1; w < failed_at.size(); ++w)
        if (failed_at[w] < failed_at[first]) first = w;
    if (errors[first]) std::rethrow_exception(errors[first]);
}

}  // namespace quorvane::detail
