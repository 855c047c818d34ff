// smatrix(rows, cols) and the size report.
#include "blocks/block.h"
#include "gateway/entry.h"
#include "gateway/gateway.h"
#include "operations/construct.h"
#include "operations/messages.h"

using namespace quorvane;
namespace msg = gateway::messages;

extern "C" int intsmatrix(const char* fname) {
    return entry::run(msg::smatrix_label, [&] {
        if (!entry::check_rhs(fname, 2, 2)) return 0;
        const auto a = entry::matrix_at(1, "i");
        if (!a) return 0;
        const auto b = entry::matrix_at(2, "i");
        if (!b) return 0;
        if (a->count() != 1 || b->count() != 1) return entry::fail(msg::smatrix_not_scalar);
        return entry::write_result(4, ops::zeros(host::stack_int(a->index), host::stack_int(b->index)));
    });
}

extern "C" int intcqvne(const char* fname) {
    return entry::guard(msg::size_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        block::check why;
        const auto a = entry::block_arg(1, &why);
        if (!a) return entry::bad_type(why);
        sciprint(msg::size_report, a->rows(), a->cols());
        return 0;
    });
}
