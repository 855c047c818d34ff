// Independent reference for timed event graphs, for tests only; it shares no code with
// engine/. A graph is run event by event: transition i fires for the k-th time at
//     x_i(k) = max over places j → i of x_j(k − M) + T,
// with x_j(k) = −∞ for k < 0, and the k-th firing of input j at the k-th given date (+∞,
// never, past the last one). A place with dated tokens offers its k-th token at dates[k]
// for k < M instead (dates[k] = −∞: there from the start), and a transition fires in
// order: firing k comes no earlier than firing k − 1. Within one event, places without tokens chain firings; they
// are relaxed until nothing moves. A transition on a circuit of such places waits for a
// token that only its own firing can produce: a firing that anything asks of it (any
// date above −∞) never comes (+∞), whatever the times on the circuit.
//
// Usage:
//   reference::Graph g{.transitions = 3, .inputs = {0}, .places = {{0, 1, 0, 2}, ...}};
//   std::vector<std::vector<Val>> x = reference::run(g, {{0, 3, 3, 7}}, 20);
//   x[i][k] is the date of firing k of transition i, for k = 0 .. events − 1.
#pragma once

#include <cstdint>
#include <vector>

#include "reference/dater.h"

namespace reference {

struct Place {
    int from = 0;
    int to = 0;
    Val tokens = 0;
    Val time = 0;
    std::vector<Val> dates;  // empty, or one per token
};

struct Graph {
    int transitions = 0;
    std::vector<int> inputs;  // the transitions driven by dates, in the order of the date lists
    std::vector<Place> places;
};

// Dates of firings 0 .. events − 1 of every transition.
std::vector<std::vector<Val>> run(const Graph& g, const std::vector<std::vector<Val>>& dates, Val events);

}  // namespace reference
