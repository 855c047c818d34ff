// The constructor series(p, q, r) and the entries that rearrange or compare matrices:
// [a, b], [a; b], a(i, j), x(i, j) = a (both targets), a' and a == b. None of them
// computes on series; results are written straight from their operands' elements, a
// record that is already as the writer stores it being copied instead of decoded, and
// a(i, j) and x(i, j) = a reading only the elements they use.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "blocks/codec.h"
#include "gateway/entries.h"
#include "gateway/entry.h"
#include "gateway/host.h"
#include "gateway/messages.h"

using namespace quorvane;
namespace msg = gateway::messages;

namespace {

// The elements of the block at a position, each copied or decoded once; empty as
// entry::valid_block.
std::optional<codec::elements> elements_arg(std::int32_t pos, const char* label) {
    const auto v = entry::valid_block(pos, label);
    if (!v) return std::nullopt;
    return codec::elements(*v);
}

// An index argument: its one int32, or empty when it does not hold exactly one value.
// A host refusal (already reported) is told apart through refused.
struct index_arg {
    bool refused = false;
    std::optional<std::int32_t> value;
};
index_arg index_at(std::int32_t pos) {
    const auto a = entry::matrix_at(pos, "i");
    if (!a) return {true, std::nullopt};
    if (a->count() != 1) return {};
    return {false, host::stack_int(a->index)};
}

// Cells of a result laid out from pieces: a cell inside a piece's rectangle is that
// piece's element (its record copied when it is as written), every other cell the
// default element, or the one series placed over them all.
class layout final : public codec::cells {
public:
    // m (transposed: m'), with m(0, 0) at (row0, col0).
    struct piece {
        const codec::elements* m;
        std::int32_t row0, col0;
        bool transposed = false;
    };
    // A series at one cell, lying over every piece (an insertion over its target).
    struct placed {
        const series* s = nullptr;
        std::int32_t i = -1, j = -1;
    };
    explicit layout(std::vector<piece> pieces) : pieces_(std::move(pieces)) {}
    layout(std::vector<piece> pieces, placed top) : pieces_(std::move(pieces)), top_(top) {}

    const series* at(std::int32_t i, std::int32_t j) const override {
        if (top_.s && i == top_.i && j == top_.j) return top_.s;
        const auto e = find(i, j);
        return e.m ? e.m->decoded(e.r, e.c) : nullptr;
    }
    std::optional<block::record> record(std::int32_t i, std::int32_t j) const override {
        if (top_.s && i == top_.i && j == top_.j) return std::nullopt;
        const auto e = find(i, j);
        return e.m ? e.m->record(e.r, e.c) : std::nullopt;
    }

private:
    struct found {
        const codec::elements* m = nullptr;
        std::int32_t r = 0, c = 0;
    };
    found find(std::int32_t i, std::int32_t j) const {
        for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it) {
            const std::int64_t a = static_cast<std::int64_t>(i) - it->row0;
            const std::int64_t b = static_cast<std::int64_t>(j) - it->col0;
            if (a < 0 || b < 0) continue;
            const std::int64_t r = it->transposed ? b : a;
            const std::int64_t c = it->transposed ? a : b;
            if (r < it->m->rows() && c < it->m->cols())
                return {it->m, static_cast<std::int32_t>(r), static_cast<std::int32_t>(c)};
        }
        return {};
    }

    std::vector<piece> pieces_;
    placed top_;
};

// One cell over nothing: the single element s at (i, j), default elsewhere.
class single final : public codec::cells {
public:
    single(const series& s, std::int32_t i, std::int32_t j) : s_(s), i_(i), j_(j) {}
    const series* at(std::int32_t i, std::int32_t j) const override {
        return i == i_ && j == j_ ? &s_ : nullptr;
    }

private:
    const series& s_;
    std::int32_t i_, j_;
};

// Sum of two dimensions, refused past int32 rather than wrapped.
std::int32_t add_dims(std::int32_t a, std::int32_t b) {
    const std::int64_t s = static_cast<std::int64_t>(a) + b;
    if (s > INT32_MAX) throw std::length_error(msg::result_too_large);
    return static_cast<std::int32_t>(s);
}

int concat(const char* fname, const char* label, bool side_by_side) {
    if (!entry::check_rhs(fname, 2, 2)) return 0;
    const auto a = elements_arg(1, label);
    if (!a) return 0;
    const auto b = elements_arg(2, label);
    if (!b) return 0;
    std::int32_t rows, cols;
    layout::piece second{&*b, 0, 0};
    if (side_by_side) {
        rows = std::max(a->rows(), b->rows());
        cols = add_dims(a->cols(), b->cols());
        second.col0 = a->cols();
    } else {
        rows = add_dims(a->rows(), b->rows());
        cols = std::max(a->cols(), b->cols());
        second.row0 = a->rows();
    }
    return entry::put_result(3, codec::write(rows, cols, layout({{&*a, 0, 0}, second})));
}

// Only the first element of an inserted value is used, decoded alone; it must have one.
std::optional<series> first_element(const block::view& v) {
    if (v.elements() == 0) return std::nullopt;
    return codec::element(codec::record_at(v, 0));
}
void check_value(const std::optional<series>& v) {
    if (!v) throw taille_incorrecte(size_code::shape, msg::empty_value);
}

bool is_scalar_indices(const index_arg& i, const index_arg& j) { return i.value && j.value; }

// What both insertions read first: scalar 1-based indices at positions 1 and 2, and the
// first element of the value at position 3 (empty for a 0 x 0 value). Empty when an
// argument was refused; the refusal is reported.
struct insertion {
    std::int32_t i, j;
    std::optional<series> value;
};
std::optional<insertion> insertion_at(const char* label, const char* not_scalar, const char* bad_index) {
    const index_arg i = index_at(1);
    if (i.refused) return std::nullopt;
    const index_arg j = index_at(2);
    if (j.refused) return std::nullopt;
    const char* refusal = !is_scalar_indices(i, j)          ? not_scalar
                          : *i.value < 1 || *j.value < 1 ? bad_index
                                                         : nullptr;
    if (refusal) {
        entry::fail(refusal);
        return std::nullopt;
    }
    const auto v = entry::valid_block(3, label);
    if (!v) return std::nullopt;
    return insertion{*i.value, *j.value, first_element(*v)};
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

extern "C" int intseries(const char* fname) {
    return entry::guard(msg::series_label, [&] {
        if (!entry::check_rhs(fname, 1, 3)) return 0;
        if (!entry::check_lhs(fname, 1, 1)) return 0;
        const char* shape = msg::series_shape;
        const std::int32_t rhs = com_.rhs;
        entry::matrix_arg p{0, 0, 0}, q{0, 0, 0}, r{0, 0, 0};
        if (rhs == 3) {
            const auto a = entry::matrix_at(3, "d");
            if (!a) return 0;
            if (a->rows != 1 || a->cols != 2) return entry::fail(shape);
            r = *a;
        }
        if (rhs >= 2) {
            const auto a = entry::matrix_at(2, "d");
            if (!a) return 0;
            if (a->cols != 2) return entry::fail(shape);
            q = *a;
        }
        const auto a = entry::matrix_at(1, "d");
        if (!a) return 0;
        if (a->cols != 2) return entry::fail(shape);
        p = *a;

        // The validator would refuse these too; saying it here names the user's numbers.
        for (const auto& m : {p, q, r})
            for (std::int64_t k = 0; k < m.count(); ++k) {
                const double x = host::stack_double(static_cast<std::int32_t>(m.index + k));
                if (std::isnan(x)) return entry::fail(msg::series_nan);
                if (!block::exponent_in_range(x))
                    return entry::fail(msg::series_out_of_range);
            }
        const auto size = block::block_size(1, static_cast<std::int64_t>(p.rows) + q.rows);
        if (!size) return entry::fail(msg::series_too_large);

        char* raw = nullptr;
        sci_to_quorvane(p.index, p.rows, q.index, q.rows, r.index, r.rows, &raw);
        if (!raw) return entry::fail(msg::series_no_memory);
        const std::unique_ptr<char, decltype(&std::free)> built(raw, &std::free);
        block::check why;
        const auto v =
            block::view::open(reinterpret_cast<const unsigned char*>(raw), *size, &why);
        if (!v) return entry::fail((std::string(msg::series_invalid) + why.reason).c_str());
        return entry::put_result(4, codec::write(codec::read(*v)));
    });
}

extern "C" int intconcac(const char* fname) {
    return entry::guard(msg::concac_label, [&] { return concat(fname, msg::concac_label, true); });
}

extern "C" int intconcal(const char* fname) {
    return entry::guard(msg::concal_label, [&] { return concat(fname, msg::concal_label, false); });
}

extern "C" int intext(const char* fname) {
    return entry::guard(msg::ext_label, [&] {
        if (!entry::check_rhs(fname, 3, 3)) return 0;
        const index_arg i = index_at(1);
        if (i.refused) return 0;
        const index_arg j = index_at(2);
        if (j.refused) return 0;
        if (!is_scalar_indices(i, j)) return entry::fail(msg::ext_not_scalar);
        const auto va = entry::valid_block(3, msg::ext_label);
        if (!va) return 0;
        if (*i.value < 1 || *i.value > va->rows() || *j.value < 1 || *j.value > va->cols())
            return entry::fail(msg::ext_bad_index);
        const std::int64_t k =
            static_cast<std::int64_t>(*i.value - 1) * va->cols() + (*j.value - 1);
        const series s = codec::element(codec::record_at(*va, k));
        return entry::put_result(4, codec::write(1, 1, single(s, 0, 0)));
    });
}

extern "C" int inttransp(const char* fname) {
    return entry::guard(msg::transp_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        const auto a = elements_arg(1, msg::transp_label);
        if (!a) return 0;
        return entry::put_result(
            2, codec::write(a->cols(), a->rows(), layout({{&*a, 0, 0, true}})));
    });
}

extern "C" int intinsgdgd(const char* fname) {
    return entry::guard(msg::insgdgd_label, [&] {
        if (!entry::check_rhs(fname, 4, 4)) return 0;
        const auto in = insertion_at(msg::insgdgd_label, msg::insgdgd_not_scalar, msg::insgdgd_bad_index);
        if (!in) return 0;
        const std::optional<series>& v = in->value;
        const auto tv = entry::valid_block(4, msg::insgdgd_label);
        if (!tv) return 0;
        // Inside the target: its bytes with one record replaced, when its records allow.
        if (v && in->i <= tv->rows() && in->j <= tv->cols()) {
            const std::int64_t k = static_cast<std::int64_t>(in->i - 1) * tv->cols() + (in->j - 1);
            if (auto out = codec::replace(*tv, k, *v)) return entry::put_result(5, std::move(*out));
        }
        const codec::elements t(*tv);
        const std::int32_t rows = std::max(t.rows(), in->i);
        const std::int32_t cols = std::max(t.cols(), in->j);
        // The value lies over the target; cells added by the growth are default elements.
        check_value(v);
        return entry::put_result(
            5, codec::write(rows, cols, layout({{&t, 0, 0}}, {&*v, in->i - 1, in->j - 1})));
    });
}

extern "C" int intinsgdi(const char* fname) {
    return entry::guard(msg::insgdi_label, [&] {
        if (!entry::check_rhs(fname, 4, 4)) return 0;
        const auto in = insertion_at(msg::insgdi_label, msg::insgdi_not_scalar, msg::insgdi_bad_index);
        if (!in) return 0;
        check_value(in->value);
        return entry::put_result(
            4, codec::write(in->i, in->j, single(*in->value, in->i - 1, in->j - 1)));
    });
}

extern "C" int intcomp(const char* fname) {
    return entry::guard(msg::comp_label, [&] {
        if (!entry::check_rhs(fname, 2, 2)) return 0;
        const auto va = entry::valid_block(1, msg::comp_label);
        if (!va) return 0;
        const auto vb = entry::valid_block(2, msg::comp_label);
        if (!vb) return 0;
        if (va->rows() != vb->rows() || va->cols() != vb->cols())
            return entry::fail(msg::inconsistent_comp);
        const smatrix a = codec::read(*va);
        const smatrix b = codec::read(*vb);
        // Column-major, the host's order for its own matrices.
        std::vector<std::int32_t> equal;
        equal.reserve(static_cast<std::size_t>(va->elements()));
        for (std::int32_t j = 0; j < a.cols(); ++j)
            for (std::int32_t i = 0; i < a.rows(); ++i) equal.push_back(a(i, j) == b(i, j) ? 1 : 0);
        const auto index = entry::create_bool(3, va->rows(), va->cols());
        if (!index) return 0;
        for (std::size_t k = 0; k < equal.size(); ++k)
            host::set_stack_int(*index + static_cast<std::int32_t>(k), equal[k]);
        entry::set_result(3);
        return 0;
    });
}
