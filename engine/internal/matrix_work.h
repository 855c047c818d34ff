// Helpers of the matrix operations that skip ε entries. The tasks of an operation share
// its operands: they only read them, and a const series is never written.
#pragma once

#include <cstdint>
#include <vector>

#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace quorvane::detail {

// The zero shape is the only one whose pattern starts at ε.
inline bool is_zero(const series& s) { return s.q().first().g == plus_inf; }

// Per row, the columns of the entries that are not ε, in increasing order.
inline std::vector<std::vector<std::int32_t>> nonzero_columns(const smatrix& a) {
    std::vector<std::vector<std::int32_t>> out(static_cast<std::size_t>(a.rows()));
    for (std::int32_t i = 0; i < a.rows(); ++i) {
        const series* row = &a(i, 0);
        for (std::int32_t j = 0; j < a.cols(); ++j)
            if (!is_zero(row[j])) out[static_cast<std::size_t>(i)].push_back(j);
    }
    return out;
}

// acc ← acc ⊕ a ⊗ b, for canonical operands; acc may be a or b. The result has the
// fields of oplus(acc, otimes(a, b)) and the same errors. When the three are small and
// share one period, or are small polynomials, the terms of a ⊗ b that acc already
// dominates are dropped and the rest is canonized once with acc, with no intermediate
// series: in an elimination most terms are dominated, and acc is then left as it is.
void accumulate_product(series& acc, const series& a, const series& b);

}  // namespace quorvane::detail
