// The algebra of matrices as every host offers it: a ⊕ b, a ⊗ b, a ∧ b, the two
// residuations, the star and the causal projection. Each checks its operands in order
// (argument 1, argument 2, then the shapes), then calls the engine; a failure is an
// ops::failure of the function named in the comment.
#pragma once

#include <quorvane/smatrix.h>
#include "operations/values.h"

namespace quorvane::ops {

smatrix add(const matrix_arg& a, const matrix_arg& b);   // "add": a ⊕ b, one shape
smatrix mul(const matrix_arg& a, const matrix_arg& b);   // "mul": a ⊗ b, cols(a) = rows(b)
smatrix inf(const matrix_arg& a, const matrix_arg& b);   // "inf": a ∧ b, one shape
smatrix ldiv(const matrix_arg& a, const matrix_arg& b);  // "ldiv": a ◦\ b, rows(a) = rows(b)
smatrix rdiv(const matrix_arg& a, const matrix_arg& b);  // "rdiv": a ◦/ b, cols(a) = cols(b)
smatrix star(const matrix_arg& a);                       // "star": a*, a square
smatrix prcaus(const matrix_arg& a);                     // "prcaus": causal projection

}  // namespace quorvane::ops
