#include "engine/internal/notation.h"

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
    if (x == std::trunc(x) && std::fabs(x) < 9.0e15 && !std::signbit(x == 0 ? x : 1.0)) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(x)).ptr;
        out.append(digits, end);
        return;
    }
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

}  // namespace quorvane::notation
