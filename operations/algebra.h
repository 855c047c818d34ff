// The algebra of matrices as every host offers it: a ⊕ b, a ⊗ b, a ∧ b, the two
// residuations, the star and the causal projection. Each checks its operands in order
// (argument 1, argument 2, then the shapes), then calls the engine; a failure is an
// ops::failure of the function named in the comment.
#pragma once

#include <cstdint>

#include <quorvane/smatrix.h>
#include "operations/construct.h"
#include "operations/values.h"

namespace quorvane::ops {

smatrix add(const matrix_arg& a, const matrix_arg& b);   // "add": a ⊕ b, one shape
smatrix mul(const matrix_arg& a, const matrix_arg& b);   // "mul": a ⊗ b, cols(a) = rows(b)
smatrix inf(const matrix_arg& a, const matrix_arg& b);   // "inf": a ∧ b, one shape
smatrix ldiv(const matrix_arg& a, const matrix_arg& b);  // "ldiv": a ◦\ b, rows(a) = rows(b)
smatrix rdiv(const matrix_arg& a, const matrix_arg& b);  // "rdiv": a ◦/ b, cols(a) = cols(b)
smatrix star(const matrix_arg& a);                       // "star": a*, a square
smatrix prcaus(const matrix_arg& a);                     // "prcaus": causal projection

// "power": A^k, the k-th ⊗ power of a square A. k as a host with only doubles gives it
// (a 1 x 1 matrix holding a non-negative integer below 2^64; checked before A's shape),
// or as an exact integer (not negative). The operand form is for hosts that check A
// before they read k (open_operand with "power" and its label).
smatrix power(const matrix_arg& a, const numbers& k);
smatrix power(const operand& a, const numbers& k);
smatrix power(const matrix_arg& a, std::int64_t k);

}  // namespace quorvane::ops
