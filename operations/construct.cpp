/*
 * Turns plain numbers or text into a 1 x 1 series, and a pair of dimensions into a matrix of ε
 * with or without e on its diagonal. A series given as numbers is checked, written into a
 * temporary data block, validated by opening a view on that block and then decoded from it, so the
 * block format's own rules apply to it. The matrices are not written at once: filled_matrix
 * settles shape and byte size, and the arrangement it returns holds a plan whose write_into
 * produces the elements later.
 */
#include "operations/construct.h"

#include <cmath>
#include <string>

#include <quorvane/parse.h>

#include "blocks/codec.h"
#include "operations/failure.h"
#include "operations/messages.h"

namespace quorvane::ops {

smatrix make_series(const numbers& p, const numbers* q, const numbers* r) {
    return run("series", msg::series_label, [&] {
        const auto shape = [](bool ok) {
            if (!ok) throw failure("series", kind::shape, msg::series_shape);
        };
        if (r) shape(r->rows == 1 && r->cols == 2);
        if (q) shape(q->cols == 2);
        shape(p.cols == 2);
        // The validator would refuse these too; saying it here names the user's numbers.
        for (const numbers* m : {&p, q, r})
            if (m)
                for (const double x : m->at) {
                    // NaN has a message of its own, so it is tested before the range.
                    if (std::isnan(x)) throw failure("series", kind::value, msg::series_nan);
                    if (!block::exponent_in_range(x)) throw failure("series", kind::range, msg::series_out_of_range);
                }
        const std::int32_t np = p.rows, nq = q ? q->rows : 0;
        // One element holds the monomials of p and q together: three rows in p and two in q ask
        // for five. The sum is taken in 64 bits because two int32 row counts can pass int32.
        const auto size = block::block_size(1, static_cast<std::int64_t>(np) + nq);
        if (!size) throw failure("series", kind::limit, msg::series_too_large);
        // The block that series(p, q, r) has always been: p's then q's [g d] rows as
        // stored (column-major: all g values, then all d values), then the period.
        block::owned b = block::allocate(*size);
        block::writer w(b.bytes.get(), *size, 1, 1);
        w.element(np, nq);
        for (const double x : p.at) w.value(x);
        if (q)
            for (const double x : q->at) w.value(x);
        // A missing r is written as the period (0, 0), which is e.
        w.value(r ? r->at[0] : 0.0);
        w.value(r ? r->at[1] : 0.0);
        block::check why;
        // Opening the view validates the finished bytes, so it has to follow the last write; on
        // refusal why.reason completes the message.
        const auto v = block::view::open(b.bytes.get(), b.size, &why);
        if (!v) throw failure("series", kind::value, std::string(msg::series_invalid) + why.reason);
        return codec::read(*v);
    });
}

smatrix parse_series(std::string_view text) {
    return run("series", msg::series_label, [&] {
        smatrix m(1, 1);
        // The qualification matters: an unqualified name would find this very function and
        // recurse.
        m(0, 0) = quorvane::parse_series(text);
        return m;
    });
}

namespace {

// A matrix written element by element, the unit series on the diagonal when eye.
class filled final : public arrangement::plan {
public:
    // size must be the byte count for rows x cols elements of two monomials each, since measure
    // reports it before anything is written.
    filled(std::int32_t rows, std::int32_t cols, std::int32_t size, bool eye)
        : rows_(rows), cols_(cols), size_(size), eye_(eye) {}
    std::int32_t rows() const override { return rows_; }
    std::int32_t cols() const override { return cols_; }
    std::int32_t measure() const override { return size_; }
    void write_into(unsigned char* out, std::int32_t size) const override {
        block::writer w(out, size, rows_, cols_);
        // Elements go into the block row by row, unlike the column-major numbers of a host.
        for (std::int32_t i = 0; i < rows_; ++i)
            for (std::int32_t j = 0; j < cols_; ++j) {
                if (!eye_ || i != j) {
                    w.default_element();
                    continue;
                }
                // ({ε}; {e}; e)
                w.element(1, 1);
                // Same layout as in make_series: g and d of p's ε (+inf, -inf), g and d of q's e
                // (0, 0), then the period (0, 0).
                w.exponent(plus_inf);
                w.exponent(minus_inf);
                w.exponent(0);
                w.exponent(0);
                w.exponent(0);
                w.exponent(0);
            }
    }

private:
    std::int32_t rows_, cols_, size_;
    bool eye_;
};

arrangement filled_matrix(const char* function, const char* label, const char* bad_size, std::int64_t rows,
                          std::int64_t cols, bool eye) {
    return run(function, label, [&] {
        const std::string shape = std::to_string(rows) + " x " + std::to_string(cols);
        if (rows < 0 || cols < 0) throw failure(function, kind::value, bad_size, shape + ": a negative row or column count");
        if (rows < 1 || cols < 1) throw failure(function, kind::value, bad_size, shape + ": no rows or no columns");
        if (rows > INT32_MAX || cols > INT32_MAX)
            throw failure(function, kind::value, bad_size, shape + ": more rows or columns than a matrix holds");
        // Every element has one monomial in p and one in q: 56 n + 12 bytes, refused when
        // that leaves int32.
        const std::int64_t n = rows * cols;
        // Both dimensions are at most 2^31 - 1 here, so n and even 2 n stay below 2^63 and cannot
        // overflow before block_size judges them.
        const auto size = block::block_size(n, 2 * n);
        if (!size) throw failure(function, kind::limit, bad_size, "a " + shape + " matrix does not fit a data block");
        return arrangement(std::make_shared<filled>(static_cast<std::int32_t>(rows), static_cast<std::int32_t>(cols),
                                                    *size, eye));
    });
}

}  // namespace

arrangement zeros(std::int64_t rows, std::int64_t cols) {
    return filled_matrix("smatrix", msg::smatrix_label, msg::smatrix_bad_size, rows, cols, false);
}

arrangement eye(std::int64_t rows, std::int64_t cols) {
    return filled_matrix("eyegd", msg::eyegd_label, msg::eyegd_bad_size, rows, cols, true);
}

}  // namespace quorvane::ops
