#include <quorvane/gd.h>

#include <quorvane/errors.h>

namespace quorvane {

void exponent_overflow(const char* why) { throw taille_incorrecte(size_code::exponent_range, why); }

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
    if (g == 0) throw taille_incorrecte(size_code::exponent_range, "lcm of two zero periods");
    // The product is exact in 64 bits; only the quotient has to fit.
    const std::int64_t v = std::int64_t{a} * b / g;
    if (v >= plus_inf || v <= minus_inf)
        exponent_overflow("exponent overflow: a common period exceeds the exponent range");
    return static_cast<std::int32_t>(v);
}

}  // namespace quorvane
