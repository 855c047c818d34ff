// Timed event graphs from the host: the model's matrices from a file or from numeric
// tables, the cycle time of A, series read as daters and counters, input dates as a
// series, and the output dates that follow them (operations/teg.h). Numbers cross as
// double matrices.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "blocks/codec.h"
#include "gateway/entries.h"
#include "gateway/entries_model.h"
#include "gateway/entry.h"
#include "gateway/host.h"
#include "operations/messages.h"
#include "operations/model.h"
#include "operations/teg.h"
#include "operations/schedule.h"

using namespace quorvane;
namespace msg = gateway::messages;

namespace {

bool put_block(std::int32_t pos, const smatrix& m) {
    block::owned b = codec::write(m);
    unsigned char* out = entry::create_data(pos, b.size);
    if (!out) return false;
    std::memcpy(out, b.bytes.get(), static_cast<std::size_t>(b.size));
    return true;
}

// dater(s, k) and counter(s, t): block at 1, points at 2, the values at 3. The block is
// checked before the points are read.
template <class Op>
int evaluate(const char* fname, const char* function, const char* label, Op op) {
    if (!entry::check_rhs(fname, 2, 2)) return 0;
    const ops::operand s = ops::open_operand(entry::value_arg(1), function, 1, label);
    const auto k = entry::numbers_at(2);
    if (!k) return 0;
    if (!entry::put_numbers(3, op(s, *k))) return 0;
    entry::set_result(3);
    return 0;
}

}  // namespace

// The model of teg(file) (the string at 1), teg(m) (a model value at 1) or teg(n,
// places, inputs, outputs) (the numbers at 1 to 4, every one read before any is judged);
// empty when refused (reported). usage is the text for another count.
std::optional<ops::model> model_argument(const char* usage) {
    if (com_.rhs == 1 && entry::is_model(1)) {
        const std::optional<teg> g = entry::model_at(1, "teg");
        if (!g) return std::nullopt;
        return ops::dense(*g);
    }
    if (com_.rhs == 1) {
        const std::int32_t pos = 1;
        const char* path = nullptr;
        std::int64_t length = 0;
        if (!getrhsstring_(&pos, &path, &length)) return std::nullopt;
        return ops::teg_from_file(std::string_view(path, static_cast<std::size_t>(length)));
    }
    if (com_.rhs == 4) {
        std::optional<ops::numbers> in[4];
        for (std::int32_t k = 0; k < 4; ++k)
            if (!(in[k] = entry::numbers_at(k + 1))) return std::nullopt;
        return ops::teg_from_tables(*in[0], *in[1], *in[2], *in[3]);
    }
    entry::fail(usage);
    return std::nullopt;
}

// A new rows x cols string matrix at pos (column-major) of names as read, UTF-8; false
// when refused.
bool put_texts(std::int32_t pos, std::int32_t rows, std::int32_t cols, const std::vector<std::string>& texts) {
    return entry::put_utf8(pos, rows, cols, texts);
}

// A row of doubles, or [] when empty.
bool put_row(std::int32_t pos, const std::vector<double>& values) {
    const auto n = static_cast<std::int32_t>(values.size());
    return entry::put_numbers(pos, ops::numbers{n > 0 ? 1 : 0, n, values});
}

// teg(file) or teg(n, places, inputs, outputs): A, B and C at 5, 6 and 7, at 8 the
// names of the internal transitions in A's order, a column ([] without any), and x0 and
// y0, the dated initial tokens, at 9 and 10.
extern "C" int intteg(const char* fname) {
    return entry::run(msg::teg_label, [&] {
        if (!entry::check_rhs(fname, 1, 4)) return 0;
        if (!entry::check_lhs(fname, 1, 6)) return 0;
        const std::optional<ops::model> m = model_argument(msg::teg_usage);
        if (!m) return 0;
        if (!put_block(5, m->a) || !put_block(6, m->b) || !put_block(7, m->c)) return 0;
        if (com_.lhs >= 4) {
            const auto n = static_cast<std::int32_t>(m->names.size());
            if (!put_texts(8, n, n > 0 ? 1 : 0, m->names)) return 0;
        }
        if (com_.lhs >= 5 && (!put_block(9, m->x0) || !put_block(10, m->y0))) return 0;
        if (!m->deadlock.empty()) sciwarning(msg::teg_deadlock, m->deadlock.c_str());
        for (std::int32_t k = 1; k <= 3; ++k) entry::set_result(k, 4 + k);
        if (com_.lhs >= 4) entry::set_result(4, 8);
        if (com_.lhs >= 5) entry::set_result(5, 9);
        if (com_.lhs >= 6) entry::set_result(6, 10);
        return 0;
    });
}

// Block A at 1; lambda at 2, the circuit (1-based rows of A) at 3, [num den] at 4, exact
// when the call asks for it.
extern "C" int intcycletime(const char* fname) {
    return entry::run(msg::cycletime_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        if (!entry::check_lhs(fname, 1, 3)) return 0;
        const std::optional<ops::cycle> found =
            entry::on_model_or_value(1, "cycletime", [](const auto& x) { return ops::cycletime(x); });
        if (!found) return 0;
        const ops::cycle& ct = *found;
        const ops::numbers fraction = ops::cycle_fraction(ct.lambda, com_.lhs >= 3);
        const auto n = static_cast<std::int32_t>(ct.circuit.size());
        const ops::numbers circuit{n == 0 ? 0 : 1, n, std::vector<double>(ct.circuit.begin(), ct.circuit.end())};
        if (!entry::put_numbers(2, {1, 1, {ct.lambda.value()}}) || !entry::put_numbers(3, circuit) ||
            !entry::put_numbers(4, fraction))
            return 0;
        for (std::int32_t k = 1; k <= 3; ++k) entry::set_result(k, 1 + k);
        return 0;
    });
}

extern "C" int intdater(const char* fname) {
    return entry::run(msg::dater_label, [&] {
        return evaluate(fname, "dater", msg::dater_label,
                        [](const ops::operand& s, const ops::numbers& k) { return ops::dater(s, k); });
    });
}

extern "C" int intcounter(const char* fname) {
    return entry::run(msg::counter_label, [&] {
        return evaluate(fname, "counter", msg::counter_label,
                        [](const ops::operand& s, const ops::numbers& t) { return ops::counter(s, t); });
    });
}

// Block s at 1; the slopes, of s's shape, at 2.
extern "C" int intslope(const char* fname) {
    return entry::run(msg::slope_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        if (!entry::put_numbers(2, ops::slope(entry::value_arg(1)))) return 0;
        entry::set_result(2);
        return 0;
    });
}

// The dates at 1 (a vector, or [] for none); the 1 x 1 series at 2.
extern "C" int intdates2series(const char* fname) {
    return entry::run(msg::dates2series_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        const auto t = entry::numbers_at(1);
        if (!t) return 0;
        return entry::write_result(2, ops::dates2series(*t));
    });
}

// Block H at 1, checked before the input dates at 2 and the events at 3 are read, and the
// block of the initial part at 4 when given; the output dates after the arguments.
extern "C" int intsimulate(const char* fname) {
    return entry::run(msg::simulate_label, [&] {
        if (!entry::check_rhs(fname, 3, 4)) return 0;
        if (entry::is_model(1)) {
            const std::optional<teg> g = entry::model_at(1, "simulate");
            if (!g) return 0;
            if (com_.rhs == 4) return entry::fail(msg::simulate_model_initial);
            const auto u = entry::numbers_at(2);
            if (!u) return 0;
            const auto ev = entry::numbers_at(3);
            if (!ev) return 0;
            if (!entry::put_numbers(4, ops::simulate(*g, *u, *ev))) return 0;
            entry::set_result(4);
            return 0;
        }
        const ops::operand h = ops::open_operand(entry::value_arg(1), "simulate", 1, msg::simulate_label);
        const auto u = entry::numbers_at(2);
        if (!u) return 0;
        const auto ev = entry::numbers_at(3);
        if (!ev) return 0;
        std::optional<ops::operand> y0;
        if (com_.rhs == 4) y0 = ops::open_operand(entry::value_arg(4), "simulate", 4, msg::simulate_label);
        const std::int32_t out = com_.rhs + 1;
        if (!entry::put_numbers(out, ops::simulate(h, *u, *ev, y0 ? &*y0 : nullptr))) return 0;
        entry::set_result(out);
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
        std::optional<ops::deadlock_circuit> d;
        if (com_.rhs == 1 && entry::is_model(1)) {
            const std::optional<teg> g = entry::model_at(1, "deadlock");
            if (!g) return 0;
            d = ops::deadlock(*g);
        } else {
            const std::optional<ops::model> m = model_argument(msg::deadlock_usage);
            if (!m) return 0;
            d = ops::deadlock(m->graph);
        }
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
