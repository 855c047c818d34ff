// C A* B, A* B and C A* by elimination on the graph of A, never forming A*.
//
// The graph has a node per internal transition, a source per column of B and a sink per
// row of C; the arc a → b weighs the sum of the places from a to b. Removing an internal
// node k with the loop W(k, k) replaces every path through it: for each predecessor i and
// successor j,
//     W(i, j) ← W(i, j) ⊕ W(i, k) ⊗ W(k, k)* ⊗ W(k, j).
// Once every internal node is gone, W(source, sink) is the sum of the paths between them,
// an entry of C A* B. Without sinks, the paths from the sources to each node are found
// afterwards in the reverse order of removal (back substitution): a node's predecessors
// when it was removed are sources or nodes removed after it, so
//     X(k) = (⊕ X(i) ⊗ W(i, k)) ⊗ W(k, k)*   over those predecessors,   X(source) = e.
// The algebra is commutative, so C A* is the transpose of (Aᵀ)* Cᵀ.
//
// Only the nodes that some source reaches (and that reach some sink, when there are sinks)
// take part. They are removed one strongly connected component at a time, in topological
// order of the condensation, so a component's predecessors are sources by the time it is
// removed; inside a component the next node is the one of the fewest new terms (the
// product of its predecessors and successors), which keeps the fill low. The series are
// exact and a value has one canonical form, so the result has the same fields as the
// product through the dense star, whatever the order.
#include <quorvane/teg.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <quorvane/interrupt.h>
#include <quorvane/series.h>
#include "engine/internal/components.h"
#include "engine/internal/matrix_work.h"
#include "engine/internal/threads.h"

namespace quorvane {

namespace {

struct arc {
    std::int32_t from, to;
    gd value;
};

std::int64_t monomials(const series& x) {
    return static_cast<std::int64_t>(x.p().size()) + static_cast<std::int64_t>(x.q().size()) - 1;
}

class elimination {
public:
    // Nodes 0 … n − 1 are internal, n … n + sources − 1 sources, then the sinks.
    elimination(std::int32_t n, std::int32_t sources, std::int32_t sinks, const std::vector<arc>& arcs)
        : n_(n), sources_(sources), sinks_(sinks) {
        const std::int32_t nodes = n + sources + sinks;
        keep_ = taking_part(nodes, arcs);
        out_.resize(static_cast<std::size_t>(n + sources));
        in_.resize(static_cast<std::size_t>(nodes));
        for (const arc& a : arcs) {
            if (!keep_[a.from] || !keep_[a.to]) continue;
            series& w = out_[a.from][a.to];
            w = oplus(w, series(a.value));
            in_[a.to].insert(a.from);
        }
    }

    // Removes every internal node that takes part; with `record`, keeps what the back
    // substitution needs.
    void run(bool record) {
        std::vector<std::int32_t> from, to;
        for (std::int32_t v = 0; v < n_; ++v)
            if (keep_[v])
                for (const auto& [w, value] : out_[v])
                    if (w < n_) from.push_back(v), to.push_back(w);
        std::int32_t count = 0;
        const std::vector<std::int32_t> comp =
            detail::strong_components(detail::make_successor_lists(n_, from, to), count);
        std::vector<std::vector<std::int32_t>> members(static_cast<std::size_t>(count));
        for (std::int32_t v = 0; v < n_; ++v)
            if (keep_[v]) members[comp[v]].push_back(v);
        cost_.assign(static_cast<std::size_t>(n_), 0);
        if (record) removed_.reserve(static_cast<std::size_t>(n_));
        for (const auto& group : members) {
            if (group.empty()) continue;
            const std::int32_t c = comp[group.front()];
            std::set<std::pair<std::int64_t, std::int32_t>> next;
            for (const std::int32_t v : group) next.emplace(cost_[v] = cost(v), v);
            while (!next.empty()) {
                const std::int32_t k = next.begin()->second;
                next.erase(next.begin());
                std::vector<std::int32_t> touched;
                remove(k, record, touched);
                for (const std::int32_t v : touched) {
                    if (v >= n_ || comp[v] != c || !next.erase({cost_[v], v})) continue;
                    next.emplace(cost_[v] = cost(v), v);
                }
            }
        }
    }

    // C A* B: W(source, sink) once every internal node is gone.
    smatrix between() const {
        smatrix h(sinks_, sources_);
        for (std::int32_t u = 0; u < sources_; ++u) {
            const auto& o = out_[static_cast<std::size_t>(n_ + u)];
            for (std::int32_t y = 0; y < sinks_; ++y) {
                const auto it = o.find(n_ + sources_ + y);
                h(y, u) = it == o.end() ? series::zero() : it->second;
            }
        }
        return h;
    }

    // A* B by back substitution, after run(true): one column per source, done side by side.
    smatrix paths() const {
        smatrix x(n_, sources_);
        for (std::int32_t i = 0; i < x.rows(); ++i)
            for (std::int32_t u = 0; u < x.cols(); ++u) x(i, u) = series::zero();
        std::int64_t work = 0;
        for (const auto& r : removed_) work += static_cast<std::int64_t>(r.preds.size()) + 1;
        detail::parallel_for(sources_, work * sources_, [&](std::int32_t u) {
            for (auto r = removed_.rbegin(); r != removed_.rend(); ++r) {
                check_interrupt();
                series acc = series::zero();
                for (const auto& [i, w] : r->preds) {
                    if (i >= n_) {
                        if (i - n_ == u) acc = oplus(acc, w);
                    } else {
                        detail::accumulate_product(acc, x(i, u), w);
                    }
                }
                x(r->node, u) = r->loop ? otimes(acc, r->star) : std::move(acc);
            }
        }, detail::schedule::dynamic);
        return x;
    }

private:
    struct removal {
        std::int32_t node = 0;
        bool loop = false;
        series star;
        std::vector<std::pair<std::int32_t, series>> preds;
    };

    // The nodes that a source reaches and, when there are sinks, that reach a sink.
    std::vector<bool> taking_part(std::int32_t nodes, const std::vector<arc>& arcs) const {
        std::vector<std::int32_t> from, to;
        from.reserve(arcs.size());
        to.reserve(arcs.size());
        for (const arc& a : arcs) from.push_back(a.from), to.push_back(a.to);
        const auto reach = [&](const detail::successor_lists& g, std::int32_t begin, std::int32_t end) {
            std::vector<bool> seen(static_cast<std::size_t>(nodes), false);
            std::vector<std::int32_t> todo;
            for (std::int32_t v = begin; v < end; ++v) seen[v] = true, todo.push_back(v);
            while (!todo.empty()) {
                const std::int32_t v = todo.back();
                todo.pop_back();
                for (std::int32_t e = g.first[v]; e < g.first[v + 1]; ++e)
                    if (const std::int32_t w = g.next[static_cast<std::size_t>(e)]; !seen[w]) seen[w] = true, todo.push_back(w);
            }
            return seen;
        };
        std::vector<bool> keep = reach(detail::make_successor_lists(nodes, from, to), n_, n_ + sources_);
        if (sinks_ > 0) {
            const std::vector<bool> back = reach(detail::make_successor_lists(nodes, to, from), n_ + sources_, nodes);
            for (std::int32_t v = 0; v < nodes; ++v) keep[v] = keep[v] && back[v];
        }
        return keep;
    }

    std::int64_t cost(std::int32_t k) const {
        const auto& o = out_[static_cast<std::size_t>(k)];
        const bool loop = o.count(k) != 0;
        return (static_cast<std::int64_t>(in_[k].size()) - loop) * (static_cast<std::int64_t>(o.size()) - loop);
    }

    void remove(std::int32_t k, bool record, std::vector<std::int32_t>& touched) {
        check_interrupt();
        auto& ok = out_[static_cast<std::size_t>(k)];
        removal r;
        r.node = k;
        if (const auto it = ok.find(k); it != ok.end()) {
            r.loop = true;
            r.star = star(it->second);
            ok.erase(it);
            in_[k].erase(k);
        }
        std::vector<std::int32_t> preds(in_[k].begin(), in_[k].end()), succs;
        succs.reserve(ok.size());
        for (const auto& [j, w] : ok) succs.push_back(j);
        std::sort(preds.begin(), preds.end());
        std::sort(succs.begin(), succs.end());

        // The factors W(k, k)* ⊗ W(k, j), or W(k, j) itself without a loop.
        const auto m = static_cast<std::int32_t>(succs.size());
        std::vector<const series*> factor(succs.size());
        std::vector<series> made;
        std::int64_t column_monomials = 0;
        for (std::int32_t c = 0; c < m; ++c) {
            factor[static_cast<std::size_t>(c)] = &ok.find(succs[static_cast<std::size_t>(c)])->second;
            column_monomials += monomials(*factor[static_cast<std::size_t>(c)]);
        }
        if (r.loop && !preds.empty()) {
            made.resize(succs.size());
            detail::parallel_for(m, 8 * column_monomials, [&](std::int32_t c) {
                made[static_cast<std::size_t>(c)] = otimes(r.star, *factor[static_cast<std::size_t>(c)]);
            }, detail::schedule::dynamic);
            for (std::int32_t c = 0; c < m; ++c) factor[static_cast<std::size_t>(c)] = &made[static_cast<std::size_t>(c)];
        }

        // Each predecessor's row is its own task: it writes only its own arcs.
        std::int64_t row_monomials = 0;
        for (const std::int32_t i : preds) row_monomials += monomials(out_[static_cast<std::size_t>(i)].find(k)->second);
        if (m > 0)
            detail::parallel_for(static_cast<std::int32_t>(preds.size()), row_monomials * column_monomials,
                                 [&](std::int32_t t) {
                auto& oi = out_[static_cast<std::size_t>(preds[static_cast<std::size_t>(t)])];
                const series& x = oi.find(k)->second;
                for (std::int32_t c = 0; c < m; ++c)
                    detail::accumulate_product(oi[succs[static_cast<std::size_t>(c)]], x,
                                               *factor[static_cast<std::size_t>(c)]);
            }, detail::schedule::dynamic);

        for (const std::int32_t i : preds) {
            auto& oi = out_[static_cast<std::size_t>(i)];
            const auto it = oi.find(k);
            if (record) r.preds.emplace_back(i, std::move(it->second));
            oi.erase(it);
            for (const std::int32_t j : succs) in_[j].insert(i);
        }
        for (const std::int32_t j : succs) in_[j].erase(k);
        ok = {};
        in_[k] = {};
        touched = preds;
        touched.insert(touched.end(), succs.begin(), succs.end());
        if (record) removed_.push_back(std::move(r));
    }

    std::int32_t n_, sources_, sinks_;
    std::vector<bool> keep_;
    std::vector<std::unordered_map<std::int32_t, series>> out_;  // internal nodes and sources
    std::vector<std::unordered_set<std::int32_t>> in_;           // every node
    std::vector<std::int64_t> cost_;
    std::vector<removal> removed_;
};

[[noreturn]] void refuse(const std::string& what) { throw taille_incorrecte(size_code::shape, what); }

// Terms inside their matrix: a sparse_matrix may come from anywhere.
void check_terms(const sparse_matrix& m, const char* name) {
    if (m.rows < 0 || m.cols < 0) refuse(std::string("transfer : ") + name + " has a negative dimension");
    for (const auto& t : m.terms)
        if (t.row < 0 || t.row >= m.rows || t.col < 0 || t.col >= m.cols)
            refuse(std::string("transfer : a term of ") + name + " lies outside its " + std::to_string(m.rows) +
                   " x " + std::to_string(m.cols));
}

void check_a(const sparse_matrix& a) {
    check_terms(a, "A");
    if (a.rows != a.cols)
        refuse("transfer : A is " + std::to_string(a.rows) + " x " + std::to_string(a.cols) + ", not square");
}

std::vector<arc> arcs_of_a(const sparse_matrix& a, bool transposed) {
    std::vector<arc> arcs;
    arcs.reserve(a.terms.size());
    // A(i, j) is a place from j to i.
    for (const auto& t : a.terms) arcs.push_back(transposed ? arc{t.row, t.col, t.value} : arc{t.col, t.row, t.value});
    return arcs;
}

// ε everywhere; an smatrix of a zero dimension is 0 x 0.
smatrix zeros(std::int32_t rows, std::int32_t cols) {
    smatrix h(rows, cols);
    for (std::int32_t i = 0; i < h.rows(); ++i)
        for (std::int32_t j = 0; j < h.cols(); ++j) h(i, j) = series::zero();
    return h;
}

// X = A* B, or (Aᵀ)* B when `transposed`.
smatrix star_times_impl(const sparse_matrix& a, const std::vector<sparse_matrix::term>& b, std::int32_t cols,
                        bool transposed) {
    const std::int32_t n = a.rows;
    if (n == 0 || cols == 0) return zeros(n, cols);
    std::vector<arc> arcs = arcs_of_a(a, transposed);
    for (const auto& t : b) arcs.push_back({n + t.col, t.row, t.value});
    elimination e(n, cols, 0, arcs);
    e.run(true);
    return e.paths();
}

smatrix transposed(const smatrix& x) {
    smatrix t(x.cols(), x.rows());
    for (std::int32_t i = 0; i < x.rows(); ++i)
        for (std::int32_t j = 0; j < x.cols(); ++j) t(j, i) = x(i, j);
    return t;
}

}  // namespace

smatrix transfer(const sparse_matrix& c, const sparse_matrix& a, const sparse_matrix& b) {
    check_a(a);
    check_terms(b, "B");
    check_terms(c, "C");
    if (b.rows != a.rows || c.cols != a.cols)
        refuse("transfer : shapes " + std::to_string(c.rows) + " x " + std::to_string(c.cols) + ", " +
               std::to_string(a.rows) + " x " + std::to_string(a.cols) + " and " + std::to_string(b.rows) + " x " +
               std::to_string(b.cols) + " do not chain");
    const std::int32_t n = a.rows, m = b.cols, p = c.rows;
    if (n == 0 || m == 0 || p == 0) return zeros(p, m);
    std::vector<arc> arcs = arcs_of_a(a, false);
    for (const auto& t : b.terms) arcs.push_back({n + t.col, t.row, t.value});
    for (const auto& t : c.terms) arcs.push_back({t.col, n + m + t.row, t.value});
    elimination e(n, m, p, arcs);
    e.run(false);
    return e.between();
}

smatrix star_times(const sparse_matrix& a, const sparse_matrix& b) {
    check_a(a);
    check_terms(b, "B");
    if (b.rows != a.rows)
        refuse("transfer : A is " + std::to_string(a.rows) + " x " + std::to_string(a.cols) + " and B " +
               std::to_string(b.rows) + " x " + std::to_string(b.cols));
    return star_times_impl(a, b.terms, b.cols, false);
}

smatrix times_star(const sparse_matrix& c, const sparse_matrix& a) {
    check_a(a);
    check_terms(c, "C");
    if (c.cols != a.rows)
        refuse("transfer : C is " + std::to_string(c.rows) + " x " + std::to_string(c.cols) + " and A " +
               std::to_string(a.rows) + " x " + std::to_string(a.cols));
    // (C A*)ᵀ = (Aᵀ)* Cᵀ: Cᵀ has a term (column of A, row of C) for each of C's.
    std::vector<sparse_matrix::term> ct;
    ct.reserve(c.terms.size());
    for (const auto& t : c.terms) ct.push_back({t.col, t.row, t.value});
    return transposed(star_times_impl(a, ct, c.rows, true));
}

}  // namespace quorvane
