// Periodic schedules as every host offers them: the cycle time and bias of each transition
// (howard), the critical graph (critical), a circuit without tokens (deadlock), and the
// exact [num den] rows of ratios for hosts whose numbers are doubles.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <quorvane/schedule.h>
#include <quorvane/teg.h>
#include "operations/values.h"

namespace quorvane::ops {

// "howard": chi and the bias of every row of A, a square matrix of polynomials.
schedule howard(const matrix_arg& a);

// "critical": the critical arcs of A (sorted, each once) and A's order.
struct critical_graph {
    std::int32_t nodes = 0;
    std::vector<graph_arc> arcs;
};
critical_graph critical(const matrix_arg& a);

// "deadlock": a circuit of places without tokens among the internal transitions of g, as
// rows of A (from 0) and names, with the engine's message; nothing when there is none.
struct deadlock_circuit {
    std::vector<std::int32_t> rows;
    std::vector<std::string> names;
    std::string message;
};
std::optional<deadlock_circuit> deadlock(const teg& g);

// [num den] of each ratio as doubles, ±∞ as [±1 0]. A finite ratio with a part beyond
// 2^53, which doubles would round, fails with kind range and the text of not_exact, a
// format that takes the ratio's text (to_string).
std::vector<std::array<double, 2>> exact_rows(const std::vector<ratio>& values, const char* function,
                                              const char* not_exact);

}  // namespace quorvane::ops
