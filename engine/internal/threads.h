// Running the independent tasks of one matrix operation on several threads.
//
// The number of threads comes from the environment variable QUORVANE_THREADS (a positive
// integer, at most 1024; 1 runs everything on the calling thread), or is every core when
// the variable is unset or empty, or not a positive integer: that one is said once per
// process on stderr, the one line the engine ever prints. Tests may override the count
// with set_threads.
//
// The threads are started on first need and then wait, idle, for the next operation;
// every task of an operation has ended when the operation returns. Results never depend
// on the number of threads: every task writes only what it owns, and an error is reported
// from the lowest failing task index, the one a serial run would meet first.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace quorvane::detail {

// 0: no override, the environment decides.
inline std::atomic<int> thread_override{0};

// Forces n threads for the following operations (n ≥ 1), or gives the choice back to the
// environment (n = 0).
inline void set_threads(int n) { thread_override.store(std::max(n, 0)); }

inline int thread_count() {
    if (const int forced = thread_override.load(); forced > 0) return forced;
    // Read once: hardware_concurrency reads the system's files, a cost a small matrix
    // operation would pay at every call.
    static const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (const char* text = std::getenv("QUORVANE_THREADS"); text && *text) {
        char* end = nullptr;
        const long v = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && v > 0) return static_cast<int>(std::min<long>(v, 1024));
        static std::atomic<bool> told{false};
        if (!told.exchange(true))
            std::fprintf(stderr, "quorvane: QUORVANE_THREADS=\"%s\" is not a positive integer; using every core (%d)\n",
                         text, cores);
    }
    return cores;
}

// Waking a thread costs about as much as a few hundred small series operations, and on a
// loaded machine a helper may wait for a core: each thread is given at least this many,
// so small operations use fewer threads or none.
inline constexpr std::int64_t work_per_thread = 512;

// 0: work_per_thread. Tests set a smaller share so that small operands run on threads too.
inline std::atomic<std::int64_t> work_override{0};
inline void set_work_per_thread(std::int64_t w) { work_override.store(std::max<std::int64_t>(w, 0)); }

// The threads that an operation of this much work takes, at most `tasks`.
inline int workers_for(std::int32_t tasks, std::int64_t work) {
    const std::int64_t share = work_override.load() > 0 ? work_override.load() : work_per_thread;
    const std::int64_t by_work = std::max<std::int64_t>(1, work / share);
    if (by_work == 1 || tasks <= 1) return 1;
    return static_cast<int>(std::min<std::int64_t>({thread_count(), tasks, by_work}));
}

// After a job, helpers and caller poll for this long before they sleep: the steps of an
// elimination follow each other within a millisecond, and waking a sleeping thread costs
// tens of microseconds, once per helper and step.
inline constexpr std::chrono::microseconds spin_time{200};

inline void cpu_relax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Polls ready() for up to spin_time; true as soon as it holds. After a short busy wait
// it yields between polls, so that on a loaded machine the threads with work run first.
template <class Ready>
bool spin_until(const Ready& ready) {
    const auto until = std::chrono::steady_clock::now() + spin_time;
    for (unsigned i = 0;; ++i) {
        if (ready()) return true;
        if (i < 256) {
            cpu_relax();
            continue;
        }
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::yield();
    }
}

// The helper threads, started on first need and kept, idle, for the next operations; one
// operation uses them at a time. They are joined when the program (or the module holding
// the engine) is unloaded.
class thread_pool {
public:
    static thread_pool& shared() {
        static thread_pool pool;
        return pool;
    }

    thread_pool(const thread_pool&) = delete;
    thread_pool& operator=(const thread_pool&) = delete;

    ~thread_pool() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_.store(true);
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // Runs job(0) on the calling thread and job(1) … job(h) on helpers, h ≤ helpers (fewer
    // when threads cannot be had); job must not throw. Returns false, having run nothing,
    // when another operation holds the helpers or the process is a fork of the one that
    // started them: the caller then works alone.
    //
    // With shared = false, run returns once every job(w) has returned. With shared = true,
    // job(0) returning means every task has been taken (any worker takes any task): the job
    // is then closed, a helper that has not yet entered it never does, and run returns as
    // soon as the helpers inside have left, so a helper that was pre-empted before it could
    // start delays nobody.
    bool run(int helpers, const std::function<void(int)>& job, bool shared = false) {
        std::unique_lock<std::mutex> region(region_, std::try_to_lock);
        if (!region.owns_lock() || ::getpid() != pid_) return false;
        int wanted = 0;
        {
            std::lock_guard<std::mutex> lock(m_);
            while (static_cast<int>(threads_.size()) < helpers) {
                try {
                    threads_.emplace_back(&thread_pool::serve, this, static_cast<int>(threads_.size()) + 1);
                } catch (const std::system_error&) {
                    break;
                }
            }
            wanted = std::min(helpers, static_cast<int>(threads_.size()));
            job_.store(&job, std::memory_order_relaxed);
            finished_.store(0, std::memory_order_relaxed);
            // The release publishes the job and the count reset with the new generation,
            // open and with nobody inside.
            const std::uint64_t generation = (state_.load(std::memory_order_relaxed) >> 32) + 1;
            state_.store(generation << 32 | static_cast<std::uint64_t>(wanted) << 16, std::memory_order_release);
        }
        wake_.notify_all();
        job(0);
        if (!shared) {
            const auto all_finished = [&] { return finished_.load(std::memory_order_acquire) == wanted; };
            if (!spin_until(all_finished)) {
                std::unique_lock<std::mutex> lock(m_);
                done_.wait(lock, all_finished);
            }
        }
        state_.fetch_or(closed, std::memory_order_acq_rel);
        // Every helper inside has its last task's writes published by its leaving.
        const auto nobody_inside = [&] { return (state_.load(std::memory_order_acquire) & inside_mask) == 0; };
        if (!spin_until(nobody_inside)) {
            std::unique_lock<std::mutex> lock(m_);
            done_.wait(lock, nobody_inside);
        }
        return true;
    }

private:
    thread_pool() : pid_(::getpid()) {}

    // state_ holds, in one word, the generation (bits 32 and up), the helpers it wants
    // (bits 16 to 31), whether it is closed (bit 15) and the helpers inside it (bits 0 to
    // 14): a helper enters only the generation it was woken for, and only while it is open.
    static constexpr std::uint64_t closed = std::uint64_t{1} << 15;
    static constexpr std::uint64_t inside_mask = closed - 1;
    static int wanted_of(std::uint64_t state) { return static_cast<int>(state >> 16 & 0xffff); }

    void serve(int id) {
        // Signals are for the host's own threads (an interrupt handler, say), never a helper.
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        std::uint64_t seen = 0;
        for (;;) {
            const auto news = [&] {
                return stop_.load(std::memory_order_relaxed) || state_.load(std::memory_order_acquire) >> 32 != seen;
            };
            if (!spin_until(news)) {
                std::unique_lock<std::mutex> lock(m_);
                wake_.wait(lock, news);
            }
            if (stop_.load()) return;
            std::uint64_t state = state_.load(std::memory_order_acquire);
            seen = state >> 32;
            if (id > wanted_of(state)) continue;
            bool entered = false;
            while (state >> 32 == seen && !(state & closed)) {
                if (state_.compare_exchange_weak(state, state + 1, std::memory_order_acq_rel)) {
                    entered = true;
                    break;
                }
            }
            // Too late: the job is closed, or a later one has begun (seen next time round).
            if (!entered) continue;
            // Inside, the helper holds back the job's end, so job_ is this generation's.
            (*job_.load(std::memory_order_relaxed))(id);
            finished_.fetch_add(1, std::memory_order_acq_rel);
            if ((state_.fetch_sub(1, std::memory_order_acq_rel) & inside_mask) == 1) {
                // The last one out. Taking the lock orders this wake after a caller's check.
                { std::lock_guard<std::mutex> lock(m_); }
                done_.notify_one();
            }
        }
    }

    std::mutex region_;  // held by the operation using the helpers
    std::mutex m_;       // guards the start of threads and the sleeps
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    std::atomic<const std::function<void(int)>*> job_{nullptr};
    std::atomic<std::uint64_t> state_{0};  // generation, helpers wanted and inside, see closed
    std::atomic<int> finished_{0};         // helpers of the current job that are done
    std::atomic<bool> stop_{false};
    const pid_t pid_;
};

// How the task indices are shared among the workers of parallel_for.
enum class schedule {
    // Worker w of W takes w, w + W, w + 2W, …: with the same W, index i runs on the same
    // thread every time, so the storage of a result is freed by the thread that allocated
    // it (for tasks whose allocations dominate their cost).
    strided,
    // Each worker takes the next index not yet taken, in increasing order: tasks of unequal
    // cost keep every worker busy to the end.
    dynamic,
};

// Runs task(i) for i = 0 … tasks − 1, each exactly once unless a task throws. work is an
// estimate of the series operations involved, which limits the number of threads. With
// either schedule an index is taken only after every lower one, and after a task throws
// every worker goes on only below the lowest index that failed so far; so every index
// below the lowest failing one runs, and its exception, the error of the serial order, is
// rethrown.
template <class Task>
void parallel_for(std::int32_t tasks, std::int64_t work, Task&& task, schedule how = schedule::strided) {
    if (tasks <= 0) return;
    const int workers = workers_for(tasks, work);
    const auto serial = [&] {
        for (std::int32_t i = 0; i < tasks; ++i) task(i);
    };
    if (workers <= 1) return serial();

    std::atomic<std::int32_t> limit{tasks};  // the lowest failing index so far, or tasks
    std::atomic<std::int32_t> next{0};       // the next index to take (dynamic)
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(workers));
    std::vector<std::int32_t> failed_at(static_cast<std::size_t>(workers), tasks);
    const std::function<void(int)> run = [&](int w) {
        const bool strided = how == schedule::strided;
        for (std::int32_t i = strided ? w : next.fetch_add(1, std::memory_order_relaxed);
             i < limit.load(std::memory_order_relaxed);
             i = strided ? i + workers : next.fetch_add(1, std::memory_order_relaxed)) {
            try {
                task(i);
            } catch (...) {
                // The worker's indices increase: past the new limit the loop ends.
                errors[static_cast<std::size_t>(w)] = std::current_exception();
                failed_at[static_cast<std::size_t>(w)] = i;
                std::int32_t seen = limit.load();
                while (i < seen && !limit.compare_exchange_weak(seen, i)) {
                }
            }
        }
    };
    if (!thread_pool::shared().run(workers - 1, run, how == schedule::dynamic)) return serial();

    std::size_t first = 0;
    for (std::size_t w = 1; w < failed_at.size(); ++w)
        if (failed_at[w] < failed_at[first]) first = w;
    if (errors[first]) std::rethrow_exception(errors[first]);
}

// parallel_for where task i is first offered to worker key(i) mod W, of W workers, in
// increasing order, and a worker that has run its own goes on with the others' remaining
// ones. Tasks of one key so run on one thread from call to call while the loads are even
// (its storage stays in that core's cache and is freed where it was allocated), and the
// threads still end together when they are not. Every task index below the lowest failing
// one runs, and the error of that index is rethrown, as with parallel_for.
template <class Key, class Task>
void parallel_for_keyed(std::int32_t tasks, std::int64_t work, const Key& key, Task&& task) {
    if (tasks <= 0) return;
    const int workers = workers_for(tasks, work);
    if (workers <= 1) {
        for (std::int32_t i = 0; i < tasks; ++i) task(i);
        return;
    }
    std::vector<std::vector<std::int32_t>> lists(static_cast<std::size_t>(workers));
    for (std::int32_t i = 0; i < tasks; ++i)
        lists[static_cast<std::size_t>(static_cast<std::uint32_t>(key(i)) % static_cast<std::uint32_t>(workers))].push_back(i);
    struct alignas(64) cursor {
        std::atomic<std::size_t> at{0};
    };
    std::vector<cursor> cursors(static_cast<std::size_t>(workers));
    std::atomic<std::int32_t> limit{tasks};  // the lowest failing index so far, or tasks
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(workers));
    std::vector<std::int32_t> failed_at(static_cast<std::size_t>(workers), tasks);
    const std::function<void(int)> run = [&](int w) {
        for (int tried = 0, v = w; tried < workers; ++tried, v = (v + 1) % workers) {
            const std::vector<std::int32_t>& list = lists[static_cast<std::size_t>(v)];
            for (;;) {
                const std::size_t at = cursors[static_cast<std::size_t>(v)].at.fetch_add(1, std::memory_order_relaxed);
                // Each list increases: past the limit, the rest of it is not needed.
                if (at >= list.size() || list[at] >= limit.load(std::memory_order_relaxed)) break;
                const std::int32_t i = list[at];
                try {
                    task(i);
                } catch (...) {
                    // The worker goes on with the other lists, whose indices may be lower:
                    // the caller's return means that every index below the limit was taken.
                    if (i < failed_at[static_cast<std::size_t>(w)]) {
                        errors[static_cast<std::size_t>(w)] = std::current_exception();
                        failed_at[static_cast<std::size_t>(w)] = i;
                    }
                    std::int32_t seen = limit.load();
                    while (i < seen && !limit.compare_exchange_weak(seen, i)) {
                    }
                }
            }
        }
    };
    if (!thread_pool::shared().run(workers - 1, run, true)) {
        for (std::int32_t i = 0; i < tasks; ++i) task(i);
        return;
    }
    std::size_t first = 0;
    for (std::size_t w = 1; w < failed_at.size(); ++w)
        if (failed_at[w] < failed_at[first]) first = w;
    if (errors[first]) std::rethrow_exception(errors[first]);
}

}  // namespace quorvane::detail
