// Canonical staircases shared by the polynomial benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include <quorvane/gd.h>

namespace bench {

// n monomials whose γ and δ exponents both increase by random steps of 1 to 4, so no
// monomial dominates another; the same seed gives the same staircase.
inline std::vector<quorvane::gd> staircase(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::int32_t> step(1, 4);
    std::vector<quorvane::gd> v;
    std::int32_t g = 0, d = 0;
    for (std::size_t i = 0; i < n; ++i) {
        v.emplace_back(g, d);
        g += step(rng);
        d += step(rng);
    }
    return v;
}

}  // namespace bench
