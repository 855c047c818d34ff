// Values out of the toolbox as numbers and texts: [p, q, r] = seriesparts(a) gives the
// canonical parts of a 1 x 1 value as [g d] rows, string(a) the display text of each
// element, and qvne2exp(a) a Scilab expression that rebuilds a.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "blocks/block.h"
#include "blocks/codec.h"
#include "gateway/entries.h"
#include "gateway/entry.h"
#include "gateway/host.h"
#include "operations/messages.h"
#include "gateway/text.h"

using namespace quorvane;
namespace msg = gateway::messages;

namespace {

// The monomials of P as the rows [g d] of a double matrix at pos, infinities as
// ±infinity; the slots are column-major, so all g values come first. An empty polynomial
// stands for {ε}, as everywhere in the engine.
bool put_rows(std::int32_t pos, const std::vector<gd>& P) {
    const auto rows = static_cast<std::int32_t>(P.size());
    const auto index = entry::create_doubles(pos, rows, 2);
    if (!index) return false;
    for (std::int32_t m = 0; m < rows; ++m) {
        host::set_stack_double(*index + m, block::exponent_to_double(P[m].g));
        host::set_stack_double(*index + rows + m, block::exponent_to_double(P[m].d));
    }
    return true;
}

std::vector<gd> monomials(const poly& P) {
    std::vector<gd> out;
    for (std::uint32_t m = 0; m < P.size(); ++m) out.push_back(P[m]);
    if (out.empty()) out.push_back(gd::epsilon());
    return out;
}

// Scilab's spelling of an exponent.
void append_exponent(std::string& out, std::int32_t x) {
    if (x == plus_inf)
        out += "%inf";
    else if (x == minus_inf)
        out += "-%inf";
    else
        out += std::to_string(x);
}

// [g d;g d] for a polynomial's monomials, in the stored order.
void append_rows(std::string& out, const std::vector<gd>& P) {
    out += '[';
    for (std::size_t m = 0; m < P.size(); ++m) {
        if (m > 0) out += ';';
        append_exponent(out, P[m].g);
        out += ' ';
        append_exponent(out, P[m].d);
    }
    out += ']';
}

// series(p, q, r) of a canonical series, with the arguments that series() takes by
// default left out: r when it is e (series(p, q) is p ⊕ q), and then p when it is ε.
// Executed, it gives the same canonical series: its value is p ⊕ q ⊗ r*.
void append_series(std::string& out, const series& s) {
    const std::vector<gd> p = monomials(s.p()), q = monomials(s.q());
    const bool period = s.r() != gd::unit();
    const bool transient = period || p.size() != 1 || p[0] != gd::epsilon();
    out += "series(";
    if (transient) {
        append_rows(out, p);
        out += ',';
    }
    append_rows(out, q);
    if (period) {
        out += ",[";
        append_exponent(out, s.r().g);
        out += ' ';
        append_exponent(out, s.r().d);
        out += ']';
    }
    out += ')';
}

}  // namespace

// Block a at position 1; p, q and r at positions 2, 3 and 4.
extern "C" int intseriesparts(const char* fname) {
    return entry::guard(msg::seriesparts_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        if (!entry::check_lhs(fname, 1, 3)) return 0;
        const auto v = entry::valid_block(1, msg::seriesparts_label);
        if (!v) return 0;
        if (v->rows() != 1 || v->cols() != 1) {
            char text[sizeof msg::seriesparts_not_scalar + 32];
            std::snprintf(text, sizeof text, msg::seriesparts_not_scalar, v->rows(), v->cols());
            return entry::fail(text);
        }
        const series s = codec::element(codec::record_at(*v, 0));
        if (!put_rows(2, monomials(s.p())) || !put_rows(3, monomials(s.q())) ||
            !put_rows(4, {s.r()}))
            return 0;
        for (std::int32_t k = 1; k <= 3; ++k) entry::set_result(k, k + 1);
        return 0;
    });
}

// Block a at position 1; the strings, of a's shape, at position 2.
extern "C" int intstring(const char* fname) {
    return entry::guard(msg::string_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        const auto v = entry::valid_block(1, msg::string_label);
        if (!v) return 0;
        if (!gateway::text::periods_valid(*v)) return entry::fail(msg::string_bad_period);
        const std::int32_t rows = v->rows(), cols = v->cols();
        // Records come in row-major order; the host's matrices are column-major.
        std::vector<std::string> texts(static_cast<std::size_t>(v->elements()));
        std::int64_t k = 0;
        for (const block::record r : v->records()) {
            const std::int64_t i = k / cols, j = k % cols;
            texts[static_cast<std::size_t>(j * rows + i)] = gateway::text::element(r);
            ++k;
        }
        return entry::put_strings(2, rows, cols, texts);
    });
}

// Block a at position 1; the one string at position 2: series(...) for a 1 x 1 value,
// [series(...),series(...);...] for a larger one.
extern "C" int intqvne2exp(const char* fname) {
    return entry::guard(msg::qvne2exp_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        const auto v = entry::valid_block(1, msg::qvne2exp_label);
        if (!v) return 0;
        const smatrix a = codec::read(*v);
        const bool bracket = a.rows() != 1 || a.cols() != 1;
        std::string out = bracket ? "[" : "";
        for (std::int32_t i = 0; i < a.rows(); ++i)
            for (std::int32_t j = 0; j < a.cols(); ++j) {
                if (j > 0) out += ',';
                else if (i > 0) out += ';';
                append_series(out, a(i, j));
            }
        if (bracket) out += ']';
        return entry::put_strings(2, 1, 1, {out});
    });
}
