// The algebra of matrices as every host offers it: a ⊕ b, a ⊗ b, a ∧ b, the two
// residuations, the star and the causal projection. Each checks its operands in order
// (argument 1, argument 2, then the shapes), then calls the engine; a failure is an
// ops::failure of the function named in the comment.
#pragma once

#include <cstdint>

#include <quorvane/series.h>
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
// "power": a^k, the k-th ⊗ power of a square a (a^0 the identity of its size).
smatrix power(const matrix_arg& a, std::uint64_t k);

// The same functions of series, for hosts that hold a series as a value of its own: the
// same function names, texts and kinds, with no shapes to check. A namespace of their own
// leaves the names above unambiguous where a host passes them as functions.
namespace of_series {
series add(const series& a, const series& b);
series mul(const series& a, const series& b);
series inf(const series& a, const series& b);
series ldiv(const series& a, const series& b);
series rdiv(const series& a, const series& b);
series star(const series& a);
series prcaus(const series& a);
series power(const series& a, std::uint64_t k);
}  // namespace of_series

}  // namespace quorvane::ops
