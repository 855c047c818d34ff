// Event-graph models from the host: a model is a typed list of type "qvnemodel" whose
// fields are the tables of operations/model.h, which the entries taking a model read
// back (and check) through the host's typed-list operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <quorvane/teg.h>
#include "gateway/entry.h"

namespace quorvane::entry {

// The host's type name of a model and its fields, in the order tegmodel makes them.
inline constexpr char model_type[] = "qvnemodel";

// Whether the argument at pos is a model (a typed list of type qvnemodel).
bool is_model(std::int32_t pos);

// The graph of the model at pos, every field checked for function (its refusals are
// failures of function); empty when the host refused a field (reported).
std::optional<teg> model_at(std::int32_t pos, const char* function);

// op of the model at pos, or of the matrix value there, for the graph functions that take
// either; empty when the host refused a field of the model (reported).
template <class Op>
auto on_model_or_value(std::int32_t pos, const char* function, Op&& op) {
    using result = decltype(op(std::declval<const teg&>()));
    if (!is_model(pos)) return std::optional<result>(op(value_arg(pos)));
    const std::optional<teg> g = model_at(pos, function);
    if (!g) return std::optional<result>();
    return std::optional<result>(op(*g));
}

// A rows x cols string matrix at pos of UTF-8 texts, unchanged; false when refused.
bool put_utf8(std::int32_t pos, std::int32_t rows, std::int32_t cols, const std::vector<std::string>& texts);

}  // namespace quorvane::entry
