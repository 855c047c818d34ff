#include "operations/schedule.h"

#include <cmath>
#include <cstdio>

#include "operations/failure.h"
#include "operations/messages.h"

namespace quorvane::ops {

schedule howard(const matrix_arg& a) {
    return run("howard", msg::howard_label, [&] {
        const operand A = open_operand(a, "howard", 1, msg::howard_label);
        return quorvane::howard(A.value());
    });
}

critical_graph critical(const matrix_arg& a) {
    return run("critical", msg::critical_label, [&] {
        const operand A = open_operand(a, "critical", 1, msg::critical_label);
        // The order of the matrix as decoded: a block without elements is the empty matrix
        // whatever rows its header names, so the header's count is not the order.
        const smatrix& m = A.value();
        return critical_graph{m.rows(), quorvane::critical(m)};
    });
}

std::optional<deadlock_circuit> deadlock(const teg& g) {
    return run("deadlock", msg::deadlock_label, [&]() -> std::optional<deadlock_circuit> {
        const std::optional<quorvane::deadlock> d = find_deadlock(g);
        if (!d) return std::nullopt;
        deadlock_circuit out;
        for (const std::int32_t t : d->transitions) {
            // A circuit runs through internal transitions only: inputs have no places in,
            // outputs none out.
            out.rows.push_back(g.transitions()[t].index);
            out.names.push_back(g.transitions()[t].name);
        }
        out.message = d->message;
        return out;
    });
}

std::vector<std::array<double, 2>> exact_rows(const std::vector<ratio>& values, const char* function,
                                              const char* not_exact) {
    constexpr double exact_limit = 9007199254740992.0;  // 2^53
    std::vector<std::array<double, 2>> out;
    out.reserve(values.size());
    for (const ratio& r : values) {
        const double num = static_cast<double>(r.num()), den = static_cast<double>(r.den());
        if (r.finite() && (std::fabs(num) > exact_limit || den > exact_limit)) {
            char text[256];
            std::snprintf(text, sizeof text, not_exact, to_string(r).c_str());
            throw failure(function, kind::range, text);
        }
        out.push_back({num, den});
    }
    return out;
}

}  // namespace quorvane::ops
