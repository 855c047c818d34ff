// Text of engine values in the notation of the host's display, written from the engine
// values. The display writes an infinite exponent as two 0xB0 bytes, which a C++ stream
// cannot carry meaningfully; here it is "+oo" or "-oo". Series and matrices print their
// canonical form, the only form the host ever shows, so equal values print equal texts.
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>

#include "engine/gd.h"
#include "engine/poly.h"
#include "engine/series.h"
#include "engine/smatrix.h"

namespace quorvane {

namespace {

void append_number(std::string& out, std::int64_t x) {
    char digits[24];  // any int64 in decimal
    const auto end = std::to_chars(digits, digits + sizeof digits, x).ptr;
    out.append(digits, end);
}

void append_exponent(std::string& out, std::int32_t x) {
    if (x == plus_inf)
        out += "+oo";
    else if (x == minus_inf)
        out += "-oo";
    else
        append_number(out, x);
}

// ε and ⊤ by name, every other pair as "g^<g>d^<d>". The display prints a −∞ γ exponent
// beside a finite δ exponent as "+°°"; no canonical value holds such a monomial, and a
// lone gd keeps its sign here so that γ^−∞ δ^5 does not read as γ^+∞ δ^5 (which is ε).
void append(std::string& out, const gd& m) {
    if (m == gd::epsilon()) {
        out += "eps";
    } else if (m == gd::top()) {
        out += "Top";
    } else {
        out += "g^";
        append_exponent(out, m.g);
        out += "d^";
        append_exponent(out, m.d);
    }
}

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

// One display line without its "[i,j] " label and line end: p's monomials each followed
// by "+" (p holds at least one), then "(" q ")" and "[" r "]*".
void append(std::string& out, const series& s) {
    append_sum(out, s.p());
    out += "+(";
    append_sum(out, s.q());
    out += ")[";
    append(out, s.r());
    out += "]*";
}

void append(std::string& out, const smatrix& m) {
    if (m.empty()) {
        out += "[]";
        return;
    }
    for (std::int32_t i = 0; i < m.rows(); ++i) {
        for (std::int32_t j = 0; j < m.cols(); ++j) {
            if (i > 0 || j > 0) out += '\n';
            out += '[';
            append_number(out, std::int64_t{i} + 1);
            out += ',';
            append_number(out, std::int64_t{j} + 1);
            out += "] ";
            append(out, m(i, j));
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

std::string to_string(const series& s) {
    std::string out;
    append(out, s);
    return out;
}

std::string to_string(const smatrix& m) {
    std::string out;
    append(out, m);
    return out;
}

// Through one string, so that a field width set on the stream applies to the whole text.
std::ostream& operator<<(std::ostream& os, const gd& m) { return os << to_string(m); }
std::ostream& operator<<(std::ostream& os, const poly& p) { return os << to_string(p); }
std::ostream& operator<<(std::ostream& os, const series& s) { return os << to_string(s); }
std::ostream& operator<<(std::ostream& os, const smatrix& m) { return os << to_string(m); }

}  // namespace quorvane
