// The functions that rearrange matrices without computing on series: [a, b], [a; b],
// a', extraction a(I, J) and a(K), insertion x(I, J) = v and x(K) = v (into a matrix of
// series or a numeric target) and deletion x(I, J) = [] and x(K) = []. Their results are
// arrangements: a shape and the source of each cell, a record of an operand copied as it
// is wherever it is already as the writer stores it. A host writes an arrangement
// straight into its own variable (measure, then write_into) or builds the matrix
// (materialize); nothing is decoded that the result does not need.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "blocks/codec.h"
#include <quorvane/smatrix.h>
#include "operations/values.h"

namespace quorvane::ops {

// 1-based cell positions, column-major in their own rows x cols shape, as Scilab and
// Octave write indices (hosts turn ':', 'end' and masks into positions first).
struct index_arg {
    std::int32_t rows = 0, cols = 0;
    std::vector<std::int32_t> at;
    std::int64_t size() const { return static_cast<std::int64_t>(at.size()); }
    bool single() const { return at.size() == 1; }
    std::int32_t operator[](std::int64_t k) const { return at[static_cast<std::size_t>(k)]; }
};

class arrangement {
public:
    class plan;
    explicit arrangement(std::shared_ptr<const plan> p) : plan_(std::move(p)) {}

    std::int32_t rows() const;
    std::int32_t cols() const;
    // The block's byte count (std::length_error for a result no block holds), then the
    // block into out, which holds exactly that many bytes. write_into checks the values
    // it copies unread and fails (kind type) on a damaged one.
    std::int32_t measure() const;
    void write_into(unsigned char* out, std::int32_t size) const;

private:
    std::shared_ptr<const plan> plan_;
};

// What a result is made of, with the operands it reads kept alive.
class arrangement::plan {
public:
    virtual ~plan() = default;
    virtual std::int32_t rows() const = 0;
    virtual std::int32_t cols() const = 0;
    virtual std::int32_t measure() const = 0;
    virtual void write_into(unsigned char* out, std::int32_t size) const = 0;
};

// The matrix an arrangement describes.
smatrix materialize(const arrangement& a);

// "concat": [a, b] (side_by_side) or [a; b]; label is the host's label of the form.
arrangement concat(const matrix_arg& a, const matrix_arg& b, bool side_by_side);
// "transpose": a'.
arrangement transpose(const matrix_arg& a);
// "extract": a(I, J) with J, a(K) without.
arrangement extract(const matrix_arg& a, const index_arg& I, const index_arg* J);
// "insert": x(I, J) = v (J given) or x(K) = v; target is null for a numeric x (the result
// then holds only what is inserted). label is "insgdgd" or "insgdi", the host's entry.
arrangement insert(const index_arg& I, const index_arg* J, const matrix_arg& v, std::int32_t value_pos,
                   const matrix_arg* target, std::int32_t target_pos, bool numeric_target);
// "delete": x(I, J) = [] or x(K) = [].
arrangement remove(const index_arg& I, const index_arg* J, const matrix_arg& target,
                   std::int32_t target_pos, bool numeric_target);

}  // namespace quorvane::ops
