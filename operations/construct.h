// Values made from numbers: series(p, q, r), smatrix(rows, cols) and eyegd(rows, cols).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <quorvane/smatrix.h>
#include "operations/structure.h"

namespace quorvane::ops {

// A numeric matrix from a host: rows x cols doubles, column-major.
struct numbers {
    std::int32_t rows = 0, cols = 0;
    std::vector<double> at;
    std::int64_t count() const { return static_cast<std::int64_t>(rows) * cols; }
};

// "series": the 1 x 1 value p ⊕ q ⊗ r* from rows [g d] of exponents (±infinity for the
// sentinels); without r the period is e (so p alone is p, p with q is p ⊕ q). r, when
// given, is checked first, then q, then p; each must have two columns (r one row).
smatrix make_series(const numbers& p, const numbers* q, const numbers* r);

// "series": the 1 x 1 value of a text in the notation of the display and of string()
// (either spelling of the infinities), which parse_series reads.
smatrix parse_series(std::string_view text);

// "smatrix": a rows x cols matrix of zero series; "eyegd": e on the diagonal, ε
// elsewhere. Both refuse a dimension below 1 or a shape no data block holds.
arrangement zeros(std::int64_t rows, std::int64_t cols);
arrangement eye(std::int64_t rows, std::int64_t cols);

}  // namespace quorvane::ops
