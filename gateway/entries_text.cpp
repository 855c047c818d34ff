// Values out of the toolbox as numbers and texts: [p, q, r] = seriesparts(a) gives the
// canonical parts of a 1 x 1 value as [g d] rows, string(a) the display text of each
// element, and qvne2exp(a) a Scilab expression that rebuilds a.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "blocks/block.h"
#include "blocks/codec.h"
#include "gateway/entries.h"
#include "gateway/entry.h"
#include "gateway/host.h"
#include "operations/messages.h"
#include "operations/text.h"

using namespace quorvane;
namespace msg = gateway::messages;

namespace {

// The monomials of P as the rows [g d] of a double matrix at pos, infinities as
// ±infinity; the slots are column-major, so all g values come first.
bool put_rows(std::int32_t pos, const std::vector<gd>& P) {
    const auto rows = static_cast<std::int32_t>(P.size());
    const auto index = entry::create_doubles(pos, rows, 2);
    if (!index) return false;
    for (std::int32_t m = 0; m < rows; ++m) {
        host::set_stack_double(*index + m, block::exponent_to_double(P[m].g));
        host::set_stack_double(*index + rows + m, block::exponent_to_double(P[m].d));
    }
    return true;
}

}  // namespace

// Block a at position 1; p, q and r at positions 2, 3 and 4.
extern "C" int intseriesparts(const char* fname) {
    return entry::run(msg::seriesparts_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        if (!entry::check_lhs(fname, 1, 3)) return 0;
        const ops::parts s = ops::series_parts(entry::value_arg(1));
        if (!put_rows(2, s.p) || !put_rows(3, s.q) || !put_rows(4, {s.r})) return 0;
        for (std::int32_t k = 1; k <= 3; ++k) entry::set_result(k, k + 1);
        return 0;
    });
}

// Block a at position 1; the strings, of a's shape, at position 2.
extern "C" int intstring(const char* fname) {
    return entry::run(msg::string_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        const ops::texts t = ops::strings(entry::value_arg(1), notation::infinity::degrees);
        return entry::put_strings(2, t.rows, t.cols, t.at);
    });
}

// Block a at position 1; the one string at position 2.
extern "C" int intqvne2exp(const char* fname) {
    return entry::run(msg::qvne2exp_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        return entry::put_strings(2, 1, 1, {ops::expression(entry::value_arg(1))});
    });
}
