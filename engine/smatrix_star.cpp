// Matrix star by elimination of one index at a time:
//   W⁽⁰⁾ = A,  W⁽ᵏ⁺¹⁾(i, j) = W⁽ᵏ⁾(i, j) ⊕ W⁽ᵏ⁾(i, k) ⊗ (W⁽ᵏ⁾(k, k)* ⊗ W⁽ᵏ⁾(k, j)),
//   A* = E ⊕ W⁽ⁿ⁾.
// W⁽ᵏ⁾(i, j) sums the paths from i to j whose inner indices are all below k, so W⁽ⁿ⁾ is
// A ⊕ A² ⊕ … and adding e on the diagonal gives A*.
//
// Step k works in place. The factors W⁽ᵏ⁾(k, k)* ⊗ W⁽ᵏ⁾(k, j) are formed once per column,
// before any task writes an entry of that column, and the tasks read W⁽ᵏ⁾(i, k) from a copy
// when the step rewrites column k, so every entry reads the previous W only. An entry whose
// term has an ε factor keeps its value (ε is absorbing for ⊗ and neutral for ⊕), so only
// the rows with W(i, k) ≠ ε and the columns with W(k, j) ≠ ε are touched; the factors and
// the rows run as the parallel tasks of one run per step.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

#include <quorvane/interrupt.h>
#include <quorvane/errors.h>
#include "engine/internal/detail.h"
#include "engine/internal/frames.h"
#include "engine/internal/matrix_work.h"
#include "engine/internal/threads.h"
#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace quorvane {

namespace {

// Per piece of a step's work: 0 not begun, 1 being made, 2 made, 3 failed.
struct alignas(64) progress {
    std::atomic<int> value{0};
};

// Runs make() unless another thread has begun it, in which case it waits for that thread;
// true when make succeeded. The work is taken by whichever task needs it first, so no task
// waits on work that no running thread has begun.
template <class Make>
bool made_once(progress& at, const Make& make) {
    int seen = 0;
    if (at.value.compare_exchange_strong(seen, 1, std::memory_order_acquire)) {
        const bool made = make();
        at.value.store(made ? 2 : 3, std::memory_order_release);
        return made;
    }
    for (unsigned i = 0; (seen = at.value.load(std::memory_order_acquire)) == 1; ++i)
        if (i < 256)
            detail::cpu_relax();
        else
            std::this_thread::yield();
    return seen == 2;
}

smatrix eliminate(smatrix a);

constexpr detail::exponents exponent{"exponent overflow: a monomial of the star leaves the exponent range"};

}  // namespace

smatrix star(smatrix a) {
    if (a.rows() != a.cols())
        throw taille_incorrecte(size_code::shape,
                                "star : shape " + detail::shape_text(a) + " is not square");
    // In the frame of the potentials and common factors (engine/internal/frames.h); should
    // its elimination still pass the range, the matrix as given is tried.
    if (const detail::matrix_frame frame(a); frame) {
        smatrix x;
        try {
            x = eliminate(frame.into(a));
        } catch (const taille_incorrecte& e) {
            if (!detail::out_of_range(e)) throw;
            return eliminate(std::move(a));
        }
        return frame.back(x, exponent);
    }
    return eliminate(std::move(a));
}

namespace {

smatrix eliminate(smatrix a) {
    smatrix w = std::move(a);
    const std::int32_t n = w.rows();
    // The elimination runs on E ⊕ A, whose star is A*'s and whose W⁽ⁿ⁾ is A* itself: with e on
    // the diagonal from the start, a term that the final e absorbs (a product past the
    // range, W(i, k) ⊗ W(k, i) ≼ e) is absorbed where it is formed.
    for (std::int32_t i = 0; i < n; ++i) w(i, i) = oplus(gd::unit(), w(i, i));
    std::vector<std::int32_t> rows, cols;
    // Each factor, and each copy of a row's W(i, k), is replaced by the task that makes it,
    // where its last storage is freed.
    std::vector<series> factors(static_cast<std::size_t>(n)), own(static_cast<std::size_t>(n));
    // Terms per task of a step, and factors per factor task.
    constexpr std::int32_t piece = 16;
    const auto most_pieces = static_cast<std::size_t>((n + piece - 1) / piece);
    std::vector<progress> made(most_pieces), copied(static_cast<std::size_t>(n));
    std::vector<std::exception_ptr> factor_errors(most_pieces), copy_errors(static_cast<std::size_t>(n));
    // A factor holds the diagonal star's period and pattern, and costs several row terms.
    constexpr std::int64_t factor_work = 8;
    // About the monomials of a nonzero entry, its p (one ε when empty) and q: at least one.
    const auto monomials = [](const series& x) {
        return static_cast<std::int64_t>(x.p().size()) + static_cast<std::int64_t>(x.q().size()) - 1;
    };
    for (std::int32_t k = 0; k < n; ++k) {
        check_interrupt();
        const series s = star(w(k, k));
        rows.clear();
        cols.clear();
        std::int64_t row_monomials = 0, column_monomials = 0;
        for (std::int32_t i = 0; i < n; ++i)
            if (!detail::is_zero(w(i, k))) {
                rows.push_back(i);
                row_monomials += monomials(w(i, k));
            }
        for (std::int32_t j = 0; j < n; ++j)
            if (!detail::is_zero(w(k, j))) {
                cols.push_back(j);
                column_monomials += monomials(w(k, j));
            }
        if (rows.empty() || cols.empty()) continue;

        const auto m = static_cast<std::int32_t>(cols.size());
        const std::int32_t pieces = (m + piece - 1) / piece;
        for (std::int32_t p = 0; p < pieces; ++p) made[static_cast<std::size_t>(p)].value.store(0);
        std::fill(factor_errors.begin(), factor_errors.begin() + pieces, nullptr);
        // The factors of piece p; false when one of them failed, its error kept.
        const auto ensure_factors = [&](std::int32_t p) {
            return made_once(made[static_cast<std::size_t>(p)], [&] {
                try {
                    for (std::int32_t c = p * piece; c < std::min(m, (p + 1) * piece); ++c) {
                        series& f = factors[static_cast<std::size_t>(c)];
                        f = series::zero();
                        detail::accumulate_product(f, s, w(k, cols[static_cast<std::size_t>(c)]));
                    }
                    return true;
                } catch (...) {
                    factor_errors[static_cast<std::size_t>(p)] = std::current_exception();
                    return false;
                }
            });
        };
        // When W(k, k) ≠ ε the step rewrites column k, which every piece of its row reads, so
        // the row's first piece to run copies W(i, k), and every piece reads the copy.
        const bool writes_column = !detail::is_zero(w(k, k));
        if (writes_column)
            for (std::size_t r = 0; r < rows.size(); ++r) copied[r].value.store(0);
        const auto ensure_copy = [&](std::size_t r) {
            return made_once(copied[r], [&] {
                try {
                    own[r] = w(rows[r], k);
                    return true;
                } catch (...) {
                    copy_errors[r] = std::current_exception();
                    return false;
                }
            });
        };
        // One parallel run per step: tasks 0 … pieces − 1 make the factors, piece by piece,
        // and the tasks after them are pieces of rows. A term that the entry dominates costs
        // a fraction of one that changes it, so rows of as many terms differ in cost: the
        // pieces of row i are offered first to the same thread at every step (its entries
        // stay in that core's cache) and taken by any thread that has run out of its own.
        // The factor tasks come first in every thread's list and are spread over the
        // threads, so the pieces' factors are made side by side while the rows start. A
        // factor task reports its piece's error, at the index where a serial run meets it
        // first; a row piece whose factors failed does nothing, the error being reported.
        const auto tasks = pieces + static_cast<std::int32_t>(rows.size()) * pieces;
        // A term pairs the monomials of its two operands, so late steps, whose entries hold
        // long patterns, cost many times the early ones for as many terms.
        const std::int64_t work = row_monomials * column_monomials + factor_work * column_monomials;
        const auto key = [&](std::int32_t t) { return t < pieces ? t : rows[static_cast<std::size_t>((t - pieces) / pieces)]; };
        detail::parallel_for_keyed(tasks, work, key, [&](std::int32_t t) {
            if (t < pieces) {
                if (!ensure_factors(t)) std::rethrow_exception(factor_errors[static_cast<std::size_t>(t)]);
                return;
            }
            const std::size_t r = static_cast<std::size_t>((t - pieces) / pieces);
            const std::int32_t p = (t - pieces) % pieces;
            if (!ensure_factors(p)) return;
            if (writes_column && !ensure_copy(r)) std::rethrow_exception(copy_errors[r]);
            const std::int32_t i = rows[r];
            const series& x = writes_column ? own[r] : w(i, k);
            const std::int32_t from = p * piece, to = std::min(m, from + piece);
            for (std::int32_t c = from; c < to; ++c) {
                const std::int32_t j = cols[static_cast<std::size_t>(c)];
                // Row and column k in closed form, as s = e ⊕ W(k, k) ⊗ s gives them:
                // W(k, j) ⊕ W(k, k) ⊗ s ⊗ W(k, j) = s ⊗ W(k, j), the factor itself, and
                // W(i, k) ⊕ W(i, k) ⊗ s ⊗ W(k, k) = W(i, k) ⊗ s. The sums would form
                // W(k, k)² first, whose exponents may leave the range where the answer's do not.
                if (i == k)
                    w(i, j) = factors[static_cast<std::size_t>(c)];
                else if (j == k)
                    w(i, j) = otimes(x, s);
                else
                    detail::accumulate_product(w(i, j), x, factors[static_cast<std::size_t>(c)]);
            }
        });
    }
    return w;
}

}  // namespace

}  // namespace quorvane
