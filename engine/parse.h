// parse_series: the notation that every host displays, read back into a series.
//
//     series   := part ('+' part)*
//     part     := monomial | '(' poly ')' [ ('[' monomial ']' | '(' monomial ')') '*' ]
//     poly     := monomial ('+' monomial)*
//     monomial := 'eps' | 'Top' | 'e' | 'g^' exponent 'd^' exponent | 'd^' exponent
//     exponent := ['+' | '-'] digits | ('+' | '-') infinity
//     infinity := 'oo' | degree degree        degree := the byte 0xB0 or its UTF-8 form C2 B0
//
// A monomial of the compact form leaves out a zero γ exponent ("d^3", and "e" for γ^0 δ^0),
// and its period is written "(r)*". Blanks may stand between tokens. A part (q)[r]* is q ⊗ r*, a part (q) alone is the
// polynomial q, a monomial alone is itself, and the series is the sum of its parts: the
// printed form p₁+…+(q₁+…)[r]* of every canonical series is one case, and the Scilab
// console's "+°°" (two 0xB0 bytes, or their UTF-8 form) reads as "+oo".
#pragma once

#include <string_view>

#include <quorvane/series.h>

namespace quorvane {

// The series that text denotes. The monomials of the parts are gathered and the value is
// put in canonical form once (parts with distinct periods are then added), so the work
// grows as n log n in the number of terms. Text of another form, or a finite exponent
// outside -2147483646 .. 2147483646, is taille_incorrecte notation, whose message names
// the byte position (from 0) and what was expected there; a period with a negative
// exponent is taille_incorrecte negative_period, as for series::init.
series parse_series(std::string_view text);

}  // namespace quorvane
