/*
 * Appends exponents, monomials and whole series as text to the caller's string, which is never
 * cleared, so pieces concatenate. In the compact form the shape picks the layout, number_of turns
 * sentinels into infinities, and monomials without a shorter spelling go on to append_monomial.
 * Infinities are split off in append_exponent before digits are formed.
 */
#include "engine/internal/notation.h"

#include <quorvane/series.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace quorvane::notation {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

bool infinite(double x) { return x == inf || x == -inf; }

// A finite value with no fractional digits: integers (every engine exponent) straight
// from their digits, anything else (a block may hold -0 or fractions) as "%1.f" has it.
void append_number(std::string& out, double x) {
    // The bound lies below 2^53, so the cast to int64 is exact and defined. The signbit test
    // rejects only -0, whose sign the cast would lose; NaN fails the first comparison.
    if (x == std::trunc(x) && std::fabs(x) < 9.0e15 && !std::signbit(x == 0 ? x : 1.0)) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(x)).ptr;
        out.append(digits, end);
        return;
    }
    // The largest double has 309 integer digits; sign and terminator bring that to 311.
    char buf[330];  // any double so printed
    const int n = std::snprintf(buf, sizeof buf, "%1.f", x);
    if (n > 0) out.append(buf, static_cast<std::size_t>(n));
}

void append_exponent(std::string& out, double x, infinity style) {
    if (!infinite(x)) {
        append_number(out, x);
        return;
    }
    out += x > 0 ? '+' : '-';
    out += style == infinity::ascii ? "oo" : "\xB0\xB0";
}

}  // namespace

void append_monomial(std::string& out, double g, double d, infinity style) {
    if (g == inf && d == -inf) {
        out += "eps";
        return;
    }
    if (g == -inf && d == inf) {
        out += "Top";
        return;
    }
    out += "g^";
    append_exponent(out, style == infinity::degrees && g == -inf && !infinite(d) ? inf : g, style);
    out += "d^";
    append_exponent(out, d, style);
}

namespace {

// The sentinels are ordinary integers and must be mapped first, or they would print as digits.
double number_of(std::int32_t e) {
    if (e == plus_inf) return inf;
    if (e == minus_inf) return -inf;
    return e;
}

void append_compact_monomial(std::string& out, const gd& m, infinity style) {
    if (m == gd::epsilon()) {
        out += "eps";
    } else if (m == gd::top()) {
        out += "Top";
    } else if (m.g == 0 && m.d == 0) {
        out += 'e';
    } else if (m.g == 0) {
        out += "d^";
        append_exponent(out, number_of(m.d), style);
    } else {
        append_monomial(out, number_of(m.g), number_of(m.d), style);
    }
}

}  // namespace

void append_compact(std::string& out, const series& s, infinity style) {
    // With trailing_plus, each monomial leaves a '+' for what follows, and a p holding only ε
    // writes nothing.
    const auto terms = [&](const poly& P, bool trailing_plus) {
        bool first = true;
        for (const gd& m : P) {
            if (m == gd::epsilon()) continue;
            if (!first && !trailing_plus) out += '+';
            append_compact_monomial(out, m, style);
            if (trailing_plus) out += '+';
            first = false;
        }
    };
    switch (s.shape()) {
        case canonical_shape::zero: out += "eps"; return;
        case canonical_shape::top: out += "Top"; return;
        case canonical_shape::polynomial:
        case canonical_shape::saturated:
            // The last monomial (q's one) closes the sum; (γ^G δ^+∞)(δ^+∞)* is γ^G δ^+∞.
            terms(s.p(), true);
            append_compact_monomial(out, s.q().first(), style);
            return;
        case canonical_shape::periodic:
            // With p = ε, q = γ^0 δ^5 and r = γ^1 δ^3 this gives "(d^5)(g^1d^3)*".
            terms(s.p(), true);
            out += '(';
            terms(s.q(), false);
            out += ")(";
            append_compact_monomial(out, s.r(), style);
            out += ")*";
            return;
    }
}

}  // namespace quorvane::notation
