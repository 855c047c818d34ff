// What the files of quorvane._core share: the exception classes and the raising of them,
// the interrupt chain, conversions between Python objects and engine values, and the
// construction of instances in __new__. Private to the extension.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <quorvane/cycle_time.h>
#include <quorvane/gd.h>
#include <quorvane/interrupt.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>

namespace quorvane::python {

namespace py = pybind11;

// ---- Errors (errors.cpp). One family under quorvane.Error, each class also a subclass of
// the built-in exception a Python user expects, so `except ValueError` works as well.
struct error_types {
    PyObject* root;      // quorvane.Error
    PyObject* argument;  // quorvane.ArgumentError(Error, ValueError): shapes, indices, periods, blocks
    PyObject* range;     // quorvane.ExponentRangeError(Error, OverflowError)
    PyObject* limit;     // quorvane.LimitError(Error, MemoryError)
    PyObject* periodic;  // quorvane.NotPeriodicError(Error, ArithmeticError)
    PyObject* graph;     // quorvane.GraphError(ArgumentError): an event graph that is no model
    PyObject* type;      // quorvane.ArgumentTypeError(Error, TypeError): a Python value of the wrong type
    PyObject* index;     // quorvane.MatrixIndexError(Error, IndexError): an index outside a matrix
};
extern error_types errors;

// Raises type with message, function, kind and code all None: a fault of the Python
// arguments themselves, which no operation saw.
[[noreturn]] void raise(PyObject* type, const std::string& message);

void register_errors(py::module_& m);

// ---- Interrupts (convert.cpp). SIGINT asks the engine to stop, then runs Python's own
// handler; arm_sigint puts the chain back before a call that can run long.
void arm_sigint();
// Puts the chain in at import, on the thread that imports: the only one that sets handlers.
void set_main_thread();

// An engine call without the GIL: a request left from before does not stop it.
struct long_call {
    long_call() { clear_interrupt(); }
    py::gil_scoped_release release;
};

// f() as an engine call that can run long: SIGINT armed, without the GIL. f must make no
// Python object.
template <class F>
auto long_running(F f) {
    arm_sigint();
    long_call release;
    return f();
}

// ---- Conversions (convert.cpp).

// An exponent: a Python int strictly between the sentinels, or ±math.inf.
std::int32_t exponent(py::handle h);
py::object exponent_object(std::int32_t e);
bool is_text(py::handle h);
// A monomial (g, d), and a polynomial as a tuple of pairs (ε, the empty sum, is ()).
gd monomial(py::handle h);
py::tuple pairs(const poly& p);

// Dates and event numbers: Python ints, with ±math.inf for the engine's 64-bit infinities.
std::int64_t value(py::handle h);
std::vector<std::int64_t> values(py::handle h);
py::list value_list(const std::vector<std::int64_t>& vs);

// Anything Series accepts, as a series (series.cpp).
series to_series(py::handle h);

// A ratio as a fractions.Fraction, or ±math.inf (series.cpp).
py::object ratio_object(const ratio& r);
// The LaTeX of a series, without the $ signs (series.cpp).
std::string latex(const series& s);

// The text form a format spec asks for: "" or "compact", "full" (series.cpp).
text_form form_of_spec(const std::string& spec);
// The int 0 that sum() starts from, which __radd__ takes for eps (series.cpp).
bool is_sum_start(py::handle h);

// The exponent k of a ⊗ power; a negative one is the power's own refusal.
std::uint64_t exponent_of_power(long long n);

// ---- Matrices (matrix.cpp). The Python Matrix. Its value is shared with every computation
// that reads it without the GIL; an assignment into the matrix first takes a copy of its
// own when anything else holds the value, so a computation in another thread never sees
// its operand change (and never reads freed storage). Reads copy nothing.
struct matrix {
    std::shared_ptr<smatrix> value;

    explicit matrix(smatrix m) : value(std::make_shared<smatrix>(std::move(m))) {}
    // use_count only grows under the GIL, which the caller holds.
    smatrix& writable() {
        if (value.use_count() > 1) value = std::make_shared<smatrix>(*value);
        return *value;
    }
};

// s ⊗ each element of a (matrix.cpp).
matrix scale(const series& s, const matrix& a);

// ---- Data blocks (matrix.cpp). Written straight into a bytes object; read as the
// gateway reads a host block, validated against its real length, then decoded.
py::bytes write_block(const smatrix& m);
smatrix read_block(py::buffer data);

// ---- Classes (convert.cpp).

// Makes cls construct its instances in __new__, so that no instance exists without its
// value (a damaged pickle, Matrix.__new__(Matrix)), and names it quorvane.<name>.
void construct_in_new(py::handle cls);

// A plain C function of the module, picklable by name (pybind11's functions are not).
py::object add_plain_function(py::module_& m, PyMethodDef& def);
// cls.from_block(data) for the class named cls of the module: what a pickle calls.
PyObject* of_block(PyObject* module, PyObject* data, const char* cls);

void register_series(py::module_& m);
void register_matrix(py::module_& m);
void register_event_graph(py::module_& m);

}  // namespace quorvane::python
