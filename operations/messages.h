// Every text that the operations and the Scilab face show a user, in one table. They are
// kept as the host has always shown them, wording, spelling and language included
// ("comparaison", the French size report): scripts match on them, so none is reworded
// here on its own. Entries use these names, never a literal of their own.
//
// A label starts the messages made from an exception or from a damaged operand,
// "<label> : <text>" (entry::report_current_exception, entry::valid_block); the
// validator's reasons inside the latter are the block format's own (blocks/block.h).
#pragma once

namespace quorvane::messages {

// Labels, one per entry.
inline constexpr char inf_label[] = "inf";
inline constexpr char series_label[] = "series";
inline constexpr char display_label[] = "display";
inline constexpr char add_label[] = "addition";
inline constexpr char smatrix_label[] = "smatrix";
inline constexpr char concac_label[] = "concac";
inline constexpr char concal_label[] = "concal";
inline constexpr char mul_label[] = "multiplication";
inline constexpr char rfrac_label[] = "rfrac";
inline constexpr char lfrac_label[] = "lfrac";
inline constexpr char stargd_label[] = "stargd";
inline constexpr char ext_label[] = "ext";
inline constexpr char transp_label[] = "transp";
inline constexpr char insgdi_label[] = "insgdi";
inline constexpr char insgdgd_label[] = "insgdgd";
inline constexpr char prcaus_label[] = "prcaus";
inline constexpr char comp_label[] = "comp";
inline constexpr char size_label[] = "size";
inline constexpr char dispatcher_label[] = "libquorvane_";

// The frame shared by the entries (gateway/entry.cpp): "<label> : <text>", and an
// operand that is no well-formed block, "<label> : argument <pos> is not a valid
// matrix (<reason>)", with no_block as the reason when the position holds no block
// (a number, a string: anything but a qvne value), then value_expected. A function
// whose own text says "bad type" (stargd, prcaus) adds argument_fault after it.
inline constexpr char labelled[] = "%s : %s";
inline constexpr char invalid_argument[] = "%s : argument %d is not a valid matrix (%s)";
inline constexpr char argument_fault[] = "%s: argument %d is not a valid matrix (%s)";
inline constexpr char no_block[] = "no data block";
inline constexpr char value_expected[] = ": a qvne value is expected";
inline constexpr char inserted_expected[] = ": the inserted value must be a qvne value";
inline constexpr char no_memory[] = "not enough memory";
inline constexpr char unexpected[] = "unexpected error";

// The dispatcher: a function number outside the table (the number, then the table's length).
inline constexpr char no_function[] = "libquorvane_ : no function number %d (1 to %d)";

// Shape tests of the two-operand entries.
inline constexpr char inconsistent_inf[] = "inf : inconsistent inf";
inline constexpr char inconsistent_add[] = "inconsistent addition";
inline constexpr char inconsistent_mul[] = "inconsistent multiplication";
inline constexpr char inconsistent_lfrac[] = "inconsistent left division";
inline constexpr char inconsistent_rfrac[] = "inconsistent right division";
inline constexpr char inconsistent_comp[] = "comp : inconsistent comparaison";

// Display and size report: an argument that is no well-formed block, with the reason
// (the block checker's, or a negative period), and the report.
inline constexpr char bad_type[] = "Bad Type: %s";
inline constexpr char size_report[] = "nb de lignes %d nbre de colonnes %d \r\n";

// smatrix(rows, cols).
inline constexpr char smatrix_not_scalar[] = "smatrix : row/column must be scalar";
inline constexpr char smatrix_bad_size[] = "smatrix : invalid row/column size";

// stargd(a) and prcaus(a).
inline constexpr char stargd_bad_type[] = "star : bad type";
inline constexpr char stargd_not_square[] = "star : number of rows and columns differ";
inline constexpr char prcaus_bad_type[] = "prcaus : bad type";

// series(p, q, r); series_invalid is followed by the validator's reason.
inline constexpr char series_shape[] = "series : inconsistent row/column dimension";
inline constexpr char series_nan[] = "series : an exponent is NaN";
inline constexpr char series_out_of_range[] = "series : an exponent is outside the 32-bit integer range";
inline constexpr char series_too_large[] = "series : too many monomials for a data block";
inline constexpr char series_no_memory[] = "series : not enough memory";
inline constexpr char series_invalid[] = "series : ";

// [a, b], [a; b], a(i, j) and the insertions x(i, j) = a.
inline constexpr char result_too_large[] = "result too large for a data block";
inline constexpr char ext_bad_index[] = "ext : invalid index number";
inline constexpr char insgdgd_bad_index[] = "insgdgd : invalid index";
inline constexpr char insgdi_bad_index[] = "insgdi : invalid index";
inline constexpr char empty_value[] = "the inserted value is an empty matrix";
// What the index messages add after their text: the first index at fault ("row",
// "column" or "index", a cell number) and the matrix's shape; the insertions, which grow
// their target, only the index.
inline constexpr char index_outside[] = "%s: %s %d of a %d x %d matrix";
inline constexpr char index_below_one[] = "%s: %s %d (indices start at 1)";

// a ~= b, a < b, a > b, a <= b and a >= b share the label and the shape message of
// a == b (comp_label, inconsistent_comp).

// A ^ k with k a number, and eyegd(n) or eyegd(m, n).
inline constexpr char power_label[] = "power";
inline constexpr char power_not_scalar[] = "power : the exponent must be a scalar";
inline constexpr char power_bad_exponent[] = "power : the exponent must be a non-negative integer";
inline constexpr char power_too_large[] = "power : the exponent must be below 2^64";
inline constexpr char power_not_square[] = "power : number of rows and columns differ";
inline constexpr char eyegd_label[] = "eyegd";
inline constexpr char eyegd_not_scalar[] = "eyegd : row/column must be scalar";
inline constexpr char eyegd_bad_size[] = "eyegd : invalid row/column size";

// [p, q, r] = seriesparts(a), string(a) and qvne2exp(a); seriesparts_not_scalar is
// followed by a's rows and cols.
inline constexpr char seriesparts_label[] = "seriesparts";
inline constexpr char seriesparts_not_scalar[] =
    "seriesparts : a 1 x 1 value is expected, not %d x %d (take one element with a(i, j))";
inline constexpr char string_label[] = "string";
inline constexpr char string_bad_period[] = "string : a period exponent is negative";
inline constexpr char qvne2exp_label[] = "qvne2exp";

// Indexing beyond single cells: a(I, J), a(K), x(I, J) = v, x(K) = v, and the deletions
// x(I, J) = [] and x(K) = [], which are insertions of the empty numeric matrix (K: cell
// numbers, column-major as Scilab numbers a matrix's cells).
inline constexpr char insgdgd_shape[] = "insgdgd : a %d x %d value does not fit %d x %d indexed cells";
inline constexpr char insgdi_shape[] = "insgdi : a %d x %d value does not fit %d x %d indexed cells";
inline constexpr char insgdgd_linear_growth[] =
    "insgdgd : a cell number beyond the cells of a matrix cannot grow it (only a vector grows)";
inline constexpr char delete_label[] = "delete";
inline constexpr char delete_bad_index[] = "delete : invalid index number";
inline constexpr char delete_not_whole[] = "delete : only whole rows or whole columns can be deleted";

// Timed event graphs: [A, B, C] = teg(file) or teg(n, places, inputs, outputs),
// [lambda, circuit, frac] = cycletime(A), dater(s, k), counter(s, t), slope(s),
// dates2series(t) and simulate(H, u, events, y0). Texts with %s take the file's name,
// the matrix's name or the function's label.
inline constexpr char teg_label[] = "teg";
inline constexpr char teg_usage[] = "teg : teg(file) or teg(n, places, inputs, outputs) is expected";
inline constexpr char teg_deadlock[] = "teg : warning: %s\n";
inline constexpr char teg_bad_sizes[] =
    "teg : n must be the number of internal transitions, or [n m p] with the numbers of inputs and outputs";
inline constexpr char teg_bad_columns[] = "teg : %s must have 4 columns [from to tokens time], not %d";
inline constexpr char teg_bad_end[] = "teg : %s row %d: %s %s is not one of the %s (1 to %d)";
inline constexpr char teg_bad_end_none[] = "teg : %s row %d: %s %s is not one of the %s (there are no %s)";
inline constexpr char teg_bad_count[] = "teg : %s row %d: %s %s is not an integer from 0 to 2147483646";
inline constexpr char teg_bad_date[] = "%s : %s row %d: date %d (%s) is not an integer (or -%%inf, from the start)";
inline constexpr char teg_date_after_nan[] = "%s : %s row %d: a date after %%nan (%%nan only pads a row's end)";
inline constexpr char teg_date_count[] = "%s : %s row %d: %d dates for %d tokens";
inline constexpr char cycletime_label[] = "cycletime";
inline constexpr char cycletime_not_exact[] =
    "cycletime : the cycle time %s is beyond the integers that doubles hold exactly";
inline constexpr char dater_label[] = "dater";
inline constexpr char counter_label[] = "counter";
inline constexpr char evaluate_shape[] =
    "%s : the series and the points must be of one size, or one of them 1 x 1, or the points a vector";
inline constexpr char evaluate_bad_point[] = "%s : %s must be integers or +-%%inf";
inline constexpr char slope_label[] = "slope";
inline constexpr char dates2series_label[] = "dates2series";
inline constexpr char dates_not_vector[] = "%s : the dates must be a vector";
inline constexpr char dates_bad_value[] = "%s : the dates must be integers";
inline constexpr char simulate_label[] = "simulate";
inline constexpr char simulate_rows[] =
    "simulate : the input dates must have one row per input of H (%d), not %d";
inline constexpr char simulate_after_inf[] =
    "simulate : input %d has a date after %%inf (no event follows one dated %%inf)";
inline constexpr char simulate_bad_dates[] = "simulate : input %d: %s";
inline constexpr char simulate_events[] = "simulate : the events must be a vector of integers";
inline constexpr char simulate_model_initial[] =
    "simulate : a model holds its own initial dates; an initial part goes with a transfer H";
inline constexpr char simulate_initial_shape[] =
    "simulate : the initial part must be %d x 1 (one series per output of H), not %d x %d";

// [chi, v, chifrac, vfrac] = howard(A), [arcs, adjacency] = critical(A) and
// [circuit, names, message] = deadlock(file) or deadlock(n, places, inputs, outputs).
inline constexpr char howard_label[] = "howard";
inline constexpr char howard_chi_not_exact[] =
    "howard : the cycle time %s is beyond the integers that doubles hold exactly";
inline constexpr char howard_bias_not_exact[] =
    "howard : the bias %s is beyond the integers that doubles hold exactly";
inline constexpr char critical_label[] = "critical";
inline constexpr char deadlock_label[] = "deadlock";
inline constexpr char deadlock_usage[] =
    "deadlock : deadlock(file) or deadlock(n, places, inputs, outputs) is expected";

// Event-graph models: m = tegmodel(file) or tegmodel(n, places, inputs, outputs), its
// display, transfer(m), and a model's tables read back by the functions that take one.
// Texts with a first %s take the function's label.
inline constexpr char tegmodel_label[] = "tegmodel";
inline constexpr char tegmodel_usage[] =
    "tegmodel : tegmodel(file) or tegmodel(n, places, inputs, outputs) is expected";
inline constexpr char model_bad_sizes[] =
    "%s : n must be the number of internal transitions, or [n m p] with the numbers of inputs and outputs";
inline constexpr char model_too_many[] = "%s : a model holds at most %d transitions of each kind, not %.17g";
inline constexpr char model_bad_columns[] = "%s : %s must have 4 columns [from to tokens time], not %d";
inline constexpr char model_bad_end[] = "%s : %s row %d: %s %s is not one of the %s (1 to %d)";
inline constexpr char model_bad_count[] = "%s : %s row %d: %s %s is not an integer from 0 to 2147483646";
inline constexpr char model_invalid[] = "%s : argument %d is not a valid event graph model (%s)";
inline constexpr char model_bad_sizes_field[] = "sizes must be three integers [n m p]";
inline constexpr char model_bad_names[] = "%s holds %lld names for %lld transitions";
inline constexpr char model_summary[] = "event graph: %lld transition%s, %lld place%s, %lld input%s, %lld output%s";
inline constexpr char model_summary_invalid[] = "event graph (not a valid model: %s)\n";
inline constexpr char tegmodel_deadlock[] = "tegmodel : warning: %s\n";
inline constexpr char transfer_label[] = "transfer";
inline constexpr char transfer_usage[] = "transfer : transfer(m) of a model m = tegmodel(...) is expected";

}  // namespace quorvane::messages

namespace quorvane::gateway {
namespace messages = ::quorvane::messages;
}  // namespace quorvane::gateway

namespace quorvane::ops {
namespace msg = ::quorvane::messages;
}  // namespace quorvane::ops
