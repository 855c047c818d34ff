// cycle_time: the maximum cycle ratio λ = max over circuits of (sum of holding times) /
// (sum of tokens) of the graph of A, exact, with a critical circuit, by policy iteration
// (Howard's algorithm for cycle ratios). The throughput of the graph is 1/λ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <quorvane/smatrix.h>
#include <quorvane/teg.h>

namespace quorvane {

// An exact rational num/den, or one of the two infinities, always in one form: den ≥ 0, the
// sign in num, gcd(|num|, den) = 1, and den = 0 only for +∞ = 1/0 and −∞ = −1/0, which
// only the named constructors make. Equality is therefore equality of the fields.
class ratio {
public:
    // 0.
    constexpr ratio() noexcept = default;
    // num/den in that form: ratio{2, 4} == ratio::of(1, 2), ratio{1, -2} == ratio{-1, 2}.
    // taille_incorrecte exponent_range when den is 0, or when the reduced fraction does not
    // fit (a numerator of 2^63, or a denominator of 2^63, which only −2^63 can give).
    ratio(std::int64_t num, std::int64_t den);
    static ratio of(std::int64_t num, std::int64_t den) { return ratio(num, den); }
    static constexpr ratio plus_infinity() noexcept { return ratio(1, 0, raw{}); }
    static constexpr ratio minus_infinity() noexcept { return ratio(-1, 0, raw{}); }

    constexpr std::int64_t num() const noexcept { return num_; }
    constexpr std::int64_t den() const noexcept { return den_; }
    constexpr bool finite() const noexcept { return den_ != 0; }
    // The value as a double: ±infinity for the infinities.
    double value() const noexcept;
    friend bool operator==(const ratio&, const ratio&) = default;

private:
    struct raw {};
    constexpr ratio(std::int64_t num, std::int64_t den, raw) noexcept : num_(num), den_(den) {}

    std::int64_t num_ = 0;
    std::int64_t den_ = 1;
};

// "+oo", "-oo", "7/2", "3".
std::string to_string(const ratio& r);

// λ with a circuit reaching it. The kinds of λ:
//   −∞  the graph has no circuit (circuit is empty);
//   +∞  some circuit has no tokens and a positive time, or passes an arc of time +∞ (a
//       place whose tokens never come back): circuit is one such;
//   finite, otherwise. A circuit with neither tokens nor time counts as ratio 0 (it adds
//   nothing to the series' slopes, as e* = e), so λ = 0 when it is the only kind of
//   circuit. An event graph's matrices hold none: matrices() weighs such a circuit's
//   places δ^+∞, for its transitions never fire, and its λ is +∞.
// circuit lists the row indices of A (internal transitions) along the circuit, each one
// followed by the transition that its arc leads to: A(circuit[k+1], circuit[k]) ≠ ε, and
// the last leads back to the first.
struct cycle_time_result {
    ratio lambda;
    std::vector<std::int32_t> circuit;
};

// Over the terms of a square sparse matrix: term (i, j, γ^M δ^T) is an arc j → i with M
// tokens and time T. graphe_incorrect not_graph_matrix when the matrix is not square or a
// term has a negative exponent or an infinite M.
cycle_time_result cycle_time(const sparse_matrix& a);
// Over a square smatrix whose entries are polynomials (every monomial of p and q, with no
// period; a saturated entry's q is its monomial γ^M δ^+∞) with exponents M, T ≥ 0, M
// finite; graphe_incorrect not_graph_matrix names the first entry that is not.
cycle_time_result cycle_time(const smatrix& a);
// Over the internal transitions of an event graph: cycle_time(graph_matrices(g).a), for
// a graph of any size.
cycle_time_result cycle_time(const teg& g);

}  // namespace quorvane
