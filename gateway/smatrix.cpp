// smatrix(rows, cols) and the size report.
#include "gateway/entry.h"
#include "gateway/gateway.h"
#include "operations/construct.h"
#include "operations/messages.h"
#include "operations/text.h"

using namespace quorvane;
namespace msg = gateway::messages;

// Two entries that run their bodies inside entry::run and return 0 early when an argument check
// fails: one builds a matrix of zeros from two int32 scalars, the other prints a value's row and
// column counts.
extern "C" int intsmatrix(const char* fname) {
    return entry::run(msg::smatrix_label, [&] {
        if (!entry::check_rhs(fname, 2, 2)) return 0;
        const auto a = entry::matrix_at(1, "i");
        if (!a) return 0;
        const auto b = entry::matrix_at(2, "i");
        if (!b) return 0;
        // An empty matrix has count 0 and is refused here, before its slot is read.
        if (a->count() != 1 || b->count() != 1) return entry::fail(msg::smatrix_not_scalar);
        return entry::write_result(4, ops::zeros(host::stack_int(a->index), host::stack_int(b->index)));
    });
}

extern "C" int intcqvne(const char* fname) {
    return entry::run(msg::size_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        const ops::shape s = ops::size(entry::value_arg(1));
        sciprint(msg::size_report, s.rows, s.cols);
        return 0;
    });
}
