// A square matrix read as an event graph, as cycle_time, howard and critical read it: an
// entry (i, j) holding γ^M δ^T is a place j → i with M tokens and holding time T. The
// refusals are graph errors (graphe_incorrect, not_graph_matrix) whose texts name the
// entry at fault.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <quorvane/errors.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>
#include <quorvane/teg.h>

namespace quorvane::detail {

[[noreturn]] inline void not_graph(std::string why) {
    throw graphe_incorrect(graph_code::not_graph_matrix, std::move(why));
}

// γ^M δ^T with M ≥ 0 finite and T ≥ 0, T = +∞ included.
inline bool admissible(const gd& m) { return m.g >= 0 && m.d >= 0 && is_finite(m.g); }

inline std::string entry_name(std::int32_t i, std::int32_t j) {
    return "entry (" + std::to_string(i + 1) + "," + std::to_string(j + 1) + ")";
}

inline void check_square(std::int32_t rows, std::int32_t cols) {
    if (rows != cols)
        not_graph("the matrix is " + std::to_string(rows) + " x " + std::to_string(cols) + ", not square");
}

// add(from, to, tokens, time) for every term of a, in its order; the terms are checked
// when check is set (a caller that reads the terms twice checks them once).
template <class Add>
void for_each_arc(const sparse_matrix& a, Add&& add, bool check = true) {
    for (const auto& t : a.terms) {
        if (check) {
            if (t.row < 0 || t.row >= a.rows || t.col < 0 || t.col >= a.cols)
                not_graph("a term lies outside the matrix");
            if (!admissible(t.value))
                not_graph(entry_name(t.row, t.col) + " holds " + to_string(t.value) +
                          ", not g^M d^T with M, T >= 0 finite");
        }
        add(t.col, t.row, t.value.g, t.value.d);
    }
}

// add(from, to, tokens, time) for every monomial of every entry, row by row: an entry is
// a polynomial (a saturated one too: its q is its one monomial γ^G δ^+∞).
template <class Add>
void for_each_arc(const smatrix& a, Add&& add) {
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < a.cols(); ++j) {
            const series& s = a(i, j);
            const canonical_shape shape = s.shape();
            if (shape == canonical_shape::zero) continue;
            if (shape != canonical_shape::polynomial && shape != canonical_shape::saturated)
                not_graph(entry_name(i, j) + " is not a polynomial");
            for (const poly* P : {&s.p(), &s.q()})
                for (const gd& m : *P) {
                    if (m == gd::epsilon()) continue;
                    if (!admissible(m))
                        not_graph(entry_name(i, j) + " holds " + to_string(m) + ", not g^M d^T with M, T >= 0 finite");
                    add(j, i, m.g, m.d);
                }
        }
}

}  // namespace quorvane::detail
