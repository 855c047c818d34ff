// Independent reference model of the γ-δ dioid, for tests only; it shares no code with
// engine/. A series is identified with its dater
//     D(k) = max{ d : γ^g δ^d in s, g ≤ k },
// a non-decreasing map from event numbers k ∈ Z to Z ∪ {−∞, +∞}. Two series are equal
// exactly when their daters are, and s ≼ t exactly when D_s ≤ D_t everywhere. Sum is
// the pointwise max, lower bound the pointwise min, product the sup-convolution, star its
// least fixed point, residuation the inf-deconvolution, causal projection a cut.
//
// Usage:
//   using namespace reference;
//   Series a{.p = {{0, 1}}, .q = {{2, 3}}, .r = {1, 1}};   // γ^0δ^1 ⊕ γ^2δ^3 ⊗ (γ^1δ^1)*
//   Dater da = sample(a, -50, 300);    // exact at every k (left value and periodic tail)
//   Dater c = otimes(da, sample(b, -50, 300));          // exact on [c.lo, c.hi]
//   Dater x = frac(da, db, -50, 300);   // greatest x with x ⊗ b ≼ a, dividend first
//   EXPECT_EQ(diff(c, expected, 0, 250), "");   // "" when equal at every k in [0, 250]
// Every stored value of a Dater is exact: each operation keeps only the events where its
// result is known exactly (the argument is beside each one in dater.cpp), and diff()
// reports a window that an operand does not cover instead of comparing guesses. Sample
// inputs on a window wider than the one compared; results of products and stars of
// sampled inputs are exact on the whole sampled window. Random inputs: random_series.h;
// engine values: support/engine_ref.h; polynomials as sets of monomials: poly_model.h.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace reference {

// Dates and events. The two infinities are the extreme int64 values; finite values stay
// within ±2^60 (checked), so no arithmetic below can overflow.
using Val = std::int64_t;
inline constexpr Val neg_inf = std::numeric_limits<Val>::min();
inline constexpr Val pos_inf = std::numeric_limits<Val>::max();
inline constexpr Val finite_limit = Val{1} << 60;

constexpr bool finite(Val x) { return x != neg_inf && x != pos_inf; }

// ⊗ on dates: ordinary sum, −∞ absorbing first ((−∞) + (+∞) = −∞), then +∞.
Val add(Val a, Val b);
// Residuation of dates: the greatest y with add(y, a) ≤ b. So a = −∞ or b = +∞ imposes
// nothing (+∞); otherwise a = +∞ or b = −∞ leaves only y = −∞; otherwise b − a.
Val sub(Val b, Val a);

// γ^g δ^d. A monomial with g = +∞ or d = −∞ stands for no event at all (zero); one with
// g = −∞ applies to every event.
struct Mono {
    Val g = pos_inf;
    Val d = neg_inf;
    friend bool operator==(const Mono&, const Mono&) = default;
};
inline bool is_zero(const Mono& m) { return m.g == pos_inf || m.d == neg_inf; }

// p ⊕ q ⊗ r*, r = γ^ν δ^τ with ν, τ ≥ 0 (either may be +∞; r = e means no repetition).
// p and q are plain lists in any order, dominated or zero monomials allowed.
struct Series {
    std::vector<Mono> p{};
    std::vector<Mono> q{};
    Mono r{0, 0};
};

// Exact D(k) for any event k. Throws std::invalid_argument for a negative exponent in r.
Val eval(const Series& s, Val k);

// Past the stored window a dater may repeat: D(k) = add(D(k − nu), tau) for k > hi,
// with nu ≥ 1 and tau ≥ 0 or +∞.
struct Tail {
    Val nu = 1;
    Val tau = 0;
};

struct Dater {
    Val lo = 0;                 // v[k − lo] = D(k) for k in [lo, hi], every one exact
    Val hi = -1;
    std::vector<Val> v;
    std::optional<Val> left;    // D(k) for every k < lo, when known
    std::optional<Tail> tail;   // D beyond hi, when known
    std::optional<Val> sup;     // lim D(k) for k → +∞, when known

    // Every event where D is known: left known → from −∞, tail known → up to +∞.
    Val known_lo() const { return left ? neg_inf : lo; }
    Val known_hi() const { return tail ? pos_inf : hi; }
    bool known(Val k) const { return k >= known_lo() && k <= known_hi(); }
    // D(k); throws std::out_of_range where it is not known.
    Val at(Val k) const;
};

// The exact dater of s: stored on a window containing [lo, hi] and every finite event
// of p and q, with the left value, the periodic tail and the limit, so at() is exact
// everywhere.
Dater sample(const Series& s, Val lo, Val hi);

// Pointwise max and min; known where both operands are.
Dater oplus(const Dater& a, const Dater& b);
Dater inf(const Dater& a, const Dater& b);
// Sup-convolution. Needs both left values, and the limit of one operand when the other's
// left value is not −∞ (std::logic_error otherwise).
Dater otimes(const Dater& a, const Dater& b);
// Least x with x = e ⊕ s ⊗ x. Defined here for s with D(k) = −∞ at every k < 0 (any
// dates at k ≥ 0) and for ⊤; std::domain_error for other non-causal s.
Dater star(const Dater& s);
// The greatest x with x ⊗ a ≼ b (b ◦/ a, dividend first), on [lo, hi], extended to the
// left when x is known to vanish there. Needs both left values and both tails, as
// sample() gives (std::logic_error otherwise): to divide a computed result, check the
// engine's value of it against the reference first, then divide sample() of that value.
Dater frac(const Dater& b, const Dater& a, Val lo, Val hi);
// Greatest causal series ≼ s (causal: every monomial has g ≥ 0 and d ≥ 0).
Dater prcaus(const Dater& s);

// "" when a and b agree at every k in [lo, hi]; otherwise the first event where they
// differ and both daters from shortly before it, or which one does not cover the window.
std::string diff(const Dater& a, const Dater& b, Val lo, Val hi);

// Readable forms: a value ("-inf", "+inf", "12"), a series input, and a dater on a window
// as its corners "k:D(k)" (the events where D rises).
std::string to_string(Val x);
std::string to_string(const Series& s);
std::string to_string(const Dater& a, Val lo, Val hi);

}  // namespace reference
