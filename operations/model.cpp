/*
 * Converts timed event graphs between the engine's teg and the numeric tables a host holds, and
 * runs the engine's analyses on them under the failure rules of run. Tables become a graph in two
 * steps, transitions first and then places, because a place refers to its ends by transition
 * number; tables_of goes the other way. Hosts count from 1 within each kind of transition, while
 * the engine numbers all transitions from 0 in one sequence, so the conversions shift between the
 * two. Simulation also chooses between two ways of computing the same dates, according to how far
 * apart the events lie.
 */
#include "operations/model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include <quorvane/cycle_time.h>
#include <quorvane/evaluate.h>
#include "operations/conversions.h"
#include "operations/failure.h"
#include "operations/messages.h"

namespace quorvane::ops {

namespace {

using conv::from_value;
using conv::number_text;
using conv::refuse;
using conv::to_value;

// Names are made for every transition of tables, so their counts are bounded well below
// what would exhaust memory on a mistyped n: 16 M of each kind.
constexpr std::int32_t max_transitions = 1 << 24;

// Indexed by transition kind (0 internal, 1 input, 2 output), as are name_fields and the counts
// arrays; table_names is indexed by table number instead.
const char* kind_words[] = {"internal transitions", "inputs", "outputs"};
const char* table_names[] = {"places", "inputs", "outputs"};
const char* name_fields[] = {"names", "inputnames", "outputnames"};

// The transitions of each kind, x1 … or the given names, numbered internal first, then
// inputs, then outputs: transition number base[k] + i is the (i+1)-th of kind k.
void add_transitions(teg& g, const std::int32_t (&counts)[3], const std::vector<std::string>* const* names) {
    const char* prefix[] = {"x", "u", "y"};
    const transition_kind kinds[] = {transition_kind::internal, transition_kind::input, transition_kind::output};
    // The nesting of these loops creates the numbering that add_rows computes with its bases. When
    // names is given, each list must hold at least counts[k] entries, which graph_of checks
    // beforehand.
    for (int k = 0; k < 3; ++k)
        for (std::int32_t i = 0; i < counts[k]; ++i)
            g.add_transition(names ? (*names[k])[static_cast<std::size_t>(i)] : prefix[k] + std::to_string(i + 1),
                             kinds[k]);
}

// The rows [from to tokens time] of table k (0 places, 1 inputs, 2 outputs), with the
// dates of their tokens in any further columns as teg reads them, as places, every number
// checked before the place is made; the places have no names (messages then name them by
// their ends).
void add_rows(teg& g, const char* function, int k, const numbers& table, const std::int32_t (&counts)[3]) {
    // An empty table of whatever width adds no places, so it must be let through before the column
    // test.
    if (table.count() == 0) return;
    if (table.cols < 4) refuse(function, kind::shape, msg::model_bad_columns, function, table_names[k], table.cols);
    // Table 1 leads from inputs to internal transitions, table 2 from internal transitions to
    // outputs, and table 0 joins internal ones.
    const int from_kind = k == 1 ? 1 : 0, to_kind = k == 2 ? 2 : 0;
    // With counts {3, 2, 1} the bases are 0, 3 and 5, so a row of the inputs table that starts [2
    // 1] joins transition 3 + 2 - 1 = 4 to transition 0.
    const std::int32_t base[] = {0, counts[0], counts[0] + counts[1]};
    const std::vector<double>& v = table.at;
    const std::int32_t rows = table.rows;
    for (std::int32_t r = 0; r < rows; ++r) {
        // Column-major: column c of row r is at c * rows + r.
        const double from = v[r], to = v[rows + r], tokens = v[2 * rows + r], time = v[3 * rows + r];
        const struct {
            double x;
            int kind;
            const char* word;
        } ends[] = {{from, from_kind, "from"}, {to, to_kind, "to"}};
        // The condition is written as a negated conjunction so that NaN, which fails every
        // comparison, is refused too. When a kind has no transitions, no number can pass.
        for (const auto& e : ends)
            if (!(e.x == std::trunc(e.x) && e.x >= 1 && e.x <= counts[e.kind]))
                refuse(function, kind::value, msg::model_bad_end, function, table_names[k], r + 1, e.word,
                       number_text(e.x).c_str(), kind_words[e.kind], counts[e.kind]);
        const struct {
            double x;
            const char* word;
        } amounts[] = {{tokens, "tokens"}, {time, "time"}};
        for (const auto& c : amounts)
            if (!(c.x == std::trunc(c.x) && c.x >= 0 && c.x <= 2147483646.0))
                refuse(function, kind::value, msg::model_bad_count, function, table_names[k], r + 1, c.word,
                       number_text(c.x).c_str());
        // The casts rely on the tests above, since converting an out-of-range double to an integer
        // is undefined.
        g.add_place({}, base[from_kind] + static_cast<std::int32_t>(from) - 1,
                    base[to_kind] + static_cast<std::int32_t>(to) - 1, static_cast<std::int64_t>(tokens),
                    static_cast<std::int64_t>(time), row_dates(table, r, function, table_names[k], tokens));
    }
}

// The largest integer of column col of a table of 4 columns or more, 0 when there is none
// (the table's own reading then reports what is wrong with it).
double column_max(const numbers& a, std::int32_t col) {
    if (a.cols < 4) return 0;
    double top = 0;
    for (std::int32_t r = 0; r < a.rows; ++r) {
        const double x = a.at[static_cast<std::size_t>(col) * a.rows + r];
        // NaN and fractions fail the first test, and numbers of 0 or less never exceed top. An
        // infinity does get through, and tegmodel_from_tables then refuses it as a count above
        // max_transitions.
        if (x == std::trunc(x) && x > top) top = x;
    }
    return top;
}

}  // namespace

// Writes the graph in the form graph_of reads back, so column order, numbering from 1 and the
// sizes row [n m p] must stay in step with add_rows and graph_of.
model_tables tables_of(const teg& g) {
    model_tables t;
    t.sizes = {1, 3, {double(g.internals()), double(g.inputs()), double(g.outputs())}};
    std::vector<std::string>* names[] = {&t.names, &t.input_names, &t.output_names};
    const std::int32_t counts[] = {g.internals(), g.inputs(), g.outputs()};
    // Sized beforehand because each name is stored at its transition's own index within its kind,
    // whatever the order of g.transitions().
    for (int k = 0; k < 3; ++k) names[k]->resize(static_cast<std::size_t>(counts[k]));
    const auto& ts = g.transitions();
    for (const transition& x : ts) (*names[static_cast<int>(x.kind)])[static_cast<std::size_t>(x.index)] = x.name;

    // Rows and columns of each table, counted first so that each is written column-major in
    // place: 4, and one more per date of the most dated row, the others padded with NaN (a
    // table without dates stays 4 wide, as models saved before dates were kept).
    std::int32_t rows[3] = {0, 0, 0};
    std::size_t cols[3] = {4, 4, 4};
    auto table_of = [&](const place& p) {
        return ts[p.from].kind == transition_kind::input ? 1 : ts[p.to].kind == transition_kind::output ? 2 : 0;
    };
    for (const place& p : g.places()) {
        const int k = table_of(p);
        ++rows[k];
        // Places with 1 and 3 dates in one table make it 7 columns wide; the first of them keeps
        // two NaN at the end of its row.
        cols[k] = std::max(cols[k], 4 + p.dates.size());
    }
    numbers* tables[] = {&t.places, &t.inputs, &t.outputs};
    for (int k = 0; k < 3; ++k)
        *tables[k] = rows[k] == 0 ? numbers{0, 0, {}}
                                  : numbers{rows[k], static_cast<std::int32_t>(cols[k]),
                                            std::vector<double>(static_cast<std::size_t>(rows[k]) * cols[k], NAN)};
    std::int32_t filled[3] = {0, 0, 0};
    // Second pass, in the same order as the count; filled[k] is the next free row of table k. In a
    // table of n = 3 rows, row r = 1 has its ends at 1 and 4, its tokens at 7, its time at 10 and
    // its first date at 13.
    for (const place& p : g.places()) {
        const int k = table_of(p);
        numbers& out = *tables[k];
        const std::size_t r = static_cast<std::size_t>(filled[k]++), n = static_cast<std::size_t>(rows[k]);
        out.at[r] = ts[p.from].index + 1.0;
        out.at[n + r] = ts[p.to].index + 1.0;
        out.at[2 * n + r] = p.tokens;
        out.at[3 * n + r] = p.time;
        for (std::size_t c = 0; c < p.dates.size(); ++c)
            out.at[(4 + c) * n + r] = p.dates[c] == minus_inf ? -INFINITY : double(p.dates[c]);
    }
    return t;
}

teg tegmodel_from_file(std::string_view path) {
    return run("tegmodel", msg::tegmodel_label, [&] { return read_model(path); });
}

teg tegmodel_from_tables(const numbers& n, const numbers& places, const numbers& inputs, const numbers& outputs) {
    return run("tegmodel", msg::tegmodel_label, [&] {
        const char* f = msg::tegmodel_label;
        if (n.at.size() != 1 && n.at.size() != 3) refuse(f, kind::value, msg::model_bad_sizes, f);
        // With a single n, the numbers of inputs and outputs are the largest input and output
        // named in the tables: inputs rows starting from 1 and 2 give two inputs, and an empty
        // table gives none.
        double given[3] = {n.at[0], column_max(inputs, 0), column_max(outputs, 1)};
        // Three numbers override the deduced counts, which allows inputs or outputs that no place
        // touches.
        if (n.at.size() == 3) given[1] = n.at[1], given[2] = n.at[2];
        // Must come before the counts are cast: NaN would pass the "greater than" test below.
        // Infinity passes here and is refused there as a limit.
        for (double x : n.at)
            if (!(x == std::trunc(x) && x >= 0)) refuse(f, kind::value, msg::model_bad_sizes, f);
        std::int32_t counts[3];
        for (int k = 0; k < 3; ++k) {
            if (given[k] > max_transitions) refuse(f, kind::limit, msg::model_too_many, f, max_transitions, given[k]);
            counts[k] = static_cast<std::int32_t>(given[k]);
        }
        teg g;
        add_transitions(g, counts, nullptr);
        const numbers* tables[] = {&places, &inputs, &outputs};
        for (int k = 0; k < 3; ++k) add_rows(g, f, k, *tables[k], counts);
        return g;
    });
}

// function serves as both name and label, so messages carry the calling function; pos is the
// position of the model among its arguments.
teg graph_of(const model_tables& t, const char* function, std::int32_t pos) {
    return run(function, function, [&] {
        char reason[256];
        std::int32_t counts[3];
        if (t.sizes.at.size() != 3) refuse(function, kind::value, msg::model_invalid, function, pos, msg::model_bad_sizes_field);
        const std::vector<std::string>* names[] = {&t.names, &t.input_names, &t.output_names};
        for (int k = 0; k < 3; ++k) {
            const double x = t.sizes.at[static_cast<std::size_t>(k)];
            if (!(x == std::trunc(x) && x >= 0 && x <= max_transitions))
                refuse(function, kind::value, msg::model_invalid, function, pos, msg::model_bad_sizes_field);
            counts[k] = static_cast<std::int32_t>(x);
            // add_transitions indexes the lists without checking, so their lengths must match the
            // sizes first.
            if (static_cast<std::int64_t>(names[k]->size()) != counts[k]) {
                std::snprintf(reason, sizeof reason, msg::model_bad_names, name_fields[k],
                              static_cast<long long>(names[k]->size()), static_cast<long long>(counts[k]));
                refuse(function, kind::value, msg::model_invalid, function, pos, reason);
            }
        }
        teg g;
        add_transitions(g, counts, names);
        const numbers* tables[] = {&t.places, &t.inputs, &t.outputs};
        for (int k = 0; k < 3; ++k) add_rows(g, function, k, *tables[k], counts);
        return g;
    });
}

std::string summary(std::int64_t transitions, std::int64_t places, std::int64_t inputs, std::int64_t outputs) {
    // Zero takes the plural as well: "1 input, 0 outputs".
    auto s = [](std::int64_t n) { return n == 1 ? "" : "s"; };
    char text[256];
    std::snprintf(text, sizeof text, msg::model_summary, static_cast<long long>(transitions), s(transitions),
                  static_cast<long long>(places), s(places), static_cast<long long>(inputs), s(inputs),
                  static_cast<long long>(outputs), s(outputs));
    return text;
}

cycle cycletime(const teg& g) {
    return run("cycletime", msg::cycletime_label, [&] {
        cycle_time_result ct = cycle_time(g);
        // From the engine's numbering from 0 to the host's numbering from 1.
        for (std::int32_t& i : ct.circuit) ++i;
        return cycle{ct.lambda, std::move(ct.circuit)};
    });
}

schedule howard(const teg& g) {
    // Qualified to reach the engine's function, since the plain name would find the wrapper
    // itself; critical and transfer do the same.
    return run("howard", msg::howard_label, [&] { return quorvane::howard(g); });
}

critical_graph critical(const teg& g) {
    return run("critical", msg::critical_label, [&] { return critical_graph{g.internals(), quorvane::critical(g)}; });
}

smatrix transfer(const teg& g) {
    return run("transfer", msg::transfer_label, [&] { return quorvane::transfer(g); });
}

numbers simulate(const teg& g, const numbers& u, const numbers& ev) {
    return run("simulate", msg::simulate_label, [&] {
        // The input dates as simulate(H, u, events) reads them: one row per input (any
        // vector for one input), each row ending at its first %inf.
        const std::int32_t m = g.inputs();
        std::int32_t urows = u.rows, ucols = u.cols;
        // For a single input, a column of dates is read as one row; a 3 x 1 u becomes 1 x 3
        // without moving any number.
        if (m == 1 && (urows == 1 || ucols == 1)) urows = 1, ucols = static_cast<std::int32_t>(u.count());
        // An empty u of whatever shape means that no input has dates, so it passes the row test
        // for every model.
        if (u.count() == 0) urows = m, ucols = 0;
        if (urows != m) refuse("simulate", kind::shape, msg::simulate_rows, m, u.rows);
        std::vector<std::vector<std::int64_t>> inputs(static_cast<std::size_t>(m));
        for (std::int32_t j = 0; j < m; ++j) {
            bool ended = false;
            for (std::int32_t c = 0; c < ucols; ++c) {
                const double x = u.at[static_cast<std::size_t>(c) * urows + j];
                // Infinity is not stored, it closes the row: [3 5 %inf %inf] gives 3, 5, while [3
                // %inf 5] is refused.
                if (x == INFINITY) {
                    ended = true;
                } else if (ended) {
                    refuse("simulate", kind::value, msg::simulate_after_inf, j + 1);
                } else {
                    // -inf is accepted as a date; NaN, fractions and values beyond 64 bits come
                    // back empty.
                    const auto d = to_value(x);
                    if (!d) refuse("simulate", kind::value, msg::dates_bad_value, msg::simulate_label);
                    inputs[static_cast<std::size_t>(j)].push_back(*d);
                }
            }
        }
        if (ev.count() > 0 && ev.rows != 1 && ev.cols != 1) throw failure("simulate", kind::value, msg::simulate_events);
        std::vector<std::int64_t> events;
        for (double x : ev.at) {
            const auto k = to_value(x);
            // to_value accepts infinities, so they need a test of their own: an event must be a
            // finite number.
            if (!k || std::isinf(x))
                throw failure("simulate", kind::value, msg::simulate_events);
            events.push_back(*k);
        }
        const std::int32_t p = g.outputs();
        const auto K = static_cast<std::int32_t>(events.size());
        numbers out{p, K, std::vector<double>(static_cast<std::size_t>(p) * K)};
        // Has to return before the minimum and maximum are taken, because with no events there is
        // no element to dereference.
        if (K == 0 || p == 0) {
            for (const auto& d : inputs) (void)dates_to_series(d);  // refused as with events
            return out;
        }
        const auto [lo, hi] = std::minmax_element(events.begin(), events.end());
        const std::int64_t first = *lo, last = *hi;
        // The recursion fills every event from first to last; events far apart go through
        // the transfer and the free response of the dated tokens instead: the same dates.
        const bool dense_range = last - first < std::max<std::int64_t>(std::int64_t{1} << 20, 64 * std::int64_t{K});
        if (!dense_range) {
            const smatrix h = quorvane::transfer(g), y0 = free_response(g).y;
            // 4 and 1 are the positions of the initial part and of H in simulate(H, u, events,
            // y0), as messages name them.
            const operand initial = open_operand(matrix_arg(y0), "simulate", 4, msg::simulate_label);
            return ops::simulate(open_operand(matrix_arg(h), "simulate", 1, msg::simulate_label), u, ev, &initial);
        }
        const auto d = quorvane::simulate(g, inputs, first, last);
        // d holds consecutive events from first on, while out follows the order asked, repeats
        // included: events [5 3 5] have first = 3 and read offsets 2, 0, 2.
        for (std::int32_t i = 0; i < p; ++i)
            for (std::int32_t k = 0; k < K; ++k)
                out.at[static_cast<std::size_t>(k) * p + i] =
                    from_value(d[static_cast<std::size_t>(i)][static_cast<std::size_t>(events[k] - first)]);
        return out;
    });
}

// Failures carry the name "teg", not "dense".
model dense(const teg& g) {
    return run("teg", msg::teg_label, [&] { return model_of(g); });
}

}  // namespace quorvane::ops
