#include "engine/cycle_time.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>

namespace quorvane {

namespace {

__extension__ typedef __int128 wide;

struct arc {
    std::int32_t from;
    std::int32_t to;
    std::int32_t tokens;  // both 0 .. 2147483646
    std::int32_t time;
};

// Out-arcs of every node, as index ranges into one array (compressed rows).
struct graph {
    std::int32_t n = 0;
    std::vector<std::int32_t> first;  // arcs of u: order[first[u] .. first[u+1])
    std::vector<arc> arcs;            // sorted by from

    graph(std::int32_t nodes, std::vector<arc> list) : n(nodes), first(static_cast<std::size_t>(nodes) + 1, 0) {
        for (const arc& a : list) ++first[static_cast<std::size_t>(a.from) + 1];
        for (std::int32_t u = 0; u < n; ++u) first[u + 1] += first[u];
        arcs.resize(list.size());
        std::vector<std::int32_t> fill(first.begin(), first.end() - 1);
        for (const arc& a : list) arcs[fill[a.from]++] = a;
    }
};

// Strongly connected components (Tarjan's, on an explicit stack) over the arcs that keep
// passes; the component number of each node.
template <class Keep>
std::vector<std::int32_t> components(const graph& g, Keep keep) {
    const auto n = static_cast<std::size_t>(g.n);
    std::vector<std::int32_t> index(n, -1), low(n), comp(n, -1), next(n), stack, path;
    std::vector<bool> on(n, false);
    std::int32_t counter = 0, comps = 0;
    for (std::int32_t root = 0; root < g.n; ++root) {
        if (index[root] >= 0) continue;
        auto enter = [&](std::int32_t v) {
            index[v] = low[v] = counter++;
            next[v] = g.first[v];
            stack.push_back(v);
            on[v] = true;
            path.push_back(v);
        };
        enter(root);
        while (!path.empty()) {
            const std::int32_t v = path.back();
            if (next[v] < g.first[v + 1]) {
                const arc& a = g.arcs[next[v]++];
                if (!keep(a)) continue;
                if (index[a.to] < 0) enter(a.to);
                else if (on[a.to]) low[v] = std::min(low[v], index[a.to]);
                continue;
            }
            path.pop_back();
            if (!path.empty()) low[path.back()] = std::min(low[path.back()], low[v]);
            if (low[v] == index[v]) {
                std::int32_t w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    on[w] = false;
                    comp[w] = comps;
                } while (w != v);
                ++comps;
            }
        }
    }
    return comp;
}

bool less(std::int64_t an, std::int64_t ad, std::int64_t bn, std::int64_t bd) {
    return wide{an} * bd < wide{bn} * ad;
}

// A circuit of token-free arcs with a positive time, or an empty list. Such a circuit
// lies inside one component of the token-free arcs, and every token-free arc inside one
// closes a circuit with a token-free path back.
std::vector<std::int32_t> unbounded_circuit(const graph& g) {
    const auto free = [](const arc& a) { return a.tokens == 0; };
    const std::vector<std::int32_t> comp = components(g, free);
    for (const arc& a : g.arcs) {
        if (a.tokens != 0 || a.time == 0 || comp[a.from] != comp[a.to]) continue;
        // Breadth-first from a.to back to a.from through token-free arcs of the component.
        std::vector<std::int32_t> parent(static_cast<std::size_t>(g.n), -2), queue{a.to};
        parent[a.to] = -1;
        for (std::size_t h = 0; h < queue.size() && parent[a.from] == -2; ++h) {
            const std::int32_t v = queue[h];
            for (std::int32_t k = g.first[v]; k < g.first[v + 1]; ++k) {
                const arc& b = g.arcs[k];
                if (b.tokens != 0 || comp[b.to] != comp[a.from] || parent[b.to] != -2) continue;
                parent[b.to] = v;
                queue.push_back(b.to);
            }
        }
        std::vector<std::int32_t> back;  // a.from, …, a.to along the path reversed
        if (a.from == a.to) return {a.from};
        for (std::int32_t v = a.from; v != -1; v = parent[v]) back.push_back(v);
        std::reverse(back.begin(), back.end());  // a.to … a.from
        std::vector<std::int32_t> circuit{a.from};
        circuit.insert(circuit.end(), back.begin(), back.end() - 1);
        return circuit;
    }
    return {};
}

// Policy iteration over the nodes that lie on circuits. The policy picks one out-arc per
// node; the policy graph then has one circuit per component, of ratio η = N/D (a circuit
// without tokens has no time here, see unbounded_circuit, and counts as 0/1). Each node
// carries the circuit it reaches and its bias scaled by that circuit's D:
//     X(u) = D·x(u),  x(u) = T(π u) − η·M(π u) + x(succ u),  x(root) = 0.
// The first improvement moves a node to an arc leading to a larger η; when there is none
// anywhere, the second moves it to an arc of equal η and larger T·D − N·M + X(v). Neither
// applies at the optimum, where the largest η is λ and its policy circuit is critical.
// Circuits are ranked by η after each evaluation, so that the first improvement compares
// two integers; both improvements are found in one pass over the arcs.
//
// Bounds: with times up to T̂, tokens up to M̂ and n nodes, a circuit has N ≤ n·T̂ and
// D ≤ n·M̂ (below 2^62, as T̂, M̂ < 2^31 and n < 2^31); one step T·D − N·M lies within
// n·T̂·M̂ of 0, and a path sums at most n steps: |X| ≤ n²·T̂·M̂, below 2^125, so X fits
// in 128 bits always and in 64 bits when n²·T̂·M̂ < 2^62 (checked in solve). Moving a
// circuit's root takes one such X from another, which stays within 2·n²·T̂·M̂ on the way
// and ends as the X of a path again.
// Bias is the integer type of X: 64 bits when that bound allows, else 128.
template <class Bias>
cycle_time_result howard(const graph& whole) {
    const auto n = static_cast<std::size_t>(whole.n);
    const std::vector<std::int32_t> comp = components(whole, [](const arc&) { return true; });
    // Only the arcs inside a component lie on circuits; the nodes they leave are the ones
    // the policy covers. The arcs come sorted by source, so filtering keeps the rows; each
    // keeps only its target and weights, which is all the sweeps read.
    struct step {
        std::int32_t to, tokens, time;
    };
    std::vector<std::int32_t> first(n + 1, 0);
    std::vector<step> steps;
    steps.reserve(whole.arcs.size());
    for (std::int32_t u = 0; u < whole.n; ++u) {
        for (std::int32_t k = whole.first[u]; k < whole.first[u + 1]; ++k) {
            const arc& a = whole.arcs[k];
            if (comp[a.from] == comp[a.to]) steps.push_back({a.to, a.tokens, a.time});
        }
        first[u + 1] = static_cast<std::int32_t>(steps.size());
    }
    auto live = [&](std::int32_t u) { return first[u] < first[u + 1]; };

    // The policy: the chosen arc of each node, copied out so that walking the policy reads
    // one small record per node.
    std::vector<step> policy(n, {-1, 0, 0});
    for (std::int32_t u = 0; u < whole.n; ++u) {
        std::int32_t best = -1;
        for (std::int32_t k = first[u]; k < first[u + 1]; ++k)
            if (best < 0 || steps[k].time > steps[best].time) best = k;
        if (best >= 0) policy[u] = steps[best];
    }

    struct circuit {
        std::int64_t num, den;
        std::int32_t root;
        std::int32_t rank = 0;  // equal ratios, equal ranks; larger ratio, larger rank
    };
    // Of each node: its bias, apart, so that a sweep with one circuit reads nothing else;
    // then the circuit it reaches and that circuit's rank.
    struct node {
        std::int32_t on, rank;
    };
    std::vector<circuit> circuits;
    std::vector<std::int32_t> order, path;
    std::vector<node> val(n);
    std::vector<Bias> x(n);
    struct change {
        std::int32_t u, k;
    };
    std::vector<change> firsts, seconds;
    // degree: the in-degree of each node in the policy graph, kept up to date as arcs
    // change; indeg: the copy that peeling uses up.
    std::vector<std::int32_t> degree(n, 0), indeg(n), queue, remap;
    for (std::int32_t u = 0; u < whole.n; ++u)
        if (live(u)) ++degree[policy[u].to];
    std::vector<circuit> renumbered;
    std::int32_t first_live = 0;
    while (first_live < whole.n && !live(first_live)) ++first_live;
    std::vector<Bias> shift;
    for (std::size_t round = 0;; ++round) {
        if (round > 100 * (n + 16))
            throw mem_limite(memory_code::size_limit, "cycle time: the policy iteration does not settle");
        // Evaluation. Walking the policy node by node chases one pointer after another, so
        // the tree is peeled instead, in passes whose reads do not wait on each other: from
        // the in-degrees, remove the nodes nothing leads to until only the circuits are
        // left, then set the biases in the reverse of the removal order, which reaches a
        // node after its successor.
        queue.clear();
        for (std::int32_t u = 0; u < whole.n; ++u)
            if ((indeg[u] = degree[u]) == 0 && live(u)) queue.push_back(u);
        for (std::size_t h = 0; h < queue.size(); ++h)
            if (const std::int32_t v = policy[queue[h]].to; --indeg[v] == 0) queue.push_back(v);
        // The nodes left with an in-degree lie on circuits; each is traced from its
        // smallest node and marked −1 once traced. It is rooted there for now, or, when it
        // is the only one, where the walk from the first node meets it, which is its root
        // for good. The bias of a circuit's node is its path to that root.
        circuits.clear();
        for (std::int32_t s = 0; s < whole.n; ++s) {
            if (!live(s) || indeg[s] <= 0) continue;
            std::int64_t N = 0, D = 0;
            std::int32_t v = s;
            do {
                indeg[v] = -1;
                N += policy[v].time;
                D += policy[v].tokens;
                v = policy[v].to;
            } while (v != s);
            if (D == 0) N = 0, D = 1;
            const std::int64_t q = std::gcd(N, D);
            circuits.push_back({N / q, D / q, s});
        }
        const bool single = circuits.size() == 1;
        if (single) {
            std::int32_t v = first_live;
            while (indeg[v] == 0) v = policy[v].to;
            circuits[0].root = v;
        }
        for (std::size_t id = 0; id < circuits.size(); ++id) {
            const circuit& z = circuits[id];
            std::int32_t v = z.root;
            do {
                path.push_back(v);
                v = policy[v].to;
            } while (v != z.root);
            Bias b = 0;
            for (std::size_t c = path.size(); c-- > 0;) {
                const std::int32_t u = path[c];
                b = c == 0 ? 0 : b + Bias{policy[u].time} * z.den - Bias{z.num} * policy[u].tokens;
                val[u].on = static_cast<std::int32_t>(id), x[u] = b;
            }
            path.clear();
        }
        if (single) {  // every node reaches circuit 0, which nothing reads then
            const Bias den = circuits[0].den, num = circuits[0].num;
            for (std::size_t h = queue.size(); h-- > 0;) {
                const std::int32_t u = queue[h];
                const step& p = policy[u];
                x[u] = Bias{p.time} * den - num * p.tokens + x[p.to];
            }
        } else {
            for (std::size_t h = queue.size(); h-- > 0;) {
                const std::int32_t u = queue[h];
                const step& p = policy[u];
                const std::int32_t on = val[p.to].on;
                const circuit& z = circuits[on];
                val[u].on = on;
                x[u] = Bias{p.time} * z.den - Bias{z.num} * p.tokens + x[p.to];
            }
        }
        // Several circuits are numbered, and rooted, as a walk from each node in turn
        // would meet them: by the smallest node leading to each, at the first of its nodes
        // that one reaches. Moving the root moves every bias of the circuit by the same
        // amount, since the steps around the circuit sum to 0.
        remap.assign(circuits.size(), -1);
        renumbered.clear();
        for (std::int32_t s = 0; s < whole.n && !single; ++s) {
            if (!live(s)) continue;
            node& me = val[s];
            if (remap[me.on] < 0) {
                remap[me.on] = static_cast<std::int32_t>(renumbered.size());
                std::int32_t v = s;
                while (indeg[v] == 0) v = policy[v].to;
                circuit z = circuits[me.on];
                z.root = v;
                shift.push_back(x[v]);
                renumbered.push_back(z);
            }
            const std::int32_t c = remap[me.on];
            me.on = c, x[s] -= shift[c];
        }
        shift.clear();
        if (!single) circuits.swap(renumbered);
        order.resize(circuits.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
            return less(circuits[a].num, circuits[a].den, circuits[b].num, circuits[b].den);
        });
        for (std::size_t k = 0; k < order.size(); ++k) {
            const circuit& prev = circuits[order[k ? k - 1 : 0]];
            circuit& z = circuits[order[k]];
            z.rank = k == 0 ? 0 : prev.rank + (less(prev.num, prev.den, z.num, z.den) ? 1 : 0);
        }
        // With one circuit every rank is 0 and only the second improvement can apply: the
        // sweep then reads biases alone.
        if (!single)
            for (std::int32_t u = 0; u < whole.n; ++u)
                if (live(u)) val[u].rank = circuits[val[u].on].rank;

        // Improvement, both kinds in one pass; once a node has a first improvement the
        // second kind is dropped everywhere, so it is no longer looked for.
        firsts.clear(), seconds.clear();
        if (single) {
            // Without branches on the outcome, which is a coin toss early on.
            const Bias den = circuits[0].den, num = circuits[0].num;
            seconds.resize(n);
            std::size_t count = 0;
            change* out = seconds.data();
            const Bias* bias = x.data();
            const step* arcs = steps.data();
            for (std::int32_t u = 0; u < whole.n; ++u) {
                Bias top = bias[u];
                std::int32_t c2 = -1;
                for (std::int32_t k = first[u], end = first[u + 1]; k < end; ++k) {
                    const step a = arcs[k];
                    const Bias v = Bias{a.time} * den - num * a.tokens + bias[a.to];
                    const bool up = v > top;
                    top = up ? v : top;
                    c2 = up ? k : c2;
                }
                out[count] = {u, c2};
                count += c2 >= 0;
            }
            seconds.resize(count);
        }
        for (std::int32_t u = 0; u < whole.n && !single; ++u) {
            if (!live(u)) continue;
            const node me = val[u];
            std::int32_t best_rank = me.rank, c1 = -1, c2 = -1;
            if (firsts.empty()) {
                const circuit& z = circuits[me.on];
                Bias top = x[u];
                for (std::int32_t k = first[u]; k < first[u + 1]; ++k) {
                    const step& a = steps[k];
                    const node& t = val[a.to];
                    if (t.rank > best_rank) {
                        best_rank = t.rank, c1 = k;
                    } else if (t.rank == me.rank && c1 < 0) {
                        const Bias v = Bias{a.time} * z.den - Bias{z.num} * a.tokens + x[a.to];
                        if (v > top) top = v, c2 = k;
                    }
                }
            } else {
                for (std::int32_t k = first[u]; k < first[u + 1]; ++k) {
                    const std::int32_t r = val[steps[k].to].rank;
                    if (r > best_rank) best_rank = r, c1 = k;
                }
            }
            if (c1 >= 0) firsts.push_back({u, c1});
            else if (c2 >= 0) seconds.push_back({u, c2});
        }
        if (!firsts.empty() || !seconds.empty()) {
            for (const change& c : firsts.empty() ? seconds : firsts) {
                --degree[policy[c.u].to];
                policy[c.u] = steps[c.k];
                ++degree[policy[c.u].to];
            }
            continue;
        }
        cycle_time_result best{ratio::minus_infinity(), {}};
        if (circuits.empty()) return best;
        const circuit& z = circuits[order.back()];
        best.lambda = ratio::of(z.num, z.den);
        std::int32_t v = z.root;
        do {
            best.circuit.push_back(v);
            v = policy[v].to;
        } while (v != z.root);
        return best;
    }
}

cycle_time_result solve(std::int32_t n, std::vector<arc> arcs) {
    const graph g(n, std::move(arcs));
    if (auto c = unbounded_circuit(g); !c.empty()) return {ratio::plus_infinity(), std::move(c)};
    std::int64_t top_time = 0, top_tokens = 0;
    for (const arc& a : g.arcs) top_time = std::max<std::int64_t>(top_time, a.time), top_tokens = std::max<std::int64_t>(top_tokens, a.tokens);
    const wide bound = wide{n} * n * std::max<std::int64_t>(top_time, 1) * std::max<std::int64_t>(top_tokens, 1);
    if (bound < (wide{1} << 62)) return howard<std::int64_t>(g);
    return howard<wide>(g);
}

[[noreturn]] void not_graph(std::string why) { throw graphe_incorrect(graph_code::not_graph_matrix, std::move(why)); }

bool admissible(const gd& m) { return m.g >= 0 && m.d >= 0 && is_finite(m.g) && is_finite(m.d); }

}  // namespace

ratio ratio::of(std::int64_t num, std::int64_t den) {
    const std::int64_t q = std::gcd(num, den);
    return {kind::finite, num / q, den / q};
}

double ratio::value() const noexcept {
    switch (k) {
    case kind::minus_infinity: return -std::numeric_limits<double>::infinity();
    case kind::plus_infinity: return std::numeric_limits<double>::infinity();
    case kind::finite: break;
    }
    return static_cast<double>(num) / static_cast<double>(den);
}

std::string to_string(const ratio& r) {
    if (r.k == ratio::kind::minus_infinity) return "-oo";
    if (r.k == ratio::kind::plus_infinity) return "+oo";
    if (r.den == 1) return std::to_string(r.num);
    return std::to_string(r.num) + "/" + std::to_string(r.den);
}

cycle_time_result cycle_time(const sparse_matrix& a) {
    if (a.rows != a.cols)
        not_graph("cycle time : the matrix is " + std::to_string(a.rows) + " x " + std::to_string(a.cols) +
                  ", not square");
    std::vector<arc> arcs;
    arcs.reserve(a.terms.size());
    for (const auto& t : a.terms) {
        if (t.row < 0 || t.row >= a.rows || t.col < 0 || t.col >= a.cols)
            not_graph("cycle time : a term lies outside the matrix");
        if (!admissible(t.value))
            not_graph("cycle time : entry (" + std::to_string(t.row + 1) + "," + std::to_string(t.col + 1) +
                      ") holds " + to_string(t.value) + ", not g^M d^T with M, T >= 0 finite");
        arcs.push_back({t.col, t.row, t.value.g, t.value.d});
    }
    return solve(a.rows, std::move(arcs));
}

cycle_time_result cycle_time(const smatrix& a) {
    if (a.rows() != a.cols())
        not_graph("cycle time : the matrix is " + std::to_string(a.rows()) + " x " + std::to_string(a.cols()) +
                  ", not square");
    std::vector<arc> arcs;
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < a.cols(); ++j) {
            const series& s = a(i, j);
            const canonical_shape shape = s.shape();
            if (shape == canonical_shape::zero) continue;
            const std::string where = "cycle time : entry (" + std::to_string(i + 1) + "," + std::to_string(j + 1) + ") ";
            if (shape != canonical_shape::polynomial)
                not_graph(where + "is not a polynomial");
            for (const poly* P : {&s.p(), &s.q()})
                for (const gd& m : *P) {
                    if (m == gd::epsilon()) continue;
                    if (!admissible(m))
                        not_graph(where + "holds " + to_string(m) + ", not g^M d^T with M, T >= 0 finite");
                    arcs.push_back({j, i, m.g, m.d});
                }
        }
    return solve(a.rows(), std::move(arcs));
}

cycle_time_result cycle_time(const teg& g) { return cycle_time(matrices(g).a); }

}  // namespace quorvane
