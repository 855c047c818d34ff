// Event-graph models from the host: a model is a typed list of type "qvnemodel" whose
// fields are the tables of operations/model.h, which the entries taking a model read
// back (and check) through the host's typed-list operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <quorvane/teg.h>

namespace quorvane::entry {

// The host's type name of a model and its fields, in the order tegmodel makes them.
inline constexpr char model_type[] = "qvnemodel";

// Whether the argument at pos is a model (a typed list of type qvnemodel).
bool is_model(std::int32_t pos);

// The graph of the model at pos, every field checked for function (its refusals are
// failures of function); empty when the host refused a field (reported).
std::optional<teg> model_at(std::int32_t pos, const char* function);

// A rows x cols string matrix at pos of UTF-8 texts, unchanged; false when refused.
bool put_utf8(std::int32_t pos, std::int32_t rows, std::int32_t cols, const std::vector<std::string>& texts);

}  // namespace quorvane::entry
