// The engine's internal toolkit, shared by the series and matrix algorithms and never
// included by a public header: exact exponent arithmetic, the polynomial size limit, the
// comparison of rates and the dater of a pattern, the conversions between a series and
// its parts, and the shape checks of the matrix operations.
//
// Closed forms (shifted exponents, bounds, common periods) are formed in 128-bit integers,
// where no sum or product of 32-bit exponents and counts can overflow, and narrowed with a
// range check: a finite result that would reach or pass a sentinel is taille_incorrecte 2.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <quorvane/errors.h>
#include <quorvane/gd.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>

namespace quorvane::detail {

__extension__ typedef __int128 wide;

// ---- Sizes.

inline constexpr wide max_monomials = poly::max_monomials;

// mem_limite 0 for a result of `what` beyond the polynomial limit:
// "<what> needs more than <max_monomials> monomials".
[[noreturn]] inline void too_many(const char* what) {
    throw mem_limite(memory_code::size_limit,
                     std::string(what) + " needs more than " + std::to_string(poly::max_monomials) +
                         " monomials");
}

// Refuses a count of monomials before any storage for them is asked for.
inline void check_size(wide monomials, const char* what) {
    if (monomials > max_monomials) too_many(what);
}

// ---- Exact integer arithmetic.

// ⌈a / b⌉ and ⌊a / b⌋ for b > 0.
constexpr wide ceil_div(wide a, wide b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }
constexpr wide floor_div(wide a, wide b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// v as a finite exponent; taille_incorrecte 2 with the message why when v does not lie
// strictly between the sentinels.
inline std::int32_t narrow(wide v, const char* why) {
    if (v <= minus_inf || v >= plus_inf) throw taille_incorrecte(size_code::exponent_range, why);
    return static_cast<std::int32_t>(v);
}

// The exponent arithmetic of one operation: every finite exponent it forms is narrowed
// with the operation's own message. The operands are finite monomials; the results are
// exact or refused; the infinity rules belong to gd's own operators.
class exponents {
public:
    explicit constexpr exponents(const char* why) : why_(why) {}

    std::int32_t operator()(wide v) const { return narrow(v, why_); }
    gd monomial(wide g, wide d) const { return gd(narrow(g, why_), narrow(d, why_)); }
    // m^j = (j·m.g, j·m.d), j of either sign.
    gd power(const gd& m, wide j) const { return monomial(j * m.g, j * m.d); }
    // m ⊗ r^k: m moved on by k periods r (k of either sign).
    gd moved(const gd& m, const gd& r, wide k) const {
        return monomial(wide(m.g) + k * r.g, wide(m.d) + k * r.d);
    }
    // out = every monomial of Q moved on by k periods, in Q's order and with Q's form: a
    // shift of both exponents keeps every order between monomials. Q holds at least one
    // monomial; out may be Q itself, whose storage is then reused.
    void moved(const poly& Q, const gd& r, wide k, poly& out) const {
        std::vector<gd> v;
        v.reserve(Q.size());
        for (const gd& m : Q) v.push_back(moved(m, r, k));
        out.assign(static_cast<std::uint32_t>(v.size()), v.data(), Q.simplified());
    }

private:
    const char* why_;
};

// ---- Periods.

// Sign of ν1/τ1 − ν2/τ2 for two periods with ν, τ ≥ 1, by exact cross products (each
// below 2^62): the rate ν/τ of a period is its events per unit of time, so the smaller
// rate is the steeper period. Double quotients of 32-bit exponents could round two
// different rates to one value, and equal rates decide the common period.
inline int compare_rates(const gd& r1, const gd& r2) {
    const std::int64_t x = std::int64_t{r1.g} * r2.d, y = std::int64_t{r2.g} * r1.d;
    return (x > y) - (x < y);
}

// The date of q ⊗ r* at event k ≥ q[0].g, for the canonical pattern q and period r of a
// periodic series: with j whole periods from q[0] to k, that of the last q[i] ⊗ r^j at or
// before k. The pattern spans less than a period in dates, so every monomial of an
// earlier period lies below q[0] ⊗ r^j.
inline wide pattern_date(const poly& q, const gd& r, wide k) {
    const wide j = (k - q.first().g) / r.g;
    const wide at = k - j * r.g;  // k moved back into the first period
    const gd* last = std::upper_bound(q.begin(), q.end(), at,
                                      [](wide e, const gd& m) { return e < m.g; }) - 1;
    return last->d + j * r.d;
}

// ---- A series and its parts.

// The series of a polynomial as init(P) makes it: P without its last monomial, then that
// monomial, so that a last monomial of date +∞ comes with the period γ^0 δ^+∞ and the
// series has the saturated shape.
inline series of_poly(const poly& P) { return series(P); }

// p ⊕ q of a canonical series whose shape is not periodic: the polynomial it stands for.
inline poly as_poly(const series& s) { return oplus(s.p(), s.q()); }

// How the fields handed to from_fields stand: raw, any shape, which is brought to the
// canonical one; canonical, which the caller vouches for (checked in debug builds).
enum class fields { raw, canonical };

// What builds a series from its fields, beside the series' own constructors.
struct series_fields {
    static series make(poly&& p, poly&& q, const gd& r, fields given);
    static bool take_if_canonical(const poly& p, const poly& q, const gd& r, series& out);
};

// The series of the fields (p; q; r), canonical when it returns: for the algorithms
// that form fields themselves. Raw fields with a negative period are taille_incorrecte 0.
inline series from_fields(poly p, poly q, const gd& r, fields given) {
    return series_fields::make(std::move(p), std::move(q), r, given);
}

// out ← (p; q; r) and true when the fields have a canonical shape, which is checked;
// false, out the zero series, otherwise. For fields that come from outside, such as a
// block.
inline bool take_if_canonical(const poly& p, const poly& q, const gd& r, series& out) {
    return series_fields::take_if_canonical(p, q, r, out);
}

// The periodic part ({ε}; q; r) of a canonical periodic series, itself canonical.
inline series periodic_part(const series& s) { return from_fields(poly(), s.q(), s.r(), fields::canonical); }

// The polynomial of the monomials v, flagged f (raw: brought to canonical form; sorted:
// reduced; canonical: trusted); {ε} when v is empty.
inline poly from_monomials(const std::vector<gd>& v, poly::form f) {
    poly P;
    if (!v.empty()) P.init(static_cast<std::uint32_t>(v.size()), v.data(), f);
    return P;
}

// ---- Operands moved towards 0.
//
// Every series operation commutes with a shift γ^g δ^d ⊗ ·: ⊕ and ∧ with one shift of
// both operands, ⊗ with the shifts added, ◦/ with them subtracted. Near the ends of the
// range an operation may form exponents past them on its way to a result within them (a
// term that another one dominates, a pattern unrolled and taken back), so the operations
// run on operands whose finite exponents are centred on 0, and move the result back with
// the range check of every result.

struct offset {
    wide g = 0, d = 0;

    explicit operator bool() const { return g != 0 || d != 0; }
    offset operator-() const { return {-g, -d}; }
    offset operator+(const offset& o) const { return {g + o.g, d + o.d}; }
};

// The shift to the middle of the finite exponents of the canonical series given, in each
// exponent where one lies beyond ±2^29 and the middle is not near 0 already (so that a
// centred operand is not moved again). Moving by −offset keeps every exponent within half
// their spread of 0, inside the range.
inline offset centring(std::initializer_list<const series*> list) {
    constexpr wide near_end = wide{1} << 29, near_zero = wide{1} << 28;
    wide lo_g = plus_inf, hi_g = minus_inf, lo_d = plus_inf, hi_d = minus_inf;
    for (const series* s : list)
        for (const poly* x : {&s->p(), &s->q()})
            for (const gd& m : *x) {
                if (!is_finite(m.g)) continue;  // ε or ⊤
                lo_g = std::min<wide>(lo_g, m.g), hi_g = std::max<wide>(hi_g, m.g);
                if (!is_finite(m.d)) continue;  // a saturated date
                lo_d = std::min<wide>(lo_d, m.d), hi_d = std::max<wide>(hi_d, m.d);
            }
    const auto middle = [&](wide lo, wide hi) -> wide {
        if (lo > hi || std::max(-lo, hi) < near_end) return 0;
        const wide mid = floor_div(lo + hi, 2);
        return mid > -near_zero && mid < near_zero ? 0 : mid;
    };
    return {middle(lo_g, hi_g), middle(lo_d, hi_d)};
}

// The canonical series s ⊗ γ^t.g δ^t.d: its finite exponents moved, its period kept, which
// keeps every property of its canonical shape.
inline series moved(const series& s, const offset& t, const exponents& exponent) {
    if (!t) return s;
    const auto move = [&](const poly& x) {
        std::vector<gd> v;
        v.reserve(x.size());
        for (const gd& m : x)
            v.push_back(gd(is_finite(m.g) ? exponent(m.g + t.g) : m.g, is_finite(m.d) ? exponent(m.d + t.d) : m.d));
        poly out;
        out.assign(static_cast<std::uint32_t>(v.size()), v.data(), x.simplified());
        return out;
    };
    return from_fields(move(s.p()), move(s.q()), s.r(), fields::canonical);
}

// Whether e is the exponent range error: an operation run on centred operands that is
// refused for the range runs again on the operands as given, since its result may lie far
// from the middle of its operands (a pattern unrolled to where the periods cross), in
// either direction. Both frames are exact, so whichever gives a result gives the same one.
inline bool out_of_range(const taille_incorrecte& e) {
    return e.code == static_cast<std::int32_t>(size_code::exponent_range);
}

// ---- Shapes of the matrix operations.

// These take any matrix type with rows() and cols(), so that the series algorithms that
// include this header do not depend on the matrix header.

// "rows x cols" of a matrix, as the shape messages write it.
template <class Matrix>
std::string shape_text(const Matrix& m) {
    return std::to_string(m.rows()) + " x " + std::to_string(m.cols());
}

// Refuses operands whose shapes the matrix operation op cannot combine, before anything is
// computed: taille_incorrecte 1 with "<op> : shapes 2 x 2 and 3 x 3 <problem>".
template <class Matrix>
void check_shapes(bool fit, const char* op, const Matrix& a, const Matrix& b, const char* problem) {
    if (fit) return;
    throw taille_incorrecte(size_code::shape, std::string(op) + " : shapes " + shape_text(a) +
                                                  " and " + shape_text(b) + " " + problem);
}

}  // namespace quorvane::detail
