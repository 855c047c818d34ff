// Element-wise comparisons of two matrices of one shape (or of a 1 x 1 value with each
// element of a matrix): equality and the dioid order
// (a ≼ b exactly when a ⊕ b = b; partial, so two series may be neither).
#pragma once

#include <cstdint>
#include <vector>

#include "operations/values.h"

namespace quorvane::ops {

enum class relation { eq, ne, le, lt, ge, gt };

// The truth of each element's relation, rows x cols, column-major (the order Scilab and
// Octave number cells in). Function "compare".
struct truth_table {
    std::int32_t rows = 0, cols = 0;
    std::vector<std::uint8_t> holds;  // 1 or 0, column-major
    bool at(std::int32_t i, std::int32_t j) const {
        return holds[static_cast<std::size_t>(j) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(i)] != 0;
    }
};
truth_table compare(const matrix_arg& a, const matrix_arg& b, relation r);

// The operator a user writes for r ("==", "~=", "<=", ...), as Scilab spells it.
const char* relation_text(relation r);

}  // namespace quorvane::ops
