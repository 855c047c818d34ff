// smatrix(rows, cols) and the size report: both read or write blocks without the engine.
#include "blocks/block.h"
#include "gateway/entry.h"
#include "gateway/gateway.h"
#include "gateway/messages.h"

using namespace quorvane;
namespace msg = gateway::messages;

extern "C" int intsmatrix(const char* fname) {
    return entry::guard(msg::smatrix_label, [&] {
        if (!entry::check_rhs(fname, 2, 2)) return 0;
        const auto a = entry::matrix_at(1, "i");
        if (!a) return 0;
        const auto b = entry::matrix_at(2, "i");
        if (!b) return 0;
        if (a->count() != 1 || b->count() != 1)
            return entry::fail(msg::smatrix_not_scalar);
        const std::int32_t rows = host::stack_int(a->index);
        const std::int32_t cols = host::stack_int(b->index);
        if (rows < 1 || cols < 1) return entry::fail(msg::smatrix_bad_size);

        // Every element is the default series: p = eps, q = eps, period g^0 d^0, so one
        // monomial in p and one in q: 56 n + 12 bytes, refused when that leaves int32.
        const std::int64_t n = static_cast<std::int64_t>(rows) * cols;
        const auto size = block::block_size(n, 2 * n);
        if (!size) return entry::fail(msg::smatrix_bad_size);

        const std::int32_t out_pos = 4;
        unsigned char* out = entry::create_data(out_pos, *size);
        if (!out) return 0;
        block::writer w(out, *size, rows, cols);
        for (std::int64_t k = 0; k < n; ++k) w.default_element();
        entry::set_result(out_pos);
        return 0;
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
