// Timed event graphs as every host offers them: the model's matrices from a file or from
// numeric tables, the cycle time of A, series read as daters and counters, input dates as
// a series, and the output dates that follow them.
//
// Numbers cross as doubles, as a host with only doubles has them: dates and events as
// integers, the infinities as ±inf. A date beyond 2^53 comes out rounded, like any
// double; the exact cycle time is the one result refused rather than rounded
// (cycle_fraction).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <quorvane/cycle_time.h>
#include <quorvane/smatrix.h>
#include "operations/construct.h"
#include "operations/values.h"

namespace quorvane::ops {

// The model of "teg": x = A x ⊕ B u ⊕ x0, y = C x ⊕ y0; deadlock, when not empty, the
// engine's report of a circuit without tokens (the matrices are built all the same);
// names, the internal transitions' names in A's order; graph, the event graph itself;
// x0 (n x 1) and y0 (p x 1), the dated initial tokens (ε without dates).
struct model {
    smatrix a, b, c;
    std::string deadlock;
    std::vector<std::string> names;
    teg graph;
    smatrix x0, y0;
};

// The model of an event graph: its dense matrices (refused when no value holds them), the
// internal transitions' names and the deadlock report.
model model_of(teg g);

// "teg" from a model file (the format told by its text).
model teg_from_file(std::string_view path);

// "teg" from tables: n is the number of internal transitions, or [n m p] with the
// numbers of inputs and outputs (else the highest input of inputs and output of outputs);
// places, inputs and outputs are tables of rows [from to tokens time] (or empty), from and
// to counted from 1 among the transitions of their kinds; columns after the fourth, when
// a table has them, give the dates of a row's tokens, one per token (-inf: from the
// start), padded with NaN (a row of NaN only: no dates). A refusal names the table, the
// row and the number at fault.
model teg_from_tables(const numbers& n, const numbers& places, const numbers& inputs, const numbers& outputs);

// The dates of row r of such a table (table names it in function's messages): its columns
// after the fourth, numbers first and NaN to the end, -inf a token there from the start.
// Empty for a row without dates, else one per token (refused otherwise, kind value).
// Every reader of teg's tables reads the dates with it.
std::vector<std::int64_t> row_dates(const numbers& table, std::int32_t r, const char* function, const char* table_name,
                                    double tokens);

// "cycletime": the cycle time λ of A (±∞ as ratios over 0) and a critical circuit, the
// 1-based rows of A in order (empty when there is none).
struct cycle {
    ratio lambda;
    std::vector<std::int32_t> circuit;
};
cycle cycletime(const matrix_arg& a);
// λ as the doubles [num den], [1 0] for +∞ and [-1 0] for −∞. When exact, refused (kind
// limit) if num or den is beyond the integers that doubles hold exactly; else rounded.
numbers cycle_fraction(const ratio& lambda, bool exact = true);

// "dater" and "counter": the series read at the points (events, times: integers or ±inf).
// A 1 x 1 s is read at every point (the points' shape); one point is read in every element
// (s's shape); points of s's shape are read element by element (s's shape); otherwise
// the points are a vector (or none) and every element is read at every point:
// numel(s) x numel(points), element (i, j) of s in row i + j * rows (the column-major
// order), point c in column c. Points of another matrix shape are refused.
// The overloads on an operand are for hosts that check argument 1 before they read
// argument 2 (open_operand with the function's name and label).
numbers dater(const matrix_arg& s, const numbers& events);
numbers dater(const operand& s, const numbers& events);
numbers counter(const matrix_arg& s, const numbers& times);
numbers counter(const operand& s, const numbers& times);

// "slope": the slope τ/ν of each element's periodic part, of s's shape.
numbers slope(const matrix_arg& s);

// "dates2series": the 1 x 1 series of the dates of a vector (or of none), integers or
// +inf.
smatrix dates2series(const numbers& dates);

// "simulate": the p x K output dates of H (p x m) at the events, the input dates one row
// per input (any vector when m is 1), each row ending at its first +inf. With initial, a
// p x 1 column y0 (of a model without inputs, H may be empty): the dates of H u ⊕ y0.
numbers simulate(const matrix_arg& h, const numbers& inputs, const numbers& events);
numbers simulate(const operand& h, const numbers& inputs, const numbers& events, const operand* initial = nullptr);

}  // namespace quorvane::ops
