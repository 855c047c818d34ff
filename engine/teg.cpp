#include <quorvane/teg.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "engine/internal/components.h"

namespace quorvane {

namespace {

constexpr std::int64_t max_count = plus_inf - 1;  // the largest finite exponent

// Terms sorted by row then column in two counting passes (stable, linear).
void sort_terms(sparse_matrix& m) {
    // The column pass goes first: a pass keeps the order of equal keys, so the row pass then
    // leaves columns ascending within a row.
    std::vector<sparse_matrix::term> by_col(m.terms.size());
    std::vector<std::size_t> start(static_cast<std::size_t>(std::max(m.rows, m.cols)) + 1);
    auto pass = [&](const std::vector<sparse_matrix::term>& in,
                    std::vector<sparse_matrix::term>& out, std::int32_t size, auto key) {
        // Slot key + 1 counts the terms of a key, so that the running sums turn start[key] into
        // the first position of that key. Columns 1, 0, 1 with size 2 give 0, 1, 2, then 0, 1, 3:
        // the terms land in positions 1, 0 and 2. Clearing is needed because both passes share
        // start.
        std::fill(start.begin(), start.begin() + size + 1, 0);
        for (const auto& t : in) ++start[static_cast<std::size_t>(key(t)) + 1];
        for (std::int32_t k = 0; k < size; ++k) start[k + 1] += start[k];
        for (const auto& t : in) out[start[static_cast<std::size_t>(key(t))]++] = t;
    };
    pass(m.terms, by_col, m.cols, [](const sparse_matrix::term& t) { return t.col; });
    pass(by_col, m.terms, m.rows, [](const sparse_matrix::term& t) { return t.row; });
}

// Which places between internal transitions lie on a circuit of places with neither
// tokens nor time: those whose two ends share a strongly connected component of such
// places. Inside a component every place closes a circuit with a path back.
std::vector<bool> on_instant_circuits(const teg& g) {
    const auto& ts = g.transitions();
    const auto& ps = g.places();
    const std::size_t n = ts.size();
    auto instant = [&](const place& p) {
        return p.tokens == 0 && p.time == 0 && ts[p.from].kind == transition_kind::internal &&
               ts[p.to].kind == transition_kind::internal;
    };
    std::vector<bool> on(ps.size(), false);
    if (std::none_of(ps.begin(), ps.end(), instant)) return on;
    std::vector<std::int32_t> from, to;  // the instant places
    for (const place& p : ps)
        if (instant(p)) {
            from.push_back(p.from);
            to.push_back(p.to);
        }
    std::int32_t count = 0;
    const std::vector<std::int32_t> comp =
        detail::strong_components(detail::make_successor_lists(static_cast<std::int32_t>(n), from, to), count);
    for (std::size_t k = 0; k < ps.size(); ++k)
        on[k] = instant(ps[k]) && comp[ps[k].from] == comp[ps[k].to];
    return on;
}

}  // namespace

std::int32_t teg::add_transition(std::string name, transition_kind kind) {
    if (name.empty()) throw graphe_incorrect(graph_code::syntax, "a transition has no name");
    // Keeps the number below within std::int32_t.
    if (transitions_.size() >= static_cast<std::size_t>(max_count))
        throw graphe_incorrect(graph_code::syntax, "too many transitions");
    if (by_name_.count(name))
        throw graphe_incorrect(graph_code::duplicate_name,
                               "transition " + name + " is declared twice");
    const auto number = static_cast<std::int32_t>(transitions_.size());
    int& count = counts_[static_cast<int>(kind)];
    by_name_.emplace(name, number);
    // The index counts within the kind while number runs over all kinds: after internal a and
    // input u, an internal b has number 2 and index 1.
    transitions_.push_back({std::move(name), kind, count++});
    return number;
}

std::optional<std::int32_t> teg::find(std::string_view name) const {
    const auto it = by_name_.find(name);
    if (it == by_name_.end()) return std::nullopt;
    return it->second;
}

std::string teg::describe(std::int32_t k) const {
    const place& p = places_[static_cast<std::size_t>(k)];
    if (!p.name.empty()) return "place " + p.name;
    return "place " + std::to_string(k + 1) + " (" + transitions_[p.from].name + " -> " +
           transitions_[p.to].name + ")";
}

void teg::add_place(std::string name, std::string_view from, std::string_view to,
                    std::int64_t tokens, std::int64_t time, std::span<const std::int64_t> dates) {
    // Messages are made only on the way out: a large graph builds no text.
    auto unknown = [&](std::string_view which) {
        const std::string label = name.empty() ? "a place from " + std::string(from) + " to " + std::string(to)
                                               : "place " + name;
        throw graphe_incorrect(graph_code::unknown_name, label + ": unknown transition " + std::string(which));
    };
    const auto f = find(from);
    if (!f) unknown(from);
    const auto t = find(to);
    if (!t) unknown(to);
    add_place(std::move(name), *f, *t, tokens, time, dates);
}

void teg::add_place(std::string name, std::int32_t from, std::int32_t to, std::int64_t tokens,
                    std::int64_t time, std::span<const std::int64_t> dates) {
    const auto n = static_cast<std::int64_t>(transitions_.size());
    if (from < 0 || from >= n || to < 0 || to >= n)
        throw graphe_incorrect(graph_code::unknown_name,
                               (name.empty() ? std::string("a place") : "place " + name) +
                                   ": transition number " +
                                   std::to_string(from < 0 || from >= n ? from : to) +
                                   " does not exist");
    auto refuse = [&](graph_code c, const std::string& what) {
        const std::string label =
            name.empty() ? "place " + std::to_string(places_.size() + 1) + " (" + transitions_[from].name +
                               " -> " + transitions_[to].name + ")"
                         : "place " + name;
        throw graphe_incorrect(c, label + what);
    };
    if (tokens < 0 || tokens > max_count)
        refuse(graph_code::bad_number, ": tokens " + std::to_string(tokens) + " outside 0 .. 2147483646");
    if (time < 0 || time > max_count)
        refuse(graph_code::bad_number, ": time " + std::to_string(time) + " outside 0 .. 2147483646");
    if (!dates.empty() && static_cast<std::int64_t>(dates.size()) != tokens)
        refuse(graph_code::bad_dates, ": " + std::to_string(dates.size()) + " dates for " + std::to_string(tokens) +
                                          " tokens");
    for (std::size_t k = 0; k < dates.size(); ++k) {
        const std::int64_t d = dates[k];
        if (d != minus_inf && (d <= minus_inf || d > max_count))
            refuse(graph_code::bad_dates, ": date " + std::to_string(k + 1) + " (" +
                                              (d == plus_inf ? std::string("+inf") : std::to_string(d)) +
                                              ") outside -2147483646 .. 2147483646 (or -inf, from the start)");
        if (k > 0 && d < dates[k - 1])
            refuse(graph_code::bad_dates, ": date " + std::to_string(k + 1) + " (" + std::to_string(d) +
                                              ") comes before the one before it");
    }
    const transition_kind fk = transitions_[from].kind, tk = transitions_[to].kind;
    if (tk == transition_kind::input) refuse(graph_code::bad_direction, " goes into input " + transitions_[to].name);
    if (fk == transition_kind::output)
        refuse(graph_code::bad_direction, " comes out of output " + transitions_[from].name);
    if (fk == transition_kind::input && tk == transition_kind::output)
        refuse(graph_code::bad_direction, " goes from input " + transitions_[from].name + " straight to output " +
                                              transitions_[to].name);
    if (places_.size() >= static_cast<std::size_t>(max_count))
        throw graphe_incorrect(graph_code::syntax, "too many places");
    if (!name.empty() && !place_names_.emplace(name, static_cast<std::int32_t>(places_.size())).second)
        throw graphe_incorrect(graph_code::duplicate_name, "place " + name + " is declared twice");
    places_.push_back({std::move(name), from, to, static_cast<std::int32_t>(tokens),
                       static_cast<std::int32_t>(time), std::vector<std::int32_t>(dates.begin(), dates.end())});
}

smatrix to_smatrix(const sparse_matrix& m) {
    smatrix out(m.rows, m.cols);
    for (std::int32_t i = 0; i < out.rows(); ++i)
        for (std::int32_t j = 0; j < out.cols(); ++j) out(i, j) = series::zero();
    // Terms of one cell are neighbours: gather them into one polynomial.
    std::vector<gd> cell;
    // Needs terms sorted by row and column: a cell is assigned once per run of equal positions, so
    // a second run would replace the first. The inner loop consumes at least the term at k, which
    // moves the outer loop on.
    for (std::size_t k = 0; k < m.terms.size();) {
        const std::int32_t i = m.terms[k].row, j = m.terms[k].col;
        cell.clear();
        for (; k < m.terms.size() && m.terms[k].row == i && m.terms[k].col == j; ++k)
            cell.push_back(m.terms[k].value);
        poly P;
        P.init(static_cast<std::uint32_t>(cell.size()), cell.data(), poly::raw);
        out(i, j) = series(P);
    }
    return out;
}

// A data block, the form in which every host stores a value, holds at most this many
// elements (12 bytes of head and 24 per element within its int32 length); no count of one
// kind goes beyond a million, so that the products below stay far from overflow.
constexpr std::int64_t max_value_elements = (INT32_MAX - 12) / 24;
constexpr std::int64_t max_kind_count = 1000000;

void check_model_size(std::int64_t n, std::int64_t m, std::int64_t p) {
    const bool counts = n >= 0 && m >= 0 && p >= 0 && n <= max_kind_count && m <= max_kind_count &&
                        p <= max_kind_count;
    if (counts && n * n <= max_value_elements && n * m <= max_value_elements && p * n <= max_value_elements)
        return;
    throw mem_limite(memory_code::size_limit,
                     std::to_string(n) + " internal transitions, " + std::to_string(m) + " inputs and " +
                         std::to_string(p) + " outputs make matrices too large for a value");
}

teg_matrices matrices(const teg& g) {
    check_model_size(g.internals(), g.inputs(), g.outputs());
    return graph_matrices(g);
}

teg_matrices graph_matrices(const teg& g) {
    teg_matrices m;
    m.a.rows = m.a.cols = m.b.rows = m.c.cols = g.internals();
    m.b.cols = g.inputs();
    m.c.rows = g.outputs();
    m.x0 = {g.internals(), 1, {}};
    m.y0 = {g.outputs(), 1, {}};
    const auto& ts = g.transitions();
    const auto& ps = g.places();
    const std::vector<bool> never = on_instant_circuits(g);
    for (std::size_t k = 0; k < ps.size(); ++k) {
        const place& p = ps[k];
        const transition& f = ts[p.from];
        const transition& t = ts[p.to];
        // A circuit of places with neither tokens nor time holds transitions that each wait
        // for a token only the next can produce: they never fire. Its places weigh δ^+∞,
        // the token that never comes; as γ^0 δ^0 they would star to e, firing at once.
        const gd weight = never[k] ? gd(0, plus_inf) : gd(p.tokens, p.time);
        const sparse_matrix::term term{t.index, f.index, weight};
        // add_place admits only internal → internal, input → internal, internal → output.
        if (f.kind == transition_kind::input) m.b.terms.push_back(term);
        else if (t.kind == transition_kind::output) m.c.terms.push_back(term);
        else m.a.terms.push_back(term);
        // A token there from the start adds ε.
        sparse_matrix& initial = t.kind == transition_kind::output ? m.y0 : m.x0;
        for (std::size_t j = 0; j < p.dates.size(); ++j)
            if (p.dates[j] != minus_inf)
                initial.terms.push_back({t.index, 0, gd(static_cast<std::int32_t>(j), p.dates[j])});
    }
    sort_terms(m.a);
    sort_terms(m.b);
    sort_terms(m.c);
    sort_terms(m.x0);
    sort_terms(m.y0);
    m.deadlocked = find_deadlock(g);
    return m;
}

std::optional<deadlock> find_deadlock(const teg& g) {
    // Depth-first search over the places without tokens, kept on an explicit stack so that
    // a long chain does not exhaust the call stack. A place back to a transition still on
    // the stack closes a circuit.
    const auto& ts = g.transitions();
    const auto& ps = g.places();
    const std::size_t n = ts.size();
    std::vector<std::int32_t> first(n + 1, 0), out;  // token-free places by source
    for (const place& p : ps)
        if (p.tokens == 0) ++first[static_cast<std::size_t>(p.from) + 1];
    for (std::size_t v = 0; v < n; ++v) first[v + 1] += first[v];
    out.resize(static_cast<std::size_t>(first[n]));
    {
        std::vector<std::int32_t> fill(first.begin(), first.end() - 1);
        for (std::size_t k = 0; k < ps.size(); ++k)
            if (ps[k].tokens == 0) out[fill[ps[k].from]++] = static_cast<std::int32_t>(k);
    }
    enum : std::uint8_t { unseen, open, done };
    std::vector<std::uint8_t> state(n, unseen);
    std::vector<std::int32_t> next(n);               // next place to try, per transition
    std::vector<std::int32_t> via(n, -1);            // place by which it was entered
    std::vector<std::int32_t> stack;
    for (std::size_t root = 0; root < n; ++root) {
        if (state[root] != unseen) continue;
        stack.push_back(static_cast<std::int32_t>(root));
        state[root] = open;
        next[root] = first[root];
        while (!stack.empty()) {
            const std::int32_t v = stack.back();
            if (next[v] == first[v + 1]) {
                state[v] = done;
                stack.pop_back();
                continue;
            }
            const std::int32_t k = out[next[v]++];
            const std::int32_t w = ps[k].to;
            if (state[w] == unseen) {
                state[w] = open;
                via[w] = k;
                next[w] = first[w];
                stack.push_back(w);
            } else if (state[w] == open) {
                deadlock d;
                // The circuit is w → … → v on the stack, closed by place k.
                std::vector<std::int32_t> back{k};
                for (std::int32_t x = v; x != w; x = ps[via[x]].from) back.push_back(via[x]);
                std::reverse(back.begin(), back.end());
                d.places = back;
                d.message = "circuit without tokens (deadlock): ";
                for (const std::int32_t pk : back) {
                    d.transitions.push_back(ps[pk].from);
                    d.message += ts[ps[pk].from].name + " -> ";
                }
                d.message += ts[w].name;
                // Hosts print it as a C string: a NUL of a name is written as \0.
                for (auto at = d.message.find('\0'); at != std::string::npos; at = d.message.find('\0', at + 2))
                    d.message.replace(at, 1, "\\0");
                return d;
            }
        }
    }
    return std::nullopt;
}

smatrix transfer(const teg_matrices& m) { return transfer(m.c, m.a, m.b); }

teg_free_response free_response(const teg_matrices& m) {
    // A* x0 = ⊕_i A*(:, i) ⊗ x0(i): one column of e for each row of x0 that holds a date,
    // so that the elimination meets each row's polynomial once, as one series, however
    // many tokens it gathers. Then y = C x ⊕ y0 from C's terms, one per place.
    const smatrix x0 = to_smatrix(m.x0), y0 = to_smatrix(m.y0);
    teg_free_response r{to_smatrix({m.a.rows, 1, {}}), y0};
    sparse_matrix unit{m.a.rows, 0, {}};
    std::vector<std::int32_t> rows;
    for (std::int32_t i = 0; i < x0.rows(); ++i)
        if (x0(i, 0).shape() != canonical_shape::zero) {
            unit.terms.push_back({i, unit.cols++, gd(0, 0)});
            rows.push_back(i);
        }
    if (rows.empty()) return r;
    smatrix parts(static_cast<std::int32_t>(rows.size()), 1);
    for (std::size_t k = 0; k < rows.size(); ++k) parts(static_cast<std::int32_t>(k), 0) = x0(rows[k], 0);
    r.x = otimes(star_times(m.a, unit), parts);
    for (const sparse_matrix::term& t : m.c.terms) r.y(t.row, 0) = oplus(r.y(t.row, 0), otimes(t.value, r.x(t.col, 0)));
    return r;
}

teg_free_response free_response(const teg& g) { return free_response(graph_matrices(g)); }

smatrix transfer(const teg& g) {
    const std::int64_t m = g.inputs(), p = g.outputs();
    if (m * p > max_value_elements)
        throw mem_limite(memory_code::size_limit, std::to_string(m) + " inputs and " + std::to_string(p) +
                                                      " outputs make a transfer too large for a value");
    return transfer(graph_matrices(g));
}

}  // namespace quorvane
