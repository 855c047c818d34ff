#include <quorvane/cycle_time.h>

#include <algorithm>
#include <cassert>
#include <limits>
#include <numeric>
#include <string>

#include <quorvane/interrupt.h>
#include "engine/internal/components.h"
#include "engine/internal/graph_arcs.h"
#include <quorvane/errors.h>

namespace quorvane {

namespace {

__extension__ typedef __int128 wide;

// How many arcs or nodes ahead a loop asks for the reads that miss the cache on large graphs,
// and from how many nodes on the hottest loops do so (below, the reads hit the cache).
constexpr std::int32_t prefetch_distance = 64;
constexpr std::int32_t far_nodes = 1 << 16;

struct arc {
    std::int32_t from;
    std::int32_t to;
    std::int32_t tokens;  // 0 .. 2147483646
    std::int32_t time;    // 0 .. 2147483646, or plus_inf: the place's tokens never come back
};

// An arc seen from its source: its target and weights, all that the sweeps read.
struct step {
    std::int32_t to, tokens, time;
};

// Out-arcs of every node, as index ranges into one array (compressed rows), and what solve
// asks of them all, gathered as they are read.
struct graph {
    std::int32_t n = 0;
    std::vector<std::int32_t> first;  // arcs of u: steps[first[u] .. first[u+1])
    std::vector<step> steps;
    bool free = false;  // an arc without tokens and with a positive time
    bool lost = false;  // an arc of infinite time
    std::int32_t top_time = 0, top_tokens = 0;
};

// The graph of the arcs that each(add) lists by calling add(from, to, tokens, time), the
// same arcs both times it is called: once to count the rows, once to fill them.
template <class Each>
graph make_graph(std::int32_t n, Each each) {
    graph g;
    g.n = n;
    g.first.assign(static_cast<std::size_t>(n) + 2, 0);
    std::int32_t* first = g.first.data();
    bool free = false, lost = false, sorted = true;
    std::int32_t top_time = 0, top_tokens = 0, last = 0;
    each([&](std::int32_t from, std::int32_t, std::int32_t tokens, std::int32_t time) {
        ++first[from + 2];
        sorted = sorted && from >= last, last = from;
        free = free || (tokens == 0 && time != 0);
        lost = lost || time == plus_inf;
        top_time = std::max(top_time, time), top_tokens = std::max(top_tokens, tokens);
    });
    g.free = free, g.lost = lost, g.top_time = top_time, g.top_tokens = top_tokens;
    // Row u starts at first[u + 1].
    for (std::int32_t u = 0; u < n; ++u) first[u + 2] += first[u + 1];
    // Terms listed by column come by source already.
    if (sorted) {
        g.steps.reserve(static_cast<std::size_t>(first[n + 1]));
        each([&](std::int32_t, std::int32_t to, std::int32_t tokens, std::int32_t time) {
            g.steps.push_back({to, tokens, time});
        });
        g.first.erase(g.first.begin());
        return g;
    }
    // Row u starts at first[u + 1] while it fills, and ends there after.
    g.steps.resize(static_cast<std::size_t>(first[n + 1]));
    step* steps = g.steps.data();
    each([&](std::int32_t from, std::int32_t to, std::int32_t tokens, std::int32_t time) {
        steps[first[from + 1]++] = {to, tokens, time};
    });
    g.first.pop_back();
    return g;
}

// Strongly connected components over the arcs that keep passes; the component number of
// each node, in the order Tarjan's search finishes them (a component before those that
// reach it).
template <class Keep>
std::vector<std::int32_t> components(const graph& g, Keep keep) {
    std::vector<std::int32_t> from, to;
    for (std::int32_t v = 0; v < g.n; ++v)
        for (std::int32_t k = g.first[v]; k < g.first[v + 1]; ++k)
            if (keep(g.steps[k])) {
                from.push_back(v);
                to.push_back(g.steps[k].to);
            }
    std::int32_t count = 0;
    std::vector<std::int32_t> comp = detail::strong_components(detail::make_successor_lists(g.n, from, to), count);
    for (std::int32_t& c : comp) c = count - 1 - c;
    return comp;
}

bool less(std::int64_t an, std::int64_t ad, std::int64_t bn, std::int64_t bd) {
    return wide{an} * bd < wide{bn} * ad;
}

// A circuit through an arc that passes `unbounded`, every arc of it passing `keep`, or
// an empty list. Such a circuit lies inside one component of the kept arcs, and every
// kept arc inside one closes a circuit with a path back.
template <class Keep, class Unbounded>
std::vector<std::int32_t> circuit_through(const graph& g, Keep keep, Unbounded unbounded) {
    const std::vector<std::int32_t> comp = components(g, keep);
    for (std::int32_t k = 0, u = 0; k < static_cast<std::int32_t>(g.steps.size()); ++k) {
        while (g.first[u + 1] <= k) ++u;
        const arc a{u, g.steps[k].to, g.steps[k].tokens, g.steps[k].time};
        if (!keep(g.steps[k]) || !unbounded(g.steps[k]) || comp[a.from] != comp[a.to]) continue;
        // Breadth-first from a.to back to a.from through kept arcs of the component.
        std::vector<std::int32_t> parent(static_cast<std::size_t>(g.n), -2), queue{a.to};
        parent[a.to] = -1;
        for (std::size_t h = 0; h < queue.size() && parent[a.from] == -2; ++h) {
            const std::int32_t v = queue[h];
            for (std::int32_t k = g.first[v]; k < g.first[v + 1]; ++k) {
                const step& b = g.steps[k];
                if (!keep(b) || comp[b.to] != comp[a.from] || parent[b.to] != -2) continue;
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

// A circuit of unbounded ratio, or an empty list: one of token-free arcs with a positive
// time, or one through an arc of infinite time (a place whose tokens never come back).
std::vector<std::int32_t> unbounded_circuit(const graph& g) {
    // Most graphs have neither kind of arc, and then no components need be found for it.
    if (g.free) {
        auto c = circuit_through(g, [](const step& a) { return a.tokens == 0; }, [](const step& a) { return a.time != 0; });
        if (!c.empty()) return c;
    }
    if (g.lost) return circuit_through(g, [](const step&) { return true; }, [](const step& a) { return a.time == plus_inf; });
    return {};
}

// Policy iteration over the nodes that reach a circuit. The policy picks one out-arc per
// node; the policy graph then has one circuit per component, of ratio η = N/D (a circuit
// without tokens has no time here, see unbounded_circuit, and counts as 0/1). Each node
// carries the circuit it reaches and its bias scaled by that circuit's D:
//     X(u) = D·x(u),  x(u) = T(π u) − η·M(π u) + x(succ u),  x(root) = 0.
// The first improvement points a node at a larger η: every node from which a path leads to
// a larger η than its own is pointed towards the largest it reaches, in backward searches
// from the circuits' nodes, largest η first (a flood). When none is, the second improvement
// moves a node to an arc into its own η of larger T·D − N·M + X(v). Neither applies at
// the optimum, where the largest η is λ and its policy circuit is critical: then an arc
// leads nowhere to a larger η, and summing T·D − N·M + X(v) ≤ X(u) round a circuit of
// the nodes of η shows that none has a larger ratio. Circuits are ranked by η after each
// evaluation, so that the flood compares integers.
//
// No search for strongly connected components is needed: nodes that reach no circuit are
// dropped once, and an arc between components, never on a circuit, is one more arc the
// improvements look at. On a graph that is one component, or one with trees into it, as
// most are, a search would cost more than a round.
//
// Roots: a circuit that was already one of the last policy keeps its root; a new one is
// rooted where the walk from the smallest node leading to it meets it, and the critical
// circuit is listed from there. Moving the root of a kept circuit would shift the biases
// of its basin alone, and comparisons of equal η across basins can then turn round for
// ever (they do on a graph of five nodes).
//
// Termination: every round that changes the policy either raises η at some node, or keeps
// η everywhere and raises X at some node; neither lowers anything. A flood points each node
// it changes at a node met before it, so that the changed nodes lead, without closing a
// circuit, into the unchanged basin of the largest η they reach: η rises at each and falls
// nowhere (a path that meets a changed node ends there too), and the circuits are old ones.
// A second improvement (no arc anywhere leads to a larger η) takes arcs into the same η
// only, and keeps η along every new path. The sweep raises X(u) to the value of the arc it
// takes as it goes; call Y the values it leaves: Y = X at unchanged nodes, Y(u) > X(u) at
// changed ones (an arc is taken only when its value exceeds Y(u) then, which is X(u)), and
// Y(u) ≤ step + Y(succ u) under the new policy, strictly where the successor rose after u
// was looked at. Around a new circuit through a changed node, the changed node looked at last rose
// after its predecessor was, so the steps sum to T·D − N·M > 0: the circuit has tokens
// (one without has no time) and a ratio above η, and η rises there. Otherwise every
// circuit is an old one with its old root, where X' = Y = X, and by induction from the
// circuits X'(u) = step + X'(succ u) ≥ step + Y(succ u) ≥ Y(u) ≥ X(u), strictly at a
// changed node. States (policy, roots) are finite and none comes back, so the loop ends. The
// rounds have no useful bound (some policy-iteration rules take exponentially many), so
// none is imposed.
//
// Bounds: with times up to T̂, tokens up to M̂ and n nodes, a circuit has N ≤ n·T̂ and
// D ≤ n·M̂ (below 2^62, as T̂, M̂ < 2^31 and n < 2^31); one step T·D − N·M lies within
// n·T̂·M̂ of 0, and a path sums at most n steps: |X| ≤ n²·T̂·M̂, below 2^125, so X fits
// in 128 bits always and in 64 bits when n²·T̂·M̂ < 2^62 (checked in solve). Moving a
// circuit's root takes one such X from another, which stays within 2·n²·T̂·M̂ on the way
// and ends as the X of a path again. A Y is a chain of at most n rises in one sweep ending
// in an X, at most 2n steps: within 2·n²·T̂·M̂ too.
// Bias is the integer type of X: 64 bits when that bound allows, else 128.
template <class Bias>
class policy_iteration {
public:
    explicit policy_iteration(graph&& whole);
    cycle_time_result run();

private:
    struct circuit {
        std::int64_t num, den;
        std::int32_t root;        // where the biases are 0
        std::int32_t kept;        // its root in the last policy, or −1 for a new circuit
        std::int32_t entry = -1;  // where the walk from the smallest node leading to it meets it
        std::int32_t rank = 0;    // equal ratios, equal ranks; larger ratio, larger rank
    };
    // Of each node, apart from its bias so that a sweep with one circuit reads nothing
    // else: the circuit it reaches and that circuit's rank.
    struct node {
        std::int32_t on, rank;
    };
    struct change {
        std::int32_t u, k;
    };
    // An arc seen from its target: its source and its index in steps_.
    struct in_arc {
        std::int32_t from, k;
    };

    bool live(std::int32_t u) const noexcept { return first_[u] < first_[u + 1]; }
    // The first node of a circuit on the policy walk from s (after trace_circuits).
    std::int32_t meet(std::int32_t s) const noexcept {
        while (indeg_[s] == 0) s = policy_[s].to;
        return s;
    }
    void evaluate();
    void prune(bool lost);
    template <class Keep>
    void keep_arcs(Keep keep);
    void peel() { n_ >= far_nodes ? peel<true>() : peel<false>(); }
    template <bool Ahead>
    void peel();
    void trace_circuits();
    void set_biases();
    void renumber();
    void rank();
    bool improve();
    bool flood();
    void index_targets();
    void sweep_single() { n_ >= far_nodes ? sweep_single<true>() : sweep_single<false>(); }
    template <bool Ahead>
    void sweep_single();
    void sweep();
    void apply();
    cycle_time_result critical() const;

    std::int32_t n_;
    // The arcs into nodes that reach a circuit; the nodes they leave are the ones the policy
    // covers (live). Out-arcs of u: steps_[first_[u] .. first_[u+1]).
    std::vector<std::int32_t> first_;
    std::vector<step> steps_;
    // The same arcs by target: into v, ins_[in_first_[v] .. in_first_[v+1]).
    std::vector<std::int32_t> in_first_;
    std::vector<in_arc> ins_;
    // The chosen arc of each node, copied out so that walking the policy reads one small
    // record per node.
    std::vector<step> policy_;
    // degree_: the in-degree of each node in the policy graph, kept up to date as arcs
    // change; indeg_: the copy that peeling uses up, then −1 on circuits; queue_: the
    // peeled nodes in the order of removal, peeled_ of them.
    std::vector<std::int32_t> degree_, indeg_, queue_;
    std::size_t peeled_ = 0;
    std::int32_t first_live_ = 0;
    // Whether the next evaluation sees the node's arc first, and whether the node is the root
    // of a circuit of the last policy (roots_ lists those).
    std::vector<std::uint8_t> fresh_, rooted_;
    std::vector<std::int32_t> roots_;
    std::uint64_t round_ = 0;

    std::vector<circuit> circuits_;
    bool single_ = false;
    std::vector<std::int32_t> order_;  // circuits by increasing ratio
    std::vector<node> val_;  // with several circuits only
    std::vector<Bias> x_;
    std::vector<change> firsts_, seconds_;
    // Scratch of the evaluation.
    std::vector<std::int32_t> remap_;
    std::vector<circuit> renumbered_;
    std::vector<Bias> shift_;
    std::vector<std::int32_t> levels_, by_rank_, frontier_;
};

template <class Bias>
policy_iteration<Bias>::policy_iteration(graph&& whole)
    : n_(whole.n), first_(std::move(whole.first)), steps_(std::move(whole.steps)) {
    const auto n = static_cast<std::size_t>(n_);
    prune(whole.lost);
    // The initial policy: the arc of the longest time.
    policy_.resize(n);
    degree_.assign(n, 0);
    for (std::int32_t u = 0; u < n_; ++u) {
        std::int32_t best = -1;
        for (std::int32_t k = first_[u]; k < first_[u + 1]; ++k)
            if (best < 0 || steps_[k].time > steps_[best].time) best = k;
        policy_[u] = best >= 0 ? steps_[best] : step{-1, 0, 0};
        if (best >= 0) ++degree_[policy_[u].to];
    }
    indeg_.resize(n);
    queue_.resize(n);
    while (first_live_ < n_ && !live(first_live_)) ++first_live_;
    fresh_.assign(n, 1);  // round 0 sees every arc first
    rooted_.assign(n, 0);
    x_.resize(n);
}

// An arc of infinite time lies on no circuit here (see unbounded_circuit) and goes. A node
// without out-arcs reaches no circuit, nor does one whose arcs all lead to such nodes: the
// arcs into them go too, so that every live node has an arc to a live node.
template <class Bias>
void policy_iteration<Bias>::prune(bool lost) {
    if (lost) keep_arcs([](const step& a) { return a.time != plus_inf; });
    std::int32_t u = 0;
    while (u < n_ && live(u)) ++u;
    if (u == n_) return;
    index_targets();
    std::vector<std::int32_t> out(static_cast<std::size_t>(n_)), gone;
    for (u = 0; u < n_; ++u)
        if ((out[u] = first_[u + 1] - first_[u]) == 0) gone.push_back(u);
    for (std::size_t h = 0; h < gone.size(); ++h)
        for (std::int32_t r = in_first_[gone[h]]; r < in_first_[gone[h] + 1]; ++r)
            if (const std::int32_t w = ins_[r].from; --out[w] == 0) gone.push_back(w);
    keep_arcs([&](const step& a) { return out[a.to] > 0; });
    in_first_.clear(), ins_.clear();  // the flood indexes the arcs left
}

// Only the arcs that pass keep stay, in their order.
template <class Bias>
template <class Keep>
void policy_iteration<Bias>::keep_arcs(Keep keep) {
    std::size_t kept = 0;
    for (std::int32_t u = 0; u < n_; ++u) {
        const std::int32_t begin = first_[u], end = first_[u + 1];
        first_[u] = static_cast<std::int32_t>(kept);
        for (std::int32_t k = begin; k < end; ++k)
            if (keep(steps_[k])) steps_[kept++] = steps_[k];
    }
    first_[n_] = static_cast<std::int32_t>(kept);
    steps_.resize(kept);
}

template <class Bias>
cycle_time_result policy_iteration<Bias>::run() {
    for (;; ++round_) {
        // Each round is a few passes over the arcs, and the rounds have no useful bound.
        check_interrupt();
        evaluate();
        if (!improve()) return critical();
        apply();
    }
}

template <class Bias>
void policy_iteration<Bias>::evaluate() {
    peel();
    trace_circuits();
    // The arcs that the last apply changed are seen now.
    if (round_ == 0) std::fill(fresh_.begin(), fresh_.end(), 0);
    for (const change& c : firsts_.empty() ? seconds_ : firsts_) fresh_[c.u] = 0;
    if (!single_ && val_.empty()) val_.resize(static_cast<std::size_t>(n_));
    set_biases();
    if (!single_) renumber();
    for (const std::int32_t r : roots_) rooted_[r] = 0;
    roots_.clear();
    for (const circuit& z : circuits_) rooted_[z.root] = 1, roots_.push_back(z.root);
    rank();
}

// Walking the policy node by node chases one pointer after another, so the tree is peeled
// instead, in passes whose reads do not wait on each other: from the in-degrees, remove the
// nodes nothing leads to until only the circuits are left; the removal order reaches a
// node before its successor.
template <class Bias>
template <bool Ahead>
void policy_iteration<Bias>::peel() {
    const std::int32_t* first = first_.data();
    const std::int32_t* degree = degree_.data();
    const step* policy = policy_.data();
    std::int32_t* indeg = indeg_.data();
    std::int32_t* queue = queue_.data();
    std::size_t count = 0;
    for (std::int32_t u = 0; u < n_; ++u)
        if ((indeg[u] = degree[u]) == 0 && first[u] < first[u + 1]) queue[count++] = u;
    // The policy of a node queued a little ahead, and the in-degree of its successor once
    // that has come, are asked for before they are needed.
    for (std::size_t h = 0; h < count; ++h) {
        if constexpr (Ahead) {
            __builtin_prefetch(policy + queue[std::min(h + 2 * prefetch_distance, count - 1)]);
            __builtin_prefetch(indeg + policy[queue[std::min(h + prefetch_distance, count - 1)]].to);
        }
        if (const std::int32_t v = policy[queue[h]].to; --indeg[v] == 0) queue[count++] = v;
    }
    peeled_ = count;
}

// The nodes left with an in-degree lie on circuits; each is traced from its smallest node
// and marked −1 once traced. A kept circuit is rooted at its old root at once; a new one at
// that smallest node for now, or, when it is the only circuit, where the walk from the
// first live node meets it, which is its root for good.
template <class Bias>
void policy_iteration<Bias>::trace_circuits() {
    circuits_.clear();
    for (std::int32_t s = 0; s < n_; ++s) {
        if (!live(s) || indeg_[s] <= 0) continue;
        std::int64_t N = 0, D = 0;
        std::int32_t v = s, kept = -1;
        bool fresh = false;
        do {
            indeg_[v] = -1;
            N += policy_[v].time;
            D += policy_[v].tokens;
            fresh = fresh || fresh_[v] != 0;
            if (rooted_[v] != 0) kept = v;
            v = policy_[v].to;
        } while (v != s);
        if (D == 0) N = 0, D = 1;
        const std::int64_t q = std::gcd(N, D);
        // A circuit of unchanged arcs was one of the last policy, rooted at one node.
        if (fresh) kept = -1;
        circuits_.push_back({N / q, D / q, kept >= 0 ? kept : s, kept});
    }
    single_ = circuits_.size() == 1;
    if (single_) {
        circuit& z = circuits_[0];
        z.entry = meet(first_live_);
        if (z.kept < 0) z.root = z.entry;
    }
}

// The bias of a circuit's node is its path to the root, the sum of the steps from the root
// to it taken away; a tree node's is its step plus its successor's, in the reverse of the
// peeling order.
template <class Bias>
void policy_iteration<Bias>::set_biases() {
    for (std::size_t id = 0; id < circuits_.size(); ++id) {
        // Forwards from the root, as the steps round the circuit sum to 0.
        const circuit& z = circuits_[id];
        const Bias den = z.den, num = z.num;
        std::int32_t v = z.root;
        Bias b = 0;
        do {
            const step& p = policy_[v];
            x_[v] = b;
            if (!single_) val_[v].on = static_cast<std::int32_t>(id);
            b -= Bias{p.time} * den - num * p.tokens;
            v = p.to;
        } while (v != z.root);
    }
    // As in peel, the reads of nodes a little ahead are asked for first.
    const std::int32_t* queue = queue_.data();
    const step* policy = policy_.data();
    const auto ahead = [&](std::size_t h, std::size_t d) { return queue[h >= d ? h - d : 0]; };
    const bool far = n_ >= far_nodes;
    if (single_) {  // every node reaches circuit 0, which nothing reads then
        const Bias den = circuits_[0].den, num = circuits_[0].num;
        for (std::size_t h = peeled_; h-- > 0;) {
            if (far) {
                __builtin_prefetch(policy + ahead(h, 2 * prefetch_distance));
                __builtin_prefetch(&x_[static_cast<std::size_t>(policy[ahead(h, prefetch_distance)].to)]);
            }
            const std::int32_t u = queue[h];
            const step& p = policy[u];
            x_[u] = Bias{p.time} * den - num * p.tokens + x_[p.to];
        }
        return;
    }
    for (std::size_t h = peeled_; h-- > 0;) {
        if (far) {
            __builtin_prefetch(policy + ahead(h, 2 * prefetch_distance));
            const std::int32_t to = policy[ahead(h, prefetch_distance)].to;
            __builtin_prefetch(&x_[static_cast<std::size_t>(to)]), __builtin_prefetch(&val_[static_cast<std::size_t>(to)]);
        }
        const std::int32_t u = queue[h];
        const step& p = policy[u];
        const std::int32_t on = val_[p.to].on;
        const circuit& z = circuits_[on];
        val_[u].on = on;
        x_[u] = Bias{p.time} * z.den - Bias{z.num} * p.tokens + x_[p.to];
    }
}

// Several circuits are numbered as a walk from each node in turn would meet them: by the
// smallest node leading to each. A new one is rooted at the first of its nodes that this
// walk reaches. Moving the root moves every bias of the circuit's basin by the same
// amount, since the steps around the circuit sum to 0.
template <class Bias>
void policy_iteration<Bias>::renumber() {
    remap_.assign(circuits_.size(), -1);
    renumbered_.clear();
    for (std::int32_t s = 0; s < n_; ++s) {
        if (!live(s)) continue;
        node& me = val_[s];
        if (remap_[me.on] < 0) {
            remap_[me.on] = static_cast<std::int32_t>(renumbered_.size());
            circuit z = circuits_[me.on];
            z.entry = meet(s);
            if (z.kept < 0) z.root = z.entry;
            shift_.push_back(x_[z.root]);
            renumbered_.push_back(z);
        }
        const std::int32_t c = remap_[me.on];
        me.on = c, x_[s] -= shift_[c];
    }
    shift_.clear();
    circuits_.swap(renumbered_);
}

template <class Bias>
void policy_iteration<Bias>::rank() {
    order_.resize(circuits_.size());
    std::iota(order_.begin(), order_.end(), 0);
    std::sort(order_.begin(), order_.end(), [&](std::int32_t a, std::int32_t b) {
        return less(circuits_[a].num, circuits_[a].den, circuits_[b].num, circuits_[b].den);
    });
    for (std::size_t k = 0; k < order_.size(); ++k) {
        const circuit& prev = circuits_[order_[k ? k - 1 : 0]];
        circuit& z = circuits_[order_[k]];
        z.rank = k == 0 ? 0 : prev.rank + (less(prev.num, prev.den, z.num, z.den) ? 1 : 0);
    }
    // With one circuit every rank is 0 and only the second improvement can apply: the
    // sweep then reads biases alone.
    if (single_) return;
    const std::int32_t* first = first_.data();
    const circuit* circuits = circuits_.data();
    node* val = val_.data();
    for (std::int32_t u = 0; u < n_; ++u)
        if (first[u] < first[u + 1]) val[u].rank = circuits[val[u].on].rank;
}

// The first improvement by a flood where it applies, else the second; true when there is one.
template <class Bias>
bool policy_iteration<Bias>::improve() {
    firsts_.clear(), seconds_.clear();
    if (circuits_.empty()) return false;  // nothing live
    if (single_) sweep_single();
    else if (!flood()) sweep();
    return !firsts_.empty() || !seconds_.empty();
}

// The arcs by target, at the first flood: a graph whose first policy is optimal needs none.
template <class Bias>
void policy_iteration<Bias>::index_targets() {
    const auto n = static_cast<std::size_t>(n_);
    in_first_.assign(n + 1, 0);
    for (const step& a : steps_) ++in_first_[static_cast<std::size_t>(a.to) + 1];
    for (std::size_t v = 0; v < n; ++v) in_first_[v + 1] += in_first_[v];
    ins_.resize(steps_.size());
    std::vector<std::int32_t> fill(in_first_.begin(), in_first_.end() - 1);
    for (std::int32_t u = 0; u < n_; ++u)
        for (std::int32_t k = first_[u]; k < first_[u + 1]; ++k) ins_[fill[steps_[k].to]++] = {u, k};
}

// Every node from which a path leads to a larger η than its own gets the first improvement at
// once: backward searches from the nodes of the largest rank, then of each smaller one in
// turn, point every node they meet that has a smaller rank at one already met, which leads
// to the rank searched from, the largest the node reaches. Taken at each node alone, the
// first improvement lets such a circuit win one more arc of its basin per round, and on
// grids that is most of the rounds. True when a node changes; when none does, no arc leads
// to a larger rank anywhere.
template <class Bias>
bool policy_iteration<Bias>::flood() {
    const std::int32_t top = circuits_[order_.back()].rank;
    if (top == 0) return false;  // one η
    if (in_first_.empty()) index_targets();
    node* val = val_.data();
    // The live nodes by decreasing rank.
    levels_.assign(static_cast<std::size_t>(top) + 2, 0);
    for (std::int32_t u = first_live_; u < n_; ++u)
        if (live(u)) ++levels_[static_cast<std::size_t>(top - val[u].rank) + 1];
    for (std::size_t r = 1; r < levels_.size(); ++r) levels_[r] += levels_[r - 1];
    by_rank_.resize(static_cast<std::size_t>(levels_.back()));
    for (std::int32_t u = first_live_; u < n_; ++u)
        if (live(u)) by_rank_[static_cast<std::size_t>(levels_[static_cast<std::size_t>(top - val[u].rank)]++)] = u;
    const std::int32_t* in_first = in_first_.data();
    const in_arc* ins = ins_.data();
    // Rank 0 has no smaller one to win; a node won by a larger rank is no source of its own.
    std::size_t begin = 0;
    for (std::int32_t r = top; r > 0; --r) {
        const auto end = static_cast<std::size_t>(levels_[static_cast<std::size_t>(top - r)]);
        frontier_.clear();
        for (std::size_t h = begin; h < end; ++h)
            if (val[by_rank_[h]].rank == r) frontier_.push_back(by_rank_[h]);
        begin = end;
        for (std::size_t f = 0; f < frontier_.size(); ++f) {
            const std::int32_t v = frontier_[f];
            for (std::int32_t i = in_first[v]; i < in_first[v + 1]; ++i) {
                const in_arc a = ins[i];
                if (val[a.from].rank >= r) continue;
                val[a.from].rank = r;
                firsts_.push_back({a.from, a.k});
                frontier_.push_back(a.from);
            }
        }
    }
    return !firsts_.empty();
}

// The second improvement alone, without branches on the outcome, which is a coin toss
// early on. Both sweeps raise X(u) to the value of the arc taken at once, for the nodes
// after u to see, and run forwards and backwards in turn: a rise then travels along many
// arcs in one round, on grids as on rings.
template <class Bias>
template <bool Ahead>
void policy_iteration<Bias>::sweep_single() {
    const Bias den = circuits_[0].den, num = circuits_[0].num;
    seconds_.resize(static_cast<std::size_t>(n_));
    std::size_t count = 0;
    change* out = seconds_.data();
    Bias* bias = x_.data();
    const step* arcs = steps_.data();
    const std::int32_t* first = first_.data();
    const bool back = round_ % 2 == 1;
    // The biases of the arcs' targets are the reads that miss the cache on large graphs;
    // they are asked for a few arcs ahead.
    const std::int32_t ahead = back ? -prefetch_distance : prefetch_distance, last = first[n_] - 1;
    for (std::int32_t i = 0; i < n_; ++i) {
        const std::int32_t u = back ? n_ - 1 - i : i;
        Bias top = bias[u];
        std::int32_t c2 = -1;
        for (std::int32_t k = first[u], end = first[u + 1]; k < end; ++k) {
            if constexpr (Ahead) __builtin_prefetch(bias + arcs[std::clamp(k + ahead, 0, last)].to);
            const step a = arcs[k];
            const Bias v = Bias{a.time} * den - num * a.tokens + bias[a.to];
            const bool up = v > top;
            top = up ? v : top;
            c2 = up ? k : c2;
        }
        out[count] = {u, c2};
        count += c2 >= 0;
        bias[u] = top;
    }
    seconds_.resize(count);
}

// The second improvement with several circuits, after a flood found nothing to change: then
// no arc leads to a larger η than its source's, and those into a smaller one are passed over
// (when every η is the same, there are none); each node's circuit gives the weights.
template <class Bias>
void policy_iteration<Bias>::sweep() {
    const bool mixed = circuits_[order_.back()].rank > 0;
    const node* val = val_.data();
    Bias* x = x_.data();
    const step* steps = steps_.data();
    const std::int32_t* first = first_.data();
    const bool back = round_ % 2 == 1;
    const std::int32_t ahead = back ? -prefetch_distance : prefetch_distance, last = first[n_] - 1;
    const bool far = n_ >= far_nodes;
    for (std::int32_t i = 0; i < n_; ++i) {
        const std::int32_t u = back ? n_ - 1 - i : i;
        if (first[u] == first[u + 1]) continue;
        const circuit& z = circuits_[val[u].on];
        const Bias den = z.den, num = z.num;
        Bias top = x[u];
        std::int32_t c2 = -1;
        for (std::int32_t k = first[u]; k < first[u + 1]; ++k) {
            if (far) {
                const std::int32_t to = steps[std::clamp(k + ahead, 0, last)].to;
                __builtin_prefetch(x + to), __builtin_prefetch(val + to);
            }
            const step& a = steps[k];
            if (mixed && val[a.to].rank != val[u].rank) continue;
            const Bias v = Bias{a.time} * den - num * a.tokens + x[a.to];
            if (v > top) top = v, c2 = k;
        }
        if (c2 >= 0) seconds_.push_back({u, c2}), x[u] = top;
    }
}

template <class Bias>
void policy_iteration<Bias>::apply() {
    const std::vector<change>& list = firsts_.empty() ? seconds_ : firsts_;
    const std::size_t count = list.size();
    const bool far = n_ >= far_nodes;
    for (std::size_t i = 0; i < count; ++i) {
        if (far) {
            const change& later = list[std::min(i + prefetch_distance, count - 1)];
            __builtin_prefetch(&policy_[static_cast<std::size_t>(later.u)], 1);
            __builtin_prefetch(&degree_[static_cast<std::size_t>(steps_[static_cast<std::size_t>(later.k)].to)], 1);
        }
        const change& c = list[i];
        --degree_[policy_[c.u].to];
        policy_[c.u] = steps_[c.k];
        ++degree_[policy_[c.u].to];
        fresh_[c.u] = 1;
    }
}

// The circuit of the largest ratio, listed from its entry.
template <class Bias>
cycle_time_result policy_iteration<Bias>::critical() const {
    cycle_time_result best{ratio::minus_infinity(), {}};
    if (circuits_.empty()) return best;
    const circuit& z = circuits_[order_.back()];
    best.lambda = ratio::of(z.num, z.den);
    std::int32_t v = z.entry;
    do {
        best.circuit.push_back(v);
        v = policy_[v].to;
    } while (v != z.entry);
    return best;
}

cycle_time_result solve(graph&& g) {
    if (auto c = unbounded_circuit(g); !c.empty()) return {ratio::plus_infinity(), std::move(c)};
    const wide bound = wide{g.n} * g.n * std::max<std::int64_t>(g.top_time, 1) * std::max<std::int64_t>(g.top_tokens, 1);
    if (bound < (wide{1} << 62)) return policy_iteration<std::int64_t>(std::move(g)).run();
    return policy_iteration<wide>(std::move(g)).run();
}


}  // namespace

ratio::ratio(std::int64_t num, std::int64_t den) {
    if (den == 0) throw taille_incorrecte(size_code::exponent_range, "ratio : the denominator is 0");
    // On magnitudes, which −2^63 has as an unsigned value only; gcd ≥ 1 since den ≠ 0.
    const auto magnitude = [](std::int64_t v) {
        return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    };
    const bool negative = (num < 0) != (den < 0);
    const std::uint64_t g = std::gcd(magnitude(num), magnitude(den));
    const std::uint64_t n = magnitude(num) / g, d = magnitude(den) / g;
    constexpr auto top = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (d > top || n > top + (negative ? 1 : 0))
        throw taille_incorrecte(size_code::exponent_range, "ratio : " + std::to_string(num) + "/" +
                                                                std::to_string(den) + " does not fit 64 bits");
    num_ = static_cast<std::int64_t>(negative ? 0 - n : n);  // modulo 2^64: −2^63 when n = 2^63
    den_ = static_cast<std::int64_t>(d);
    assert(den_ > 0 && std::gcd(n, d) == 1);
}

double ratio::value() const noexcept {
    if (!finite()) return num_ > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    return static_cast<double>(num_) / static_cast<double>(den_);
}

std::string to_string(const ratio& r) {
    if (!r.finite()) return r.num() > 0 ? "+oo" : "-oo";
    if (r.den() == 1) return std::to_string(r.num());
    return std::to_string(r.num()) + "/" + std::to_string(r.den());
}

cycle_time_result cycle_time(const sparse_matrix& a) {
    detail::check_square(a.rows, a.cols);
    // Checked on the first pass, which counts the rows.
    bool checked = false;
    graph g = make_graph(a.rows, [&](auto add) {
        detail::for_each_arc(a, add, !checked);
        checked = true;
    });
    return solve(std::move(g));
}

cycle_time_result cycle_time(const smatrix& a) {
    detail::check_square(a.rows(), a.cols());
    std::vector<arc> arcs;
    detail::for_each_arc(a, [&](std::int32_t from, std::int32_t to, std::int32_t m, std::int32_t t) {
        arcs.push_back({from, to, m, t});
    });
    return solve(make_graph(a.rows(), [&](auto add) {
        for (const arc& p : arcs) add(p.from, p.to, p.tokens, p.time);
    }));
}

cycle_time_result cycle_time(const teg& g) { return cycle_time(graph_matrices(g).a); }

}  // namespace quorvane
