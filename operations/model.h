// Event-graph models as hosts hold them: the graph itself, kept by a host as plain tables
// of numbers and names (so that its value saves, loads and travels as ordinary data), and
// the functions that work on the graph without forming a dense A.
//
// The tables are those that teg(n, places, inputs, outputs) takes: sizes [n m p]; places
// (internal → internal), inputs (input → internal) and outputs (internal → output) as rows
// [from to tokens time], each end counted from 1 among the transitions of its kind, and
// the dates of the tokens in the columns after the fourth as teg reads them (row_dates);
// and the names of each kind in order. A host's tables are outside input (a user may edit
// them, or load a damaged file): graph_of checks every size, number and name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <quorvane/schedule.h>
#include <quorvane/teg.h>
#include "operations/construct.h"
#include "operations/schedule.h"
#include "operations/teg.h"

namespace quorvane::ops {

struct model_tables {
    numbers sizes;                     // 1 x 3: [n m p]
    numbers places, inputs, outputs;   // k x 4, k x (4 + most dates) with dates, or empty
    std::vector<std::string> names, input_names, output_names;
};

// The tables of a graph; places in the graph's order within each table. A table's date
// columns are as many as its most dated place needs (none without dates: k x 4), -inf for
// a token there from the start, NaN after a row's last date.
model_tables tables_of(const teg& g);

// "tegmodel" from a model file (the format told by its text), and from tables as teg
// takes them (n or [n m p]; transitions named x1 …, u1 …, y1 …; date columns as teg's).
// Neither builds a matrix, so neither refuses a graph for its size.
teg tegmodel_from_file(std::string_view path);
teg tegmodel_from_tables(const numbers& n, const numbers& places, const numbers& inputs, const numbers& outputs);

// The graph of a host's tables, argument pos of function: sizes must be three integers
// with as many names of each kind, names non-empty and distinct, rows as teg reads them.
// A refusal is of kind value, and names the field, the row or the name at fault.
teg graph_of(const model_tables& t, const char* function, std::int32_t pos);

// "event graph: 3 transitions, 5 places, 1 input, 1 output": the display of a model, from
// its counts alone (the display reads nothing else).
std::string summary(std::int64_t transitions, std::int64_t places, std::int64_t inputs, std::int64_t outputs);

// The functions on a model, as their matrix forms give them (cycletime, howard and
// critical on A, simulate on the transfer H), for a graph of any size.
cycle cycletime(const teg& g);
schedule howard(const teg& g);
critical_graph critical(const teg& g);
// "simulate": the p x K output dates at the events, the input dates one row per input,
// as simulate(H, ...) takes them; by the event-by-event recursion over the places.
numbers simulate(const teg& g, const numbers& inputs, const numbers& events);
// "transfer": H = C A* B (p x m), by elimination on the graph.
smatrix transfer(const teg& g);
// "teg" of a model: its dense A, B and C (refused, as teg refuses them, when no value
// holds them), the deadlock report and the internal transitions' names.
model dense(const teg& g);

}  // namespace quorvane::ops
