/*
 * Builds the display text of block records from the stored doubles. monomial picks a layout by
 * which of its two exponents are infinite, and element strings its results together for p, q and
 * the period. periods_valid is a separate test that element does not make, so a caller has to run
 * it itself.
 */
#include "gateway/text.h"

#include <cstdio>

namespace quorvane::gateway::text {

namespace {

// Two 0xB0 bytes stand for an infinity.
#define QUORVANE_INF "\xB0\xB0"

bool infinite(double x) { return x == block::inf_double || x == -block::inf_double; }

// "%1.f" of a double: no fractional digits. 320 bytes hold any double so printed.
std::string printed(const char* fmt, double x) {
    char buf[330];
    const int n = std::snprintf(buf, sizeof buf, fmt, x);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

std::string printed(const char* fmt, double x, double y) {
    char buf[660];
    const int n = std::snprintf(buf, sizeof buf, fmt, x, y);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

std::string monomial(double g, double d) {
    const double inf = block::inf_double;
    if (!infinite(d)) {
        if (!infinite(g)) return printed("g^%1.fd^%1.f", g, d);
        return printed("g^+" QUORVANE_INF "d^%1.f", d);  // the same for g = -inf
    }
    if (!infinite(g)) return printed(d == inf ? "g^%1.fd^+" QUORVANE_INF : "g^%1.fd^-" QUORVANE_INF, g);
    // Both exponents are infinite from here on: opposite signs have a name, equal signs are
    // spelled out.
    if (g == inf && d == -inf) return "eps";
    if (g == -inf && d == inf) return "Top";
    if (g == inf) return "g^+" QUORVANE_INF "d^+" QUORVANE_INF;
    return "g^-" QUORVANE_INF "d^-" QUORVANE_INF;
}

std::string element(const block::record& r) {
    std::string out;
    // The plus follows each monomial of p, so it stays even when q is empty: p = g^0d^21 with
    // period g^0d^0 gives "g^0d^21+[g^0d^0]*".
    for (std::int32_t m = 0; m < r.np(); ++m) {
        out += monomial(r.p_g(m), r.p_d(m));
        out += '+';
    }
    if (r.nq() > 0) {
        out += '(';
        for (std::int32_t m = 0; m < r.nq(); ++m) {
            if (m > 0) out += '+';
            out += monomial(r.q_g(m), r.q_d(m));
        }
        out += ')';
    }
    out += '[';
    out += monomial(r.nu(), r.tau());
    out += "]*";
    return out;
}

bool periods_valid(const block::view& v) {
    for (const block::record r : v.records())
        if (r.nu() < 0 || r.tau() < 0) return false;
    return true;
}

}  // namespace quorvane::gateway::text
