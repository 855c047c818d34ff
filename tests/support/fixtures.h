// Small builders and printers shared by the engine tests.
//
//   using namespace quorvane; using namespace quorvane::test;
//   poly_of({{1, 2}, {0, 5}})          the polynomial, canonical; raw_poly keeps the list as given
//   series_of({{1, 2}}, {e}, {1, 1})   series(P, Q, r), canonical
//   fields({eps}, {{0, 3}}, sat)       exactly these fields, which must be canonical (an expected result)
//   raw_series(p, q, r)                the canonical form of these fields, in any shape
//   EXPECT_EQ(got, want)               failures print series as (p; q; r)
//   EXPECT_ENGINE_ERROR(stmt, E, code) and the other error checks: support/engine_error.h
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <quorvane/gd.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>
#include "reference/dater.h"
#include "reference/random_series.h"
#include "support/engine_error.h"

namespace quorvane {

// GoogleTest's printers, found by argument-dependent lookup.
void PrintTo(const gd& m, std::ostream* os);
void PrintTo(const poly& p, std::ostream* os);
void PrintTo(const series& s, std::ostream* os);

namespace test {

inline constexpr gd e{0, 0};
inline constexpr gd sat{0, plus_inf};    // the saturated period γ^0 δ^+∞
inline constexpr gd eps{plus_inf, minus_inf};
inline constexpr gd top{minus_inf, plus_inf};

// "+inf", "-inf" or the number.
// The whole content of a file, "" when it cannot be read.
std::string file_text(const std::string& path);

std::string show(std::int32_t exponent);
std::string show(const gd& m);       // (g,d)
std::string show(const poly& p);     // {(g,d) (g,d) ...}
std::string show(const series& s);   // ({...}; {...}; (g,d))
std::string show(const smatrix& m);  // one line a row

// The monomials as given, flagged raw (an empty list gives {ε}).
poly raw_poly(const std::vector<gd>& ms);
// The same, brought to canonical form.
poly poly_of(const std::vector<gd>& ms);
// series(P, Q, r): the constructor's canonical form.
series series_of(const std::vector<gd>& p, const std::vector<gd>& q, gd r);
// Exactly these fields (each list read as given), which have a canonical shape (checked in
// debug builds).
series fields(const std::vector<gd>& p, const std::vector<gd>& q, gd r);
// The series of these fields in any shape: their canonical form.
series raw_series(const poly& p, const poly& q, gd r);

// The same fields (series ==, spelt out where a test compares representations).
inline bool same_fields(const series& a, const series& b) { return a == b; }
// Random operands for round `round` of a randomised test: any shapes on even rounds,
// both periodic on odd ones (equal rates come up often with periods this small), causal
// every third round.
// rows x cols causal random series (exponents up to 6, two monomials, small periods), each ε
// with probability zero_in_5 / 5.
smatrix random_causal_matrix(std::mt19937_64& rng, std::int32_t rows, std::int32_t cols, unsigned zero_in_5);
std::pair<reference::Series, reference::Series> random_pair(std::mt19937_64& rng, int round);

// A random input of the reference's generator (any shape or the given one, either sign,
// raw lists) as the engine reads it, series(P, Q, R), beside its exact dater on [lo, hi]
// and its pasteable text.
struct drawn {
    reference::Series raw;
    series s;
    reference::Dater dater;
    std::string text;
};
// The two windows of a randomised test: daters are sampled on [lo, hi] and compared on
// the inner [cmp_lo, cmp_hi], far enough inside that operations on samples are exact there.
struct window {
    reference::Val lo, hi, cmp_lo, cmp_hi;

    reference::Dater sample(const series& s) const;
    // "" when the value of got has the dater want on the compared window.
    std::string diff(const series& got, const reference::Dater& want) const;
    // a ≼ b on the compared window.
    bool below(const reference::Dater& a, const reference::Dater& b) const;
    drawn draw(std::mt19937_64& rng) const;
    drawn draw(std::mt19937_64& rng, reference::Shape shape) const;
    drawn draw(std::mt19937_64& rng, const reference::RandomOptions& options) const;
    // The operands of random_pair(rng, round).
    std::pair<drawn, drawn> draw_pair(std::mt19937_64& rng, int round) const;
};

// How a randomised test draws its operand pairs.
enum class pairs {
    any,       // two inputs of any shape (window::draw)
    by_round,  // random_pair(rng, round)
};

// What the body of a randomised loop may use beside its operands.
struct trial {
    int round;
    std::mt19937_64& rng;  // for further draws, after the operands'
};

// The loops of the randomised comparisons. Each runs rounds 0 .. rounds − 1 on one
// generator seeded with `seed`, draws the round's operands on w, and calls the body under
// a trace of them; the body may take a trial as its last argument. Each stops at the first
// fatal failure, as the same loop of ASSERTs written out would.
//
// Pairs drawn as `kind` says, or both with the given options; the trace is "<a> op <b>".
//   for_random_pairs(w, pairs::any, 7, 1000, " ^ ", [&](const drawn& a, const drawn& b) {
//       ASSERT_EQ(w.diff(inf(a.s, b.s), reference::inf(a.dater, b.dater)), "");
//   });
template <class Body>
void for_random_pairs(const window& w, pairs kind, std::uint64_t seed, int rounds, const std::string& op,
                      Body&& body);
template <class Body>
void for_random_pairs(const window& w, const reference::RandomOptions& options, std::uint64_t seed, int rounds,
                      const std::string& op, Body&& body);
// One operand a round, drawn with options_of(round); the trace is its text.
//   for_random_series(w, 5, 3000, [](int) { return reference::RandomOptions{.causal = true}; },
//                     [&](const drawn& x) { ... });
template <class Options, class Body>
void for_random_series(const window& w, std::uint64_t seed, int rounds, Options&& options_of, Body&& body);

namespace detail {
template <class Draw, class Body>
void random_rounds(std::uint64_t seed, int rounds, Draw&& draw, Body&& body) {
    std::mt19937_64 rng(seed);
    for (int round = 0; round < rounds; ++round) {
        draw(rng, round, [&](const std::string& trace, const auto&... operands) {
            SCOPED_TRACE(trace);
            if constexpr (std::is_invocable_v<Body&, const decltype(operands)&..., const trial&>)
                body(operands..., trial{round, rng});
            else
                body(operands...);
        });
        if (::testing::Test::HasFatalFailure()) return;
    }
}
}  // namespace detail

template <class Body>
void for_random_pairs(const window& w, pairs kind, std::uint64_t seed, int rounds, const std::string& op,
                      Body&& body) {
    detail::random_rounds(seed, rounds, [&](std::mt19937_64& rng, int round, auto&& call) {
        const std::pair<drawn, drawn> ab = kind == pairs::by_round
                                               ? w.draw_pair(rng, round)
                                               : std::pair<drawn, drawn>{w.draw(rng), w.draw(rng)};
        call(ab.first.text + op + ab.second.text, ab.first, ab.second);
    }, body);
}

template <class Body>
void for_random_pairs(const window& w, const reference::RandomOptions& options, std::uint64_t seed, int rounds,
                      const std::string& op, Body&& body) {
    detail::random_rounds(seed, rounds, [&](std::mt19937_64& rng, int, auto&& call) {
        const drawn a = w.draw(rng, options), b = w.draw(rng, options);
        call(a.text + op + b.text, a, b);
    }, body);
}

template <class Options, class Body>
void for_random_series(const window& w, std::uint64_t seed, int rounds, Options&& options_of, Body&& body) {
    detail::random_rounds(seed, rounds, [&](std::mt19937_64& rng, int round, auto&& call) {
        const drawn x = w.draw(rng, options_of(round));
        call(x.text, x);
    }, body);
}

// m ⊗ s, exactly, for a canonical s.
series shifted(const series& s, const gd& m);

// Same shape and the same fields in every element.
bool same(const smatrix& a, const smatrix& b);

}  // namespace test
}  // namespace quorvane
