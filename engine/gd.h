// gd: the monomial γ^g δ^d, two 32-bit exponents with two infinite sentinels, and its
// algebra. Every infinity rule of the engine lives here; nothing elsewhere tests an
// exponent against anything but the two sentinels themselves.
#pragma once

#include <cstdint>

namespace quorvane {

// The sentinels. −∞ is −2^31 + 1, not INT32_MIN, so that both are negations of each
// other; INT32_MIN is an ordinary (finite) value that no result of the engine produces.
inline constexpr std::int32_t plus_inf = 2147483647;
inline constexpr std::int32_t minus_inf = -2147483647;

constexpr bool is_finite(std::int32_t x) noexcept { return x != plus_inf && x != minus_inf; }

// A plain pair; any two integers are a valid value and the sentinels compare as the
// largest and the smallest integers in every relation.
struct gd {
    std::int32_t g = plus_inf;   // exponent of γ (event number)
    std::int32_t d = minus_inf;  // exponent of δ (date)

    constexpr gd() noexcept = default;  // ε
    constexpr gd(std::int32_t g_, std::int32_t d_) noexcept : g(g_), d(d_) {}

    static constexpr gd epsilon() noexcept { return gd(plus_inf, minus_inf); }  // zero
    static constexpr gd unit() noexcept { return gd(0, 0); }                    // e
    static constexpr gd top() noexcept { return gd(minus_inf, plus_inf); }      // ⊤

    constexpr bool operator==(const gd& o) const noexcept { return g == o.g && d == o.d; }
    constexpr bool operator!=(const gd& o) const noexcept { return g != o.g || d != o.d; }
    // Dioid order: a >= b means a ⊕ b = a (fewer events needed, later date allowed).
    constexpr bool operator>=(const gd& o) const noexcept { return g <= o.g && d >= o.d; }
    constexpr bool operator<=(const gd& o) const noexcept { return g >= o.g && d <= o.d; }
    // The strict dioid order: ≤ and ≠. Partial, like ≤: gd(1, 8) and gd(2, 3) are
    // unordered, so neither < nor >= holds between them.
    constexpr bool operator<(const gd& o) const noexcept { return *this <= o && *this != o; }
    constexpr bool operator>(const gd& o) const noexcept { return *this >= o && *this != o; }
};

// The sorting order of monomial arrays, not the dioid order: ascending g, then
// descending d. Strict and total on distinct pairs, so every sort by it gives the same
// array. A function object, so that std::sort inlines it: std::sort(m, m + n, gd_sort_less).
struct gd_sort_order {
    constexpr bool operator()(const gd& a, const gd& b) const noexcept {
        return a.g < b.g || (a.g == b.g && a.d > b.d);
    }
};
inline constexpr gd_sort_order gd_sort_less{};

// Raises taille_incorrecte code 2 with the given sentence.
[[noreturn]] void exponent_overflow(const char* why);

// Finite exponent arithmetic for the rest of the engine: the exact result, or
// taille_incorrecte code 2 when it would reach or pass a sentinel. The arguments are
// taken as plain integers; callers decide the infinite cases before calling.
inline std::int32_t checked_add(std::int32_t a, std::int32_t b) {
    const std::int64_t v = std::int64_t{a} + b;
    if (v >= plus_inf || v <= minus_inf)
        exponent_overflow("exponent overflow: a sum of finite exponents reaches an infinity");
    return static_cast<std::int32_t>(v);
}
inline std::int32_t checked_sub(std::int32_t a, std::int32_t b) {
    const std::int64_t v = std::int64_t{a} - b;
    if (v >= plus_inf || v <= minus_inf)
        exponent_overflow("exponent overflow: a difference of finite exponents reaches an infinity");
    return static_cast<std::int32_t>(v);
}
inline std::int32_t checked_mul(std::int32_t a, std::int32_t b) {
    const std::int64_t v = std::int64_t{a} * b;
    if (v >= plus_inf || v <= minus_inf)
        exponent_overflow("exponent overflow: a product of finite exponents reaches an infinity");
    return static_cast<std::int32_t>(v);
}

// The three monomial operations are defined here so that the polynomial loops inline
// them; they are the only place where the infinity rules are written.

// (max(a.g, b.g), min(a.d, b.d)) on the stored integers, no special case.
inline gd inf(const gd& a, const gd& b) noexcept {
    gd r = a;
    if (b.g > r.g) r.g = b.g;
    if (b.d < r.d) r.d = b.d;
    return r;
}

// a ⊗ b, coordinate by coordinate, first applicable test wins. γ side: +∞ before −∞;
// δ side: −∞ before +∞. So ε absorbs everything and ⊤ ⊗ ε = ε. Throws
// taille_incorrecte code 2 when a sum of two finite exponents reaches or passes a
// sentinel.
inline gd otimes(const gd& a, const gd& b) {
    gd r;
    if (a.g == plus_inf || b.g == plus_inf) r.g = plus_inf;
    else if (a.g == minus_inf || b.g == minus_inf) r.g = minus_inf;
    else r.g = checked_add(a.g, b.g);

    if (a.d == minus_inf || b.d == minus_inf) r.d = minus_inf;
    else if (a.d == plus_inf || b.d == plus_inf) r.d = plus_inf;
    else r.d = checked_add(a.d, b.d);
    return r;
}

// a ◦/ b, the greatest x with x ⊗ b ≼ a, coordinate by coordinate:
//   γ: a −∞ → −∞; a +∞ → −∞ if b +∞, else +∞; a finite → +∞ if b −∞, −∞ if b +∞,
//      else a − b.
//   δ: a −∞ → +∞ if b −∞, else −∞; a +∞ → +∞; a finite → +∞ if b −∞, −∞ if b +∞,
//      else a − b.
// Throws taille_incorrecte code 2 when a difference of two finite exponents reaches
// or passes a sentinel.
inline gd frac(const gd& a, const gd& b) {
    gd r;
    if (a.g == minus_inf) r.g = minus_inf;
    else if (a.g == plus_inf) r.g = b.g == plus_inf ? minus_inf : plus_inf;
    else if (b.g == minus_inf) r.g = plus_inf;
    else if (b.g == plus_inf) r.g = minus_inf;
    else r.g = checked_sub(a.g, b.g);

    if (a.d == minus_inf) r.d = b.d == minus_inf ? plus_inf : minus_inf;
    else if (a.d == plus_inf) r.d = plus_inf;
    else if (b.d == minus_inf) r.d = plus_inf;
    else if (b.d == plus_inf) r.d = minus_inf;
    else r.d = checked_sub(a.d, b.d);
    return r;
}

// Euclid's remainder loop while b > 0; b <= 0 on entry returns a unchanged.
std::int32_t gcd(std::int32_t a, std::int32_t b) noexcept;
// a·b / gcd(a, b), exact. Throws taille_incorrecte code 2 when gcd(a, b) is 0 (both
// zero, or a = 0 with b <= 0) or when the result does not lie strictly between the
// sentinels.
std::int32_t lcm(std::int32_t a, std::int32_t b);

}  // namespace quorvane

// ---- Text in the host's display notation (engine/print.cpp): "g^3d^5", "eps", "Top",
// an infinite exponent as "+oo" or "-oo" ("g^2d^+oo").
#include <iosfwd>
#include <string>

namespace quorvane {
// The two forms of the text of a value: the display's full form, in which every series
// shows its three parts ("eps+(g^0d^3)[g^0d^0]*"), and a compact one that leaves out
// what is implied ("d^3"; see to_string(const series&, text_form)). A program's text is
// compact unless it asks for full; the hosts' displays and string() are full.
enum class text_form { full, compact };

std::string to_string(const gd& m);
std::ostream& operator<<(std::ostream& os, const gd& m);
}  // namespace quorvane
