// What the series algorithms share: exact exponent arithmetic in 128-bit integers, the
// polynomial size limit, and tests of the canonical shapes.
//
// Closed forms (shifted exponents, bounds, common periods) are formed wide, where no sum
// or product of 32-bit exponents and counts can overflow, and narrowed with a range check:
// a finite result that would reach or pass a sentinel is taille_incorrecte 2.
#pragma once

#include <cstdint>

#include "engine/errors.h"
#include "engine/gd.h"
#include "engine/poly.h"
#include "engine/series.h"

namespace quorvane::detail {

__extension__ typedef __int128 wide;

// The most monomials one polynomial holds.
inline constexpr wide max_monomials = static_cast<wide>(poly::block_size) * poly::max_blocks - 1;

// ⌈a / b⌉ and ⌊a / b⌋ for b > 0.
constexpr wide ceil_div(wide a, wide b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }
constexpr wide floor_div(wide a, wide b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// v as a finite exponent; taille_incorrecte 2 with the message why when v does not lie
// strictly between the sentinels.
inline std::int32_t narrow(wide v, const char* why) {
    if (v <= minus_inf || v >= plus_inf) throw taille_incorrecte(size_code::exponent_range, why);
    return static_cast<std::int32_t>(v);
}

// Shapes of a canonical series.
inline bool is_zero(const series& s) { return s.q().first().g == plus_inf; }
inline bool is_top(const series& s) { return s.q().first().g == minus_inf; }
inline bool is_polynomial(const series& s) { return s.r().d == 0; }
inline bool is_saturated(const series& s) { return s.r().g == 0 && s.r().d == plus_inf; }

}  // namespace quorvane::detail
