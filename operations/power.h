// A ^ k with k as a host with only doubles gives it: a 1 x 1 matrix holding a
// non-negative integer below 2^64, checked before A's shape. (Hosts with exact integers
// call the integer form beside the algebra.)
#pragma once

#include <quorvane/smatrix.h>
#include "operations/construct.h"
#include "operations/values.h"

namespace quorvane::ops {

// "power": A^k. The operand form is for hosts that check A before they read k
// (open_operand with "power" and its label).
smatrix power(const matrix_arg& a, const numbers& k);
smatrix power(const operand& a, const numbers& k);

}  // namespace quorvane::ops
