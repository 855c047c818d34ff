// Results are written straight from the operands' elements: a record that is already as
// the writer stores it is copied instead of decoded. Extraction and insertion decode only
// the elements they take: an extraction checks the values of those alone, an insertion
// checks its target's values in one pass and copies the elements it keeps as they are,
// so that every result is a valid block.
#include "operations/structure.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "operations/failure.h"
#include "operations/messages.h"

namespace quorvane::ops {

std::int32_t arrangement::rows() const { return plan_->rows(); }
std::int32_t arrangement::cols() const { return plan_->cols(); }
std::int32_t arrangement::measure() const { return plan_->measure(); }
void arrangement::write_into(unsigned char* out, std::int32_t size) const { plan_->write_into(out, size); }

smatrix materialize(const arrangement& a) {
    block::owned b = block::allocate(a.measure());
    a.write_into(b.bytes.get(), b.size);
    return codec::read(*block::view::open(b.bytes.get(), b.size));
}

namespace {

// An argument's block: the host's bytes, or the block of an engine value made here.
struct held_block {
    block::owned made;
    const unsigned char* bytes = nullptr;
    std::int64_t size = -1;
};

held_block hold(const matrix_arg& a) {
    held_block h;
    if (a.is_block()) {
        h.bytes = a.bytes();
        h.size = a.bytes() ? a.size() : -1;
    } else {
        h.made = codec::write(*a.value());
        h.bytes = h.made.bytes.get();
        h.size = h.made.size;
    }
    return h;
}

[[noreturn]] void fail_block(const char* function, const char* label, std::int32_t pos, const char* reason) {
    throw failure(function, kind::type, argument_text(label, pos, reason));
}

// The block of an argument fully validated, or structure only.
block::view valid_view(const held_block& h, const char* function, const char* label, std::int32_t pos) {
    block::check why;
    auto v = block::view::open(h.bytes, h.size, &why);
    if (!v) fail_block(function, label, pos, why.reason);
    return *v;
}
block::view structure_view(const held_block& h, const char* function, const char* label, std::int32_t pos) {
    block::check why;
    auto v = block::view::open_structure(h.bytes, h.size, &why);
    if (!v) fail_block(function, label, pos, why.reason);
    return *v;
}

// Index lists.
// The first index of l outside lo ... hi, or null.
const std::int32_t* first_outside(const index_arg& l, std::int64_t lo, std::int64_t hi) {
    const auto at = std::find_if(l.at.begin(), l.at.end(), [=](std::int32_t p) { return p < lo || p > hi; });
    return at == l.at.end() ? nullptr : &*at;
}

// a(I, J), a(K) and their deletions: refuses with text an index outside a rows x cols
// matrix, naming the first one and the shape.
void require_within(const char* function, const char* text, const index_arg& I, const index_arg* J,
                    std::int32_t rows, std::int32_t cols) {
    const char* what = J ? "row" : "index";
    const std::int32_t* at = first_outside(I, 1, J ? rows : static_cast<std::int64_t>(rows) * cols);
    if (!at && J && (at = first_outside(*J, 1, cols))) what = "column";
    if (!at) return;
    char t[256];
    std::snprintf(t, sizeof t, msg::index_outside, text, what, *at, rows, cols);
    throw failure(function, kind::shape, t);
}

// x(I, J) = v and x(K) = v: refuses with text an index below 1 (the target grows to any
// larger one), naming the first.
void require_positive(const char* function, const char* text, const index_arg& I, const index_arg* J) {
    const char* what = J ? "row" : "index";
    const std::int32_t* at = first_outside(I, 1, INT32_MAX);
    if (!at && J && (at = first_outside(*J, 1, INT32_MAX))) what = "column";
    if (!at) return;
    char t[256];
    std::snprintf(t, sizeof t, msg::index_below_one, text, what, *at);
    throw failure(function, kind::shape, t);
}

std::int32_t largest(const index_arg& l) { return l.at.empty() ? 0 : *std::max_element(l.at.begin(), l.at.end()); }
// Every position of 1 ... n present (a list within 1 ... n).
bool covers(const index_arg& l, std::int32_t n) {
    std::vector<bool> seen(static_cast<std::size_t>(n), false);
    for (const std::int32_t p : l.at) seen[static_cast<std::size_t>(p - 1)] = true;
    return std::all_of(seen.begin(), seen.end(), [](bool b) { return b; });
}

// Refuses, before anything is allocated for it, a result of n cells that no block holds.
void check_cells(std::int64_t n) {
    if (n < 0 || !block::block_size(n, 2 * n)) throw std::length_error(msg::result_too_large);
}

// Sum of two dimensions, refused past int32 rather than wrapped.
std::int32_t add_dims(std::int32_t a, std::int32_t b) {
    const std::int64_t s = static_cast<std::int64_t>(a) + b;
    if (s > INT32_MAX) throw std::length_error(msg::result_too_large);
    return static_cast<std::int32_t>(s);
}

// Row-major element number of the cell numbered p (1-based, column-major) in a matrix of
// the given shape.
std::int64_t cell_of(std::int64_t p, std::int32_t rows, std::int32_t cols) {
    return ((p - 1) % rows) * cols + (p - 1) / rows;
}

// A plan written from a cells source.
class cells_plan : public arrangement::plan {
public:
    std::int32_t rows() const override { return rows_; }
    std::int32_t cols() const override { return cols_; }
    std::int32_t measure() const override { return codec::measure(rows_, cols_, source()); }
    void write_into(unsigned char* out, std::int32_t size) const override {
        codec::write_into(out, size, rows_, cols_, source());
    }

protected:
    virtual const codec::cells& source() const = 0;
    std::int32_t rows_ = 0, cols_ = 0;
};

// Cells laid out from pieces: a cell inside a piece's rectangle is that piece's element
// (its record copied when it is as written), every other cell the default element.
class layout final : public codec::cells {
public:
    // m (transposed: m'), with m(0, 0) at (row0, col0).
    struct piece {
        const codec::elements* m;
        std::int32_t row0, col0;
        bool transposed = false;
    };
    void add(piece p) { pieces_.push_back(p); }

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

class layout_plan final : public cells_plan {
public:
    // The operands' blocks and elements, in argument order.
    std::vector<held_block> blocks;
    std::vector<std::unique_ptr<codec::elements>> elements;
    layout cells;

    void shape(std::int32_t r, std::int32_t c) { rows_ = r, cols_ = c; }

private:
    const codec::cells& source() const override { return cells; }
};

// Cells each taken from a numbered element of one of two blocks, or the default element:
// cell c (row-major) is element from[c] of value (touched: checked and copied or decoded)
// when from[c] >= 0, element -2 - from[c] of target copied as it is (unread) when
// from[c] <= -2, the default element when from[c] == -1.
class mapped final : public codec::cells {
public:
    static constexpr std::int64_t none = -1;
    static constexpr std::int64_t kept(std::int64_t k) { return -2 - k; }

    std::int32_t cols = 0;
    std::vector<std::int64_t> from;
    const codec::touched* value = nullptr;
    const codec::touched* target = nullptr;

    const series* at(std::int32_t i, std::int32_t j) const override {
        const std::int64_t f = at_cell(i, j);
        return f >= 0 ? value->decoded(f) : nullptr;
    }
    std::optional<block::record> record(std::int32_t i, std::int32_t j) const override {
        const std::int64_t f = at_cell(i, j);
        if (f >= 0) return value->record(f);
        if (f <= -2) return target->raw(-2 - f);
        return std::nullopt;
    }

private:
    std::int64_t at_cell(std::int32_t i, std::int32_t j) const {
        return from[static_cast<std::size_t>(static_cast<std::int64_t>(i) * cols + j)];
    }
};

class mapped_plan final : public cells_plan {
public:
    held_block value_block, target_block;
    std::optional<codec::touched> value, target;
    mapped cells;

    // A result of rows x cols cells whose cell c (row-major) is from[c] (mapped's coding):
    // the value's elements it names are touched (checked; argument value_pos when one is
    // damaged).
    void emit(const char* function, const char* label, std::int32_t rows, std::int32_t cols,
              std::vector<std::int64_t> from, std::int32_t value_pos) {
        if (rows <= 0 || cols <= 0) {
            rows_ = cols_ = 0;
            cells.from.clear();
            return;
        }
        if (value)
            for (const std::int64_t f : from)
                if (f >= 0) {
                    const block::check c = value->touch(f);
                    if (!c) fail_block(function, label, value_pos, c.reason);
                }
        rows_ = rows;
        cols_ = cols;
        cells.cols = cols;
        cells.from = std::move(from);
        cells.value = value ? &*value : nullptr;
        cells.target = target ? &*target : nullptr;
    }

private:
    const codec::cells& source() const override { return cells; }
};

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

class one_cell_plan final : public cells_plan {
public:
    held_block block;
    std::optional<one_cell> cell;
    one_cell_plan() { rows_ = cols_ = 1; }

private:
    const codec::cells& source() const override { return *cell; }
};

// x(i, j) = v with single indices inside the target: its bytes with one record replaced
// by v's first element, the others copied as they are (their values checked as they are
// copied: a damaged one fails under the target's position).
class replace_plan final : public arrangement::plan {
public:
    held_block value_block, target_block;
    std::optional<block::view> target;
    std::optional<one_cell> value;
    block::owned one;  // the value's element as the writer stores it, when not as written
    block::record rec{0, 0, nullptr};
    std::int64_t k = 0;
    const char* function = nullptr;
    const char* label = nullptr;
    std::int32_t target_pos = 0;

    std::int32_t rows() const override { return target->rows(); }
    std::int32_t cols() const override { return target->cols(); }
    std::int32_t measure() const override { return codec::replaced_size(*target, k, rec); }
    void write_into(unsigned char* out, std::int32_t) const override {
        const block::check c = codec::replace_into(out, *target, k, rec);
        if (!c) fail_block(function, label, target_pos, c.reason);
    }
};

void check_value(const block::view& v) {
    if (v.elements() == 0) throw taille_incorrecte(size_code::shape, msg::empty_value);
}

// The texts of one insertion form.
struct insertion_texts {
    const char* label;
    const char* bad_index;
    const char* shape;
};
insertion_texts texts_of(bool numeric_target) {
    if (numeric_target) return {msg::insgdi_label, msg::insgdi_bad_index, msg::insgdi_shape};
    return {msg::insgdgd_label, msg::insgdgd_bad_index, msg::insgdgd_shape};
}

// x(I, J) = v or x(K) = v (two: the first form). v of one element goes into every indexed
// cell, a larger v into the indexed cells in column-major order, its own elements taken
// column-major; the result grows to hold every indexed cell (a matrix only through I and
// J; by K only an empty, 1 x 1 or vector target, along its length).
arrangement insert_many(const insertion_texts& t, bool two, const index_arg& I, const index_arg* J,
                        std::shared_ptr<mapped_plan> p, const block::view& vv, std::int32_t value_pos) {
    require_positive("insert", t.bad_index, I, two ? J : nullptr);
    check_value(vv);
    const std::int32_t vr = vv.rows(), vc = vv.cols();
    const std::int64_t nv = vv.elements();
    const std::int64_t ni = I.size(), nj = two ? J->size() : 1;
    const std::int64_t n = ni * nj;
    const codec::touched* target = p->target ? &*p->target : nullptr;
    const std::int32_t tr = target ? target->rows() : 0, tc = target ? target->cols() : 0;
    const bool vectors = (vr == 1 || vc == 1) && (ni == 1 || nj == 1);
    if (n > 0 && nv != 1 && !(nv == n && (!two || (vr == ni && vc == nj) || vectors))) {
        char text[160];
        std::snprintf(text, sizeof text, t.shape, vr, vc, static_cast<int>(ni), static_cast<int>(nj));
        throw failure("insert", kind::shape, text);
    }
    std::int32_t rows = tr, cols = tc;
    if (n > 0 && two) {
        rows = std::max(tr, largest(I));
        cols = std::max(tc, largest(*J));
    } else if (n > 0 && largest(I) > static_cast<std::int64_t>(tr) * tc) {
        if (tr == 1 && tc > 1) {
            cols = largest(I);
        } else if (tc == 1 || tr * tc <= 1) {
            rows = largest(I);
            cols = 1;
        } else {
            throw failure("insert", kind::shape, msg::insgdgd_linear_growth);
        }
    }
    std::vector<std::int64_t> from = keeping(rows, cols, target);
    // Value element k of a column-major walk, as a row-major element number.
    const auto value_at = [&](std::int64_t k) { return nv == 1 ? 0 : (k % vr) * vc + k / vr; };
    for (std::int64_t k = 0; k < n; ++k) {
        const std::int64_t cell =
            two ? static_cast<std::int64_t>(I[k % ni] - 1) * cols + ((*J)[k / ni] - 1)
                : cell_of(I[k], rows, cols);
        from[static_cast<std::size_t>(cell)] = value_at(k);
    }
    p->value.emplace(vv);
    p->emit("insert", t.label, rows, cols, std::move(from), value_pos);
    return arrangement(std::move(p));
}

}  // namespace

arrangement concat(const matrix_arg& a, const matrix_arg& b, bool side_by_side) {
    const char* label = side_by_side ? msg::concac_label : msg::concal_label;
    return run("concat", label, [&] {
        auto p = std::make_shared<layout_plan>();
        p->blocks.push_back(hold(a));
        const block::view va = valid_view(p->blocks.back(), "concat", label, 1);
        p->blocks.push_back(hold(b));
        const block::view vb = valid_view(p->blocks.back(), "concat", label, 2);
        p->elements.push_back(std::make_unique<codec::elements>(va));
        p->elements.push_back(std::make_unique<codec::elements>(vb));
        const codec::elements& A = *p->elements[0];
        const codec::elements& B = *p->elements[1];
        // An operand with no elements is the empty matrix, whatever rows or columns its
        // block names: the result is the other operand (a block from outside could
        // otherwise name a million empty rows and make the result that tall).
        const auto none = [](const codec::elements& m) { return m.rows() == 0 || m.cols() == 0; };
        if (none(A) || none(B)) {
            const codec::elements& other = none(A) ? B : A;
            const bool empty = none(other);
            p->shape(empty ? 0 : other.rows(), empty ? 0 : other.cols());
            p->cells.add({&other, 0, 0});
            return arrangement(std::move(p));
        }
        layout::piece second{&B, 0, 0};
        if (side_by_side) {
            p->shape(std::max(A.rows(), B.rows()), add_dims(A.cols(), B.cols()));
            second.col0 = A.cols();
        } else {
            p->shape(add_dims(A.rows(), B.rows()), std::max(A.cols(), B.cols()));
            second.row0 = A.rows();
        }
        p->cells.add({&A, 0, 0});
        p->cells.add(second);
        return arrangement(std::move(p));
    });
}

arrangement transpose(const matrix_arg& a) {
    return run("transpose", msg::transp_label, [&] {
        auto p = std::make_shared<layout_plan>();
        p->blocks.push_back(hold(a));
        const block::view va = valid_view(p->blocks.back(), "transpose", msg::transp_label, 1);
        p->elements.push_back(std::make_unique<codec::elements>(va));
        const codec::elements& A = *p->elements[0];
        p->shape(A.cols(), A.rows());
        p->cells.add({&A, 0, 0, true});
        return arrangement(std::move(p));
    });
}

// a(I, J) and a(K): the cells at rows I and columns J, or the cells numbered K
// (column-major) in K's shape; a is the argument after the indices.
arrangement extract(const matrix_arg& a, const index_arg& I, const index_arg* J) {
    return run("extract", msg::ext_label, [&]() -> arrangement {
        const std::int32_t pos = J ? 3 : 2;
        held_block held = hold(a);
        const block::view va = structure_view(held, "extract", msg::ext_label, pos);
        const std::int32_t rows = va.rows(), cols = va.cols();
        std::vector<std::int64_t> from;
        std::int32_t rr, rc;
        if (J) {
            require_within("extract", msg::ext_bad_index, I, J, rows, cols);
            if (I.single() && J->single()) {
                // Only the one record is read.
                const std::int64_t k = static_cast<std::int64_t>(I[0] - 1) * cols + ((*J)[0] - 1);
                block::check why;
                auto p = std::make_shared<one_cell_plan>();
                p->cell = one_cell::of(va, k, &why);
                if (!p->cell) fail_block("extract", msg::ext_label, pos, why.reason);
                p->block = std::move(held);
                return arrangement(std::move(p));
            }
            rr = static_cast<std::int32_t>(I.size());
            rc = static_cast<std::int32_t>(J->size());
            check_cells(static_cast<std::int64_t>(rr) * rc);
            for (std::int64_t r = 0; r < rr; ++r)
                for (std::int64_t c = 0; c < rc; ++c)
                    from.push_back(static_cast<std::int64_t>(I[r] - 1) * cols + ((*J)[c] - 1));
        } else {
            require_within("extract", msg::ext_bad_index, I, nullptr, rows, cols);
            rr = I.rows;
            rc = I.cols;
            check_cells(I.size());
            for (std::int64_t r = 0; r < rr; ++r)
                for (std::int64_t c = 0; c < rc; ++c) from.push_back(cell_of(I[r + c * rr], rows, cols));
        }
        auto p = std::make_shared<mapped_plan>();
        p->value_block = std::move(held);
        p->value.emplace(va);
        p->emit("extract", msg::ext_label, rr, rc, std::move(from), pos);
        return arrangement(std::move(p));
    });
}

arrangement insert(const index_arg& I, const index_arg* J, const matrix_arg& v, std::int32_t value_pos,
                   const matrix_arg* target, std::int32_t target_pos, bool numeric_target) {
    const insertion_texts t = texts_of(numeric_target);
    return run("insert", t.label, [&]() -> arrangement {
        const bool two = J != nullptr;
        // The single-cell form as it always was: only v's first element is inserted.
        const bool single = two && I.single() && J->single();
        if (single) require_positive("insert", t.bad_index, I, J);
        held_block value_block = hold(v);
        if (!value_block.bytes)
            throw failure("insert", kind::type,
                          argument_text(t.label, value_pos, nullptr, nullptr, msg::inserted_expected));
        const block::view vv = structure_view(value_block, "insert", t.label, value_pos);
        // The target's values are checked, not decoded: the elements it keeps are copied
        // as they are, and every result is a valid block. One cell inside the target
        // checks them as it copies them.
        held_block target_block;
        std::optional<block::view> tv;
        if (target) {
            target_block = hold(*target);
            tv = structure_view(target_block, "insert", t.label, target_pos);
            const bool inside = single && I[0] <= tv->rows() && (*J)[0] <= tv->cols();
            if (single && inside) {
                check_value(vv);
                auto p = std::make_shared<replace_plan>();
                block::check why;
                p->value = one_cell::of(vv, 0, &why);
                if (!p->value) fail_block("insert", t.label, value_pos, why.reason);
                std::optional<block::record> rec = p->value->record(0, 0);
                if (!rec) {
                    p->one = codec::write(1, 1, *p->value);
                    rec = codec::record_at(*block::view::open(p->one.bytes.get(), p->one.size), 0);
                }
                p->rec = *rec;
                p->k = static_cast<std::int64_t>(I[0] - 1) * tv->cols() + ((*J)[0] - 1);
                p->function = "insert";
                p->label = t.label;
                p->target_pos = target_pos;
                p->target = tv;
                p->value_block = std::move(value_block);
                p->target_block = std::move(target_block);
                return arrangement(std::move(p));
            }
            tv = valid_view(target_block, "insert", t.label, target_pos);
        }
        auto p = std::make_shared<mapped_plan>();
        if (tv) p->target.emplace(*tv);
        if (single) {
            const std::int32_t i = I[0], j = (*J)[0];
            check_value(vv);
            // Only the value's first element, whatever its size.
            const std::int32_t rows = std::max(tv ? tv->rows() : 0, i), cols = std::max(tv ? tv->cols() : 0, j);
            std::vector<std::int64_t> from = keeping(rows, cols, p->target ? &*p->target : nullptr);
            from[static_cast<std::size_t>(static_cast<std::int64_t>(i - 1) * cols + (j - 1))] = 0;
            p->value.emplace(vv);
            p->value_block = std::move(value_block);
            p->target_block = std::move(target_block);
            p->emit("insert", t.label, rows, cols, std::move(from), value_pos);
            return arrangement(std::move(p));
        }
        p->value_block = std::move(value_block);
        p->target_block = std::move(target_block);
        return insert_many(t, two, I, J, std::move(p), vv, value_pos);
    });
}

// x(I, J) = []: the rows I when J names every column, the columns J when I names every
// row (both: every cell); x(K) = []: the cells K, the rest kept in their order (a row
// stays a row, anything else becomes a column).
arrangement remove(const index_arg& I, const index_arg* J, const matrix_arg& target, std::int32_t target_pos,
                   bool numeric_target) {
    const insertion_texts t = texts_of(numeric_target);
    return run("delete", t.label, [&]() -> arrangement {
        auto p = std::make_shared<mapped_plan>();
        p->target_block = hold(target);
        p->target.emplace(valid_view(p->target_block, "delete", t.label, target_pos));
        const codec::touched& tt = *p->target;
        const std::int32_t tr = tt.rows(), tc = tt.cols();
        const std::int64_t n = tt.elements();
        std::vector<std::int64_t> from;
        if (J) {
            require_within("delete", msg::delete_bad_index, I, J, tr, tc);
            std::vector<bool> gone_rows(static_cast<std::size_t>(tr), false),
                gone_cols(static_cast<std::size_t>(tc), false);
            if (I.size() > 0 && J->size() > 0) {
                const bool all_rows = covers(I, tr), all_cols = covers(*J, tc);
                if (!all_rows && !all_cols) throw failure("delete", kind::shape, msg::delete_not_whole);
                if (all_rows)
                    for (const std::int32_t q : J->at) gone_cols[static_cast<std::size_t>(q - 1)] = true;
                else
                    for (const std::int32_t q : I.at) gone_rows[static_cast<std::size_t>(q - 1)] = true;
            }
            std::vector<std::int32_t> rows_kept, cols_kept;
            for (std::int32_t r = 0; r < tr; ++r)
                if (!gone_rows[static_cast<std::size_t>(r)]) rows_kept.push_back(r);
            for (std::int32_t c = 0; c < tc; ++c)
                if (!gone_cols[static_cast<std::size_t>(c)]) cols_kept.push_back(c);
            for (const std::int32_t r : rows_kept)
                for (const std::int32_t c : cols_kept) from.push_back(mapped::kept(static_cast<std::int64_t>(r) * tc + c));
            p->emit("delete", msg::delete_label, static_cast<std::int32_t>(rows_kept.size()),
                    static_cast<std::int32_t>(cols_kept.size()), std::move(from), 0);
            return arrangement(std::move(p));
        }
        require_within("delete", msg::delete_bad_index, I, nullptr, tr, tc);
        if (I.size() == 0) {
            p->emit("delete", msg::delete_label, tr, tc, keeping(tr, tc, &tt), 0);
            return arrangement(std::move(p));
        }
        std::vector<bool> gone(static_cast<std::size_t>(n), false);
        for (const std::int32_t q : I.at) gone[static_cast<std::size_t>(q - 1)] = true;
        for (std::int64_t q = 1; q <= n; ++q)
            if (!gone[static_cast<std::size_t>(q - 1)]) from.push_back(mapped::kept(cell_of(q, tr, tc)));
        const auto m = static_cast<std::int32_t>(from.size());
        p->emit("delete", msg::delete_label, tr == 1 ? 1 : m, tr == 1 ? m : 1, std::move(from), 0);
        return arrangement(std::move(p));
    });
}

}  // namespace quorvane::ops
