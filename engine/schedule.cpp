#include <quorvane/schedule.h>

#include <algorithm>
#include <cassert>
#include <deque>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

#include <quorvane/errors.h>
#include <quorvane/interrupt.h>
#include "engine/internal/graph_arcs.h"

namespace quorvane {

namespace {

__extension__ typedef __int128 wide;
__extension__ typedef unsigned __int128 uwide;

struct arc {
    std::int32_t from;
    std::int32_t to;
    std::int32_t tokens;  // 0 .. 2147483646
    std::int32_t time;    // 0 .. 2147483646, or plus_inf
};

// Out-arcs of every node as ranges of one array sorted by source.
struct graph {
    std::int32_t n = 0;
    std::vector<std::int32_t> first;
    std::vector<arc> arcs;

    graph(std::int32_t nodes, const std::vector<arc>& list) : n(nodes), first(static_cast<std::size_t>(nodes) + 1, 0) {
        for (const arc& a : list) ++first[static_cast<std::size_t>(a.from) + 1];
        for (std::int32_t u = 0; u < n; ++u) first[u + 1] += first[u];
        arcs.resize(list.size());
        std::vector<std::int32_t> fill(first.begin(), first.end() - 1);
        for (const arc& a : list) arcs[fill[a.from]++] = a;
    }
};

using detail::check_square;

std::vector<arc> arcs_of(const sparse_matrix& a) {
    check_square(a.rows, a.cols);
    std::vector<arc> arcs;
    arcs.reserve(a.terms.size());
    detail::for_each_arc(a, [&](std::int32_t from, std::int32_t to, std::int32_t m, std::int32_t t) {
        arcs.push_back({from, to, m, t});
    });
    return arcs;
}

std::vector<arc> arcs_of(const smatrix& a) {
    check_square(a.rows(), a.cols());
    std::vector<arc> arcs;
    detail::for_each_arc(a, [&](std::int32_t from, std::int32_t to, std::int32_t m, std::int32_t t) {
        arcs.push_back({from, to, m, t});
    });
    return arcs;
}

// −1, 0 or 1 as a is below, equal to or above b, the infinities included.
int compare(const ratio& a, const ratio& b) {
    const auto rank = [](const ratio& r) { return r.finite() ? 1 : (r.num() > 0 ? 2 : 0); };
    if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
    if (!a.finite()) return 0;
    const wide l = wide{a.num()} * b.den(), r = wide{b.num()} * a.den();
    return l < r ? -1 : (l > r ? 1 : 0);
}

// Strongly connected components (Tarjan's, on an explicit stack) of what the kept arcs
// reach from the roots; comp receives the component numbers, counted from 0 in the order
// of completion, so that a kept arc between two components goes to a smaller number.
// The scratch is sized once and restored after each run for the nodes it visited.
class tarjan {
public:
    explicit tarjan(std::int32_t n)
        : index_(static_cast<std::size_t>(n), -1), low_(static_cast<std::size_t>(n)),
          next_(static_cast<std::size_t>(n)), on_(static_cast<std::size_t>(n), false) {}

    template <class Keep>
    std::int32_t run(const graph& g, const std::vector<std::int32_t>& roots, Keep keep, std::vector<std::int32_t>& comp) {
        std::int32_t counter = 0, comps = 0;
        for (const std::int32_t root : roots) {
            if (index_[root] >= 0) continue;
            auto enter = [&](std::int32_t v) {
                index_[v] = low_[v] = counter++;
                next_[v] = g.first[v];
                stack_.push_back(v);
                on_[v] = true;
                path_.push_back(v);
                seen_.push_back(v);
            };
            enter(root);
            while (!path_.empty()) {
                const std::int32_t v = path_.back();
                if (next_[v] < g.first[v + 1]) {
                    const arc& a = g.arcs[next_[v]++];
                    if (!keep(a)) continue;
                    if (index_[a.to] < 0) enter(a.to);
                    else if (on_[a.to]) low_[v] = std::min(low_[v], index_[a.to]);
                    continue;
                }
                path_.pop_back();
                if (!path_.empty()) low_[path_.back()] = std::min(low_[path_.back()], low_[v]);
                if (low_[v] == index_[v]) {
                    std::int32_t w;
                    do {
                        w = stack_.back();
                        stack_.pop_back();
                        on_[w] = false;
                        comp[w] = comps;
                    } while (w != v);
                    ++comps;
                }
            }
        }
        for (const std::int32_t v : seen_) index_[v] = -1;
        seen_.clear();
        return comps;
    }

private:
    std::vector<std::int32_t> index_, low_, next_, stack_, path_, seen_;
    std::vector<bool> on_;
};

// What howard and critical share: chi of every node, its bias scaled by the denominator
// of its chi, and the critical arcs.
//
// Components are taken in topological order. A component's chi is the largest of its own
// λ (cycle_time of its arcs) and the chi of every transition with an arc into it (+∞
// through an arc of time +∞, unless that transition's chi is −∞). With chi = N/D finite, an
// arc of weight W = t·D − N·m (D times t − chi·m) inside the component closes no circuit
// of positive weight, since every circuit there has a ratio of at most λ ≤ chi (and one
// without tokens has no time, or λ would be +∞). Longest paths are then finite:
//   1. from 0 everywhere, a potential P with P(j) ≥ P(i) + W on every arc inside; a
//      circuit has weight 0 exactly when each of its arcs is tight (P(j) = P(i) + W),
//      since the slacks are ≥ 0 and sum to minus its weight, so the critical arcs are the
//      tight arcs within one component of the tight arcs (an arc there closes an
//      elementary circuit with a shortest tight path back);
//   2. the bias: the longest path to each node from 0 at the nodes of critical arcs and
//      from v(i) + W along the arcs into the component from transitions of the same chi
//      (upstream, already final). Every node is reached: the component of the circuit that
//      gives chi its value lies upstream (or is this one), and every node on a path from it
//      has that chi.
// The longest paths are label-correcting (a queue, as Bellman and Ford): with no positive
// circuit each node's value rises finitely often, at most once per round of n relaxations.
//
// Bounds: N ≤ n·T̂ and D ≤ n·M̂ fit 64 bits (they come reduced from cycle_time), so
// |W| ≤ max(T̂·D, N·M̂) < 2^94; a value is a path's weight plus the first value met by the
// search, which is another path's, and a path has fewer than n < 2^31 arcs: |value| <
// 2^125, inside 128 bits.
struct analysis {
    std::vector<ratio> chi;
    std::vector<wide> scaled;
    std::vector<graph_arc> critical;
};

class analyser {
public:
    analyser(std::int32_t n, const std::vector<arc>& list)
        : g_(n, list), n_(n), comp_(static_cast<std::size_t>(n), -1), local_(static_cast<std::size_t>(n), -1),
          tight_comp_(static_cast<std::size_t>(n), -1), pot_(static_cast<std::size_t>(n), 0),
          val_(static_cast<std::size_t>(n), 0), has_(static_cast<std::size_t>(n), 0),
          queued_(static_cast<std::size_t>(n), 0), finder_(n) {}

    analysis run();

private:
    bool inside(const arc& a, std::int32_t c) const { return comp_[a.from] == c && comp_[a.to] == c; }
    static wide weight(const arc& a, const ratio& chi) {
        assert(a.time != plus_inf);
        return wide{a.time} * chi.den() - wide{chi.num()} * a.tokens;
    }
    ratio own_lambda(std::int32_t c, const std::vector<std::int32_t>& nodes);
    void longest(std::int32_t c, const std::vector<std::int32_t>& nodes, const ratio& chi, std::vector<wide>& value);

    graph g_;
    std::int32_t n_;
    std::vector<std::int32_t> comp_, local_, tight_comp_;
    std::vector<wide> pot_, val_;
    std::vector<char> has_, queued_;
    tarjan finder_;
};

// λ of the arcs inside component c, by cycle_time over them alone.
ratio analyser::own_lambda(std::int32_t c, const std::vector<std::int32_t>& nodes) {
    sparse_matrix sub{static_cast<std::int32_t>(nodes.size()), static_cast<std::int32_t>(nodes.size()), {}};
    for (std::size_t k = 0; k < nodes.size(); ++k) local_[nodes[k]] = static_cast<std::int32_t>(k);
    for (const std::int32_t u : nodes)
        for (std::int32_t k = g_.first[u]; k < g_.first[u + 1]; ++k) {
            const arc& a = g_.arcs[k];
            if (inside(a, c)) sub.terms.push_back({local_[a.to], local_[a.from], gd(a.tokens, a.time)});
        }
    if (sub.terms.empty()) return ratio::minus_infinity();
    return cycle_time(sub).lambda;
}

// Raises the values of the nodes of c that have one (has_) to the longest paths along the
// arcs inside c.
void analyser::longest(std::int32_t c, const std::vector<std::int32_t>& nodes, const ratio& chi,
                       std::vector<wide>& value) {
    std::deque<std::int32_t> queue;
    for (const std::int32_t u : nodes)
        if (has_[u]) queue.push_back(u), queued_[u] = 1;
    // Without a positive circuit the queue runs in at most |nodes| rounds, each taking a
    // node once: more pops than that is a circuit of positive weight, which a chi below
    // its component's λ would make, and is refused rather than followed for ever.
    const std::uint64_t most = static_cast<std::uint64_t>(nodes.size()) * (nodes.size() + 1);
    std::uint64_t steps = 0;
    while (!queue.empty()) {
        if ((++steps & 0xffff) == 0) check_interrupt();
        if (steps > most) throw std::logic_error("schedule: a circuit of positive weight");
        const std::int32_t u = queue.front();
        queue.pop_front();
        queued_[u] = 0;
        for (std::int32_t k = g_.first[u]; k < g_.first[u + 1]; ++k) {
            const arc& a = g_.arcs[k];
            if (!inside(a, c)) continue;
            const wide v = value[u] + weight(a, chi);
            if (has_[a.to] && v <= value[a.to]) continue;
            value[a.to] = v, has_[a.to] = 1;
            if (!queued_[a.to]) queue.push_back(a.to), queued_[a.to] = 1;
        }
    }
}

analysis analyser::run() {
    analysis out;
    out.chi.assign(static_cast<std::size_t>(n_), ratio::minus_infinity());
    out.scaled.assign(static_cast<std::size_t>(n_), 0);
    std::vector<std::int32_t> all(static_cast<std::size_t>(n_));
    std::iota(all.begin(), all.end(), 0);
    const std::int32_t comps = finder_.run(g_, all, [](const arc&) { return true; }, comp_);

    // The members of each component, and the arcs that enter it from another.
    std::vector<std::vector<std::int32_t>> members(static_cast<std::size_t>(comps));
    for (std::int32_t u = 0; u < n_; ++u) members[comp_[u]].push_back(u);
    std::vector<std::vector<arc>> entering(static_cast<std::size_t>(comps));
    for (const arc& a : g_.arcs)
        if (comp_[a.from] != comp_[a.to]) entering[comp_[a.to]].push_back(a);

    std::vector<ratio> chi_of(static_cast<std::size_t>(comps), ratio::minus_infinity());
    for (std::int32_t c = comps; c-- > 0;) {  // sources first
        check_interrupt();
        const std::vector<std::int32_t>& nodes = members[c];
        const ratio lambda = own_lambda(c, nodes);
        ratio chi = lambda;
        for (const arc& a : entering[c]) {
            const ratio& up = chi_of[comp_[a.from]];
            if (up == ratio::minus_infinity()) continue;
            if (a.time == plus_inf) chi = ratio::plus_infinity();
            else if (compare(up, chi) > 0) chi = up;
        }
        chi_of[c] = chi;
        for (const std::int32_t u : nodes) out.chi[u] = chi;
        if (!chi.finite()) continue;

        // 1. The potential from 0 everywhere, and the tight arcs' components.
        for (const std::int32_t u : nodes) pot_[u] = 0, has_[u] = 1;
        longest(c, nodes, chi, pot_);
        const auto tight = [&](const arc& a) { return inside(a, c) && pot_[a.to] == pot_[a.from] + weight(a, chi); };
        finder_.run(g_, nodes, tight, tight_comp_);
        for (const std::int32_t u : nodes) has_[u] = 0;
        for (const std::int32_t u : nodes)
            for (std::int32_t k = g_.first[u]; k < g_.first[u + 1]; ++k) {
                const arc& a = g_.arcs[k];
                if (!tight(a) || tight_comp_[a.from] != tight_comp_[a.to]) continue;
                out.critical.push_back({a.from, a.to});
                val_[a.from] = 0, has_[a.from] = 1;
            }

        // 2. The bias, from the critical nodes and from upstream transitions of this chi.
        for (const arc& a : entering[c]) {
            if (chi_of[comp_[a.from]] != chi) continue;
            const wide v = val_[a.from] + weight(a, chi);
            if (!has_[a.to] || v > val_[a.to]) val_[a.to] = v, has_[a.to] = 1;
        }
        longest(c, nodes, chi, val_);
        for (const std::int32_t u : nodes) {
            assert(has_[u]);
            out.scaled[u] = has_[u] ? val_[u] : 0;
        }
    }
    std::sort(out.critical.begin(), out.critical.end(), [](const graph_arc& x, const graph_arc& y) {
        return x.from != y.from ? x.from < y.from : x.to < y.to;
    });
    out.critical.erase(std::unique(out.critical.begin(), out.critical.end()), out.critical.end());
    return out;
}

uwide magnitude(wide v) { return v < 0 ? uwide{0} - static_cast<uwide>(v) : static_cast<uwide>(v); }

// num/den reduced, num of 128 bits and den > 0 of 64.
ratio reduced(wide num, std::int64_t den) {
    uwide a = magnitude(num), b = static_cast<uwide>(den);
    while (b != 0) a = std::exchange(b, a % b);
    const wide n = num / static_cast<wide>(a), d = den / static_cast<wide>(a);
    constexpr wide top = std::numeric_limits<std::int64_t>::max();
    if (n > top || n < -top)
        throw taille_incorrecte(size_code::exponent_range, "a bias of the schedule does not fit 64 bits");
    return ratio(static_cast<std::int64_t>(n), static_cast<std::int64_t>(d));
}

schedule schedule_of(std::int32_t n, const std::vector<arc>& arcs) {
    analysis a = analyser(n, arcs).run();
    schedule s;
    s.chi = std::move(a.chi);
    s.bias.reserve(static_cast<std::size_t>(n));
    for (std::int32_t u = 0; u < n; ++u)
        s.bias.push_back(s.chi[u].finite() ? reduced(a.scaled[u], s.chi[u].den()) : ratio());
    return s;
}

}  // namespace

schedule howard(const sparse_matrix& a) { return schedule_of(a.rows, arcs_of(a)); }
schedule howard(const smatrix& a) { return schedule_of(a.rows(), arcs_of(a)); }
schedule howard(const teg& g) { return howard(graph_matrices(g).a); }

std::vector<graph_arc> critical(const sparse_matrix& a) { return analyser(a.rows, arcs_of(a)).run().critical; }
std::vector<graph_arc> critical(const smatrix& a) { return analyser(a.rows(), arcs_of(a)).run().critical; }
std::vector<graph_arc> critical(const teg& g) { return critical(graph_matrices(g).a); }

}  // namespace quorvane
