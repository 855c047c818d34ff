/*
 * Turns a file or numeric tables into a model of transitions and places, and computes plain
 * numbers from matrices of series. For tables, control runs from teg_from_tables, which numbers
 * the transitions, through add_rows, which adds one place per row, to model_of, which derives the
 * matrices. dater and counter share one evaluator that first settles how points and series pair
 * up. simulate turns input dates into series, multiplies, and reads the result back at the events
 * asked for. Matrices of numbers are column-major throughout, and numbering from 1 is converted to
 * or from 0 where it crosses into the engine.
 */
#include "operations/teg.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <stdexcept>

#include <quorvane/cycle_time.h>
#include <quorvane/evaluate.h>
#include <quorvane/interrupt.h>
#include <quorvane/teg.h>
#include "operations/conversions.h"
#include "operations/failure.h"
#include "operations/messages.h"

namespace quorvane::ops {

namespace {

using conv::from_value;
using conv::number_text;
using conv::refuse;
using conv::to_value;

// Doubles hold every integer up to 2^53 exactly.
constexpr double exact_limit = 9007199254740992.0;

// One table of teg(n, places, inputs, outputs): rows [from to tokens time], from and
// to counted from 1 among the transitions of their kinds.
struct table_spec {
    // Heads the names of the places made from the table and is quoted in messages about its rows.
    const char* name;
    // The base is an offset counted from 0 over all kinds together. With 3 internal transitions,
    // inputs have from_base 3, so a "from" of 2 in the inputs table is transition 3 + 2 - 1 = 4.
    std::int32_t from_base, from_count;  // first transition number of the kind, count
    const char* from_kind;
    std::int32_t to_base, to_count;
    const char* to_kind;
};

// Adds the rows in order and checks each one before its place is added. It relies on refuse not
// returning: the casts to integers below assume the checks have held.
void add_rows(teg& g, const numbers& table, const table_spec& t) {
    // Comes before the column test, so an empty matrix of whatever shape means no places of this
    // sort.
    if (table.count() == 0) return;
    if (table.cols < 4) refuse("teg", kind::shape, msg::teg_bad_columns, t.name, table.cols);
    const std::vector<double>& v = table.at;
    const std::int32_t rows = table.rows;
    for (std::int32_t r = 0; r < rows; ++r) {
        // Column c of row r sits at c * rows + r: in a table of 3 rows, the tokens of row 1 (the
        // second) are v[7].
        const double from = v[r], to = v[rows + r], tokens = v[2 * rows + r], time = v[3 * rows + r];
        const struct {
            double x;
            std::int32_t count;
            const char* kind;
            const char* word;
        } ends[] = {{from, t.from_count, t.from_kind, "from"}, {to, t.to_count, t.to_kind, "to"}};
        // The test is written as a negated conjunction so that NaN, for which each comparison is
        // false, is refused too. Infinity equals its own truncation and is stopped by the upper
        // bound.
        for (const auto& e : ends)
            if (!(e.x == std::trunc(e.x) && e.x >= 1 && e.x <= e.count)) {
                // With no transition of the kind there is no range 1 to count to quote, so this
                // case has its own message.
                if (e.count == 0)
                    refuse("teg", kind::value, msg::teg_bad_end_none, t.name, r + 1, e.word,
                           number_text(e.x).c_str(), e.kind, e.kind);
                refuse("teg", kind::value, msg::teg_bad_end, t.name, r + 1, e.word, number_text(e.x).c_str(), e.kind,
                       e.count);
            }
        const struct {
            double x;
            const char* word;
        } counts[] = {{tokens, "tokens"}, {time, "time"}};
        // Same negated form as above, for NaN. The upper bound also keeps the later cast of the
        // tokens to int, in row_dates, within range.
        for (const auto& c : counts)
            if (!(c.x == std::trunc(c.x) && c.x >= 0 && c.x <= 2147483646.0))
                refuse("teg", kind::value, msg::teg_bad_count, t.name, r + 1, c.word, number_text(c.x).c_str());
        // Place names count rows from 1, as the messages do: the first row of places is
        // "places(1)". Both ends lose 1 because the tables count from 1 and the graph from 0.
        g.add_place(std::string(t.name) + "(" + std::to_string(r + 1) + ")",
                    t.from_base + static_cast<std::int32_t>(from) - 1, t.to_base + static_cast<std::int32_t>(to) - 1,
                    static_cast<std::int64_t>(tokens), static_cast<std::int64_t>(time),
                    row_dates(table, r, "teg", t.name, tokens));
    }
}

// The largest integer of column col of a table of 4 columns or more, 0 when there is none (the
// table's own reading then reports what is wrong with it).
std::int32_t column_max(const numbers& a, std::int32_t col) {
    // Also keeps the column index below within the table.
    if (a.cols < 4) return 0;
    double top = 0;
    for (std::int32_t r = 0; r < a.rows; ++r) {
        const double x = a.at[static_cast<std::size_t>(col) * a.rows + r];
        // NaN, fractions and values beyond 32 bits are passed over, so the final cast is always in
        // range; negatives never exceed the starting 0. A column 1, 2.5, 3 gives 3, and add_rows
        // then refuses the 2.5.
        if (x == std::trunc(x) && x > top && x <= 2147483647.0) top = x;
    }
    return static_cast<std::int32_t>(top);
}

// How the points are read against the series: every series at every point (one row per
// element, column-major, one column per point), or the shape of the result otherwise.
struct reading {
    // When true, rows counts the elements of the matrix of series, not its rows.
    bool each = false;
    std::int32_t rows = 0, cols = 0;
};

// A 1 x 1 series at every point (the points' shape), every series at one point (the
// series' shape), element by element when the shapes are equal, and every series at each
// point of a vector (or of none) otherwise; empty when the points are a matrix of
// another shape.
std::optional<reading> read_as(std::int32_t sr, std::int32_t sc, const numbers& k) {
    // The order of the tests decides the ambiguous cases. A 1 x 3 matrix of series with 1 x 3
    // points is read element by element and gives 1 x 3, although the points are also a vector;
    // with 1 x 4 points it gives 3 x 4, each series at each point.
    const std::int32_t kr = k.rows, kc = k.cols;
    const bool vector = k.count() == 0 || kr == 1 || kc == 1;
    if (sr == 1 && sc == 1) return reading{false, kr, kc};
    if ((kr == 1 && kc == 1) || (sr == kr && sc == kc)) return reading{false, sr, sc};
    if (!vector) return std::nullopt;
    // A result row per element: as many as a matrix of doubles can have.
    const std::int64_t n = std::int64_t{sr} * sc;
    // The product is formed in 64 bits, so it can be compared with the limit before it is
    // narrowed.
    if (n > INT32_MAX) throw std::length_error("a row per element is too many rows");
    return reading{true, static_cast<std::int32_t>(n), static_cast<std::int32_t>(k.count())};
}

// dater(s, k) and counter(s, t).
template <class Eval>
numbers evaluate(const char* function, const char* label, const char* points, const operand& S, const numbers& k,
                 Eval eval) {
    // Shapes and points are checked before S.value() is asked for, so a bad call is refused
    // without needing the series themselves. eval must return one value per point, in the order of
    // the points: the results are stored without a further check of their number.
    return run(function, label, [&] {
        const std::optional<reading> how = read_as(S.rows(), S.cols(), k);
        if (!how) {
            char text[256];
            std::snprintf(text, sizeof text, msg::evaluate_shape, label);
            throw failure(function, kind::shape, text,
                          "the series " + shape_text(S.rows(), S.cols()) + ", the points " + shape_text(k.rows, k.cols));
        }
        std::vector<std::int64_t> at;
        for (double x : k.at) {
            const auto p = to_value(x);
            if (!p) refuse(function, kind::value, msg::evaluate_bad_point, label, points);
            at.push_back(*p);
        }
        const smatrix& s = S.value();
        const std::int32_t rows = how->rows, cols = how->cols;
        numbers out{rows, cols, std::vector<double>(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols))};
        if (how->each) {
            // Row i + j * s.rows() is element (i, j) at every point; its parts are read once.
            for (std::int32_t j = 0; j < s.cols(); ++j)
                for (std::int32_t i = 0; i < s.rows(); ++i) {
                    // Once per element, since each one may be evaluated at many points.
                    check_interrupt();
                    const std::size_t row = static_cast<std::size_t>(j) * s.rows() + i;
                    const std::vector<std::int64_t> r = eval(s(i, j), std::span<const std::int64_t>(at));
                    // Each series fills a row of a column-major result, hence the stride of rows:
                    // for a 2 x 3 matrix of series, row 4 at point 2 goes to 2 * 6 + 4 = 16.
                    for (std::size_t c = 0; c < r.size(); ++c) out.at[c * rows + row] = from_value(r[c]);
                }
        } else if (s.rows() == 1 && s.cols() == 1) {
            // One series at many points: its canonical parts are read once.
            const std::vector<std::int64_t> r = eval(s(0, 0), std::span<const std::int64_t>(at));
            // Points and result have the same shape and the same column-major order, so one index
            // serves both.
            for (std::size_t q = 0; q < out.at.size(); ++q) out.at[q] = from_value(r[q]);
        } else {
            for (std::int32_t j = 0; j < cols; ++j)
                for (std::int32_t i = 0; i < rows; ++i) {
                    const std::size_t q = static_cast<std::size_t>(j) * rows + i;
                    // Either one point is shared by all elements, or the shapes are equal and q
                    // finds the point in the same position as the series.
                    const std::int64_t p = at.size() == 1 ? at[0] : at[q];
                    out.at[q] = from_value(eval(s(i, j), std::span<const std::int64_t>(&p, 1))[0]);
                }
        }
        return out;
    });
}

// Finite integer dates, +inf kept as the engine's +∞.
std::vector<std::int64_t> dates_of(const std::vector<double>& v, const char* function, const char* label) {
    // Order and duplicates are kept; nothing is sorted or merged here. The first value that
    // to_value does not convert ends the call.
    std::vector<std::int64_t> out;
    for (double x : v) {
        const auto d = to_value(x);
        if (!d) refuse(function, kind::value, msg::dates_bad_value, label);
        out.push_back(*d);
    }
    return out;
}

}  // namespace

// Reads the optional dates of row r, from the fifth column on. NaN pads short rows, so rows with
// different numbers of dates fit one table: 0, 3, NaN with 2 tokens gives the dates 0 and 3. A row
// without dates gives an empty vector whatever its tokens.
std::vector<std::int64_t> row_dates(const numbers& table, std::int32_t r, const char* function, const char* table_name,
                                    double tokens) {
    std::vector<std::int64_t> dates;
    bool padding = false;
    for (std::int32_t c = 4; c < table.cols; ++c) {
        const double x = table.at[static_cast<std::size_t>(c) * table.rows + r];
        if (std::isnan(x)) {
            padding = true;
            continue;
        }
        // NaN may only trail: a date after a gap would otherwise move up one position unnoticed.
        if (padding) refuse(function, kind::value, msg::teg_date_after_nan, function, table_name, r + 1);
        const auto d = to_value(x);
        // +inf is excluded explicitly, whatever to_value makes of it. c - 3 counts the dates from
        // 1, since the first is in column 4 counted from 0.
        if (!d || x == INFINITY)
            refuse(function, kind::value, msg::teg_bad_date, function, table_name, r + 1, c - 3,
                   number_text(x).c_str());
        // -inf is mapped by hand to the engine's own constant.
        dates.push_back(x == -INFINITY ? std::int64_t{minus_inf} : *d);
    }
    // Dates are all or nothing: a row that gives some must give exactly one per token.
    if (!dates.empty() && static_cast<double>(dates.size()) != tokens)
        refuse(function, kind::value, msg::teg_date_count, function, table_name, r + 1, static_cast<int>(dates.size()),
               static_cast<int>(tokens));
    return dates;
}

// Takes the graph by value because the model keeps it. The matrices and the names must be obtained
// before the graph is moved into the result.
model model_of(teg g) {
    const teg_matrices m = matrices(g);
    std::vector<std::string> names(static_cast<std::size_t>(g.internals()));
    // Names are placed by each transition's index within its kind, not by its position in the
    // list, which also holds inputs and outputs.
    for (const transition& t : g.transitions())
        if (t.kind == transition_kind::internal) names[static_cast<std::size_t>(t.index)] = t.name;
    return {to_smatrix(m.a), to_smatrix(m.b), to_smatrix(m.c), m.deadlocked ? m.deadlocked->message : std::string(),
            std::move(names), std::move(g), to_smatrix(m.x0), to_smatrix(m.y0)};
}

// Reading and conversion both run inside run, under the same name and label as the tables form.
model teg_from_file(std::string_view path) {
    return run("teg", msg::teg_label, [&] { return model_of(read_model(path)); });
}

// n is either the number of internal transitions alone or the three counts: internal, input,
// output.
model teg_from_tables(const numbers& n, const numbers& places, const numbers& inputs, const numbers& outputs) {
    return run("teg", msg::teg_label, [&] {
        if (n.at.size() != 1 && n.at.size() != 3) throw failure("teg", kind::value, msg::teg_bad_sizes);
        // Checked before the casts below, which need whole numbers within 32 bits; NaN fails the
        // first comparison.
        for (double x : n.at)
            if (!(x == std::trunc(x) && x >= 0 && x <= 2147483647.0))
                throw failure("teg", kind::value, msg::teg_bad_sizes);
        std::int32_t counts[3] = {static_cast<std::int32_t>(n.at[0]), 0, 0};
        if (n.at.size() == 3) {
            counts[1] = static_cast<std::int32_t>(n.at[1]);
            counts[2] = static_cast<std::int32_t>(n.at[2]);
        } else {
            // Without explicit counts, the largest number used decides: inputs rows starting from
            // 1 and 3 make three inputs, and u2 exists with no place attached. Inputs are read
            // from the "from" column, outputs from the "to" column.
            counts[1] = column_max(inputs, 0);
            counts[2] = column_max(outputs, 1);
        }
        check_model_size(counts[0], counts[1], counts[2]);  // before any transition is made
        teg g;
        const char* prefix[] = {"x", "u", "y"};
        const transition_kind kinds[] = {transition_kind::internal, transition_kind::input, transition_kind::output};
        // The order internal, input, output fixes the numbering that the bases below assume;
        // change both together.
        for (int k = 0; k < 3; ++k)
            for (std::int32_t i = 1; i <= counts[k]; ++i) g.add_transition(prefix[k] + std::to_string(i), kinds[k]);
        // For counts 3, 2, 1 the internal transitions are 0 to 2, the inputs 3 and 4, and the
        // output 5.
        const std::int32_t x0 = 0, u0 = counts[0], y0 = counts[0] + counts[1];
        const table_spec specs[] = {
            {"places", x0, counts[0], "internal transitions", x0, counts[0], "internal transitions"},
            {"inputs", u0, counts[1], "inputs", x0, counts[0], "internal transitions"},
            {"outputs", x0, counts[0], "internal transitions", y0, counts[2], "outputs"},
        };
        // Must stay in the order of specs, as the two are paired by position.
        const numbers* tables[] = {&places, &inputs, &outputs};
        for (int k = 0; k < 3; ++k) add_rows(g, *tables[k], specs[k]);
        return model_of(g);
    });
}

cycle cycletime(const matrix_arg& a) {
    return run("cycletime", msg::cycletime_label, [&] {
        const operand A = open_operand(a, "cycletime", 1, msg::cycletime_label);
        cycle_time_result ct = cycle_time(A.value());
        // The engine numbers the circuit from 0, hosts from 1.
        for (std::int32_t& i : ct.circuit) ++i;
        return cycle{ct.lambda, std::move(ct.circuit)};
    });
}

// Gives the row [num den], so 7/2 becomes [7 2]. Infinite values need no limit check, as 1 and 0
// convert exactly. Without exact, large parts are rounded to the nearest double instead of being
// refused.
numbers cycle_fraction(const ratio& l, bool exact) {
    const double num = static_cast<double>(l.num());  // ±1 over 0 for ±∞
    const double den = static_cast<double>(l.den());
    if (exact && l.finite() && (std::fabs(num) > exact_limit || std::fabs(den) > exact_limit))
        refuse("cycletime", kind::limit, msg::cycletime_not_exact, to_string(l).c_str());
    return {1, 2, {num, den}};
}

// The engine's function is called with its namespace because the overloads of the same name here
// would hide it.
numbers dater(const operand& s, const numbers& events) {
    return evaluate("dater", msg::dater_label, "the events", s, events,
                    [](const series& x, std::span<const std::int64_t> k) { return quorvane::dater(x, k); });
}

// Opening the operand stays inside run, so its failures are handled under this function's name
// too.
numbers dater(const matrix_arg& s, const numbers& events) {
    return run("dater", msg::dater_label, [&] {
        return dater(open_operand(s, "dater", 1, msg::dater_label), events);
    });
}

// Differs from dater only in the engine function and the words of the messages; the shape rules
// are those of read_as.
numbers counter(const operand& s, const numbers& times) {
    return evaluate("counter", msg::counter_label, "the times", s, times,
                    [](const series& x, std::span<const std::int64_t> t) { return quorvane::counter(x, t); });
}

// Opens argument 1, then hands over to the operand form, which does the checks on the times.
numbers counter(const matrix_arg& s, const numbers& times) {
    return run("counter", msg::counter_label, [&] {
        return counter(open_operand(s, "counter", 1, msg::counter_label), times);
    });
}

numbers slope(const matrix_arg& a) {
    return run("slope", msg::slope_label, [&] {
        const operand A = open_operand(a, "slope", 1, msg::slope_label);
        const smatrix& s = A.value();
        numbers out{s.rows(), s.cols(), {}};
        out.at.reserve(static_cast<std::size_t>(out.count()));
        // Columns are the outer loop because push_back must fill the result in column-major order.
        for (std::int32_t j = 0; j < s.cols(); ++j)
            for (std::int32_t i = 0; i < s.rows(); ++i) out.at.push_back(quorvane::slope(s(i, j)).value());
        return out;
    });
}

smatrix dates2series(const numbers& t) {
    return run("dates2series", msg::dates2series_label, [&] {
        // An empty input passes whatever its shape and goes on as a list of no dates.
        if (t.count() > 0 && t.rows != 1 && t.cols != 1)
            refuse("dates2series", kind::shape, msg::dates_not_vector, msg::dates2series_label);
        const std::vector<std::int64_t> dates = dates_of(t.at, "dates2series", msg::dates2series_label);
        smatrix m(1, 1);
        m(0, 0) = dates_to_series(dates);
        return m;
    });
}

// Row j of u holds the dates of input j. They become a column U of series, the product H U gives
// the outputs, initial is added if present, and each output is read at the events. The result has
// one row per output and one column per event.
numbers simulate(const operand& H, const numbers& u, const numbers& ev, const operand* initial) {
    return run("simulate", msg::simulate_label, [&] {
        const smatrix& h = H.value();
        const std::int32_t m = h.cols();
        std::int32_t urows = u.rows, ucols = u.cols;
        // A single input may be given as a row or a column: 5 x 1 is read as 1 x 5, which needs no
        // copying since a vector's elements are stored in the same order either way.
        if (m == 1 && (urows == 1 || ucols == 1)) urows = 1, ucols = static_cast<std::int32_t>(u.count());
        // An empty u of whatever shape means no dates for each of the m inputs, so it passes the
        // row check that follows.
        if (u.count() == 0) urows = m, ucols = 0;
        if (urows != m) refuse("simulate", kind::shape, msg::simulate_rows, m, u.rows);
        smatrix U(m, 1);
        for (std::int32_t j = 0; j < m; ++j) {
            std::vector<double> row;
            bool ended = false;
            for (std::int32_t c = 0; c < ucols; ++c) {
                // Column-major: element (j, c) of a urows x ucols matrix.
                const double x = u.at[static_cast<std::size_t>(c) * urows + j];
                // +inf marks the end of an input's dates and lets inputs of different lengths
                // share a matrix: 0, 3, inf, inf gives the dates 0 and 3. Anything but another
                // +inf after it is refused.
                if (x == INFINITY) {
                    ended = true;
                } else if (ended) {
                    refuse("simulate", kind::value, msg::simulate_after_inf, j + 1);
                } else {
                    row.push_back(x);
                }
            }
            // Caught here because only this loop knows which input the dates belong to; the
            // message gains the input's number and the original code is kept.
            try {
                U(j, 0) = dates_to_series(dates_of(row, "simulate", msg::simulate_label));
            } catch (const graphe_incorrect& e) {
                char text[512];
                std::snprintf(text, sizeof text, msg::simulate_bad_dates, j + 1, e.what());
                throw failure("simulate", kind::graph, text, {}, e.code);
            }
        }
        if (ev.count() > 0 && ev.rows != 1 && ev.cols != 1)
            throw failure("simulate", kind::value, msg::simulate_events);
        std::vector<std::int64_t> events;
        for (double x : ev.at) {
            const auto k = to_value(x);
            // Infinite events are refused even where to_value accepts them.
            if (!k || std::isinf(x)) throw failure("simulate", kind::value, msg::simulate_events);
            events.push_back(*k);
        }
        smatrix y = otimes(h, U);
        if (initial) {
            // A p x 0 H (a model without inputs) is stored 0 x 0: the column tells p.
            const bool no_inputs = h.rows() == 0 && h.cols() == 0;
            const std::int32_t p = no_inputs ? initial->rows() : h.rows();
            // One series per output in a single column is required; with no outputs the number of
            // columns does not matter.
            if (!(initial->rows() == p && (p == 0 || initial->cols() == 1)))
                refuse("simulate", kind::shape, msg::simulate_initial_shape, p, initial->rows(), initial->cols());
            const smatrix& y0 = initial->value();
            // Without inputs the product contributes nothing, so the outputs are the initial
            // column itself. Otherwise the two are combined output by output.
            if (no_inputs) y = y0;
            else
                for (std::int32_t i = 0; i < p; ++i) y(i, 0) = oplus(y(i, 0), y0(i, 0));
        }
        const auto K = static_cast<std::int32_t>(events.size());
        // Taken from y, not from h, because without inputs y has just been replaced by the initial
        // column.
        const std::int32_t p = y.rows();
        numbers out{p, K, std::vector<double>(static_cast<std::size_t>(p) * K)};
        for (std::int32_t i = 0; i < p; ++i) {
            // Each output is evaluated once for all events, then spread along row i: with 2
            // outputs, output 1 at event 3 goes to 3 * 2 + 1 = 7.
            const std::vector<std::int64_t> d = quorvane::dater(y(i, 0), events);
            for (std::int32_t k = 0; k < K; ++k)
                out.at[static_cast<std::size_t>(k) * p + i] = from_value(d[k]);
        }
        return out;
    });
}

// Leaves initial at its default; a caller with an initial column uses the operand form.
numbers simulate(const matrix_arg& h, const numbers& inputs, const numbers& events) {
    return run("simulate", msg::simulate_label, [&] {
        return simulate(open_operand(h, "simulate", 1, msg::simulate_label), inputs, events);
    });
}

}  // namespace quorvane::ops
