// Independent model of polynomials of the γ-δ dioid, for tests only; it shares no code with
// engine/. A polynomial is the set of its monomials, in any order, dominated or zero ones
// included. Its value is the dater D(k) = max{d : γ^g δ^d in the set, g ≤ k} on the finite
// events of a small window; a monomial with γ exponent +∞ or δ exponent −∞ never counts.
// Sum, lower bound and causal projection act on D pointwise; the product is the set of
// pairwise products; residuation is the inf-deconvolution.
//
// Usage:
//   namespace model = reference::poly_model;
//   const model::Set a{{0, 1}, {2, 3}}, b{{1, 1}};
//   EXPECT_EQ(model::value(engine_product), model::value(model::times(a, b)));
//   model::Fn x = model::residual(a, b);   // greatest X with X ⊗ b ≼ a, on the window
// Infinities are reference::pos_inf and neg_inf (reference/dater.h).
#pragma once

#include <vector>

#include "reference/dater.h"

namespace reference::poly_model {

using Set = std::vector<Mono>;

// Values are compared on the events −W .. W; every finite exponent the tests make lies
// well inside.
inline constexpr Val W = 30;
using Fn = std::vector<Val>;  // D(k) for k = −W .. W

Val dater(const Set& s, Val k);
Fn value(const Set& s);

// The pairwise products: γ exponents add with +∞ absorbing first, δ exponents with −∞
// absorbing first.
Set times(const Set& a, const Set& b);
// Pointwise max (the sum) or min (the lower bound).
Fn pointwise(const Fn& a, const Fn& b, bool max);
// The greatest X with X ⊗ q ≼ p for every q in Q, on the window.
Fn residual(const Set& p, const Set& q);
// The causal projection: −∞ at negative events and wherever the date is negative.
Fn causal(const Fn& a);

}  // namespace reference::poly_model
