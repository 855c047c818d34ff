// schedule: the cycle time of every transition of an event graph, a periodic schedule that
// reaches it, and the critical graph, all exact.
//
// The graph is that of cycle_time: an entry γ^M δ^T of A(i, j) is an arc j → i with M
// tokens and time T (x = A x ⊕ ...), and A is read as cycle_time reads it.
#pragma once

#include <cstdint>
#include <vector>

#include <quorvane/cycle_time.h>
#include <quorvane/smatrix.h>
#include <quorvane/teg.h>

namespace quorvane {

// chi[i], the cycle time of transition i (row i of A): the largest ratio Σ time / Σ tokens
// of the circuits from which i can be reached, so that a reducible graph has one figure
// per transition. Circuits count as in cycle_time (+∞ for one without tokens and with a
// positive time or through an arc of time +∞, 0 for one with neither), and beyond them:
//   −∞  when no circuit reaches i: nothing holds i back (its dater is ε);
//   +∞  also when an arc of time +∞ (a place whose tokens never come back) leads to i from
//       a transition of cycle time above −∞: i fires finitely often.
// bias[i], the v of the periodic schedule x_i(k) = v_i + chi_i·k: for every arc i → j with
// m tokens and time t, chi_j ≥ chi_i, and where they are equal and finite
// v_j − v_i ≥ t − chi_i·m. It is the largest weight t − chi·m of a path to i from a node
// of the critical graph along arcs between transitions of i's cycle time, so that
// v_j = max over those arcs i → j of (v_i + t − chi·m): on an irreducible graph, an
// eigenvector. v_i is 0 where chi_i is ±∞, which no schedule of dates can serve.
struct schedule {
    std::vector<ratio> chi;
    std::vector<ratio> bias;
};

// One arc of the graph of A: from is the column, to the row of its entry.
struct graph_arc {
    std::int32_t from = 0;
    std::int32_t to = 0;
    friend bool operator==(const graph_arc&, const graph_arc&) = default;
};

// Refusals, each a graphe_incorrect not_graph_matrix naming what is at fault: a matrix that
// is not square, an entry that is not a polynomial, a monomial γ^M δ^T with M or T negative
// or M infinite. An int64 that cannot hold a bias is a taille_incorrecte exponent_range.
schedule howard(const sparse_matrix& a);
schedule howard(const smatrix& a);
// Over the internal transitions: howard(graph_matrices(g).a), for a graph of any size.
schedule howard(const teg& g);

// The critical graph: every arc on a circuit of weight 0 for t − chi·m, where chi is the
// cycle time of the circuit's transitions, finite. Those are the circuits whose ratio is
// chi, and those with neither tokens nor time, which tie their transitions' biases alike
// (the matrices of an event graph hold none: matrices() weighs such places δ^+∞).
// Transitions of cycle time ±∞ have no critical arcs (cycle_time names a circuit of
// unbounded ratio; find_deadlock one without tokens). Each arc once, sorted by from, then
// to, whatever the parallel arcs (the monomials of one entry).
std::vector<graph_arc> critical(const sparse_matrix& a);
std::vector<graph_arc> critical(const smatrix& a);
std::vector<graph_arc> critical(const teg& g);

}  // namespace quorvane
