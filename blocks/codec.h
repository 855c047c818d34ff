// The data block codec: between the host's flat image of a matrix (blocks/block.h) and
// the engine's smatrix.
#pragma once

#include <cstdint>

#include "blocks/block.h"
#include "engine/smatrix.h"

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
// returns its size in bytes. Elements are written as they stand, not canonized.
// Never ends the process: std::bad_alloc when the block cannot be allocated,
// std::length_error when the matrix does not fit a block (size beyond int32).
std::int32_t smatrix_to_block(smatrix m, char** out);

namespace codec {

// The reader on a validated block. An element whose count is 0 has that polynomial ε.
smatrix read(const block::view& v);

// Element source of a block being written: the series at (i, j) of the result, or null
// for the default element (p = ε, q = ε, r = e, as a matrix built from a shape holds).
// Called twice per element, in row-major order: once to size the block, once to write.
// Results that only rearrange their operands are written from such a source, so that a
// large result is never built as a matrix of default series first.
class cells {
public:
    virtual const series* at(std::int32_t i, std::int32_t j) const = 0;

protected:
    ~cells() = default;
};

// Writes a rows x cols block from cells; a non-positive dimension gives a 0 x 0 block.
// The size is computed in checked arithmetic before anything is allocated or any cell is
// visited, so a shape too large for a block is a std::length_error, never an absurd
// allocation or a walk over billions of cells. std::bad_alloc when the block cannot be had.
block::owned write(std::int32_t rows, std::int32_t cols, const cells& source);
block::owned write(const smatrix& m);

}  // namespace codec

}  // namespace quorvane
