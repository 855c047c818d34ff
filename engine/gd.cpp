#include "engine/gd.h"

#include "engine/errors.h"

namespace quorvane {

namespace {

// Finite results must stay strictly between the sentinels: a value equal to one would
// silently turn into an infinity, and INT32_MIN is no exponent at all.
std::int32_t in_range(std::int64_t v, const char* why) {
    if (v >= plus_inf || v <= minus_inf) throw taille_incorrecte(2, why);
    return static_cast<std::int32_t>(v);
}

constexpr const char* sum_overflow =
    "exponent overflow: a sum of finite exponents reaches an infinity";
constexpr const char* difference_overflow =
    "exponent overflow: a difference of finite exponents reaches an infinity";
constexpr const char* product_overflow =
    "exponent overflow: a product of finite exponents reaches an infinity";

}  // namespace

std::int32_t checked_add(std::int32_t a, std::int32_t b) {
    return in_range(std::int64_t{a} + b, sum_overflow);
}

std::int32_t checked_sub(std::int32_t a, std::int32_t b) {
    return in_range(std::int64_t{a} - b, difference_overflow);
}

std::int32_t checked_mul(std::int32_t a, std::int32_t b) {
    return in_range(std::int64_t{a} * b, product_overflow);
}

gd inf(const gd& a, const gd& b) noexcept {
    gd r = a;
    if (b.g > r.g) r.g = b.g;
    if (b.d < r.d) r.d = b.d;
    return r;
}

gd otimes(const gd& a, const gd& b) {
    gd r;
    if (a.g == plus_inf || b.g == plus_inf) r.g = plus_inf;
    else if (a.g == minus_inf || b.g == minus_inf) r.g = minus_inf;
    else r.g = checked_add(a.g, b.g);

    if (a.d == minus_inf || b.d == minus_inf) r.d = minus_inf;
    else if (a.d == plus_inf || b.d == plus_inf) r.d = plus_inf;
    else r.d = checked_add(a.d, b.d);
    return r;
}

gd frac(const gd& a, const gd& b) {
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

std::int32_t gcd(std::int32_t a, std::int32_t b) noexcept {
    // b > 0 throughout the loop, so a % b is defined for every a.
    while (b > 0) {
        const std::int32_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

std::int32_t lcm(std::int32_t a, std::int32_t b) {
    const std::int32_t g = gcd(a, b);
    if (g == 0) throw taille_incorrecte(2, "lcm of two zero periods");
    // The product is exact in 64 bits; only the quotient has to fit.
    const std::int64_t p = std::int64_t{a} * b;
    return in_range(p / g, "exponent overflow: a common period exceeds the exponent range");
}

}  // namespace quorvane
