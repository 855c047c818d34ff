// Texts of the display, shared by the display entry and string(a): each piece is the
// bytes the display prints for it, read from a block as stored, in the engine's one
// notation writer (engine/internal/notation.h) with 0xB0 0xB0 for an infinity, the
// console's code page deciding its look.
#pragma once

#include <string>

#include "blocks/block.h"

namespace quorvane::gateway::text {

// One monomial, as aff_eps prints it.
std::string monomial(double g, double d);
// One element without its "[i,j] " label and line end: p's monomials each followed by
// "+", then "(" q joined by "+" ")" when q has monomials, then "[" r "]*".
std::string element(const block::record& r);
// False when a record has a negative period exponent: the engine refuses such a period
// wherever a block is decoded, and the texts, read without decoding, refuse it too.
bool periods_valid(const block::view& v);

}  // namespace quorvane::gateway::text
