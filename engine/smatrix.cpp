/*
 * Manages the storage of a matrix of series: creation, copying, moving and bounds-checked access.
 * Each row is its own heap block under a table of row pointers, obtained from one helper that is
 * told which error codes to report. Dimensions and table change together, zero dimensions going
 * with a null table.
 */
#include <quorvane/smatrix.h>

#include <new>
#include <utility>

namespace quorvane {

std::unique_ptr<smatrix::row[]> smatrix::allocate(std::int32_t r, std::int32_t c,
                                                  memory_code table_code,
                                                  memory_code row_code) {
    // The nothrow form yields null instead of std::bad_alloc, so the failure can carry the
    // caller's code.
    std::unique_ptr<row[]> table(new (std::nothrow) row[static_cast<std::size_t>(r)]);
    if (!table) throw mem_limite(table_code);
    for (std::int32_t i = 0; i < r; ++i) {
        // A series constructor that throws (polynomial storage) propagates as it is;
        // the rows obtained so far are released by the table's destructor.
        table[i].reset(new (std::nothrow) series[static_cast<std::size_t>(c)]);
        if (!table[i]) throw mem_limite(row_code);
    }
    return table;
}

smatrix::smatrix() : rows_(1), cols_(1), data_(allocate(1, 1, memory_code::matrix_default_table, memory_code::matrix_default_row)) {}

smatrix::smatrix(std::int32_t rows, std::int32_t cols) {
    // The member initialisers already give 0 x 0, so a request for 0 x 3 does not keep its 3
    // columns.
    if (rows <= 0 || cols <= 0) return;
    data_ = allocate(rows, cols, memory_code::matrix_shape_table, memory_code::matrix_shape_row);
    rows_ = rows;
    cols_ = cols;
}

smatrix::smatrix(const smatrix& other) {
    // An empty source has no rows to copy, and allocate requires positive dimensions.
    if (other.empty()) return;
    data_ = allocate(other.rows_, other.cols_, memory_code::matrix_copy_table, memory_code::matrix_copy_row);
    for (std::int32_t i = 0; i < other.rows_; ++i)
        for (std::int32_t j = 0; j < other.cols_; ++j) data_[i][j] = other.data_[i][j];
    rows_ = other.rows_;
    cols_ = other.cols_;
}

smatrix& smatrix::operator=(const smatrix& other) {
    if (this != &other) {
        smatrix copy(other);  // on failure this matrix is left as it was
        *this = std::move(copy);
    }
    return *this;
}

// Moving data_ nulls the source's table but not its counts, hence the exchanges with 0.
smatrix::smatrix(smatrix&& other) noexcept
    : rows_(std::exchange(other.rows_, 0)),
      cols_(std::exchange(other.cols_, 0)),
      data_(std::move(other.data_)) {}

smatrix& smatrix::operator=(smatrix&& other) noexcept {
    if (this != &other) {
        data_ = std::move(other.data_);
        rows_ = std::exchange(other.rows_, 0);
        cols_ = std::exchange(other.cols_, 0);
    }
    return *this;
}

smatrix& smatrix::operator=(const series& s) {
    // The new storage receives its copy of s before the old storage (which may hold s)
    // is released.
    std::unique_ptr<row[]> table = allocate(1, 1, memory_code::matrix_copy_table, memory_code::matrix_copy_row);
    table[0][0] = s;
    // Nothing from here on throws, so a failure above leaves the old contents in place.
    data_ = std::move(table);
    rows_ = 1;
    cols_ = 1;
    return *this;
}

void smatrix::clear() noexcept {
    data_.reset();
    rows_ = 0;
    cols_ = 0;
}

// For a 2 x 3 matrix (1, 2) passes while (2, 0) and (1, 3) throw; an empty matrix refuses every
// index, so its null table is never read.
void smatrix::check(std::int32_t i, std::int32_t j) const {
    if (i < 0 || i >= rows_ || j < 0 || j >= cols_)
        throw taille_incorrecte(size_code::shape, "index outside the matrix");
}

series& smatrix::operator()(std::int32_t i, std::int32_t j) {
    check(i, j);
    return data_[i][j];
}

const series& smatrix::operator()(std::int32_t i, std::int32_t j) const {
    check(i, j);
    return data_[i][j];
}

}  // namespace quorvane
