// The simulation of a model event by event, over its places: transition i fires for the
// k-th time at
//     x_i(k) = max over places j → i of x_j(k − M) + T,
// with x_j(k) = −∞ for k < 0, and input j at its k-th date (+∞ past the last one). A place
// of dated tokens gives its k-th date d_k in place of x_j(k − M) + T for k < M; as the
// transition fires in order, it reads the largest d_l of l ≤ k, the dater of its x0 (or
// y0) at k, which from the last dated token on stays the same. Within
// one event the places without tokens chain firings: the transitions are taken in
// topological order of the components of those places, and a component with a circuit
// (which waits for a token only its own firing can produce) never fires once anything asks
// it to: +∞ when some place into it brings a date above −∞, −∞ otherwise. The dater of the
// transfer C A* B applied to the input dates is the same function of k.
//
// Each transition keeps its last dates in a ring of a power of two at least one longer
// than the most tokens on a place out of it, so x_j(k − M) is one masked read; a ring
// slot of an event before 0 is never written and still holds −∞. Once every input is past
// its last date and the dates of every transition have stayed the same over as many
// events as a place holds tokens, and past the last dated token, the next events repeat the
// last one: the recursion stops there, however far the events asked for go.
#include <quorvane/evaluate.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <quorvane/interrupt.h>
#include "engine/internal/components.h"

namespace quorvane {

namespace {

// The recursion's own infinities, far enough from the dates that adding a holding time to
// one leaves it in its band (|x| > 2^61): the inner loop then needs no test.
constexpr std::int64_t never = std::int64_t{1} << 62;      // +∞
constexpr std::int64_t not_yet = -(std::int64_t{1} << 62);  // −∞
constexpr std::int64_t band = std::int64_t{1} << 61;
// Finite dates stay below this, where a sum of times cannot reach the bands.
constexpr std::int64_t finite_limit = std::int64_t{1} << 60;

// Rings past this many dates in all are left to the transfer: a place holding millions of
// tokens is better served by the series.
constexpr std::int64_t max_ring_dates = std::int64_t{1} << 25;

// Beyond this first event the dated tokens' course is read from the series.
constexpr std::int64_t far_events = std::int64_t{1} << 20;

struct in_place {
    std::int64_t ring;  // the source's ring: its first slot
    std::int64_t mask;  // its length − 1
    std::int64_t tokens;
    std::int64_t time;
};

}  // namespace

std::vector<std::vector<std::int64_t>> simulate(const teg& g, const std::vector<std::vector<std::int64_t>>& inputs,
                                                std::int64_t first, std::int64_t last) {
    if (static_cast<std::int64_t>(inputs.size()) != g.inputs())
        throw taille_incorrecte(size_code::shape, "simulate : " + std::to_string(inputs.size()) +
                                                      " input date lists for " + std::to_string(g.inputs()) +
                                                      " inputs");
    if (last < first || last - first >= plus_inf)
        throw taille_incorrecte(size_code::shape, "simulate : the range of events is empty or too long");
    // The dates are refused as the transfer's simulation refuses them.
    for (std::size_t j = 0; j < inputs.size(); ++j) {
        try {
            (void)dates_to_series(inputs[j]);
        } catch (const graphe_incorrect& e) {
            throw graphe_incorrect(graph_code::bad_dates, "simulate : input " + std::to_string(j + 1) + ": " + e.what());
        }
    }

    const auto& ts = g.transitions();
    const auto& ps = g.places();
    const auto count = static_cast<std::int32_t>(ts.size());
    const auto span = static_cast<std::size_t>(last - first + 1);
    std::vector<std::vector<std::int64_t>> out(static_cast<std::size_t>(g.outputs()),
                                               std::vector<std::int64_t>(span, value_minus_inf));
    if (last < 0) return out;

    // A dated token on a circuit that no input reaches keeps it going for ever, and the
    // recursion would then walk every event up to first: far from 0 the series, which
    // know the periodic course, give the dates at once, for a model whose matrices can
    // be made.
    if (first > far_events && std::any_of(ps.begin(), ps.end(), [](const place& p) {
            return std::any_of(p.dates.begin(), p.dates.end(), [](std::int32_t d) { return d != minus_inf; });
        })) {
        try {
            const teg_matrices m = matrices(g);
            return simulate(transfer(m), inputs, first, last, free_response(m).y);
        } catch (const mem_limite&) {
            // Too large for the matrices: event by event.
        }
    }

    // A place of more tokens than the last event asked for only ever reads dates before 0.
    const auto used = [&](const place& p) { return p.tokens <= last; };
    // Components of the places without tokens, in topological order.
    std::vector<std::int32_t> from, to;
    for (const place& p : ps)
        if (p.tokens == 0) from.push_back(p.from), to.push_back(p.to);
    std::int32_t comps = 0;
    const std::vector<std::int32_t> comp =
        detail::strong_components(detail::make_successor_lists(count, from, to), comps);
    std::vector<bool> waits(static_cast<std::size_t>(comps), false);  // holds a circuit
    {
        std::vector<std::int32_t> size(static_cast<std::size_t>(comps), 0);
        for (std::int32_t v = 0; v < count; ++v) ++size[comp[v]];
        for (std::int32_t c = 0; c < comps; ++c) waits[c] = size[c] > 1;
        for (const place& p : ps)
            if (p.tokens == 0 && p.from == p.to) waits[comp[p.from]] = true;
    }
    // The order of the work: inputs, then the components, then the outputs.
    std::vector<std::int32_t> order;
    order.reserve(static_cast<std::size_t>(count));
    for (std::int32_t v = 0; v < count; ++v)
        if (ts[v].kind == transition_kind::input) order.push_back(v);
    {
        std::vector<std::int32_t> start(static_cast<std::size_t>(comps) + 1, 0), by_comp(static_cast<std::size_t>(count));
        for (std::int32_t v = 0; v < count; ++v) ++start[comp[v] + 1];
        for (std::int32_t c = 0; c < comps; ++c) start[c + 1] += start[c];
        for (std::int32_t v = 0; v < count; ++v) by_comp[static_cast<std::size_t>(start[comp[v]]++)] = v;
        for (const std::int32_t v : by_comp)
            if (ts[v].kind == transition_kind::internal) order.push_back(v);
    }
    for (std::int32_t v = 0; v < count; ++v)
        if (ts[v].kind == transition_kind::output) order.push_back(v);

    // Rings: at least two dates for an internal transition, whose last two the test of
    // repetition compares.
    std::vector<std::int64_t> depth(static_cast<std::size_t>(count), 0), ring(static_cast<std::size_t>(count) + 1, 0);
    std::int64_t most_tokens = 0;
    for (const place& p : ps)
        if (used(p)) {
            depth[p.from] = std::max<std::int64_t>(depth[p.from], p.tokens);
            most_tokens = std::max<std::int64_t>(most_tokens, p.tokens);
        }
    std::vector<std::int64_t> mask(static_cast<std::size_t>(count));
    for (std::int32_t v = 0; v < count; ++v) {
        std::int64_t length = 1;
        const std::int64_t need = std::max<std::int64_t>(depth[v], ts[v].kind == transition_kind::internal ? 1 : 0) + 1;
        while (length < need) length <<= 1;
        mask[v] = length - 1;
        ring[v + 1] = ring[v] + length;
        if (ring[v + 1] > max_ring_dates) {
            const teg_matrices m = matrices(g);
            return simulate(transfer(m), inputs, first, last, free_response(m).y);
        }
    }
    std::vector<std::int64_t> dates(static_cast<std::size_t>(ring[count]), not_yet);

    // Each transition's dated tokens as the dater of its x0 at k = 0, 1, …: a prefix
    // maximum over the places into it, for the events up to last (the same after that).
    std::vector<std::vector<std::int64_t>> initial(static_cast<std::size_t>(count));
    std::int64_t last_initial = 0;  // the first event from which every one stays the same
    for (const place& p : ps) {
        if (p.dates.empty()) continue;
        std::vector<std::int64_t>& d = initial[static_cast<std::size_t>(p.to)];
        const auto reach = static_cast<std::size_t>(std::min<std::int64_t>(p.tokens, last + 1));
        if (d.size() < reach) d.resize(reach, not_yet);
        for (std::size_t k = 0; k < reach; ++k)
            if (p.dates[k] != minus_inf) d[k] = std::max<std::int64_t>(d[k], p.dates[k]);
    }
    for (auto& d : initial) {
        for (std::size_t k = 1; k < d.size(); ++k) d[k] = std::max(d[k], d[k - 1]);
        last_initial = std::max<std::int64_t>(last_initial, static_cast<std::int64_t>(d.size()));
    }
    const auto dated = [&](std::int32_t v, std::int64_t k) {
        const auto& d = initial[static_cast<std::size_t>(v)];
        if (d.empty()) return not_yet;
        return d[static_cast<std::size_t>(std::min<std::int64_t>(k, static_cast<std::int64_t>(d.size()) - 1))];
    };

    // The places into each transition, in the order of the work; a place without tokens
    // inside a component that waits is left out, the component's rule standing for it.
    std::vector<std::int32_t> begin(static_cast<std::size_t>(count) + 1, 0);
    const auto counted = [&](const place& p) {
        return used(p) && !(p.tokens == 0 && comp[p.from] == comp[p.to] && waits[comp[p.to]]);
    };
    for (const place& p : ps)
        if (counted(p)) ++begin[static_cast<std::size_t>(p.to) + 1];
    for (std::int32_t v = 0; v < count; ++v) begin[v + 1] += begin[v];
    std::vector<in_place> into(static_cast<std::size_t>(begin[count]));
    {
        std::vector<std::int32_t> fill(begin.begin(), begin.end() - 1);
        for (const place& p : ps)
            if (counted(p)) into[static_cast<std::size_t>(fill[p.to]++)] = {ring[p.from], mask[p.from], p.tokens, p.time};
    }
    std::int64_t last_input = 0;  // the first event from which every input is at +∞
    for (const auto& d : inputs) last_input = std::max<std::int64_t>(last_input, static_cast<std::int64_t>(d.size()));
    last_input = std::max(last_input, last_initial);

    const auto gather = [&](std::int32_t v, std::int64_t k) {
        std::int64_t x = dated(v, k);
        for (std::int32_t e = begin[v]; e < begin[v + 1]; ++e) {
            const in_place& q = into[static_cast<std::size_t>(e)];
            x = std::max(x, dates[static_cast<std::size_t>(q.ring + ((k - q.tokens) & q.mask))] + q.time);
        }
        return x;
    };
    const auto settle = [](std::int64_t x) {
        if (x < -band) return not_yet;
        if (x > band) return never;
        if (x >= finite_limit || x <= -finite_limit)
            throw taille_incorrecte(size_code::exponent_range,
                                    "exponent overflow: a sum of finite exponents reaches an infinity");
        return x;
    };
    const auto value = [](std::int64_t x) {
        return x == not_yet ? value_minus_inf : x == never ? value_plus_inf : x;
    };

    std::vector<std::int64_t> latest(out.size());  // each output's date at the last event made
    std::int64_t same = 0;  // events in a row at which no internal transition's date moved
    std::int64_t k = 0;
    for (;; ++k) {
        if ((k & 63) == 0) check_interrupt();
        bool moved = false;
        for (std::size_t at = 0; at < order.size();) {
            const std::int32_t v = order[at];
            const transition& t = ts[v];
            if (t.kind == transition_kind::input) {
                const auto& d = inputs[static_cast<std::size_t>(t.index)];
                dates[static_cast<std::size_t>(ring[v] + (k & mask[v]))] =
                    k < static_cast<std::int64_t>(d.size()) ? d[static_cast<std::size_t>(k)] : never;
                ++at;
                continue;
            }
            if (t.kind == transition_kind::output) {
                const std::int64_t x = value(settle(gather(v, k)));
                latest[static_cast<std::size_t>(t.index)] = x;
                if (k >= first) out[static_cast<std::size_t>(t.index)][static_cast<std::size_t>(k - first)] = x;
                ++at;
                continue;
            }
            // The internal transitions of one component.
            std::size_t end = at + 1;
            while (end < order.size() && ts[order[end]].kind == transition_kind::internal && comp[order[end]] == comp[v])
                ++end;
            if (waits[comp[v]]) {
                std::int64_t x = not_yet;
                for (std::size_t w = at; w < end; ++w) x = std::max(x, gather(order[w], k));
                x = x < -band ? not_yet : never;
                for (std::size_t w = at; w < end; ++w) {
                    const std::int32_t u = order[w];
                    std::int64_t& slot = dates[static_cast<std::size_t>(ring[u] + (k & mask[u]))];
                    slot = x;
                    moved = moved || x != dates[static_cast<std::size_t>(ring[u] + ((k - 1) & mask[u]))];
                }
            } else {
                const std::int64_t x = settle(gather(v, k));
                dates[static_cast<std::size_t>(ring[v] + (k & mask[v]))] = x;
                moved = moved || x != dates[static_cast<std::size_t>(ring[v] + ((k - 1) & mask[v]))];
            }
            at = end;
        }
        same = moved || k == 0 ? 0 : same + 1;
        if (k == last) break;
        // The events k − most_tokens … k hold one set of dates and read the inputs past
        // their last dates: the next event reads the same as this one.
        if (k - most_tokens >= last_input && same >= most_tokens) break;
    }
    // The events after k repeat it.
    for (std::size_t o = 0; o < out.size(); ++o)
        std::fill(out[o].begin() + static_cast<std::ptrdiff_t>(std::max(k + 1, first) - first), out[o].end(), latest[o]);
    return out;
}

}  // namespace quorvane
