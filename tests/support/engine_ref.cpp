/*
 * Carries exponents, monomials, lists and series between the engine's types and the reference's,
 * so that both sides can compute on one input. The two sides mark infinity with different numbers,
 * so every list and series is converted one exponent at a time by the scalar overloads, which
 * translate the infinities before passing finite values on. Comparison runs in one direction: an
 * engine series becomes reference fields, the reference samples those into a dater, and that dater
 * is diffed against the expected one.
 */
#include "support/engine_ref.h"

#include <quorvane/evaluate.h>

#include <stdexcept>
#include <string>

namespace quorvane::test {

// Gives the 64-bit value sentinels, not the 32-bit exponent ones that to_engine gives. There is no
// range check, because a finite date may exceed what an exponent can hold.
std::int64_t engine_value(reference::Val v) {
    if (v == reference::pos_inf) return value_plus_inf;
    if (v == reference::neg_inf) return value_minus_inf;
    return v;
}

reference::Val to_reference(std::int32_t exponent) {
    if (exponent == plus_inf) return reference::pos_inf;
    if (exponent == minus_inf) return reference::neg_inf;
    return exponent;
}

reference::Mono to_reference(const gd& m) { return {to_reference(m.g), to_reference(m.d)}; }

std::vector<reference::Mono> to_reference(const poly& P) {
    std::vector<reference::Mono> list;
    for (const gd& m : P) list.push_back(to_reference(m));
    return list;
}

std::vector<reference::Mono> to_reference(const std::vector<gd>& monomials) {
    std::vector<reference::Mono> list;
    for (const gd& m : monomials) list.push_back(to_reference(m));
    return list;
}

reference::Series to_reference(const series& s) {
    return {to_reference(s.p()), to_reference(s.q()), to_reference(s.r())};
}

std::int32_t to_engine(reference::Val exponent) {
    if (exponent == reference::pos_inf) return plus_inf;
    if (exponent == reference::neg_inf) return minus_inf;
    // The infinities have already returned, so a finite value equal to a sentinel is refused as
    // well. Let through, a finite 2147483647 would silently become +inf in the engine.
    if (exponent <= minus_inf || exponent >= plus_inf)
        throw std::out_of_range("finite exponent " + std::to_string(exponent) + " outside the engine's range");
    return static_cast<std::int32_t>(exponent);
}

gd to_engine(const reference::Mono& m) { return gd(to_engine(m.g), to_engine(m.d)); }

poly to_engine(const std::vector<reference::Mono>& list) {
    poly P;
    // A default poly stands for the empty list, so assign is reached only with at least one
    // monomial.
    if (list.empty()) return P;
    std::vector<gd> monomials;
    for (const reference::Mono& m : list) monomials.push_back(to_engine(m));
    P.assign(static_cast<std::uint32_t>(monomials.size()), monomials.data(), poly::raw);
    return P;
}

series to_engine(const reference::Series& s) { return series(to_engine(s.p), to_engine(s.q), to_engine(s.r)); }

reference::Dater sample(const series& s, reference::Val lo, reference::Val hi) {
    return reference::sample(to_reference(s), lo, hi);
}

::testing::AssertionResult same_value(const char* s_text, const char* want_text, const char* lo_text,
                                      const char* hi_text, const series& s, const reference::Dater& want,
                                      reference::Val lo, reference::Val hi) {
    // Converted once, so the failure text shows the very fields that were sampled.
    const reference::Series fields = to_reference(s);
    const std::string why = reference::diff(reference::sample(fields, lo, hi), want, lo, hi);
    if (why.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << s_text << " and " << want_text << " on [" << lo_text << ", "
                                         << hi_text << "] (first: engine, second: reference): " << why
                                         << "\n  engine fields "
                                         << reference::to_string(fields);
}

}  // namespace quorvane::test
