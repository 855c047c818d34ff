// evaluate: series read as functions. The dater D(k) = max{d : γ^g δ^d in s, g ≤ k} gives
// the date of event k, the counter K(t) = min{g : γ^g δ^d in s, d ≥ t} the first event
// dated t or later, and the slope τ/ν of the periodic part the long-run time per event.
// Each is read from the canonical parts (a binary search in the transient part and one
// division by the period), never by walking the events up to k or t.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <quorvane/cycle_time.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>
#include <quorvane/teg.h>

namespace quorvane {

// Dates and event numbers are 64-bit here: a periodic dater grows without bound. The two
// infinities are the extreme values, negations of each other like the exponent sentinels.
inline constexpr std::int64_t value_plus_inf = INT64_MAX;
inline constexpr std::int64_t value_minus_inf = -INT64_MAX;

// D(k), with k = ±∞ meaning the limits (D(+∞) = the sup of all dates, D(−∞) what is dated
// before any event). −∞ where no monomial has g ≤ k. A finite date that would reach an
// infinity throws taille_incorrecte code 2.
std::int64_t dater(const series& s, std::int64_t k);
// D at each of the events given, in their order; the canonical parts are read once.
std::vector<std::int64_t> dater(const series& s, std::span<const std::int64_t> events);

// K(t), likewise: +∞ where no monomial has d ≥ t, t = ±∞ allowed.
std::int64_t counter(const series& s, std::int64_t t);
std::vector<std::int64_t> counter(const series& s, std::span<const std::int64_t> times);

// Every element of x at every point: one row per element, in column-major order (element
// (i, j) is row i + j * rows), each row the values at the points in their order.
std::vector<std::vector<std::int64_t>> dater(const smatrix& x, std::span<const std::int64_t> events);
std::vector<std::vector<std::int64_t>> counter(const smatrix& x, std::span<const std::int64_t> times);

// τ/ν of the periodic part, reduced: 0 for a polynomial (and for zero), +∞ for a saturated
// series (and for top).
ratio slope(const series& s);

// The series of input dates t0 ≤ t1 ≤ … ≤ tK: ⊕ γ^k δ^{t_k} ⊕ γ^{K+1} δ^{+∞}, so that no
// event follows the last one (γ^0 δ^{+∞} for no dates). graphe_incorrect bad_dates when a
// date is infinite or outside the finite exponents, or smaller than the one before it.
series dates_to_series(std::span<const std::int64_t> dates);

// Output dates of y = H u for the input dates of each input (one list per column of H):
// out[i][k − first] = D_{y_i}(k) for every event k of first .. last, with
// y_i = ⊕_j H(i, j) ⊗ dates_to_series(inputs[j]). taille_incorrecte code 1 when the
// number of lists is not H's column count or last < first.
std::vector<std::vector<std::int64_t>> simulate(const smatrix& h,
                                                const std::vector<std::vector<std::int64_t>>& inputs,
                                                std::int64_t first, std::int64_t last);
// The same for y = H u ⊕ y0, y0 a column of one series per output (such as the model's
// free_response(g).y, the output of its dated initial tokens): D_{y_i}(k) is the larger
// of the two daters. taille_incorrecte code 1 when y0 is not H's row count × 1.
std::vector<std::vector<std::int64_t>> simulate(const smatrix& h,
                                                const std::vector<std::vector<std::int64_t>>& inputs,
                                                std::int64_t first, std::int64_t last, const smatrix& y0);
// The same for the model g, dated initial tokens included, by its event-by-event recursion over the places (O(events ×
// places), engine/teg_simulate.cpp) rather than through its transfer: the same dates.
// Its size is not refused as that of its matrices is.
std::vector<std::vector<std::int64_t>> simulate(const teg& g,
                                                const std::vector<std::vector<std::int64_t>>& inputs,
                                                std::int64_t first, std::int64_t last);

}  // namespace quorvane
