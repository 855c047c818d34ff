// Seeded random event graphs for the model tests, built at once as a teg and as the
// reference's graph: internal transitions 0 … n − 1, then the inputs, then the outputs.
// With `live`, every place that does not go forward among the internal ones holds a
// token; otherwise token-free places may close circuits, some with no time at all (they
// deadlock). Some transitions are left out of every path from an input to an output.
//
//   std::mt19937_64 rng(2024);
//   const test::random_graph r = test::make_graph(rng, 8, true, test::undated_draws);
//   const auto dates = test::random_dates(rng, r.ref.inputs.size());
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include <quorvane/teg.h>
#include "reference/recursion.h"

namespace quorvane::test {

// A count drawn as first + rng() % choices.
struct draw {
    int first = 0, choices = 1;
};

// What a graph draws beside its n = 1 + rng() % max_n internal transitions. Each test
// keeps its own draws, so that a seed gives the graphs it always gave.
struct graph_draws {
    draw inputs, outputs;
    draw tokens;         // of a place, one more where `live` needs one
    draw output_places;  // into each output
    // About half of the places with tokens get dated ones: a few there from the start,
    // then non-decreasing dates, some before 0 and some far later than the firings that
    // follow them, so that a late token holds back the firings after it.
    bool dated = false;
};

// Graphs of one to three inputs and outputs, no dated tokens.
inline constexpr graph_draws undated_draws{
    .inputs = {1, 3}, .outputs = {1, 3}, .tokens = {0, 3}, .output_places = {0, 3}, .dated = false};
// Dated tokens, and some graphs with no inputs at all.
inline constexpr graph_draws dated_draws{
    .inputs = {0, 3}, .outputs = {1, 2}, .tokens = {0, 4}, .output_places = {1, 2}, .dated = true};

struct random_graph {
    teg g;
    reference::Graph ref;
    std::vector<int> outputs;
    int internals = 0;
};

random_graph make_graph(std::mt19937_64& rng, int max_n, bool live, const graph_draws& draws);

// Non-decreasing dates for each input, none before −2, up to 24 of them.
std::vector<std::vector<std::int64_t>> random_dates(std::mt19937_64& rng, std::size_t inputs);

}  // namespace quorvane::test
