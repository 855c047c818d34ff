// The data block codec: between the host's flat image of a matrix (blocks/block.h) and
// the engine's smatrix.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "blocks/block.h"
#include <quorvane/smatrix.h>

namespace quorvane {

// Reads a block into a matrix whose every element is canonical. The block carries no
// length, so its extent is taken from its own header and counts, which is all a caller
// without a length can have; within that extent it is checked like any other block
// (tag, counts, NaN, exponents outside int32) and std::invalid_argument names what is
// wrong. Entries never use this form: they read host blocks through codec::read, on a
// view checked against the host's length.
// Throws what series::init throws (taille_incorrecte 0 for a negative period exponent)
// and what the container and polynomials throw.
smatrix block_to_smatrix(const char* block);

// Writes m into a new block allocated with malloc (*out; the caller frees it) and
// returns its size in bytes. Elements are written as they stand.
// Never ends the process: std::bad_alloc when the block cannot be allocated,
// std::length_error when the matrix does not fit a block (size beyond int32).
std::int32_t smatrix_to_block(smatrix m, char** out);

namespace codec {

// The reader on a validated block. An element whose count is 0 has that polynomial ε.
// Each element is decoded by element().
smatrix read(const block::view& v);

// The series of one record of a validated block. Fields that already have one of the five
// canonical shapes (series::has_canonical_shape, a linear check) are taken as they are;
// any other record is rebuilt monomial by monomial and canonized, so that nothing a block
// claims is trusted unchecked.
series element(const block::record& rec);

// True when rec is, byte for byte, the record that write() gives for its element: counts
// of at least 1, every value an exponent in the form the writer stores (±infinity or an
// integral double other than -0 and ±2147483647), and fields with a canonical shape, the
// same five shapes with the same properties as series::has_canonical_shape. Such a record
// is copied into a result instead of being decoded and written again.
bool as_written(const block::record& rec);

// The record of element k (row-major) of a validated block, found through the count
// table without reading any value. Precondition: 0 <= k < v.elements().
block::record record_at(const block::view& v, std::int64_t k);

// The block t with element k (row-major, inside t) replaced by the record rec, every
// other record copied as it is, not decoded: its size (std::length_error beyond int32),
// then its bytes written into out, which holds that many. t needs only its structure
// checked: the values copied are checked as they are copied, and the refusal is the
// first fault's reason (out is then unfinished).
std::int32_t replaced_size(const block::view& t, std::int64_t k, const block::record& rec);
block::check replace_into(unsigned char* out, const block::view& t, std::int64_t k,
                          const block::record& rec);

// The elements of a validated block as a result takes them: each record that is as
// written is kept for a byte copy, each other element is decoded once, here.
class elements {
public:
    explicit elements(const block::view& v);

    std::int32_t rows() const { return rows_; }
    std::int32_t cols() const { return cols_; }
    bool empty() const { return rows_ == 0 || cols_ == 0; }
    // Element (i, j): the record to copy, or else the decoded series. Precondition:
    // (i, j) inside the shape.
    std::optional<block::record> record(std::int32_t i, std::int32_t j) const;
    const series* decoded(std::int32_t i, std::int32_t j) const;

private:
    std::int64_t at(std::int32_t i, std::int32_t j) const {
        return static_cast<std::int64_t>(i) * cols_ + j;
    }

    const unsigned char* bytes_;
    std::int32_t rows_, cols_;
    // Per element: its record's byte offset in the block when copied (>= 0), or
    // -1 - (its index in decoded_).
    std::vector<std::int32_t> where_;
    std::vector<series> decoded_;
};

// Element source of a block being written: the series at (i, j) of the result, or null
// for the default element (p = ε, q = ε, r = e, as a matrix built from a shape holds).
// Called twice per element, in row-major order: once to size the block, once to write.
// Results that only rearrange their operands are written from such a source, so that a
// large result is never built as a matrix of default series first.
class cells {
public:
    virtual const series* at(std::int32_t i, std::int32_t j) const = 0;
    // A record to copy as it is in place of at(i, j); empty for the series at(i, j).
    virtual std::optional<block::record> record(std::int32_t, std::int32_t) const {
        return std::nullopt;
    }

protected:
    ~cells() = default;
};

// Writes a rows x cols block from cells; a non-positive dimension gives a 0 x 0 block.
// The size is computed in checked arithmetic before anything is allocated or any cell is
// visited, so a shape too large for a block is a std::length_error, never an absurd
// allocation or a walk over billions of cells. std::bad_alloc when the block cannot be had.
block::owned write(std::int32_t rows, std::int32_t cols, const cells& source);
block::owned write(const smatrix& m);

// write in two steps, for a caller that owns the storage (a host variable written in
// place): the size of the block (std::length_error as write), then the block into out,
// which holds exactly that many bytes.
std::int32_t measure(std::int32_t rows, std::int32_t cols, const cells& source);
void write_into(unsigned char* out, std::int32_t size, std::int32_t rows, std::int32_t cols,
                const cells& source);
// The same for a matrix, walked row by row.
std::int32_t measure(const smatrix& m);
void write_into(unsigned char* out, std::int32_t size, const smatrix& m);

// The elements of a block whose structure only was validated (block::view::open_structure),
// taken one by one: touch(k) checks the values of element k (row-major) and keeps it for a
// byte copy when it is as written, or decodes it, once; untouched elements are never read
// but can be copied as they are (raw). Record offsets come from the count table.
class touched {
public:
    explicit touched(const block::view& v);

    std::int32_t rows() const { return rows_; }
    std::int32_t cols() const { return cols_; }
    std::int64_t elements() const { return static_cast<std::int64_t>(rows_) * cols_; }
    // The values' check of element k (the reason when they are no exponents).
    block::check touch(std::int64_t k);
    // After touch(k): its record to copy, or else its decoded series.
    std::optional<block::record> record(std::int64_t k) const;
    const series* decoded(std::int64_t k) const;
    // Element k's record as it is, unchecked.
    block::record raw(std::int64_t k) const;

private:
    static constexpr std::int32_t untouched = INT32_MIN;
    // The offsets of elements 0 .. k found, from the count table, as far as they are not yet.
    void reach(std::int64_t k) const;

    const unsigned char* bytes_;
    std::int32_t rows_, cols_;
    // Per element up to the last one asked for: its record's byte offset, filled as far as
    // an element is asked for, so that a value of which few elements are read is walked no
    // further than those (a const reader fills it too: it only caches the count table).
    mutable std::vector<std::int32_t> offset_;
    mutable std::int64_t next_offset_;
    // Per element up to the last one touched: untouched, >= 0 copied, or
    // -1 - (its index in decoded_); elements beyond it are untouched.
    std::vector<std::int32_t> where_;
    std::vector<series> decoded_;
};

}  // namespace codec

}  // namespace quorvane
