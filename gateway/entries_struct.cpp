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

// Cells of a result each taken from a numbered element of one of two blocks, or the
// default element: cell c (row-major) is element from[c] of value (touched: checked and
// copied or decoded) when from[c] >= 0, element -2 - from[c] of target copied as it is
// (unread) when from[c] <= -2, the default element when from[c] == -1.
class mapped final : public codec::cells {
public:
    mapped(std::int32_t cols, std::vector<std::int64_t> from, const codec::touched* value,
           const codec::touched* target)
        : cols_(cols), from_(std::move(from)), value_(value), target_(target) {}

    static constexpr std::int64_t none = -1;
    static constexpr std::int64_t kept(std::int64_t k) { return -2 - k; }

    const series* at(std::int32_t i, std::int32_t j) const override {
        const std::int64_t f = from(i, j);
        return f >= 0 ? value_->decoded(f) : nullptr;
    }
    std::optional<block::record> record(std::int32_t i, std::int32_t j) const override {
        const std::int64_t f = from(i, j);
        if (f >= 0) return value_->record(f);
        if (f <= -2) return target_->raw(-2 - f);
        return std::nullopt;
    }

private:
    std::int64_t from(std::int32_t i, std::int32_t j) const {
        return from_[static_cast<std::size_t>(static_cast<std::int64_t>(i) * cols_ + j)];
    }
    std::int32_t cols_;
    std::vector<std::int64_t> from_;
    const codec::touched* value_;
    const codec::touched* target_;
};

// Touches every element that from names in value; false (reported under label, the value
// at argument pos) when one holds a value that is no exponent.
bool touch_all(codec::touched& value, const std::vector<std::int64_t>& from, const char* label,
               std::int32_t pos) {
    for (const std::int64_t f : from)
        if (f >= 0) {
            const block::check c = value.touch(f);
            if (!c) {
                entry::fail_block(label, pos, c.reason);
                return false;
            }
        }
    return true;
}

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
    return entry::write_result(3, rows, cols, layout({{&*a, 0, 0}, second}));
}

bool is_scalar_indices(const index_arg& i, const index_arg& j) { return i.value && j.value; }

void check_value(const block::view& v) {
    if (v.elements() == 0) throw taille_incorrecte(size_code::shape, msg::empty_value);
}

// Element k of a structure-checked block as a 1 x 1 source, read alone: its record when
// it is as written, else its decoded series. Empty, with why set, when its values are no
// exponents.
class one_cell final : public codec::cells {
public:
    static std::optional<one_cell> of(const block::view& v, std::int64_t k, block::check* why) {
        const block::record rec = codec::record_at(v, k);
        *why = rec.check_values();
        if (!*why) return std::nullopt;
        one_cell c;
        if (codec::as_written(rec)) c.rec_ = rec;
        else c.s_ = codec::element(rec);
        return c;
    }
    const series* at(std::int32_t, std::int32_t) const override { return s_ ? &*s_ : nullptr; }
    std::optional<block::record> record(std::int32_t, std::int32_t) const override { return rec_; }

private:
    std::optional<block::record> rec_;
    std::optional<series> s_;
};

// What both insertions read first: scalar 1-based indices at positions 1 and 2 (empty when
// an argument was refused, or the indices are refused: reported).
struct scalar_indices {
    std::int32_t i, j;
};
std::optional<scalar_indices> insertion_indices(const char* not_scalar, const char* bad_index) {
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
    return scalar_indices{*i.value, *j.value};
}

// x(i, j) = v into a rows x cols result over target t (none: no target): v's first
// element at (i, j), t's elements copied as they are, default elements elsewhere.
int insert_one(const char* label, std::int32_t out, std::int32_t i, std::int32_t j,
               codec::touched& v, const codec::touched* t) {
    const std::int32_t trows = t ? t->rows() : 0, tcols = t ? t->cols() : 0;
    const std::int32_t rows = std::max(trows, i), cols = std::max(tcols, j);
    const std::int64_t n = static_cast<std::int64_t>(rows) * cols;
    if (!block::block_size(n, 2 * n)) throw std::length_error(msg::result_too_large);
    std::vector<std::int64_t> from(static_cast<std::size_t>(n), mapped::none);
    for (std::int32_t r = 0; r < trows; ++r)
        for (std::int32_t c = 0; c < tcols; ++c)
            from[static_cast<std::size_t>(static_cast<std::int64_t>(r) * cols + c)] =
                mapped::kept(static_cast<std::int64_t>(r) * tcols + c);
    from[static_cast<std::size_t>(static_cast<std::int64_t>(i - 1) * cols + (j - 1))] = 0;
    if (!touch_all(v, from, label, 3)) return 0;
    return entry::write_result(out, rows, cols, mapped(cols, std::move(from), &v, t));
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
        return entry::write_result(4, codec::read(*v));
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
        const auto va = entry::structure_block(3, msg::ext_label);
        if (!va) return 0;
        if (*i.value < 1 || *i.value > va->rows() || *j.value < 1 || *j.value > va->cols())
            return entry::fail(msg::ext_bad_index);
        // Only the one record is read.
        const std::int64_t k =
            static_cast<std::int64_t>(*i.value - 1) * va->cols() + (*j.value - 1);
        block::check why;
        const auto one = one_cell::of(*va, k, &why);
        if (!one) return entry::fail_block(msg::ext_label, 3, why.reason);
        return entry::write_result(4, 1, 1, *one);
    });
}

extern "C" int inttransp(const char* fname) {
    return entry::guard(msg::transp_label, [&] {
        if (!entry::check_rhs(fname, 1, 1)) return 0;
        const auto a = elements_arg(1, msg::transp_label);
        if (!a) return 0;
        return entry::write_result(2, a->cols(), a->rows(), layout({{&*a, 0, 0, true}}));
    });
}

extern "C" int intinsgdgd(const char* fname) {
    return entry::guard(msg::insgdgd_label, [&] {
        if (!entry::check_rhs(fname, 4, 4)) return 0;
        const auto in = insertion_indices(msg::insgdgd_not_scalar, msg::insgdgd_bad_index);
        if (!in) return 0;
        const auto vv = entry::structure_block(3, msg::insgdgd_label);
        if (!vv) return 0;
        const auto tv = entry::structure_block(4, msg::insgdgd_label);
        if (!tv) return 0;
        check_value(*vv);
        if (in->i > tv->rows() || in->j > tv->cols()) {
            codec::touched v(*vv);
            const codec::touched t(*tv);
            return insert_one(msg::insgdgd_label, 5, in->i, in->j, v, &t);
        }

        // Inside the target: its bytes with one record replaced, the others unread.
        block::check why;
        const auto value = one_cell::of(*vv, 0, &why);
        if (!value) return entry::fail_block(msg::insgdgd_label, 3, why.reason);
        std::optional<block::record> rec = value->record(0, 0);
        block::owned one;
        if (!rec) {  // the value's element as the writer stores it
            one = codec::write(1, 1, *value);
            rec = codec::record_at(*block::view::open(one.bytes.get(), one.size), 0);
        }
        const std::int64_t k = static_cast<std::int64_t>(in->i - 1) * tv->cols() + (in->j - 1);
        const std::int32_t size = codec::replaced_size(*tv, k, *rec);
        unsigned char* out = entry::create_data(5, size);
        if (!out) return 0;
        codec::replace_into(out, *tv, k, *rec);
        entry::set_result(5);
        return 0;
    });
}

extern "C" int intinsgdi(const char* fname) {
    return entry::guard(msg::insgdi_label, [&] {
        if (!entry::check_rhs(fname, 4, 4)) return 0;
        const auto in = insertion_indices(msg::insgdi_not_scalar, msg::insgdi_bad_index);
        if (!in) return 0;
        const auto vv = entry::structure_block(3, msg::insgdi_label);
        if (!vv) return 0;
        check_value(*vv);
        codec::touched v(*vv);
        return insert_one(msg::insgdi_label, 4, in->i, in->j, v, nullptr);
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
