// Seeded random series inputs of every shape for randomised tests.
//
// Usage:
//   std::mt19937_64 rng(seed);                        // print the seed on failure
//   reference::Series s = reference::random_series(rng);              // any shape
//   reference::Series c = reference::random_series(rng, reference::Shape::periodic,
//                                                  {.causal = true});
//   SCOPED_TRACE(reference::to_string(s));            // pasteable C++ initialiser
// The lists come in any order and may hold dominated or repeated monomials and patterns
// longer than a period, so the engine's canonical form is exercised too. Every input
// keeps its value through a representation change (in particular a saturated monomial
// under a true period only appears where it dominates all later repetitions).
// With the default options finite exponents lie in [−12, 12] ([0, 12] when causal),
// except that a pattern may be spread over up to three periods, and ν ≤ 6, τ ≤ 8:
// inputs settle into their period by event 170 or so, and a window such as [−60, 400]
// holds the transients and many periods of results.
#pragma once

#include <random>

#include "reference/dater.h"

namespace reference {

enum class Shape {
    zero,        // no monomial, or only ε
    top,         // holds γ^−∞ δ^+∞
    polynomial,  // finite monomials without repetition (r = e, ν = +∞ or τ = 0)
    saturated,   // holds or produces a monomial with δ exponent +∞
    periodic,    // finite monomials under a true period 1 ≤ ν, τ < +∞
};

struct RandomOptions {
    bool causal = false;    // every exponent ≥ 0 (⊤ apart)
    Val max_exp = 12;       // finite exponents in [−max_exp, max_exp], or [0, max_exp]
    int max_monomials = 4;  // per list
    Val max_nu = 6;         // true periods: 1 ≤ ν ≤ max_nu, 1 ≤ τ ≤ max_tau
    Val max_tau = 8;
};

// Zero and top 5% each, polynomial and saturated 20% each, periodic 50%.
Shape random_shape(std::mt19937_64& rng);
Series random_series(std::mt19937_64& rng, const RandomOptions& options = {});
Series random_series(std::mt19937_64& rng, Shape shape, const RandomOptions& options = {});

const char* to_string(Shape shape);

}  // namespace reference
