// a == b, a ~= b (and a <> b), a < b, a > b, a <= b, a >= b: the operation's truth table
// becomes a boolean matrix at position 3.
#include <cstdint>

#include "gateway/entries.h"
#include "gateway/entry.h"
#include "gateway/host.h"
#include "operations/compare.h"
#include "operations/messages.h"

using namespace quorvane;
namespace msg = gateway::messages;

namespace {

int compare(const char* fname, ops::relation r) {
    return entry::run(msg::comp_label, [&] {
        if (!entry::check_rhs(fname, 2, 2)) return 0;
        const ops::truth_table t = ops::compare(entry::value_arg(1), entry::value_arg(2), r);
        const auto index = entry::create_bool(3, t.rows, t.cols);
        if (!index) return 0;
        for (std::size_t k = 0; k < t.holds.size(); ++k)
            host::set_stack_int(*index + static_cast<std::int32_t>(k), t.holds[k]);
        entry::set_result(3);
        return 0;
    });
}

}  // namespace

extern "C" int intcomp(const char* fname) { return compare(fname, ops::relation::eq); }
extern "C" int intne(const char* fname) { return compare(fname, ops::relation::ne); }
extern "C" int intle(const char* fname) { return compare(fname, ops::relation::le); }
extern "C" int intge(const char* fname) { return compare(fname, ops::relation::ge); }
extern "C" int intlt(const char* fname) { return compare(fname, ops::relation::lt); }
extern "C" int intgt(const char* fname) { return compare(fname, ops::relation::gt); }
