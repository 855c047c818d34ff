// smatrix: a rectangular matrix of periodic series, stored row by row, and the matrix
// algebra over it. Every matrix operation of the engine is declared here; each is built
// entrywise or by accumulation over the series operations of engine/series.h.
//
// Every element is a series, so canonical; a const matrix is never written, and any number
// of threads may read one at once without a lock, as the tasks of one operation do.
#pragma once

#include <cstdint>
#include <memory>

#include <quorvane/errors.h>
#include <quorvane/series.h>

namespace quorvane {

class smatrix {
public:
    // 1 x 1 holding the zero series.
    // mem_limite 17 (row table) or 18 (the row) when storage cannot be had.
    smatrix();
    // rows x cols default-constructed series; a non-positive dimension gives the empty
    // 0 x 0 matrix, which is no failure. mem_limite 19 (row table) or 20 (a row).
    smatrix(std::int32_t rows, std::int32_t cols);

    // Deep copies: every series is copied. mem_limite 15 (row table) or 16 (a row).
    smatrix(const smatrix& other);
    smatrix& operator=(const smatrix& other);
    // Moves take the storage; the source is left empty (0 x 0).
    smatrix(smatrix&& other) noexcept;
    smatrix& operator=(smatrix&& other) noexcept;
    // Becomes 1 x 1 holding a copy of s. Safe when s is an element of this matrix: the
    // copy is made before the old storage goes. mem_limite 15 or 16.
    smatrix& operator=(const series& s);

    ~smatrix() = default;

    // Releases every row; the matrix becomes 0 x 0.
    void clear() noexcept;

    std::int32_t rows() const noexcept { return rows_; }
    std::int32_t cols() const noexcept { return cols_; }
    bool empty() const noexcept { return rows_ == 0; }

    // Element (i, j), 0-based; taille_incorrecte code 1 when i is outside 0 .. rows-1
    // or j outside 0 .. cols-1.
    series& operator()(std::int32_t i, std::int32_t j);
    const series& operator()(std::int32_t i, std::int32_t j) const;

private:
    using row = std::unique_ptr<series[]>;

    // Storage of r rows of c default series (r, c > 0); throws mem_limite table_code or
    // row_code when an allocation fails.
    static std::unique_ptr<row[]> allocate(std::int32_t r, std::int32_t c,
                                           memory_code table_code, memory_code row_code);
    void check(std::int32_t i, std::int32_t j) const;

    // Invariant: either rows_ > 0, cols_ > 0 and data_ holds rows_ rows of cols_
    // series each, or rows_ = cols_ = 0 and data_ is null.
    std::int32_t rows_ = 0;
    std::int32_t cols_ = 0;
    std::unique_ptr<row[]> data_;
};

// ---- Matrix algebra. Operands are never modified; results are new matrices whose
// elements are canonical series. Each operation first checks that its operands' shapes
// fit and otherwise throws taille_incorrecte code 1 with a message naming the operation
// and both shapes, as in "oplus : shapes 2 x 2 and 3 x 3 differ" (the host entries
// refuse such operands earlier, with their own messages).

// A ⊕ B entrywise; A and B of the same shape.
smatrix oplus(const smatrix& a, const smatrix& b);
// A ⊗ B: (A ⊗ B)(i, j) = ⊕_k A(i, k) ⊗ B(k, j), accumulated from k = 0 up; shape
// A.rows x B.cols, with a.cols() == b.rows().
smatrix otimes(const smatrix& a, const smatrix& b);

// Kleene star A* = E ⊕ A ⊕ A² ⊕ ..., by elimination of one index at a time, of a square
// A. Works on its own copy of the argument.
smatrix star(smatrix a);

// A ∧ B entrywise; A and B of the same shape.
smatrix inf(const smatrix& a, const smatrix& b);
// Left residuation Q \ P: the greatest X with Q ⊗ X ≼ P, shape Q.cols x P.cols;
// X(i, j) = ∧_k frac(P(k, j), Q(k, i)), with p.rows() == q.rows(). The dividend P comes
// first.
smatrix lfrac(const smatrix& p, const smatrix& q);
// Right residuation P / Q: the greatest X with X ⊗ Q ≼ P, shape P.rows x Q.rows;
// X(i, j) = ∧_k frac(P(i, k), Q(j, k)), with p.cols() == q.cols().
smatrix rfrac(const smatrix& p, const smatrix& q);

// Causal projection entrywise.
smatrix prcaus(const smatrix& a);

// The rows x cols identity: the unit series e on the diagonal, the zero series ε
// elsewhere. Non-positive dimensions give the empty 0 x 0 matrix, as smatrix(rows, cols).
smatrix identity(std::int32_t rows, std::int32_t cols);
// A^k, the k-th ⊗ power of a square A (A^0 the identity of A's size), by repeated
// squaring: about 2 log2(k) products instead of k − 1. ⊗ is associative and canonical
// forms are unique, so the fields are those of k − 1 products in a row. A that is not
// square throws taille_incorrecte code 1 naming both dimensions. A 1 x 1 matrix is the
// power of its series; for a larger one, taille_incorrecte 2 comes before any product
// when the first monomial of an entry of A^k leaves the exponent range. Interruptible
// (engine/interrupt.h).
smatrix power(const smatrix& a, std::uint64_t k);

}  // namespace quorvane

// ---- Text (engine/print.cpp): one line "[i,j] <series>" per element, 1-based, in
// row-major order, lines separated by "\n" with none after the last, each series in the
// compact form unless text_form::full is asked for (then the host's display without its
// CR). operator<< writes the compact form. The empty 0 x 0 matrix is "[]".
#include <iosfwd>
#include <string>

namespace quorvane {
std::string to_string(const smatrix& m, text_form form = text_form::compact);
std::ostream& operator<<(std::ostream& os, const smatrix& m);
}  // namespace quorvane
