// Polynomial algebra. Sums, products and lower bounds all produce their candidate
// monomials as runs already in sorting order and merge them; nothing is sorted from
// scratch.
//
// Every merge also drops dominated monomials on the fly (the sweep of reduce()). That
// never changes the result: in sorting order a monomial survives the final sweep iff
// its δ exponent beats every earlier one's, and dropping a monomial that some earlier
// one already beats leaves that maximum unchanged for everything after it. It keeps
// the working arrays, and the array handed to init, no longer than needed.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include <quorvane/interrupt.h>
#include <quorvane/poly.h>

namespace quorvane {

namespace {

constexpr gd lone_epsilon{};

// A read-only array of monomials; an empty polynomial reads as {ε}.
struct run {
    const gd* m;
    std::size_t n;
};

run view(const poly& p) noexcept {
    if (p.empty()) return {&lone_epsilon, 1};
    return {p.begin(), p.size()};
}

[[noreturn]] void fail(const char* label, memory_code code) { throw mem_limite(code, nullptr, label); }

template <class T>
std::unique_ptr<T[]> obtain(std::size_t n, const char* label, memory_code code) {
    std::unique_ptr<T[]> p(new (std::nothrow) T[n == 0 ? 1 : n]);
    if (!p) fail(label, code);
    return p;
}

// p itself when its form is enough for the operation (canonical, or with enough =
// sorted also sorted), else a simplified copy made in scratch. Only such operands are
// ever copied.
using scratch = std::optional<poly>;

const poly& operand(const poly& p, scratch& copy, poly::form enough) {
    const poly::form f = p.simplified();
    if (f == poly::canonical || (enough == poly::sorted && f == poly::sorted)) return p;
    copy.emplace(p);
    copy->simplify();
    return *copy;
}

// Merges two runs in sorting order (the first run first on equal monomials) into out,
// keeping only monomials whose δ exponent beats the last one kept; returns the count.
std::size_t merge_sweep(run a, run b, gd* out) noexcept {
    std::size_t i = 0, j = 0, k = 0;
    auto put = [&](const gd& x) {
        if (k == 0 || x.d > out[k - 1].d) out[k++] = x;
    };
    while (i < a.n && j < b.n) {
        if (gd_sort_less(b.m[j], a.m[i])) put(b.m[j++]);
        else put(a.m[i++]);
    }
    while (i < a.n) put(a.m[i++]);
    while (j < b.n) put(b.m[j++]);
    return k;
}

poly from_sorted(run r) {
    poly result;
    result.init(static_cast<std::uint32_t>(r.n), r.m, poly::sorted);
    return result;
}

// ---- The row-merge frame of otimes.
//
// One row per monomial of the row operand S (the one with fewer monomials; the second
// on a tie), built by `build` from the column operand L, each in sorting order. Rows
// are merged pairwise as they come, like a binary counter: a run of level k is the
// merge of 2^k rows, and two runs of the same level merge at once. The merge tree is
// the balanced one, ⌈log2 |S|⌉ levels deep, but at most one run per level is alive,
// so the working storage stays near |L|·log2 |S| + the result instead of |S|·|L|.

struct frame_labels {
    const char* run_table;
    const char* level_table;
    const char* length_table;
    const char* row;
    const char* first_merge;
    const char* later_merge;
};

template <class Builder>
poly row_merge(const poly& a0, const poly& b0, Builder build, const frame_labels& labels) {
    scratch sa, sb;
    const run a = view(operand(a0, sa, poly::canonical));
    const run b = view(operand(b0, sb, poly::canonical));
    const run s = a.n < b.n ? a : b;
    const run l = a.n < b.n ? b : a;

    const std::size_t depth = std::bit_width(s.n) + 1;
    auto runs = obtain<std::unique_ptr<gd[]>>(depth, labels.run_table, memory_code::poly_merge);
    auto levels = obtain<std::size_t>(depth, labels.level_table, memory_code::poly_merge);
    auto lengths = obtain<std::size_t>(depth, labels.length_table, memory_code::poly_merge);
    std::size_t top = 0;  // runs alive

    auto merge_top = [&]() {
        const bool rows = levels[top - 1] == 0 && levels[top - 2] == 0;
        const char* label = rows ? labels.first_merge : labels.later_merge;
        const run x{runs[top - 2].get(), lengths[top - 2]};
        const run y{runs[top - 1].get(), lengths[top - 1]};
        auto target = obtain<gd>(x.n + y.n, label, memory_code::poly_merge);
        const std::size_t n = merge_sweep(x, y, target.get());
        runs[top - 1].reset();
        runs[top - 2] = std::move(target);
        lengths[top - 2] = n;
        levels[top - 2] += 1;
        --top;
    };

    for (std::size_t i = 0; i < s.n; ++i) {
        check_interrupt();
        auto row = obtain<gd>(l.n, labels.row, memory_code::poly_merge);
        lengths[top] = build(s.m[i], l, row.get());
        runs[top] = std::move(row);
        levels[top] = 0;
        ++top;
        while (top >= 2 && levels[top - 1] == levels[top - 2]) merge_top();
    }
    while (top >= 2) merge_top();
    return from_sorted({runs[0].get(), lengths[0]});
}

// Row of s ⊗ L: in sorting order because the γ exponents of a canonical L increase
// strictly and a canonical s keeps them increasing (or makes them all equal when s is
// ε or ⊤, where the whole row is one repeated monomial).
std::size_t product_row(const gd& s, run l, gd* row) {
    std::size_t k = 0;
    for (std::size_t j = 0; j < l.n; ++j) {
        const gd x = otimes(s, l.m[j]);
        if (k == 0 || x.d > row[k - 1].d) row[k++] = x;
    }
    return k;
}

// ---- Lower bound of two staircases by one merge.
//
// A polynomial whose monomials all have finite γ exponents and δ exponents above −∞,
// strictly increasing in both (a canonical one other than ε and ⊤), is the dater step
// function k ↦ max{d : (g, d) in P, g <= k}, −∞ before its first γ exponent. The lower
// bound of two of them is the pointwise minimum of their daters, and its canonical form
// is the list of the steps where that minimum rises: one merge over the γ exponents.

bool staircase(run r) noexcept {
    return r.n > 1 || (is_finite(r.m[0].g) && r.m[0].d != minus_inf);
}

// The j-th monomial of a staircase, read as stored or shifted by P ◦/ q for a q with
// two finite exponents (every exponent of a staircase is finite but a last δ = +∞,
// which the shift keeps).
struct as_stored {
    run r;
    gd operator[](std::size_t j) const noexcept { return r.m[j]; }
};
struct shifted {
    run r;
    gd q;
    gd operator[](std::size_t j) const noexcept {
        const gd x = r.m[j];
        return {x.g - q.g, x.d == plus_inf ? plus_inf : x.d - q.d};
    }
};

// Writes the steps of min(D_a, D_b) into out (room for a.n + b.n − 1) and returns their
// count; b is read from index `from` on, every monomial before it having a γ exponent
// below a's first (so it only sets b's dater value at the start).
template <class B>
std::size_t staircase_min(run a, const B& b, std::size_t nb, std::size_t from, gd* out) noexcept {
    std::size_t i = 0, j = from, k = 0;
    std::int32_t da = minus_inf, db = minus_inf, last = minus_inf;
    if (j > 0) db = b[j - 1].d;
    while (i < a.n || j < nb) {
        // Once one side has no steps left and the other's dater has reached its value,
        // the minimum stays where it is.
        if (i == a.n && db >= da) break;
        if (j == nb && da >= db) break;
        const gd x = i < a.n ? a.m[i] : gd(plus_inf, 0);
        const gd y = j < nb ? b[j] : gd(plus_inf, 0);
        const std::int32_t g = x.g < y.g ? x.g : y.g;
        if (x.g == g) { da = x.d; ++i; }
        if (y.g == g) { db = y.d; ++j; }
        const std::int32_t v = da < db ? da : db;
        if (v > last) {
            out[k++] = gd(g, v);
            last = v;
        }
    }
    return k;
}

poly from_canonical(const gd* m, std::size_t n) {
    poly result;
    result.assign(static_cast<std::uint32_t>(n), m, poly::canonical);
    return result;
}

constexpr frame_labels otimes_labels{
    "poly::otimes(const poly &,const poly &) - 2", "poly::otimes(const poly &,const poly &) - 3",
    "poly::otimes(const poly &,const poly &) - 4", "poly::otimes(const poly &,const poly &) - 5",
    "poly::otimes(const poly &,const poly &) - 6", "poly::otimes(const poly &,const poly &) - 7"};

constexpr const char* inf_label = "poly::inf(const poly &,const poly &)";

}  // namespace

poly oplus(const poly& a0, const poly& b0) {
    scratch sa, sb;
    const run a = view(operand(a0, sa, poly::sorted));
    const run b = view(operand(b0, sb, poly::sorted));
    auto buffer = obtain<gd>(a.n + b.n, "poly::oplus(const poly &, poly &)", memory_code::poly_oplus2);
    return from_sorted({buffer.get(), merge_sweep(a, b, buffer.get())});
}

poly oplus(const poly& a0, const poly& b0, const poly& c0) {
    scratch sa, sb, sc;
    const run a = view(operand(a0, sa, poly::sorted));
    const run b = view(operand(b0, sb, poly::sorted));
    const run c = view(operand(c0, sc, poly::sorted));
    auto ab = obtain<gd>(a.n + b.n, "poly::oplus(const poly &,const poly &,const poly &)", memory_code::poly_oplus34);
    const run r1{ab.get(), merge_sweep(a, b, ab.get())};
    auto abc = obtain<gd>(r1.n + c.n, nullptr, memory_code::poly_oplus34);
    return from_sorted({abc.get(), merge_sweep(r1, c, abc.get())});
}

poly oplus(const poly& a0, const poly& b0, const poly& c0, const poly& d0) {
    constexpr const char* label =
        "poly::oplus(const poly &,const poly &,const poly &,const poly &)";
    scratch sa, sb, sc, sd;
    const run a = view(operand(a0, sa, poly::sorted));
    const run b = view(operand(b0, sb, poly::sorted));
    const run c = view(operand(c0, sc, poly::sorted));
    const run d = view(operand(d0, sd, poly::sorted));
    auto ab = obtain<gd>(a.n + b.n, label, memory_code::poly_oplus34);
    auto cd = obtain<gd>(c.n + d.n, label, memory_code::poly_oplus34);
    const run r1{ab.get(), merge_sweep(a, b, ab.get())};
    const run r2{cd.get(), merge_sweep(c, d, cd.get())};
    auto all = obtain<gd>(r1.n + r2.n, label, memory_code::poly_oplus34);
    return from_sorted({all.get(), merge_sweep(r1, r2, all.get())});
}

poly oplus(const poly& p, const gd& m) { return oplus(poly(m), p); }
poly oplus(const gd& m, const poly& p) { return oplus(poly(m), p); }

namespace {

// The running maximum of row[t] and c + line[t] over t < n: the inner step of the dense
// product, a loop the compiler vectorizes (GCC at -O2 only when told the vector code pays,
// which it does here several times over). No sum leaves the range: the caller bounds every
// c + line[t] by the product's last date.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("vect-cost-model=dynamic")))
#endif
void raise_row(std::int32_t* __restrict row, const std::int32_t* __restrict line, std::size_t n, std::int32_t c) {
    for (std::size_t t = 0; t < n; ++t) row[t] = std::max(row[t], c + line[t]);
}

// Rows that repeat an earlier one. When a holds both x ⊗ ρ⁻¹ and x, the row of x at
// offset t is at most that of x ⊗ ρ⁻¹ at offset t + ρ.g wherever B(t + ρ.g) ≥ B(t) + ρ.d
// (both land on the same event), so the row of x need only be raised at the other
// offsets, those whose t + ρ.g passes B's end included. By induction along the chain of
// predecessors, whose first row is raised whole, every skipped value is held by the table.
// A power's transient repeats long runs under one step, where B, the same shape, leaves few
// such offsets.
struct step_rows {
    gd rho;
    std::vector<std::pair<std::int64_t, std::int64_t>> offsets;  // [lo, hi) runs still raised
    std::int64_t work = 0;                                       // their total length
};

// Whether a holds a[i] ⊗ ρ⁻¹; from walks forward over a as i grows.
bool has_predecessor(const poly& a, std::uint32_t i, const gd& rho, std::uint32_t& from) {
    const std::int64_t g = std::int64_t{a[i].g} - rho.g, d = std::int64_t{a[i].d} - rho.d;
    while (from < i && a[from].g < g) ++from;
    return from < i && a[from].g == g && a[from].d == d;
}

// Up to three steps ρ under which many rows of a repeat an earlier one (read off the
// differences of nearby monomials at a few places), each with its offsets still raised.
// A short pass is not worth the search.
std::vector<step_rows> repeated_steps(const poly& a, const std::int32_t* line, std::int64_t span_b) {
    const std::uint32_t n = a.size();
    if (std::int64_t{n} * span_b < (std::int64_t{1} << 18)) return {};
    std::vector<gd> candidates;
    for (std::uint32_t place = 1; place < 4; ++place) {
        const std::uint32_t i = static_cast<std::uint32_t>(std::uint64_t{n} * place / 4);
        for (std::uint32_t c = 1; c <= 24 && i + c < n; ++c) {
            // Steps between monomials of a: the γ step is below a's span (< 2^22), the δ
            // step is kept only where it is an exponent.
            const std::int64_t dd = std::int64_t{a[i + c].d} - a[i].d;
            if (dd < plus_inf) candidates.emplace_back(a[i + c].g - a[i].g, static_cast<std::int32_t>(dd));
        }
    }
    std::sort(candidates.begin(), candidates.end(), gd_sort_order{});
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    // Each candidate is counted on 32 rows spread over a.
    const std::uint32_t probes = std::min<std::uint32_t>(n, 32);
    std::vector<std::pair<std::uint32_t, gd>> counted;
    for (const gd& r : candidates) {
        if (r.g >= span_b) continue;
        std::uint32_t count = 0;
        for (std::uint32_t k = 0; k < probes; ++k) {
            const std::uint32_t i = static_cast<std::uint32_t>(std::uint64_t{n} * k / probes);
            const std::int64_t g = std::int64_t{a[i].g} - r.g, d = std::int64_t{a[i].d} - r.d;
            const gd* at = std::lower_bound(a.begin(), a.begin() + i, g, [](const gd& x, std::int64_t v) { return x.g < v; });
            count += at != a.begin() + i && at->g == g && at->d == d;
        }
        if (count >= probes / 8) counted.emplace_back(count, r);
    }
    std::sort(counted.begin(), counted.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    if (counted.size() > 3) counted.resize(3);
    std::vector<step_rows> steps;
    for (const auto& [count, r] : counted) {
        step_rows s{r, {}, 0};
        for (std::int64_t t = 0; t < span_b; ++t) {
            const bool raised = t + r.g >= span_b || std::int64_t{line[t + r.g]} < std::int64_t{line[t]} + r.d;
            if (!raised) continue;
            if (!s.offsets.empty() && s.offsets.back().second == t)
                ++s.offsets.back().second;
            else
                s.offsets.emplace_back(t, t + 1);
            ++s.work;
        }
        if (s.work < span_b / 2) steps.push_back(std::move(s));
    }
    return steps;
}

// Product of two canonical polynomials of finite monomials whose sums stay in range and
// span few events: the largest δ exponent at each event of the span, then the corners of
// its running maximum, which are the reduced candidates. Each monomial x of one operand
// raises the table by x.d + B over the events after x.g, B the other operand's dater
// filled in between its corners: a value at a non-corner event is at most that of the
// corner before it, which the running maximum already holds, so the corners are those of
// the pairs alone, and the pass is a contiguous maximum instead of a scatter. The rows are
// taken from the operand that makes the pass shorter (repeated rows counted at the
// offsets they still raise); where both filled daters are much longer than their
// corners, the pass runs over the corners. Small products keep the row merge, and so
// its storage requests. Returns nothing when the operands do not qualify or working
// storage is refused, so that the row merge takes over with its own requests and failure
// codes.
// One way of raising the table: the rows of `rows` against the filled dater of the other
// operand (`line`, its date at every event from its first), with the step each row
// repeats (−1: the whole line) and the length raised in all.
struct pass {
    const poly* rows = nullptr;
    std::vector<std::int32_t> line;
    std::vector<step_rows> steps;
    std::vector<std::int8_t> by;
    std::int64_t cost = 0;
};

pass plan(const poly& rows, const poly& other) {
    pass p;
    p.rows = &rows;
    const gd f = other.first();
    const std::int64_t span = std::int64_t{other.last().g} - f.g + 1;
    p.line.resize(static_cast<std::size_t>(span));
    std::uint32_t j = 0;
    for (std::int64_t t = 0; t < span; ++t) {
        while (j + 1 < other.size() && other[j + 1].g - f.g <= t) ++j;
        p.line[static_cast<std::size_t>(t)] = other[j].d;
    }
    p.steps = repeated_steps(rows, p.line.data(), span);
    p.by.assign(rows.size(), -1);
    std::vector<std::uint32_t> from(p.steps.size(), 0);  // predecessor walks, one per step
    for (std::uint32_t i = 0; i < rows.size(); ++i) {
        std::int64_t work = span;
        for (std::size_t s = 0; s < p.steps.size(); ++s)
            if (has_predecessor(rows, i, p.steps[s].rho, from[s]) && p.steps[s].work < work)
                work = p.steps[s].work, p.by[i] = static_cast<std::int8_t>(s);
        p.cost += work;
    }
    return p;
}

std::optional<poly> dense_product(const poly& a, const poly& b) {
    // Method choices: outside them the row merge forms the same product.
    constexpr std::int64_t max_span = std::int64_t{1} << 22, min_pairs = std::int64_t{1} << 12;
    if (a.empty() || b.empty()) return std::nullopt;
    const std::int64_t pairs = std::int64_t{a.size()} * b.size();
    if (pairs < min_pairs) return std::nullopt;
    for (const poly* x : {&a, &b})
        for (const gd& m : {x->first(), x->last()})
            if (!is_finite(m.g) || !is_finite(m.d)) return std::nullopt;
    const gd fa = a.first(), la = a.last(), fb = b.first(), lb = b.last();
    const std::int64_t g_lo = std::int64_t{fa.g} + fb.g, g_hi = std::int64_t{la.g} + lb.g;
    const std::int64_t d_lo = std::int64_t{fa.d} + fb.d, d_hi = std::int64_t{la.d} + lb.d;
    if (g_lo <= minus_inf || g_hi >= plus_inf || d_lo <= minus_inf || d_hi >= plus_inf) return std::nullopt;
    const std::int64_t span = g_hi - g_lo + 1;
    if (span > max_span || span > 8 * pairs) return std::nullopt;
    std::unique_ptr<std::int32_t[]> table(new (std::nothrow) std::int32_t[static_cast<std::size_t>(span)]);
    if (!table) return std::nullopt;
    constexpr std::int32_t none = INT32_MIN;  // below every finite δ exponent
    std::fill(table.get(), table.get() + span, none);
    // A filled dater much longer than its corners is left to the pass over the corners.
    const auto fills = [](const poly& x) { return std::int64_t{x.last().g} - x.first().g + 1 <= 4 * std::int64_t{x.size()}; };
    std::optional<pass> best;
    try {
        for (const auto& [rows, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
            if (!fills(*other)) continue;
            pass p = plan(*rows, *other);
            // A contiguous maximum costs a few times less than a scattered one.
            if (p.cost <= 3 * pairs && (!best || p.cost < best->cost)) best = std::move(p);
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (best) {
        const poly& rows = *best->rows;
        const std::int64_t at = std::int64_t{best->rows == &a ? fb.g : fa.g} - g_lo;  // row x at x.g + at
        const std::int32_t* const line = best->line.data();
        for (std::uint32_t i = 0; i < rows.size(); ++i) {
            check_interrupt();
            const gd x = rows[i];
            std::int32_t* const row = table.get() + (x.g + at);
            if (best->by[i] < 0) {
                raise_row(row, line, best->line.size(), x.d);
                continue;
            }
            for (const auto& [lo, hi] : best->steps[static_cast<std::size_t>(best->by[i])].offsets)
                raise_row(row + lo, line + lo, static_cast<std::size_t>(hi - lo), x.d);
        }
    } else {
        // b's exponents as offsets from its first monomial: every index below lies in [0, span).
        const std::size_t nb = b.size();
        std::unique_ptr<std::int32_t[]> offsets(new (std::nothrow) std::int32_t[2 * nb]);
        if (!offsets) return std::nullopt;
        std::int32_t* const bg = offsets.get();
        std::int32_t* const bd = bg + nb;
        for (std::size_t j = 0; j < nb; ++j) bg[j] = b[j].g - fb.g, bd[j] = b[j].d;
        for (const gd& x : a) {
            check_interrupt();
            std::int32_t* const row = table.get() + (x.g - fa.g);
            for (std::size_t j = 0; j < nb; ++j) row[bg[j]] = std::max(row[bg[j]], x.d + bd[j]);
        }
    }
    std::size_t n = 0;
    std::int32_t top = none;
    for (std::int64_t i = 0; i < span; ++i)
        if (table[i] > top) top = table[i], ++n;
    std::unique_ptr<gd[]> corners(new (std::nothrow) gd[n]);
    if (!corners) return std::nullopt;
    n = 0;
    top = none;
    for (std::int64_t i = 0; i < span; ++i)
        if (table[i] > top) top = table[i], corners[n++] = gd(static_cast<std::int32_t>(g_lo + i), top);
    table.reset();
    return from_sorted({corners.get(), n});
}

}  // namespace

poly otimes(const poly& a0, const poly& b0) {
    scratch sa, sb;
    const poly& a = operand(a0, sa, poly::canonical);
    const poly& b = operand(b0, sb, poly::canonical);
    if (std::optional<poly> dense = dense_product(a, b)) return std::move(*dense);
    return row_merge(a, b, product_row, otimes_labels);
}

poly otimes(const poly& p, const gd& m) {
    poly t;
    t = m;
    t.simplify();
    return otimes(p, t);
}

poly otimes(const gd& m, const poly& p) { return otimes(p, m); }

poly inf(const poly& a0, const poly& b0) {
    scratch sa, sb;
    const poly& pa = operand(a0, sa, poly::canonical);
    const poly& pb = operand(b0, sb, poly::canonical);
    const run a = view(pa), b = view(pb);
    // A canonical operand that is not a staircase is {ε}, which absorbs the other, or
    // {⊤}, which leaves it as it is.
    if (!staircase(a) || !staircase(b)) {
        if (a.m[0] == gd() || b.m[0] == gd()) return poly();
        return staircase(a) ? pa : pb;
    }
    auto buffer = obtain<gd>(a.n + b.n, inf_label, memory_code::poly_merge);
    return from_canonical(buffer.get(), staircase_min(a, as_stored{b}, b.n, 0, buffer.get()));
}

poly frac(const poly& p, const gd& m) {
    constexpr const char* label = "poly::frac(const poly &,const gd &)";
    if (p.simplified() == poly::raw) fail(label, memory_code::poly_merge);
    const run r = view(p);
    auto buffer = obtain<gd>(r.n, label, memory_code::poly_merge);
    gd* out = buffer.get();
    bool in_order = true;
    for (std::size_t i = 0; i < r.n; ++i) {
        out[i] = frac(r.m[i], m);
        if (i > 0 && gd_sort_less(out[i], out[i - 1])) in_order = false;
    }
    // A finite m keeps P's order; an infinite exponent in m can flatten the γ
    // exponents to one sentinel with δ exponents still rising, which is out of
    // sorting order, and the flag 2 promises sorting order to every later merge.
    if (!in_order) std::sort(out, out + r.n, gd_sort_less);
    poly result;
    result.assign(static_cast<std::uint32_t>(r.n), out, poly::sorted);
    return result;
}

namespace {

// Raises what P ◦/ q raises, monomial by monomial, for a staircase P and a finite q:
// its exponents are monotone, so the extreme ones decide.
void check_shift(run p, const gd& q) {
    (void)frac(gd(p.m[0].g, p.m[0].d), q);
    const gd last = p.m[p.n - 1];
    if (last.d != plus_inf) (void)frac(last, q);
    else {
        (void)frac(gd(last.g, 0), gd(q.g, 0));
        if (p.n > 1) (void)frac(p.m[p.n - 2], q);
    }
}

}  // namespace

poly frac(const poly& p, const poly& q0) {
    // A non-canonical divisor may hold zeros such as (g, −∞) that the monomial
    // residuation does not read as zero; its canonical form has none but ε itself.
    scratch sq;
    const run d = view(operand(q0, sq, poly::canonical));
    poly result = frac(p, d.m[0]);
    if (d.n == 1) return result;
    result.simplify();
    // A staircase P shifted by a finite q is still one: its bound with the running
    // result is merged straight from P, from the first monomial that can matter, into
    // one working array reused for every q.
    const run pr = view(p);
    const bool fast = p.simplified() == poly::canonical && staircase(pr);
    std::unique_ptr<gd[]> work;
    std::size_t room = 0;
    for (std::size_t i = 1; i < d.n; ++i) {
        const gd q = d.m[i];
        const run r = view(result);
        if (fast && is_finite(q.g) && is_finite(q.d) && staircase(r)) {
            check_shift(pr, q);
            const shifted b{pr, q};
            // Monomials of P whose shifted γ exponent is below r's first only set the
            // starting dater value.
            const std::int64_t key = std::int64_t{r.m[0].g} + q.g;
            const std::size_t from = static_cast<std::size_t>(
                std::upper_bound(pr.m, pr.m + pr.n, key,
                                 [](std::int64_t k, const gd& x) { return k < x.g; }) - pr.m);
            const std::size_t start = from > 0 ? from - 1 : 0;
            if (room < r.n + pr.n) {
                room = r.n + pr.n;
                work = obtain<gd>(room, inf_label, memory_code::poly_merge);
            }
            result = from_canonical(work.get(), staircase_min(r, b, pr.n, start, work.get()));
            continue;
        }
        // Each residual is sorted but not reduced; the lower bound reads it through a
        // reduced copy anyway, so reduce it here, in place.
        poly partial = frac(p, q);
        partial.simplify();
        result = inf(result, partial);
    }
    return result;
}

poly prcaus(const poly& p0) {
    scratch sp;
    const run r = view(operand(p0, sp, poly::canonical));
    // Keep the tail of monomials with g >= 0 and d >= 0 (a canonical P has rising d,
    // so the first one with d < 0 ends everything before it too).
    std::size_t i = r.n;
    while (i > 0 && r.m[i - 1].d >= 0 && r.m[i - 1].g >= 0) --i;
    const bool moved = i > 0 && r.m[i - 1].d >= 0;
    const std::size_t n = (r.n - i) + (moved ? 1 : 0);
    poly result;
    if (n == 0) return result;
    // Built by adding the kept monomials, so a failure reports as add's.
    auto buffer = obtain<gd>(n, "poly::add(const gd &)", memory_code::poly_add);
    gd* out = buffer.get();
    if (moved) *out++ = gd(0, r.m[i - 1].d);
    std::copy(r.m + i, r.m + r.n, out);
    result.init(static_cast<std::uint32_t>(n), buffer.get(), poly::raw);
    return result;
}

}  // namespace quorvane
