// The algebra as operators, and the functions on matrices that the other headers leave
// out. + is ⊕, * is ⊗, & is the greatest lower bound ∧, / is the right residuation with
// the dividend first (a / b = a ◦/ b), and <=, <, >=, > the dioid order: a <= b exactly
// when a ⊕ b = b. The order is partial, so !(a <= b) does not give b <= a, and a < b
// means a <= b and a != b.
//
// Every operator is a one-line forwarding to a named operation of engine/gd.h, poly.h,
// series.h or smatrix.h; a mixed form (a monomial or a polynomial with a series) turns
// its scalar operand into the other type and calls the one implementation of that type.
// The left residuation has no operator (C++ has no \): ldiv(a, b) = a ◦\ b, and
// rdiv(a, b) = a ◦/ b, in the order in which the notation writes them.
#pragma once

#include <cstdint>

#include <quorvane/gd.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace quorvane {

// ---- Order and equality of values.

// a ≼ b, that is a ⊕ b = b. Either operand may be raw: the comparison is of values.
bool leq(const series& a, const series& b);
// A ≼ B element by element. Operands of different shapes throw taille_incorrecte code 1
// ("leq : shapes 2 x 2 and 3 x 3 differ"): they are no more comparable than addable.
bool leq(const smatrix& a, const smatrix& b);

// The same shape and equal elements. Elements are compared as values: a raw element is
// read through its canonical form. Matrices of different shapes are unequal, no failure.
bool operator==(const smatrix& a, const smatrix& b);
inline bool operator!=(const smatrix& a, const smatrix& b) { return !(a == b); }

// ---- Residuation by name.

// ldiv(a, b) = a ◦\ b, the greatest x with a ⊗ x ≼ b; rdiv(a, b) = a ◦/ b, the greatest
// x with x ⊗ b ≼ a. On series ⊗ commutes, so both are one residuation; on matrices they
// are lfrac and rfrac, whose dividend comes first (lfrac(p, q) is q ◦\ p).
inline series ldiv(const series& a, const series& b) { return frac(b, a); }
inline series rdiv(const series& a, const series& b) { return frac(a, b); }
inline smatrix ldiv(const smatrix& a, const smatrix& b) { return lfrac(b, a); }
inline smatrix rdiv(const smatrix& a, const smatrix& b) { return rfrac(a, b); }

// ---- Matrix functions.

// A' with A'(j, i) = A(i, j); the empty matrix stays empty.
smatrix transpose(const smatrix& a);
// The n x n identity.
inline smatrix identity(std::int32_t n) { return identity(n, n); }

// ---- Monomials. γ^a δ^b ⊕ γ^c δ^d is a polynomial; the others stay monomials.
inline poly operator+(const gd& a, const gd& b) { return oplus(poly(a), b); }
inline gd operator*(const gd& a, const gd& b) { return otimes(a, b); }
inline gd operator&(const gd& a, const gd& b) { return inf(a, b); }
inline gd operator/(const gd& a, const gd& b) { return frac(a, b); }

// ---- Polynomials.
inline poly operator+(const poly& a, const poly& b) { return oplus(a, b); }
inline poly operator+(const poly& a, const gd& b) { return oplus(a, b); }
inline poly operator+(const gd& a, const poly& b) { return oplus(a, b); }
inline poly operator*(const poly& a, const poly& b) { return otimes(a, b); }
inline poly operator*(const poly& a, const gd& b) { return otimes(a, b); }
inline poly operator*(const gd& a, const poly& b) { return otimes(a, b); }
inline poly operator&(const poly& a, const poly& b) { return inf(a, b); }
// The polynomial residuation refuses a raw dividend; the operator divides its canonical
// form, the same value.
inline poly operator/(poly a, const poly& b) { a.simplify(); return frac(a, b); }

// ---- Series, and a series with a monomial or a polynomial.
inline series operator+(const series& a, const series& b) { return oplus(a, b); }
inline series operator+(const series& a, const poly& b) { return oplus(a, b); }
inline series operator+(const poly& a, const series& b) { return oplus(a, b); }
inline series operator+(const series& a, const gd& b) { return oplus(a, b); }
inline series operator+(const gd& a, const series& b) { return oplus(a, b); }

inline series operator*(const series& a, const series& b) { return otimes(a, b); }
inline series operator*(const series& a, const poly& b) { return otimes(a, b); }
inline series operator*(const poly& a, const series& b) { return otimes(a, b); }
inline series operator*(const series& a, const gd& b) { return otimes(a, b); }
inline series operator*(const gd& a, const series& b) { return otimes(a, b); }

inline series operator&(const series& a, const series& b) { return inf(a, b); }
inline series operator&(const series& a, const poly& b) { return inf(a, b); }
inline series operator&(const poly& a, const series& b) { return inf(a, b); }
inline series operator&(const series& a, const gd& b) { return inf(a, poly(b)); }
inline series operator&(const gd& a, const series& b) { return inf(b, poly(a)); }

inline series operator/(const series& a, const series& b) { return frac(a, b); }
inline series operator/(const series& a, const gd& b) { return frac(a, b); }
inline series operator/(const series& a, const poly& b) { return frac(a, series(b)); }
inline series operator/(const gd& a, const series& b) { return frac(series(a), b); }
inline series operator/(const poly& a, const series& b) { return frac(series(a), b); }

inline series& operator+=(series& a, const series& b) { return a = oplus(a, b); }
inline series& operator*=(series& a, const series& b) { return a = otimes(a, b); }
inline series& operator&=(series& a, const series& b) { return a = inf(a, b); }
inline series& operator/=(series& a, const series& b) { return a = frac(a, b); }

// == and != are the class's own (fields of canonical series).
inline bool operator<=(const series& a, const series& b) { return leq(a, b); }
inline bool operator>=(const series& a, const series& b) { return leq(b, a); }
// ≼ both ways is equality of values (the order is antisymmetric), so this is ≼ and ≠
// whatever form the operands are in.
inline bool operator<(const series& a, const series& b) { return leq(a, b) && !leq(b, a); }
inline bool operator>(const series& a, const series& b) { return b < a; }

// ---- Matrices: C * star(A) * B.
inline smatrix operator+(const smatrix& a, const smatrix& b) { return oplus(a, b); }
inline smatrix operator*(const smatrix& a, const smatrix& b) { return otimes(a, b); }
inline smatrix operator&(const smatrix& a, const smatrix& b) { return inf(a, b); }
inline smatrix operator/(const smatrix& a, const smatrix& b) { return rfrac(a, b); }

inline smatrix& operator+=(smatrix& a, const smatrix& b) { return a = oplus(a, b); }
inline smatrix& operator*=(smatrix& a, const smatrix& b) { return a = otimes(a, b); }
inline smatrix& operator&=(smatrix& a, const smatrix& b) { return a = inf(a, b); }
inline smatrix& operator/=(smatrix& a, const smatrix& b) { return a = rfrac(a, b); }

inline bool operator<=(const smatrix& a, const smatrix& b) { return leq(a, b); }
inline bool operator>=(const smatrix& a, const smatrix& b) { return leq(b, a); }
inline bool operator<(const smatrix& a, const smatrix& b) { return leq(a, b) && !leq(b, a); }
inline bool operator>(const smatrix& a, const smatrix& b) { return b < a; }

}  // namespace quorvane
