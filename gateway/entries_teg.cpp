// Timed event graphs from the host: the model's matrices from a file or from numeric
// tables, the cycle time of A, series read as daters and counters, input dates as a
// series, and the output dates that follow them.
//
// Numbers cross as doubles: dates and events as integers, the infinities as ±inf. A
// date beyond 2^53 comes out rounded, like any double; the exact cycle time is the one
// result refused rather than rounded.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/codec.h"
#include <quorvane/cycle_time.h>
#include <quorvane/evaluate.h>
#include <quorvane/smatrix.h>
#include <quorvane/teg.h>
#include "gateway/entries.h"
#include "gateway/entry.h"
#include "gateway/host.h"
#include "operations/messages.h"
#include "operations/schedule.h"

using namespace quorvane;
namespace msg = gateway::messages;

namespace {

// Doubles hold every integer up to 2^53 exactly; 2^63 bounds the 64-bit values.
constexpr double exact_limit = 9007199254740992.0;
constexpr double int64_limit = 9223372036854775808.0;

template <class... Args>
int fail_with(const char* format, Args... args) {
    char text[1024];
    std::snprintf(text, sizeof text, format, args...);
    return entry::fail(text);
}

std::string number_text(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// The doubles of a matrix argument, column-major.
std::vector<double> doubles_of(const entry::matrix_arg& a) {
    std::vector<double> v(static_cast<std::size_t>(a.count()));
    for (std::size_t k = 0; k < v.size(); ++k)
        v[k] = host::stack_double(a.index + static_cast<std::int32_t>(k));
    return v;
}

// ±inf to the engine's infinities; empty for NaN, a fraction or a value beyond 64 bits.
std::optional<std::int64_t> to_value(double x) {
    if (x == INFINITY) return value_plus_inf;
    if (x == -INFINITY) return value_minus_inf;
    if (!(x == std::trunc(x)) || std::fabs(x) >= int64_limit) return std::nullopt;
    return static_cast<std::int64_t>(x);
}

double from_value(std::int64_t v) {
    if (v == value_plus_inf) return INFINITY;
    if (v == value_minus_inf) return -INFINITY;
    return static_cast<double>(v);
}

// A new double matrix at pos filled from values (column-major); false when refused.
bool put_doubles(std::int32_t pos, std::int32_t rows, std::int32_t cols, const std::vector<double>& values) {
    const auto index = entry::create_doubles(pos, rows, cols);
    if (!index) return false;
    for (std::size_t k = 0; k < values.size(); ++k)
        host::set_stack_double(*index + static_cast<std::int32_t>(k), values[k]);
    return true;
}

bool put_block(std::int32_t pos, const smatrix& m) {
    block::owned b = codec::write(m);
    unsigned char* out = entry::create_data(pos, b.size);
    if (!out) return false;
    std::memcpy(out, b.bytes.get(), static_cast<std::size_t>(b.size));
    return true;
}

// One table of teg(n, places, inputs, outputs): rows [from to tokens time], from and
// to counted from 1 among the transitions of their kinds.
struct table_spec {
    const char* name;
    std::int32_t from_base, from_count;  // first transition number of the kind, count
    const char* from_kind;
    std::int32_t to_base, to_count;
    const char* to_kind;
};

bool add_rows(teg& g, const entry::matrix_arg& table, const table_spec& t) {
    if (table.count() == 0) return true;
    if (table.cols != 4) return fail_with(msg::teg_bad_columns, t.name, table.cols), false;
    const std::vector<double> v = doubles_of(table);
    const std::int32_t rows = table.rows;
    for (std::int32_t r = 0; r < rows; ++r) {
        const double from = v[r], to = v[rows + r], tokens = v[2 * rows + r], time = v[3 * rows + r];
        const struct {
            double x;
            std::int32_t count;
            const char* kind;
            const char* word;
        } ends[] = {{from, t.from_count, t.from_kind, "from"}, {to, t.to_count, t.to_kind, "to"}};
        for (const auto& e : ends)
            if (!(e.x == std::trunc(e.x) && e.x >= 1 && e.x <= e.count))
                return fail_with(msg::teg_bad_end, t.name, r + 1, e.word, number_text(e.x).c_str(), e.kind,
                                 e.count),
                       false;
        const struct {
            double x;
            const char* word;
        } counts[] = {{tokens, "tokens"}, {time, "time"}};
        for (const auto& c : counts)
            if (!(c.x == std::trunc(c.x) && c.x >= 0 && c.x <= 2147483646.0))
                return fail_with(msg::teg_bad_count, t.name, r + 1, c.word, number_text(c.x).c_str()), false;
        g.add_place(std::string(t.name) + "(" + std::to_string(r + 1) + ")",
                    t.from_base + static_cast<std::int32_t>(from) - 1, t.to_base + static_cast<std::int32_t>(to) - 1,
                    static_cast<std::int64_t>(tokens), static_cast<std::int64_t>(time));
    }
    return true;
}

// The largest integer of column col of a 4-column table, 0 when there is none (the
// table's own reading then reports what is wrong with it).
std::int32_t column_max(const entry::matrix_arg& a, std::int32_t col) {
    if (a.cols != 4) return 0;
    double top = 0;
    for (std::int32_t r = 0; r < a.rows; ++r) {
        const double x = host::stack_double(a.index + col * a.rows + r);
        if (x == std::trunc(x) && x > top && x <= 2147483647.0) top = x;
    }
    return static_cast<std::int32_t>(top);
}

// The model of teg(n, places, inputs, outputs); empty when refused (reported).
std::optional<teg> from_tables() {
    // Every argument is read before any is judged: the host reports a refusal itself.
    const auto n = entry::matrix_at(1, "d");
    if (!n) return std::nullopt;
    std::optional<entry::matrix_arg> tables_in[3];
    for (std::int32_t k = 0; k < 3; ++k)
        if (!(tables_in[k] = entry::matrix_at(k + 2, "d"))) return std::nullopt;
    const std::vector<double> nv = doubles_of(*n);
    if (nv.size() != 1 && nv.size() != 3) return entry::fail(msg::teg_bad_sizes), std::nullopt;
    for (double x : nv)
        if (!(x == std::trunc(x) && x >= 0 && x <= 2147483647.0)) return entry::fail(msg::teg_bad_sizes), std::nullopt;
    std::int32_t counts[3] = {static_cast<std::int32_t>(nv[0]), 0, 0};
    if (nv.size() == 3) {
        counts[1] = static_cast<std::int32_t>(nv[1]);
        counts[2] = static_cast<std::int32_t>(nv[2]);
    } else {
        counts[1] = column_max(*tables_in[1], 0);
        counts[2] = column_max(*tables_in[2], 1);
    }
    check_model_size(counts[0], counts[1], counts[2]);  // before any transition is made
    teg g;
    const char* prefix[] = {"x", "u", "y"};
    const transition_kind kinds[] = {transition_kind::internal, transition_kind::input, transition_kind::output};
    for (int k = 0; k < 3; ++k)
        for (std::int32_t i = 1; i <= counts[k]; ++i) g.add_transition(prefix[k] + std::to_string(i), kinds[k]);
    const std::int32_t x0 = 0, u0 = counts[0], y0 = counts[0] + counts[1];
    const table_spec tables[] = {
        {"places", x0, counts[0], "internal transitions", x0, counts[0], "internal transitions"},
        {"inputs", u0, counts[1], "inputs", x0, counts[0], "internal transitions"},
        {"outputs", x0, counts[0], "internal transitions", y0, counts[2], "outputs"},
    };
    for (int k = 0; k < 3; ++k)
        if (!add_rows(g, *tables_in[k], tables[k])) return std::nullopt;
    return g;
}

// Scalar broadcast or elementwise: the result's shape, or false when the shapes fit neither.
bool result_shape(std::int32_t sr, std::int32_t sc, std::int32_t kr, std::int32_t kc, std::int32_t& rows,
                  std::int32_t& cols) {
    if (sr == 1 && sc == 1) {
        rows = kr, cols = kc;
    } else if ((kr == 1 && kc == 1) || (sr == kr && sc == kc)) {
        rows = sr, cols = sc;
    } else {
        return false;
    }
    return true;
}

// dater(s, k) and counter(s, t): block at 1, points at 2, the values at 3.
template <class Eval>
int evaluate(const char* fname, const char* label, const char* points, Eval eval) {
    if (!entry::check_rhs(fname, 2, 2)) return 0;
    const auto v = entry::valid_block(1, label);
    if (!v) return 0;
    const auto k = entry::matrix_at(2, "d");
    if (!k) return 0;
    std::int32_t rows = 0, cols = 0;
    if (!result_shape(v->rows(), v->cols(), k->rows, k->cols, rows, cols))
        return fail_with(msg::evaluate_shape, label);
    std::vector<std::int64_t> at;
    for (double x : doubles_of(*k)) {
        const auto p = to_value(x);
        if (!p) return fail_with(msg::evaluate_bad_point, label, points);
        at.push_back(*p);
    }
    const smatrix s = codec::read(*v);
    std::vector<double> out(static_cast<std::size_t>(rows) * cols);
    if (s.rows() == 1 && s.cols() == 1) {
        // One series at many points: its canonical parts are read once.
        const std::vector<std::int64_t> r = eval(s(0, 0), std::span<const std::int64_t>(at));
        for (std::size_t q = 0; q < out.size(); ++q) out[q] = from_value(r[q]);
    } else {
        for (std::int32_t j = 0; j < cols; ++j)
            for (std::int32_t i = 0; i < rows; ++i) {
                const std::size_t q = static_cast<std::size_t>(j) * rows + i;
                const std::int64_t p = at.size() == 1 ? at[0] : at[q];
                out[q] = from_value(eval(s(i, j), std::span<const std::int64_t>(&p, 1))[0]);
            }
    }
    if (!put_doubles(3, rows, cols, out)) return 0;
    entry::set_result(3);
    return 0;
}

// Finite integer dates of a vector argument, +inf kept as the engine's +∞.
std::optional<std::vector<std::int64_t>> dates_of(const std::vector<double>& v, const char* label) {
    std::vector<std::int64_t> out;
    for (double x : v) {
        const auto d = to_value(x);
        if (!d) return fail_with(msg::dates_bad_value, label), std::nullopt;
        out.push_back(*d);
    }
    return out;
}

}  // namespace

// The model of teg(file) (the string at 1) or teg(n, places, inputs, outputs) (the
// numbers at 1 to 4); empty when refused (reported). usage is the text for another count.
std::optional<teg> model_argument(const char* usage) {
    if (com_.rhs == 1) {
        const std::int32_t pos = 1;
        const char* path = nullptr;
        std::int64_t length = 0;
        if (!getrhsstring_(&pos, &path, &length)) return std::nullopt;
        return read_model(std::string_view(path, static_cast<std::size_t>(length)));
    }
    if (com_.rhs == 4) return from_tables();
    entry::fail(usage);
    return std::nullopt;
}

// A new rows x cols string matrix at pos (column-major); false when refused.
bool put_texts(std::int32_t pos, std::int32_t rows, std::int32_t cols, const std::vector<std::string>& texts) {
    std::vector<const char*> ptrs;
    for (const std::string& t : texts) ptrs.push_back(t.c_str());
    return createstrings_(&pos, &rows, &cols, ptrs.data()) != 0;
}

// A row of doubles, or [] when empty.
bool put_row(std::int32_t pos, const std::vector<double>& values) {
    const auto n = static_cast<std::int32_t>(values.size());
    return put_doubles(pos, n > 0 ? 1 : 0, n, values);
}

// teg(file) or teg(n, places, inputs, outputs): A, B and C at 5, 6 and 7, and at 8 the
// names of the internal transitions in A's order, a column ([] without any).
extern "C" int intteg(const char* fname) {
    return entry::guard(msg::teg_label, [&] {
        if (!entry::check_rhs(fname, 1, 4)) return 0;
        if (!entry::check_lhs(fname, 1, 4)) return 0;
        const std::optional<teg> g = model_argument(msg::teg_usage);
        if (!g) return 0;
        const teg_matrices m = matrices(*g);
        if (!put_block(5, to_smatrix(m.a)) || !put_block(6, to_smatrix(m.b)) || !put_block(7, to_smatrix(m.c)))
            return 0;
        if (com_.lhs >= 4) {
            std::vector<std::string> names(static_cast<std::size_t>(g->internals()));
            for (const transition& t : g->transitions())
                if (t.kind == transition_kind::internal) names[t.index] = t.name;
            const auto n = static_cast<std::int32_t>(names.size());
            if (!put_texts(8, n, n > 0 ? 1 : 0, names)) return 0;
        }
        if (m.deadlocked) sciwarning(msg::teg_deadlock, m.deadlocked->message.c_str());
        for (std::int32_t k = 1; k <= 3; ++k) entry::set_result(k, 4 + k);
        if (com_.lhs >= 4) entry::set_result(4, 8);
        return 0;
    });
}

// Block A at 1; lambda at 2, the circuit (1-based rows of A) at 3, [num den] at 4, with
// +∞ as [1 0] and −∞ as [-1 0].
extern "C" int intcycletime(const char* fname) {
    return entry::guard(msg::cycletime_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        if (!entry::check_lhs(fname, 1, 3)) return 0;
        const auto v = entry::valid_block(1, msg::cycletime_label);
        if (!v) return 0;
        const cycle_time_result ct = cycle_time(codec::read(*v));
        const ratio& l = ct.lambda;
        double num = static_cast<double>(l.num());  // ±1 over 0 for ±∞
        double den = static_cast<double>(l.den());
        if (com_.lhs >= 3 && l.finite() &&
            (std::fabs(num) > exact_limit || std::fabs(den) > exact_limit))
            return fail_with(msg::cycletime_not_exact, to_string(l).c_str());
        std::vector<double> circuit;
        for (std::int32_t i : ct.circuit) circuit.push_back(i + 1.0);
        if (!put_doubles(2, 1, 1, {l.value()}) ||
            !put_doubles(3, circuit.empty() ? 0 : 1, static_cast<std::int32_t>(circuit.size()), circuit) ||
            !put_doubles(4, 1, 2, {num, den}))
            return 0;
        for (std::int32_t k = 1; k <= 3; ++k) entry::set_result(k, 1 + k);
        return 0;
    });
}

extern "C" int intdater(const char* fname) {
    return entry::guard(msg::dater_label, [&] {
        return evaluate(fname, msg::dater_label, "the events",
                        [](const series& s, std::span<const std::int64_t> k) { return dater(s, k); });
    });
}

extern "C" int intcounter(const char* fname) {
    return entry::guard(msg::counter_label, [&] {
        return evaluate(fname, msg::counter_label, "the times",
                        [](const series& s, std::span<const std::int64_t> t) { return counter(s, t); });
    });
}

// Block s at 1; the slopes, of s's shape, at 2.
extern "C" int intslope(const char* fname) {
    return entry::guard(msg::slope_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        const auto v = entry::valid_block(1, msg::slope_label);
        if (!v) return 0;
        const smatrix s = codec::read(*v);
        std::vector<double> out;
        for (std::int32_t j = 0; j < s.cols(); ++j)
            for (std::int32_t i = 0; i < s.rows(); ++i) out.push_back(slope(s(i, j)).value());
        if (!put_doubles(2, s.rows(), s.cols(), out)) return 0;
        entry::set_result(2);
        return 0;
    });
}

// The dates at 1 (a vector, or [] for none); the 1 x 1 series at 2.
extern "C" int intdates2series(const char* fname) {
    return entry::guard(msg::dates2series_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        const auto t = entry::matrix_at(1, "d");
        if (!t) return 0;
        if (t->count() > 0 && t->rows != 1 && t->cols != 1)
            return fail_with(msg::dates_not_vector, msg::dates2series_label);
        const auto dates = dates_of(doubles_of(*t), msg::dates2series_label);
        if (!dates) return 0;
        smatrix m(1, 1);
        m(0, 0) = dates_to_series(*dates);
        return entry::put_result(2, codec::write(m));
    });
}

// Block H (p x m) at 1; the input dates at 2, one row per input (any vector when m is
// 1), each row ending at its first %inf; the events at 3; the p x K output dates at 4.
extern "C" int intsimulate(const char* fname) {
    return entry::guard(msg::simulate_label, [&] {
        if (!entry::check_rhs(fname, 3, 3)) return 0;
        const auto v = entry::valid_block(1, msg::simulate_label);
        if (!v) return 0;
        const auto u = entry::matrix_at(2, "d");
        if (!u) return 0;
        const auto ev = entry::matrix_at(3, "d");
        if (!ev) return 0;
        const smatrix h = codec::read(*v);
        const std::int32_t m = h.cols();
        std::int32_t urows = u->rows, ucols = u->cols;
        if (m == 1 && (urows == 1 || ucols == 1)) urows = 1, ucols = static_cast<std::int32_t>(u->count());
        if (u->count() == 0) urows = m, ucols = 0;
        if (urows != m) return fail_with(msg::simulate_rows, m, u->rows);
        const std::vector<double> ud = doubles_of(*u);
        smatrix U(m, 1);
        for (std::int32_t j = 0; j < m; ++j) {
            std::vector<double> row;
            bool ended = false;
            for (std::int32_t c = 0; c < ucols; ++c) {
                // Column-major: element (j, c) of a urows x ucols matrix.
                const double x = ud[static_cast<std::size_t>(c) * urows + j];
                if (x == INFINITY) {
                    ended = true;
                } else if (ended) {
                    return fail_with(msg::simulate_after_inf, j + 1);
                } else {
                    row.push_back(x);
                }
            }
            const auto dates = dates_of(row, msg::simulate_label);
            if (!dates) return 0;
            U(j, 0) = dates_to_series(*dates);
        }
        if (ev->count() > 0 && ev->rows != 1 && ev->cols != 1) return entry::fail(msg::simulate_events);
        std::vector<std::int64_t> events;
        for (double x : doubles_of(*ev)) {
            const auto k = to_value(x);
            if (!k || std::isinf(x)) return entry::fail(msg::simulate_events);
            events.push_back(*k);
        }
        const smatrix y = otimes(h, U);
        const auto K = static_cast<std::int32_t>(events.size());
        std::vector<double> out(static_cast<std::size_t>(h.rows()) * K);
        for (std::int32_t i = 0; i < h.rows(); ++i) {
            const std::vector<std::int64_t> d = dater(y(i, 0), events);
            for (std::int32_t k = 0; k < K; ++k) out[static_cast<std::size_t>(k) * h.rows() + i] = from_value(d[k]);
        }
        if (!put_doubles(4, h.rows(), K, out)) return 0;
        entry::set_result(4);
        return 0;
    });
}

// deadlock(file) or deadlock(n, places, inputs, outputs), the model as teg reads it: at 5
// a circuit of places without tokens as a row of rows of A (1-based), at 6 its
// transitions' names, at 7 the message that teg warns with; [], [] and "" without one.
extern "C" int intdeadlock(const char* fname) {
    return entry::run(msg::deadlock_label, [&] {
        if (!entry::check_rhs(fname, 1, 4)) return 0;
        if (!entry::check_lhs(fname, 1, 3)) return 0;
        const std::optional<teg> g = model_argument(msg::deadlock_usage);
        if (!g) return 0;
        const std::optional<ops::deadlock_circuit> d = ops::deadlock(*g);
        std::vector<double> rows;
        std::vector<std::string> names;
        if (d) {
            for (const std::int32_t r : d->rows) rows.push_back(r + 1.0);
            names = d->names;
        }
        if (!put_row(5, rows)) return 0;
        const auto n = static_cast<std::int32_t>(names.size());
        if (!put_texts(6, n > 0 ? 1 : 0, n, names) || !put_texts(7, 1, 1, {d ? d->message : std::string()}))
            return 0;
        for (std::int32_t k = 1; k <= 3; ++k) entry::set_result(k, 4 + k);
        return 0;
    });
}
