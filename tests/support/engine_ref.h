// Bridge between engine values and the independent reference (reference/dater.h), for
// randomised tests that compare the engine's results with the reference.
//
// Usage (with using namespace quorvane):
//   std::mt19937_64 rng(seed);
//   const reference::Series ia = reference::random_series(rng), ib = ...;
//   const series a = test::to_engine(ia), b = test::to_engine(ib);  // init(P, Q, R)
//   const reference::Dater want =
//       reference::otimes(reference::sample(ia, -60, 460), reference::sample(ib, -60, 460));
//   EXPECT_SAME_VALUE(otimes(a, b), want, -60, 400);
// EXPECT_SAME_VALUE(s, want, lo, hi) passes when the value of the engine series s (its
// fields read as they stand, through the public accessors) has the dater `want` at every
// event of [lo, hi]; on failure it prints the first differing event, both daters and the
// engine fields as a pasteable reference::Series. Engine sentinels ±2147483647 are the
// reference infinities.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <quorvane/gd.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include "reference/dater.h"

namespace quorvane::test {

reference::Val to_reference(std::int32_t exponent);
reference::Mono to_reference(const gd& m);
std::vector<reference::Mono> to_reference(const poly& P);  // an empty poly gives {}
std::vector<reference::Mono> to_reference(const std::vector<gd>& monomials);
reference::Series to_reference(const series& s);           // no canonical form taken

// Finite reference exponents must lie strictly between the sentinels
// (std::out_of_range otherwise).
std::int32_t to_engine(reference::Val exponent);
gd to_engine(const reference::Mono& m);
// The monomials in the given order, flagged raw; {ε} for an empty list.
poly to_engine(const std::vector<reference::Mono>& list);
// series(P, Q, R): canonical, or taille_incorrecte for a negative period exponent.
series to_engine(const reference::Series& s);

// A reference date or event number as the engine's 64-bit value of a dater or counter
// (the reference infinities as value_plus_inf and value_minus_inf).
std::int64_t engine_value(reference::Val v);

// The exact dater of the value of s (see reference::sample).
reference::Dater sample(const series& s, reference::Val lo, reference::Val hi);

::testing::AssertionResult same_value(const char* s_text, const char* want_text, const char* lo_text,
                                      const char* hi_text, const series& s, const reference::Dater& want,
                                      reference::Val lo, reference::Val hi);

}  // namespace quorvane::test

#define EXPECT_SAME_VALUE(s, want, lo, hi) EXPECT_PRED_FORMAT4(::quorvane::test::same_value, s, want, lo, hi)
#define ASSERT_SAME_VALUE(s, want, lo, hi) ASSERT_PRED_FORMAT4(::quorvane::test::same_value, s, want, lo, hi)
