// stargd(a) and prcaus(a): the two unary algebraic entries, result at position 2.
#include "gateway/entries.h"
#include "gateway/entry.h"
#include "operations/algebra.h"
#include "operations/messages.h"

using namespace quorvane;
namespace msg = gateway::messages;

// The argument goes in as raw, unchecked bytes, so a malformed one surfaces inside ops::star; a
// failure thrown there is turned by run into host error 999, and position 2 is then not named as
// result.
extern "C" int intstargd(const char* fname) {
    return entry::run(msg::stargd_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        return entry::write_result(2, ops::star(entry::value_arg(1)));
    });
}

extern "C" int intprcaus(const char* fname) {
    return entry::run(msg::prcaus_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        return entry::write_result(2, ops::prcaus(entry::value_arg(1)));
    });
}
