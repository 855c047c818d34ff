// Causal projection of a series: the greatest series ≼ s whose monomials all have γ and δ
// exponents ≥ 0. On the dater D(k) of s it is the cut that keeps D(k) where k ≥ 0 and
// D(k) ≥ 0, and it distributes over ⊕.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/gd.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include "engine/internal/detail.h"

namespace quorvane {

namespace {

// Patterns moved on by whole periods: exact, so that r^k itself may lie outside the
// exponent range when the moved monomials do not.
constexpr detail::exponents exponent{
    "exponent overflow: the causal part of a series starts beyond the exponent range"};

// ⌈a / b⌉ for b ≥ 1.
std::int64_t ceil_div(std::int64_t a, std::int64_t b) { return static_cast<std::int64_t>(detail::ceil_div(a, b)); }

}  // namespace

series prcaus(const series& s) {
    const canonical_shape shape = s.shape();
    if (shape == canonical_shape::zero) return s;
    const gd r = s.r();

    // Polynomial, saturated polynomial and top: the projection of the polynomial p ⊕ q.
    if (shape != canonical_shape::periodic) return detail::of_poly(prcaus(detail::as_poly(s)));

    // Periodic. The pattern spans less than one period and p lies strictly before it, so
    // once q[0] is causal the whole periodic part is; p is projected on its own. The
    // result is canonized: a monomial of p moved to γ exponent 0 may be dominated by q[0].
    const gd q0 = s.q().first();
    if (q0.g >= 0 && q0.d >= 0) {
        return detail::from_fields(prcaus(s.p()), s.q(), r, detail::fields::raw);
    }

    // t is the least number of periods after which q[0], and with it the pattern, is
    // causal. Everything before q ⊗ r^t projects below the projection of q ⊗ r^(t−1):
    // when t comes from the events, all earlier monomials lie before event 0 and project
    // to event 0 with smaller dates; when it comes from the dates, all earlier monomials
    // have negative dates and vanish.
    const std::int64_t t =
        std::max({std::int64_t{0}, ceil_div(-std::int64_t{q0.g}, r.g), ceil_div(-std::int64_t{q0.d}, r.d)});
    poly before, at;
    exponent.moved(s.q(), r, t - 1, before);
    exponent.moved(s.q(), r, t, at);
    return detail::from_fields(prcaus(before), std::move(at), r, detail::fields::raw);
}

}  // namespace quorvane
