// series: an ultimately periodic element p ⊕ q ⊗ r* of the dioid of γ-δ series, with r*
// the Kleene star of one monomial r = γ^ν δ^τ, and every series operation of the engine.
//
// The class (constructors, resetting, canonical form, equality, read access) is built in
// engine/series.cpp. The algebra is spread over one source file per operator:
// series_sum.cpp (oplus), series_product.cpp (otimes), series_star.cpp (star),
// series_inf.cpp (inf), series_frac.cpp (frac), series_prcaus.cpp (prcaus),
// series_power.cpp (power). The mixed forms whose only job is to swap their operands are
// the inline wrappers at the end of this header; each reduces to one implementation.
#pragma once

#include <cstdint>
#include <utility>

#include <quorvane/errors.h>
#include <quorvane/gd.h>
#include <quorvane/poly.h>

namespace quorvane {

// The five canonical shapes of a series, in the order of the list beside series' fields.
enum class canonical_shape { zero, top, polynomial, saturated, periodic };

namespace detail {
struct series_fields;  // engine/internal/detail.h: series from fields, for the engine itself
}

// Every series is canonical: each constructor and each resetting function leaves one of
// the five canonical shapes, and nothing else can write the fields. So a const series is
// never written, and any number of threads may read one at once without a lock, as with
// the standard library's types.
class series {
public:
    // The zero series ({ε}; {ε}; e).
    series() noexcept;
    // The same as a default series followed by the init of the same arguments.
    explicit series(const gd& m);
    explicit series(const poly& P);
    series(const poly& P, const poly& Q, const gd& R);

    // Copies take the three fields; a copy assignment that fails for storage leaves the
    // zero series. A moved-from series holds empty polynomials, which every operation
    // reads as {ε}, and the period e: it reads as the zero series, as a moved-from poly
    // reads as ε.
    series(const series&) = default;
    series& operator=(const series& other) {
        try {
            p_ = other.p_;  // each copy leaves a polynomial as it was when it throws
            q_ = other.q_;
        } catch (...) {
            p_ = poly();
            q_ = poly();
            r_ = gd(0, 0);
            throw;
        }
        r_ = other.r_;
        return *this;
    }
    series(series&& other) noexcept
        : p_(std::move(other.p_)), q_(std::move(other.q_)), r_(std::exchange(other.r_, gd(0, 0))) {}
    series& operator=(series&& other) noexcept {
        p_ = std::move(other.p_);
        q_ = std::move(other.q_);
        r_ = std::exchange(other.r_, gd(0, 0));
        return *this;
    }
    ~series() = default;

    // Named canonical values: zero ({ε}; {ε}; e), top ({ε}; {⊤}; e), unit ({ε}; {e}; e).
    static series zero();
    static series top();
    static series unit();

    // ---- Resetting: each replaces all three fields, or throws and changes nothing.

    // p ← P in canonical form; its last monomial moves to q; r = γ^0δ^+∞ when that
    // monomial has δ exponent +∞ and a finite γ exponent, else e (so {⊤} gives the top
    // shape).
    void init(const poly& P);
    // The series of the one monomial m: ({ε}; {m}; e) for a finite m, so init(ε) gives
    // the zero series; a saturated m gets the period γ^0δ^+∞, like init({m}).
    void init(const gd& m);
    // The canonical form of P ⊕ Q ⊗ R*. An R with a negative exponent throws
    // taille_incorrecte code 0; +∞ is accepted in either exponent, and P, Q may be in
    // any order. R = e gives P ⊕ Q (no repetition).
    void init(const poly& P, const poly& Q, const gd& R);
    void init(const gd& a, const gd& b, const gd& R);

    // The canonical shape, read from the fields.
    canonical_shape shape() const;

    // Compares the fields (p, q, r): canonical forms are unique, so this is equality of
    // values.
    bool operator==(const series& other) const;
    bool operator!=(const series& other) const { return !(*this == other); }

    // Read access to the canonical fields.
    const poly& p() const noexcept { return p_; }
    const poly& q() const noexcept { return q_; }
    const gd& r() const noexcept { return r_; }

    // True when the fields have one of the five canonical shapes with every property
    // listed beside the fields below: always, for a series. Checked after every canonical
    // form in debug builds.
    bool has_canonical_shape() const;

private:
    friend struct detail::series_fields;

    // The fields have exactly one of these shapes:
    //   1. zero       p = {ε}, q = {ε}, r = e.
    //   2. top        p = {ε}, q = {⊤}, r = e.
    //   3. polynomial p = canonical polynomial or {ε}, q = {m} with m finite in both
    //                 exponents and every monomial of p strictly before m in both; r = e.
    //   4. saturated  p as above, q = {γ^G δ^+∞} with G finite and every monomial of p
    //                 with γ exponent below G and a finite δ exponent; r = γ^0 δ^+∞.
    //   5. periodic   1 ≤ ν, τ < +∞, all exponents of p and q finite, and
    //                 a. p and q canonical polynomials (both exponents strictly increasing);
    //                 b. the pattern spans less than one period:
    //                    last(q).g − q[0].g < ν and last(q).d − q[0].d < τ;
    //                 c. p is {ε} or last(p) is strictly before q[0] in both exponents;
    //                 d. last(p) ⊗ r ≠ last(q) (the transient cannot be shortened);
    //                 e. no s ≥ 2 dividing ν and τ makes q s shifted copies of a shorter
    //                    pattern under γ^(ν/s) δ^(τ/s) (the period is the least one).
    //   So the canonical form of a value is unique, and == on canonical series is
    //   equality of values.
    poly p_;          // transient part
    poly q_;          // pattern, repeated every period
    gd r_{0, 0};      // period γ^ν δ^τ, ν = r_.g, τ = r_.d

    // One test per shape of the list above, each on the fields alone, for p and q that are
    // each {ε}, {⊤} or a chain increasing in both exponents (has_canonical_shape checks
    // that first).
    bool is_zero_shape() const;        // 1
    bool is_top_shape() const;         // 2
    bool is_polynomial_shape() const;  // 3
    bool is_saturated_shape() const;   // 4
    bool is_periodic_shape() const;    // 5

    // Brings fields of any shape, set by init or by detail::from_fields on a series no
    // one else holds yet, to their canonical shape; the value never changes. Then its
    // body, and the passes the body runs under a true period (1 ≤ ν, τ < +∞, every
    // exponent finite), in this order.
    void canonize();
    void canonize_fields();
    void split_last();      // p, canonical, becomes (p without its last; {last}; e or sat)
    void reduce_pattern();  // drop pattern monomials dominated through the period
    void unfold_pattern();  // restart a pattern spanning a period at its last monomial
    void factor_period();   // divide the period while the pattern repeats
    void absorb_tail();     // drop transient monomials dominated by the pattern
    void align_pattern();   // move the pattern past the transient part
    void rotate();          // start the pattern as early as possible
};

// ---- Series algebra. Operands are taken by const reference and only read; every result
// is canonical.

// Sum a ⊕ b.
series oplus(const series& a, const series& b);
// P ⊕ s: P, already a canonical polynomial, becomes the series T with p = P without its
// last monomial, q = {last monomial of P}, r = e, and T ⊕ s is formed with T as first
// operand.
series oplus(const poly& P, const series& s);
// m ⊕ s with T = ({ε}; {m}; e) as first operand.
series oplus(const gd& m, const series& s);

// Product a ⊗ b.
series otimes(const series& a, const series& b);
// P ⊗ s with T formed from P as for oplus(P, s); T is the first operand.
series otimes(const poly& P, const series& s);
// m ⊗ s with T = ({ε}; {m}; e) as first operand.
series otimes(const gd& m, const series& s);

// Kleene star P* of a polynomial, an ultimately periodic series; works on its own copy.
series star(poly P);
// Kleene star s* = e ⊕ s ⊕ s² ⊕ ...
series star(const series& s);

// Greatest lower bound a ∧ b.
series inf(const series& a, const series& b);
// S ∧ P of a series and a polynomial (P in any state: the operation works on a canonical
// copy when P is not canonical).
series inf(const series& S, const poly& P);

// Residuation s ◦/ m by one monomial, monomial by monomial over the fields of s with
// its period kept; the result is then brought to canonical form.
series frac(const series& s, const gd& m);
// Residuation a ◦/ b: the greatest x with x ⊗ b ≼ a. The dividend comes first.
series frac(const series& a, const series& b);

// Causal projection: the greatest series ≼ s whose monomials have γ and δ exponents ≥ 0.
series prcaus(const series& s);

// The k-th ⊗ power s^k (s^0 = e). Refused before any product when the result provably
// cannot be written: taille_incorrecte 2 when an exponent of its first (or, for a
// polynomial, last) monomial leaves the range, mem_limite 0 when it has more corners
// than the polynomial limit holds. Interruptible (engine/interrupt.h).
series power(const series& s, std::uint64_t k);

// ---- Mixed forms in the other operand order (both operations are commutative).
inline series oplus(const series& s, const poly& P) { return oplus(P, s); }
inline series oplus(const series& s, const gd& m) { return oplus(m, s); }
inline series otimes(const series& s, const poly& P) { return otimes(P, s); }
inline series otimes(const series& s, const gd& m) { return otimes(m, s); }
inline series inf(const poly& P, const series& S) { return inf(S, P); }

}  // namespace quorvane

// ---- Text of the canonical form (engine/print.cpp), one display line without its label
// and line end. The full form: each monomial of p followed by "+", then "(" q joined by
// "+" ")" and "[" r "]*", as in "eps+(g^0d^5)[g^1d^3]*". The compact form leaves out
// what is implied: ε is "eps", a polynomial the sum of its monomials, a periodic series
// its transient monomials then "(" q ")(" r ")*" (as in "g^1d^2+(g^3d^4)(g^1d^2)*"), a
// saturated one its monomials with the last γ^G δ^+oo; a monomial drops a zero γ exponent
// ("d^3", and "e" for γ^0 δ^0). to_string and operator<< write the compact form;
// text_form::full is the host's display. parse_series reads both.
#include <iosfwd>
#include <string>

namespace quorvane {
std::string to_string(const series& s, text_form form = text_form::compact);
std::ostream& operator<<(std::ostream& os, const series& s);
}  // namespace quorvane
