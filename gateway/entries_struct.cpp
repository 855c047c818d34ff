// The constructor series(p, q, r) and the entries that rearrange or compare matrices:
// [a, b], [a; b], extraction a(I, J) and a(K), insertion x(I, J) = a and x(K) = a (both
// targets) with deletion x(I, J) = [] and x(K) = [], a' and a == b. None of them computes
// on series; results are written straight from their operands' elements into the host's
// variable, a record that is already as the writer stores it being copied instead of
// decoded. Extraction and insertion decode only the elements they take: an extraction
// checks the values of those alone, an insertion checks its target's values in one pass
// and copies the elements it keeps as they are, so that every result is a valid block.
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
#include "operations/messages.h"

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

// An index argument: the int32 values (1-based positions, truncated toward zero by the
// host) of a matrix, column-major, with its shape. Empty when the host refused it
// (reported).
struct index_list {
    std::int32_t rows = 0, cols = 0;
    std::vector<std::int32_t> at;
    std::int64_t size() const { return static_cast<std::int64_t>(at.size()); }
    bool single() const { return at.size() == 1; }
    std::int32_t operator[](std::int64_t k) const { return at[static_cast<std::size_t>(k)]; }
    // Every position within 1 ... n.
    bool within(std::int64_t n) const {
        return std::all_of(at.begin(), at.end(), [n](std::int32_t p) { return p >= 1 && p <= n; });
    }
    bool positive() const {
        return std::all_of(at.begin(), at.end(), [](std::int32_t p) { return p >= 1; });
    }
    std::int32_t max() const { return at.empty() ? 0 : *std::max_element(at.begin(), at.end()); }
    // Every position of 1 ... n present (a list within 1 ... n).
    bool covers(std::int32_t n) const {
        std::vector<bool> seen(static_cast<std::size_t>(n), false);
        for (const std::int32_t p : at) seen[static_cast<std::size_t>(p - 1)] = true;
        return std::all_of(seen.begin(), seen.end(), [](bool b) { return b; });
    }
};
std::optional<index_list> indices_at(std::int32_t pos) {
    const auto a = entry::matrix_at(pos, "i");
    if (!a) return std::nullopt;
    index_list l{a->rows, a->cols, {}};
    l.at.resize(static_cast<std::size_t>(a->count()));
    for (std::int64_t k = 0; k < a->count(); ++k)
        l.at[static_cast<std::size_t>(k)] = host::stack_int(static_cast<std::int32_t>(a->index + k));
    return l;
}

// Refuses, before anything is allocated for it, a result of n cells that no block holds.
void check_cells(std::int64_t n) {
    if (n < 0 || !block::block_size(n, 2 * n)) throw std::length_error(msg::result_too_large);
}

// Cells of a result laid out from pieces: a cell inside a piece's rectangle is that
// piece's element (its record copied when it is as written), every other cell the
// default element.
class layout final : public codec::cells {
public:
    // m (transposed: m'), with m(0, 0) at (row0, col0).
    struct piece {
        const codec::elements* m;
        std::int32_t row0, col0;
        bool transposed = false;
    };
    explicit layout(std::vector<piece> pieces) : pieces_(std::move(pieces)) {}

    const series* at(std::int32_t i, std::int32_t j) const override {
        const auto e = find(i, j);
        return e.m ? e.m->decoded(e.r, e.c) : nullptr;
    }
    std::optional<block::record> record(std::int32_t i, std::int32_t j) const override {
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
    // An operand with no elements is the empty matrix, whatever rows or columns its block
    // names: the result is the other operand (a block from outside could otherwise name
    // a million empty rows and make the result that tall).
    const auto none = [](const codec::elements& m) { return m.rows() == 0 || m.cols() == 0; };
    if (none(*a) || none(*b)) {
        const codec::elements& other = none(*a) ? *b : *a;
        const bool empty = none(other);
        return entry::write_result(3, empty ? 0 : other.rows(), empty ? 0 : other.cols(),
                                   layout({{&other, 0, 0}}));
    }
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

// A result of rows x cols cells whose cell c (row-major) is from[c] (mapped's coding):
// the value's elements it names are touched (checked; argument value_pos when one is
// damaged), then the block is written at out.
int emit(const char* label, std::int32_t out, std::int32_t rows, std::int32_t cols,
         std::vector<std::int64_t> from, codec::touched* value, std::int32_t value_pos,
         const codec::touched* target) {
    if (rows <= 0 || cols <= 0) return entry::write_result(out, 0, 0, mapped(0, {}, nullptr, nullptr));
    if (value && !touch_all(*value, from, label, value_pos)) return 0;
    return entry::write_result(out, rows, cols, mapped(cols, std::move(from), value, target));
}

// The cells of a rows x cols result that keep target t's elements in place: the cells
// inside t's shape name them, every other cell none.
std::vector<std::int64_t> keeping(std::int32_t rows, std::int32_t cols, const codec::touched* t) {
    check_cells(static_cast<std::int64_t>(rows) * cols);
    std::vector<std::int64_t> from(static_cast<std::size_t>(static_cast<std::int64_t>(rows) * cols),
                                   mapped::none);
    const std::int32_t tr = t ? std::min(t->rows(), rows) : 0, tc = t ? std::min(t->cols(), cols) : 0;
    for (std::int32_t r = 0; r < tr; ++r)
        for (std::int32_t c = 0; c < tc; ++c)
            from[static_cast<std::size_t>(static_cast<std::int64_t>(r) * cols + c)] =
                mapped::kept(static_cast<std::int64_t>(r) * t->cols() + c);
    return from;
}

// Row-major element number of the cell numbered p (1-based, column-major) in a matrix of
// the given shape.
std::int64_t cell_of(std::int64_t p, std::int32_t rows, std::int32_t cols) {
    return ((p - 1) % rows) * cols + (p - 1) / rows;
}

// The messages of one insertion entry.
struct insertion_texts {
    const char* label;
    const char* bad_index;
    const char* shape;
};

// x(I, J) = v or x(K) = v (two: the first form) with index lists at positions 1 (and 2),
// v at value_pos and, unless target is null, x as target. v of one element goes into
// every indexed cell, a larger v into the indexed cells in column-major order, its own
// elements taken column-major; the result grows to hold every indexed cell (a matrix
// only through I and J; by K only an empty, 1 x 1 or vector target, along its length).
int insert_many(const insertion_texts& t, std::int32_t out, bool two, const index_list& I,
                const index_list* J, const block::view& vv, std::int32_t value_pos,
                const codec::touched* target) {
    if (!I.positive() || (two && !J->positive())) return entry::fail(t.bad_index);
    check_value(vv);
    const std::int32_t vr = vv.rows(), vc = vv.cols();
    const std::int64_t nv = vv.elements();
    const std::int64_t ni = I.size(), nj = two ? J->size() : 1;
    const std::int64_t n = ni * nj;
    const std::int32_t tr = target ? target->rows() : 0, tc = target ? target->cols() : 0;
    const bool vectors = (vr == 1 || vc == 1) && (ni == 1 || nj == 1);
    if (n > 0 && nv != 1 && !(nv == n && (!two || (vr == ni && vc == nj) || vectors))) {
        char text[160];
        std::snprintf(text, sizeof text, t.shape, vr, vc, static_cast<int>(ni), static_cast<int>(nj));
        return entry::fail(text);
    }
    std::int32_t rows = tr, cols = tc;
    if (n > 0 && two) {
        rows = std::max(tr, I.max());
        cols = std::max(tc, J->max());
    } else if (n > 0 && I.max() > static_cast<std::int64_t>(tr) * tc) {
        if (tr == 1 && tc > 1) {
            cols = I.max();
        } else if (tc == 1 || tr * tc <= 1) {
            rows = I.max();
            cols = 1;
        } else {
            return entry::fail(msg::insgdgd_linear_growth);
        }
    }
    std::vector<std::int64_t> from = keeping(rows, cols, target);
    // Value element t of a column-major walk, as a row-major element number.
    const auto value_at = [&](std::int64_t k) { return nv == 1 ? 0 : (k % vr) * vc + k / vr; };
    for (std::int64_t k = 0; k < n; ++k) {
        const std::int64_t cell =
            two ? static_cast<std::int64_t>(I[k % ni] - 1) * cols + ((*J)[k / ni] - 1)
                : cell_of(I[k], rows, cols);
        from[static_cast<std::size_t>(cell)] = value_at(k);
    }
    codec::touched v(vv);
    return emit(t.label, out, rows, cols, std::move(from), &v, value_pos, target);
}

// x(I, J) = [] or x(K) = []: the rows I when J names every column, the columns J when I
// names every row (both: every cell), or the cells K, the rest kept in their order (a
// row stays a row, anything else becomes a column).
int delete_cells(std::int32_t out, bool two, const index_list& I, const index_list* J,
                 const codec::touched& t) {
    const std::int32_t tr = t.rows(), tc = t.cols();
    const std::int64_t n = t.elements();
    std::vector<std::int64_t> from;
    if (two) {
        if (!I.within(tr) || !J->within(tc)) return entry::fail(msg::delete_bad_index);
        std::vector<bool> gone_rows(static_cast<std::size_t>(tr), false),
            gone_cols(static_cast<std::size_t>(tc), false);
        if (I.size() > 0 && J->size() > 0) {
            const bool all_rows = I.covers(tr), all_cols = J->covers(tc);
            if (!all_rows && !all_cols) return entry::fail(msg::delete_not_whole);
            if (all_rows)
                for (const std::int32_t p : J->at) gone_cols[static_cast<std::size_t>(p - 1)] = true;
            else
                for (const std::int32_t p : I.at) gone_rows[static_cast<std::size_t>(p - 1)] = true;
        }
        std::vector<std::int32_t> rows_kept, cols_kept;
        for (std::int32_t r = 0; r < tr; ++r)
            if (!gone_rows[static_cast<std::size_t>(r)]) rows_kept.push_back(r);
        for (std::int32_t c = 0; c < tc; ++c)
            if (!gone_cols[static_cast<std::size_t>(c)]) cols_kept.push_back(c);
        const auto rows = static_cast<std::int32_t>(rows_kept.size());
        const auto cols = static_cast<std::int32_t>(cols_kept.size());
        for (const std::int32_t r : rows_kept)
            for (const std::int32_t c : cols_kept)
                from.push_back(mapped::kept(static_cast<std::int64_t>(r) * tc + c));
        return emit(msg::delete_label, out, rows, cols, std::move(from), nullptr, 0, &t);
    }
    if (!I.within(n)) return entry::fail(msg::delete_bad_index);
    if (I.size() == 0) return emit(msg::delete_label, out, tr, tc, keeping(tr, tc, &t), nullptr, 0, &t);
    std::vector<bool> gone(static_cast<std::size_t>(n), false);
    for (const std::int32_t p : I.at) gone[static_cast<std::size_t>(p - 1)] = true;
    for (std::int64_t p = 1; p <= n; ++p)
        if (!gone[static_cast<std::size_t>(p - 1)]) from.push_back(mapped::kept(cell_of(p, tr, tc)));
    const auto m = static_cast<std::int32_t>(from.size());
    return emit(msg::delete_label, out, tr == 1 ? 1 : m, tr == 1 ? m : 1, std::move(from), nullptr,
                0, &t);
}

// x(i, j) = v with single indices inside target tv (its structure checked, its values
// checked here as they are copied, at target_pos): its bytes with one record replaced by
// v's first element, the others copied as they are.
int replace_one(const char* label, std::int32_t out, std::int32_t i, std::int32_t j,
                const block::view& vv, const block::view& tv, std::int32_t target_pos) {
    block::check why;
    const auto value = one_cell::of(vv, 0, &why);
    if (!value) return entry::fail_block(label, 3, why.reason);
    std::optional<block::record> rec = value->record(0, 0);
    block::owned one;
    if (!rec) {  // the value's element as the writer stores it
        one = codec::write(1, 1, *value);
        rec = codec::record_at(*block::view::open(one.bytes.get(), one.size), 0);
    }
    const std::int64_t k = static_cast<std::int64_t>(i - 1) * tv.cols() + (j - 1);
    const std::int32_t size = codec::replaced_size(tv, k, *rec);
    unsigned char* o = entry::create_data(out, size);
    if (!o) return 0;
    const block::check c = codec::replace_into(o, tv, k, *rec);
    if (!c) return entry::fail_block(label, target_pos, c.reason);
    entry::set_result(out);
    return 0;
}

// Both insertions: x(I, J) = v (4 arguments) or x(K) = v (3), v and x the last two; x is
// read unless numeric (then it is not: the result holds only what is inserted). A value
// that is the empty numeric matrix deletes cells of a qvne x.
int insertion(const char* fname, const insertion_texts& t, std::int32_t out, bool numeric_target) {
    if (!entry::check_rhs(fname, 3, 4)) return 0;
    const std::int32_t rhs = com_.rhs;
    const bool two = rhs == 4;
    const std::int32_t value_pos = rhs - 1, target_pos = rhs;
    const auto I = indices_at(1);
    if (!I) return 0;
    std::optional<index_list> J;
    if (two) {
        J = indices_at(2);
        if (!J) return 0;
    }
    // The single-cell form as it always was: only v's first element is inserted.
    const bool single = two && I->single() && J->single();
    if (single && ((*I)[0] < 1 || (*J)[0] < 1)) return entry::fail(t.bad_index);

    if (!numeric_target && !GetData(value_pos)) {
        const auto empty = entry::matrix_at(value_pos, "d");
        if (!empty) return 0;
        if (empty->count() == 0) {
            const auto tv = entry::valid_block(target_pos, t.label);
            if (!tv) return 0;
            const codec::touched target(*tv);
            return delete_cells(out, two, *I, J ? &*J : nullptr, target);
        }
    }
    const auto vv = entry::structure_block(value_pos, t.label);
    if (!vv) return 0;
    // The target's values are checked, not decoded: the elements it keeps are copied as
    // they are, and every result is a valid block. One cell inside the target checks them
    // as it copies them.
    std::optional<block::view> tv;
    if (!numeric_target) {
        tv = entry::structure_block(target_pos, t.label);
        if (!tv) return 0;
        const bool inside = single && (*I)[0] <= tv->rows() && (*J)[0] <= tv->cols();
        if (single && inside) {
            check_value(*vv);
            return replace_one(t.label, out, (*I)[0], (*J)[0], *vv, *tv, target_pos);
        }
        tv = entry::valid_block(target_pos, t.label);
        if (!tv) return 0;
    }
    if (single) {
        const std::int32_t i = (*I)[0], j = (*J)[0];
        check_value(*vv);
        // Only the value's first element, whatever its size.
        std::optional<codec::touched> target;
        if (tv) target.emplace(*tv);
        const std::int32_t rows = std::max(tv ? tv->rows() : 0, i), cols = std::max(tv ? tv->cols() : 0, j);
        std::vector<std::int64_t> from = keeping(rows, cols, target ? &*target : nullptr);
        from[static_cast<std::size_t>(static_cast<std::int64_t>(i - 1) * cols + (j - 1))] = 0;
        codec::touched v(*vv);
        return emit(t.label, out, rows, cols, std::move(from), &v, value_pos, target ? &*target : nullptr);
    }
    std::optional<codec::touched> target;
    if (tv) target.emplace(*tv);
    return insert_many(t, out, two, *I, J ? &*J : nullptr, *vv, value_pos, target ? &*target : nullptr);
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

// a(I, J) (3 arguments) and a(K) (2): the cells at rows I and columns J, or the cells
// numbered K (column-major) in K's shape. Scilab's own rules for the shape of a(K) on a
// vector, for ':', '$' and boolean masks are applied by the toolbox's overload, which
// hands over plain positions.
extern "C" int intext(const char* fname) {
    return entry::guard(msg::ext_label, [&] {
        if (!entry::check_rhs(fname, 2, 3)) return 0;
        const std::int32_t rhs = com_.rhs;
        const auto I = indices_at(1);
        if (!I) return 0;
        std::optional<index_list> J;
        if (rhs == 3) {
            J = indices_at(2);
            if (!J) return 0;
        }
        const auto va = entry::structure_block(rhs, msg::ext_label);
        if (!va) return 0;
        const std::int32_t rows = va->rows(), cols = va->cols();
        std::vector<std::int64_t> from;
        std::int32_t rr, rc;
        if (J) {
            if (!I->within(rows) || !J->within(cols)) return entry::fail(msg::ext_bad_index);
            if (I->single() && J->single()) {
                // Only the one record is read.
                const std::int64_t k = static_cast<std::int64_t>((*I)[0] - 1) * cols + ((*J)[0] - 1);
                block::check why;
                const auto one = one_cell::of(*va, k, &why);
                if (!one) return entry::fail_block(msg::ext_label, rhs, why.reason);
                return entry::write_result(4, 1, 1, *one);
            }
            rr = static_cast<std::int32_t>(I->size());
            rc = static_cast<std::int32_t>(J->size());
            check_cells(static_cast<std::int64_t>(rr) * rc);
            for (std::int64_t r = 0; r < rr; ++r)
                for (std::int64_t c = 0; c < rc; ++c)
                    from.push_back(static_cast<std::int64_t>((*I)[r] - 1) * cols + ((*J)[c] - 1));
        } else {
            if (!I->within(va->elements())) return entry::fail(msg::ext_bad_index);
            rr = I->rows;
            rc = I->cols;
            check_cells(I->size());
            for (std::int64_t r = 0; r < rr; ++r)
                for (std::int64_t c = 0; c < rc; ++c)
                    from.push_back(cell_of((*I)[r + c * rr], rows, cols));
        }
        codec::touched a(*va);
        return emit(msg::ext_label, 4, rr, rc, std::move(from), &a, rhs, nullptr);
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
        const insertion_texts t{msg::insgdgd_label, msg::insgdgd_bad_index,
                                msg::insgdgd_shape};
        return insertion(fname, t, 5, false);
    });
}

extern "C" int intinsgdi(const char* fname) {
    return entry::guard(msg::insgdi_label, [&] {
        const insertion_texts t{msg::insgdi_label, msg::insgdi_bad_index,
                                msg::insgdi_shape};
        return insertion(fname, t, 4, true);
    });
}

