// a + b and a * b from the host: the two blocks go to the operation, the result is
// written back at position 3.
#include "gateway/entries.h"
#include "gateway/entry.h"
#include "operations/algebra.h"
#include "operations/messages.h"

using namespace quorvane;
namespace msg = gateway::messages;

extern "C" int intadd(const char* fname) {
    return entry::run(msg::add_label, [&] {
        if (!entry::check_rhs(fname, 2, 2)) return 0;
        return entry::write_result(3, ops::add(entry::value_arg(1), entry::value_arg(2)));
    });
}

extern "C" int intmul(const char* fname) {
    return entry::run(msg::mul_label, [&] {
        if (!entry::check_rhs(fname, 2, 2)) return 0;
        return entry::write_result(3, ops::mul(entry::value_arg(1), entry::value_arg(2)));
    });
}
