// Helpers the operations share when they read and write numbers as doubles: the engine's
// 64-bit values (with their infinities) to and from doubles, a double written exactly in
// a message, and a refusal whose text is a format of messages.h.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include <quorvane/evaluate.h>
#include "operations/failure.h"

namespace quorvane::ops::conv {

// 2^63 bounds the 64-bit values.
inline constexpr double int64_limit = 9223372036854775808.0;

template <class... Args>
[[noreturn]] void refuse(const char* function, kind k, const char* format, Args... args) {
    char text[1024];
    std::snprintf(text, sizeof text, format, args...);
    throw failure(function, k, text);
}

inline std::string number_text(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// ±inf to the engine's infinities; empty for NaN, a fraction or a value beyond 64 bits.
inline std::optional<std::int64_t> to_value(double x) {
    if (x == INFINITY) return value_plus_inf;
    if (x == -INFINITY) return value_minus_inf;
    if (!(x == std::trunc(x)) || std::fabs(x) >= int64_limit) return std::nullopt;
    return static_cast<std::int64_t>(x);
}

inline double from_value(std::int64_t v) {
    if (v == value_plus_inf) return INFINITY;
    if (v == value_minus_inf) return -INFINITY;
    return static_cast<double>(v);
}

}  // namespace quorvane::ops::conv
