// The engine's two exception classes. Each carries one signed 32-bit code naming the
// site of the failure; both are thrown by value and never caught inside the engine.
#pragma once

#include <cstdint>

namespace quorvane {

// Values that do not fit the operation.
//   0  a series period with a negative exponent
//   1  a matrix index outside the shape
//   2  exponent arithmetic whose finite result would reach or pass an infinity sentinel
//   3  a result that is no ultimately periodic series (the star of some non-causal series)
class taille_incorrecte {
public:
    explicit taille_incorrecte(std::int32_t code, const char* why = nullptr) noexcept
        : code(code), why_(why) {}
    // A sentence in the user's terms: the text given at the throw site, or the code's own.
    const char* what() const noexcept;

    std::int32_t code;

private:
    const char* why_;
};

// Storage that cannot be had: a polynomial beyond its size limit (code 0) or an
// allocation that failed (the other codes name the site).
class mem_limite {
public:
    explicit mem_limite(std::int32_t code, const char* why = nullptr) noexcept
        : code(code), why_(why) {}
    const char* what() const noexcept;

    std::int32_t code;

private:
    const char* why_;
};

}  // namespace quorvane
