// Periodic schedules from the host: [chi, v, chifrac, vfrac] = howard(A) and
// [arcs, adjacency] = critical(A). Ratios cross as doubles; their exact [num den] rows are
// refused rather than rounded beyond 2^53, as cycletime's are.
#include <array>
#include <cstdint>
#include <vector>

#include "gateway/entries.h"
#include "gateway/entries_model.h"
#include "gateway/entry.h"
#include "gateway/host.h"
#include "operations/messages.h"
#include "operations/model.h"
#include "operations/schedule.h"

using namespace quorvane;
namespace msg = gateway::messages;

namespace {

// A new rows x cols double matrix at pos from values (column-major); false when refused.
bool put_doubles(std::int32_t pos, std::int32_t rows, std::int32_t cols, const std::vector<double>& values) {
    const auto index = entry::create_doubles(pos, rows, cols);
    if (!index) return false;
    for (std::size_t k = 0; k < values.size(); ++k)
        host::set_stack_double(*index + static_cast<std::int32_t>(k), values[k]);
    return true;
}

// An n x 1 column, or [] when n is 0.
bool put_column(std::int32_t pos, const std::vector<double>& values) {
    const auto n = static_cast<std::int32_t>(values.size());
    return put_doubles(pos, n, n > 0 ? 1 : 0, values);
}

// The n x 2 [num den] rows, or [] when n is 0.
bool put_fractions(std::int32_t pos, const std::vector<std::array<double, 2>>& rows) {
    const auto n = static_cast<std::int32_t>(rows.size());
    std::vector<double> values(2 * rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) values[k] = rows[k][0], values[rows.size() + k] = rows[k][1];
    return put_doubles(pos, n, n > 0 ? 2 : 0, values);
}

}  // namespace

// Block A at 1; chi at 2 and v at 3 (columns of doubles, ±%inf for the infinite cycle
// times), their [num den] rows at 4 and 5, asked for only with the third output.
extern "C" int inthoward(const char* fname) {
    return entry::run(msg::howard_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        if (!entry::check_lhs(fname, 1, 4)) return 0;
        const std::optional<schedule> found =
            entry::on_model_or_value(1, "howard", [](const auto& x) { return ops::howard(x); });
        if (!found) return 0;
        const schedule& s = *found;
        std::vector<double> chi, bias;
        for (const ratio& r : s.chi) chi.push_back(r.value());
        for (const ratio& r : s.bias) bias.push_back(r.value());
        if (!put_column(2, chi) || !put_column(3, bias)) return 0;
        std::int32_t outputs = 2;
        if (com_.lhs >= 3) {
            if (!put_fractions(4, ops::exact_rows(s.chi, "howard", msg::howard_chi_not_exact))) return 0;
            outputs = 3;
        }
        if (com_.lhs >= 4) {
            if (!put_fractions(5, ops::exact_rows(s.bias, "howard", msg::howard_bias_not_exact))) return 0;
            outputs = 4;
        }
        for (std::int32_t k = 1; k <= outputs; ++k) entry::set_result(k, 1 + k);
        return 0;
    });
}

// Block A at 1; the critical arcs as rows [from to] (1-based rows of A) at 2, and at 3 the
// n x n boolean matrix that is true at (i, j) for a critical arc j -> i, as A holds it.
extern "C" int intcritical(const char* fname) {
    return entry::run(msg::critical_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        if (!entry::check_lhs(fname, 1, 2)) return 0;
        const std::optional<ops::critical_graph> found =
            entry::on_model_or_value(1, "critical", [](const auto& x) { return ops::critical(x); });
        if (!found) return 0;
        const ops::critical_graph& c = *found;
        const auto m = static_cast<std::int32_t>(c.arcs.size());
        std::vector<double> rows(2 * c.arcs.size());
        for (std::size_t k = 0; k < c.arcs.size(); ++k)
            rows[k] = c.arcs[k].from + 1.0, rows[c.arcs.size() + k] = c.arcs[k].to + 1.0;
        if (!put_doubles(2, m, m > 0 ? 2 : 0, rows)) return 0;
        entry::set_result(1, 2);
        if (com_.lhs < 2) return 0;
        check_model_size(c.nodes, 0, 0);  // a model's order may be beyond any dense matrix
        const auto slot = entry::create_bool(3, c.nodes, c.nodes);
        if (!slot) return 0;
        // A block holds fewer than 2^31 cells, so every slot fits 32 bits.
        const std::int64_t cells = static_cast<std::int64_t>(c.nodes) * c.nodes;
        for (std::int64_t k = 0; k < cells; ++k) host::set_stack_int(*slot + static_cast<std::int32_t>(k), 0);
        for (const graph_arc& a : c.arcs)
            host::set_stack_int(*slot + static_cast<std::int32_t>(static_cast<std::int64_t>(a.from) * c.nodes + a.to), 1);
        entry::set_result(2, 3);
        return 0;
    });
}
