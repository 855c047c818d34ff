// The display notation, written in one place for every host and for C++ text: a
// monomial is "g^<g>d^<d>", "eps" or "Top"; a series is each monomial of p followed by
// "+", then "(" the monomials of q joined by "+" ")" and "[" r "]*", as in
// "eps+(g^0d^5)[g^1d^3]*". Exponents come as doubles so that a host's data block, read
// as stored, and an engine value write through the same code: engine exponents convert
// exactly, ±infinity stand for the sentinels, and a finite value is written with no
// fractional digits (as "%1.f" prints it).
#pragma once

#include <cstdint>
#include <string>

namespace quorvane::notation {

// How an infinite exponent is spelled: "+oo" and "-oo" in plain ASCII (C++ and Python
// text), or two 0xB0 bytes after the sign, the degree signs of Scilab's console (its
// display and string()), which host adapters turn into their console's encoding.
enum class infinity { ascii, degrees };

// One monomial. ε and ⊤ by name. In the degrees spelling a −∞ γ exponent beside a finite
// δ exponent is written "+°°", as Scilab's display always has (no canonical value holds
// such a monomial); ASCII keeps the sign, so that γ^−∞ δ^5 does not read as ε.
void append_monomial(std::string& out, double g, double d, infinity style);

// A series from its parts as they stand: np monomials of p, nq of q, each given by
// at(k) as a pair (g, d); q's parentheses are left out when it has no monomial.
template <class P, class Q>
void append_series(std::string& out, std::int64_t np, P p_at, std::int64_t nq, Q q_at, double nu,
                   double tau, infinity style) {
    for (std::int64_t k = 0; k < np; ++k) {
        const auto m = p_at(k);
        append_monomial(out, m.first, m.second, style);
        out += '+';
    }
    if (nq > 0) {
        out += '(';
        for (std::int64_t k = 0; k < nq; ++k) {
            if (k > 0) out += '+';
            const auto m = q_at(k);
            append_monomial(out, m.first, m.second, style);
        }
        out += ')';
    }
    out += '[';
    append_monomial(out, nu, tau, style);
    out += "]*";
}

}  // namespace quorvane::notation

namespace quorvane {
class series;
}  // namespace quorvane

namespace quorvane::notation {

// The compact form of a canonical series (to_string(s, text_form::compact)): ε "eps", ⊤
// "Top", a polynomial its monomials joined by "+", a saturated series its monomials with
// the last γ^G δ^+∞, a periodic one its transient monomials each followed by "+", then
// "(" q ")(" r ")*"; a monomial with a zero γ exponent drops it ("d^3", "e").
void append_compact(std::string& out, const series& s, infinity style);

}  // namespace quorvane::notation
