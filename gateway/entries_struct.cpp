// The constructor series(p, q, r) and the entries that rearrange matrices: [a, b],
// [a; b], extraction a(I, J) and a(K), insertion x(I, J) = a and x(K) = a (both targets)
// with deletion x(I, J) = [] and x(K) = [], and a'. The rearranging operations
// (operations/structure.h) give arrangements, written straight into the host's variable.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/codec.h"
#include "gateway/entries.h"
#include "gateway/entry.h"
#include "gateway/host.h"
#include "operations/structure.h"
#include "operations/construct.h"
#include "operations/messages.h"

using namespace quorvane;
namespace msg = gateway::messages;

namespace {

// An index argument: the int32 values (1-based positions, truncated toward zero by the
// host) of a matrix, column-major, with its shape. Empty when the host refused it
// (reported).
std::optional<ops::index_arg> indices_at(std::int32_t pos) {
    const auto a = entry::matrix_at(pos, "i");
    if (!a) return std::nullopt;
    ops::index_arg l{a->rows, a->cols, {}};
    l.at.resize(static_cast<std::size_t>(a->count()));
    for (std::int64_t k = 0; k < a->count(); ++k)
        l.at[static_cast<std::size_t>(k)] = host::stack_int(static_cast<std::int32_t>(a->index + k));
    return l;
}

// Both insertions: x(I, J) = v (4 arguments) or x(K) = v (3), v and x the last two; x is
// read unless numeric (then it is not: the result holds only what is inserted). A value
// that is the empty numeric matrix deletes cells of a qvne x.
int insertion(const char* fname, std::int32_t out, bool numeric_target) {
    if (!entry::check_rhs(fname, 3, 4)) return 0;
    const std::int32_t rhs = com_.rhs;
    const bool two = rhs == 4;
    const std::int32_t value_pos = rhs - 1, target_pos = rhs;
    const auto I = indices_at(1);
    if (!I) return 0;
    std::optional<ops::index_arg> J;
    if (two) {
        J = indices_at(2);
        if (!J) return 0;
    }
    const ops::matrix_arg target = entry::value_arg(target_pos);
    if (!numeric_target && !GetData(value_pos)) {
        const auto empty = entry::matrix_at(value_pos, "d");
        if (!empty) return 0;
        if (empty->count() == 0)
            return entry::write_result(out, ops::remove(*I, J ? &*J : nullptr, target, target_pos, false));
    }
    return entry::write_result(out, ops::insert(*I, J ? &*J : nullptr, entry::value_arg(value_pos), value_pos,
                                                numeric_target ? nullptr : &target, target_pos, numeric_target));
}

}  // namespace

extern "C" void sci_to_quorvane(std::int32_t p_slot, std::int32_t p_rows, std::int32_t q_slot,
                                std::int32_t q_rows, std::int32_t r_slot, std::int32_t r_rows,
                                char** out) {
    *out = nullptr;
    if (p_rows < 0 || q_rows < 0 || r_rows < 0 || r_rows > 1) return;
    const auto size = block::block_size(1, static_cast<std::int64_t>(p_rows) + q_rows);
    if (!size) return;
    auto* b = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(*size)));
    if (!b) return;

    block::store_i32(b, block::tag);
    block::store_i32(b + 4, 1);
    block::store_i32(b + 8, 1);
    block::store_i32(b + block::np_offset(0), p_rows);
    block::store_i32(b + block::nq_offset(0), q_rows);
    // Host slots are 1-based doubles; each run is copied as bytes since neither the value
    // area nor the block is aligned for doubles here.
    unsigned char* to = b + block::values_offset(1);
    const auto copy = [&](std::int32_t slot, std::int64_t doubles) {
        if (doubles == 0) return;
        std::memcpy(to, stack_ + 8 * (static_cast<std::int64_t>(slot) - 1),
                    static_cast<std::size_t>(8 * doubles));
        to += 8 * doubles;
    };
    copy(p_slot, 2 * static_cast<std::int64_t>(p_rows));
    copy(q_slot, 2 * static_cast<std::int64_t>(q_rows));
    if (r_rows == 1) {
        copy(r_slot, 2);
    } else {
        block::store_f64(to, 0.0);
        block::store_f64(to + 8, 0.0);
    }
    *out = reinterpret_cast<char*>(b);
}

// series(p), series(p, q), series(p, q, r): the arguments are read from the last;
// series(text) reads the notation of the display and of string().
extern "C" int intseries(const char* fname) {
    return entry::run(msg::series_label, [&] {
        if (!entry::check_rhs(fname, 1, 3)) return 0;
        if (!entry::check_lhs(fname, 1, 1)) return 0;
        const std::int32_t rhs = com_.rhs;
        const std::int32_t first = 1;
        if (rhs == 1 && isstring_(&first)) {
            const char* text = nullptr;
            std::int64_t length = 0;
            if (!getrhsstring_(&first, &text, &length)) return 0;
            return entry::write_result(4, ops::parse_series(std::string_view(text, static_cast<std::size_t>(length))));
        }
        std::optional<ops::numbers> q, r;
        if (rhs == 3 && !(r = entry::numbers_at(3))) return 0;
        if (rhs == 3 && (r->rows != 1 || r->cols != 2)) return entry::fail(msg::series_shape);
        if (rhs >= 2 && !(q = entry::numbers_at(2))) return 0;
        if (rhs >= 2 && q->cols != 2) return entry::fail(msg::series_shape);
        const auto p = entry::numbers_at(1);
        if (!p) return 0;
        return entry::write_result(4, ops::make_series(*p, q ? &*q : nullptr, r ? &*r : nullptr));
    });
}

extern "C" int intconcac(const char* fname) {
    return entry::run(msg::concac_label, [&] {
        if (!entry::check_rhs(fname, 2, 2)) return 0;
        return entry::write_result(3, ops::concat(entry::value_arg(1), entry::value_arg(2), true));
    });
}

extern "C" int intconcal(const char* fname) {
    return entry::run(msg::concal_label, [&] {
        if (!entry::check_rhs(fname, 2, 2)) return 0;
        return entry::write_result(3, ops::concat(entry::value_arg(1), entry::value_arg(2), false));
    });
}

// a(I, J) (3 arguments) and a(K) (2). Scilab's own rules for the shape of a(K) on a
// vector, for ':', '$' and boolean masks are applied by the toolbox's overload, which
// hands over plain positions.
extern "C" int intext(const char* fname) {
    return entry::run(msg::ext_label, [&] {
        if (!entry::check_rhs(fname, 2, 3)) return 0;
        const std::int32_t rhs = com_.rhs;
        const auto I = indices_at(1);
        if (!I) return 0;
        std::optional<ops::index_arg> J;
        if (rhs == 3) {
            J = indices_at(2);
            if (!J) return 0;
        }
        return entry::write_result(4, ops::extract(entry::value_arg(rhs), *I, J ? &*J : nullptr));
    });
}

extern "C" int inttransp(const char* fname) {
    return entry::run(msg::transp_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        return entry::write_result(2, ops::transpose(entry::value_arg(1)));
    });
}

extern "C" int intinsgdgd(const char* fname) {
    return entry::run(msg::insgdgd_label, [&] { return insertion(fname, 5, false); });
}

extern "C" int intinsgdi(const char* fname) {
    return entry::run(msg::insgdi_label, [&] { return insertion(fname, 4, true); });
}
