// Text of engine values in the notation of the host's display (engine/internal/
// notation.h), with an infinite exponent spelled "+oo" or "-oo": the display's two 0xB0
// bytes mean nothing to a C++ stream. Series and matrices print their
// canonical form, the only form the host ever shows, so equal values print equal texts.
#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>
#include <ostream>
#include <string>

#include <quorvane/gd.h>
#include "engine/internal/notation.h"
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace quorvane {

namespace {

constexpr auto ascii = notation::infinity::ascii;

double as_double(std::int32_t e) {
    if (e == plus_inf) return std::numeric_limits<double>::infinity();
    if (e == minus_inf) return -std::numeric_limits<double>::infinity();
    return e;
}

std::pair<double, double> numbers(const gd& m) { return {as_double(m.g), as_double(m.d)}; }

void append(std::string& out, const gd& m) { notation::append_monomial(out, as_double(m.g), as_double(m.d), ascii); }

// The monomials of p as stored, joined by "+". An empty polynomial stands for {ε}, as
// everywhere in the engine.
void append_sum(std::string& out, const poly& p) {
    if (p.empty()) {
        out += "eps";
        return;
    }
    for (std::uint32_t i = 0; i < p.size(); ++i) {
        if (i > 0) out += '+';
        append(out, p[i]);
    }
}

// One display line without its "[i,j] " label and line end; an empty part (a moved-from
// series) stands for {ε}.
void append(std::string& out, const series& s) {
    const poly& p = s.p();
    const poly& q = s.q();
    const auto at = [](const poly& P) {
        return [&P](std::int64_t k) { return P.empty() ? numbers(gd::epsilon()) : numbers(P[static_cast<std::uint32_t>(k)]); };
    };
    notation::append_series(out, p.empty() ? 1 : p.size(), at(p), q.empty() ? 1 : q.size(), at(q), as_double(s.r().g),
                            as_double(s.r().d), ascii);
}

void append_index(std::string& out, std::int64_t x) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, x).ptr;
    out.append(digits, end);
}

void append(std::string& out, const series& s, text_form form) {
    if (form == text_form::compact)
        notation::append_compact(out, s, ascii);
    else
        append(out, s);
}

void append(std::string& out, const smatrix& m, text_form form) {
    if (m.empty()) {
        out += "[]";
        return;
    }
    for (std::int32_t i = 0; i < m.rows(); ++i) {
        for (std::int32_t j = 0; j < m.cols(); ++j) {
            if (i > 0 || j > 0) out += '\n';
            out += '[';
            append_index(out, std::int64_t{i} + 1);
            out += ',';
            append_index(out, std::int64_t{j} + 1);
            out += "] ";
            append(out, m(i, j), form);
        }
    }
}

}  // namespace

std::string to_string(const gd& m) {
    std::string out;
    append(out, m);
    return out;
}

std::string to_string(const poly& p) {
    std::string out;
    if (p.empty()) {
        append_sum(out, p);
    } else {
        poly c = p;  // p is const; simplify returns at once when the copy is canonical
        c.simplify();
        append_sum(out, c);
    }
    return out;
}

std::string to_string(const series& s, text_form form) {
    std::string out;
    append(out, s, form);
    return out;
}

std::string to_string(const smatrix& m, text_form form) {
    std::string out;
    append(out, m, form);
    return out;
}

// Through one string, so that a field width set on the stream applies to the whole text.
std::ostream& operator<<(std::ostream& os, const gd& m) { return os << to_string(m); }
std::ostream& operator<<(std::ostream& os, const poly& p) { return os << to_string(p); }
std::ostream& operator<<(std::ostream& os, const series& s) {
    return os << to_string(s, text_form::compact);
}
std::ostream& operator<<(std::ostream& os, const smatrix& m) {
    return os << to_string(m, text_form::compact);
}

}  // namespace quorvane
