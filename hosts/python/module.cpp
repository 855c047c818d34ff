// quorvane._core: the engine's series, matrices and event graphs as Python values, its
// operations, the notation parser, and the data block codec. The pure-Python part of the
// package (quorvane/__init__.py) adds the comparisons as arrays, the files of event
// graphs, the notebook display and the plots.
//
// Every value that Python holds is canonical: construction goes through series::init or
// the codec, and every engine operation returns canonical results, so == on the fields is
// equality of values and the hash of the fields is consistent with it.
//
// The GIL is released around every engine call that can take time (long_call). A Ctrl-C
// during such a call on the main thread stops the engine at its next check, and Python's
// own SIGINT handler then runs as the call returns: by default a KeyboardInterrupt.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <signal.h>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "blocks/block.h"
#include "blocks/codec.h"
#include <quorvane/cycle_time.h>
#include <quorvane/errors.h>
#include <quorvane/evaluate.h>
#include <quorvane/gd.h>
#include <quorvane/interrupt.h>
#include <quorvane/operators.h>
#include <quorvane/parse.h>
#include <quorvane/poly.h>
#include <quorvane/series.h>
#include <quorvane/smatrix.h>
#include <quorvane/teg.h>

namespace py = pybind11;
namespace qv = quorvane;

void register_schedule(py::module_& mod);  // schedule.cpp

namespace {

// ---- Exceptions: one family under quorvane.Error, each class also a subclass of the
// built-in exception a Python user expects, so `except ValueError` works as well.
struct error_types {
    PyObject* root;      // quorvane.Error
    PyObject* argument;  // quorvane.ArgumentError(Error, ValueError): shapes, indices, periods, blocks
    PyObject* range;     // quorvane.ExponentRangeError(Error, OverflowError)
    PyObject* limit;     // quorvane.LimitError(Error, MemoryError)
    PyObject* periodic;  // quorvane.NotPeriodicError(Error, ArithmeticError)
    PyObject* graph;     // quorvane.GraphError(ArgumentError): an event graph that is no model
};
error_types errors;

PyObject* new_error(const char* name, PyObject* root, PyObject* builtin) {
    PyObject* bases = root ? PyTuple_Pack(2, root, builtin) : PyTuple_Pack(1, builtin);
    if (!bases) throw py::error_already_set();
    PyObject* type = PyErr_NewException(name, bases, nullptr);
    Py_DECREF(bases);
    if (!type) throw py::error_already_set();
    return type;  // kept for the life of the process
}

// Sets the Python error of the given type with message and, for engine errors, the
// engine's integer code as attribute `code` (None otherwise).
void set_error(PyObject* type, const char* message, py::object code = py::none()) {
    py::object instance = py::reinterpret_steal<py::object>(PyObject_CallFunction(type, "s", message));
    if (!instance) return;  // the call set its own error
    instance.attr("code") = code;
    PyErr_SetObject(type, instance.ptr());
}

[[noreturn]] void raise(PyObject* type, const std::string& message) {
    set_error(type, message.c_str());
    throw py::error_already_set();
}

void translate(std::exception_ptr p) {
    try {
        if (p) std::rethrow_exception(p);
    } catch (const qv::interrupted&) {
        // The SIGINT that stopped the call has been handed to Python (long_call): its
        // handler raises KeyboardInterrupt, or what the program's own handler raises.
        if (PyErr_CheckSignals() != 0) return;
        PyErr_SetNone(PyExc_KeyboardInterrupt);
    } catch (const qv::taille_incorrecte& e) {
        PyObject* type = errors.argument;
        if (e.code == static_cast<std::int32_t>(qv::size_code::exponent_range)) type = errors.range;
        if (e.code == static_cast<std::int32_t>(qv::size_code::not_periodic)) type = errors.periodic;
        set_error(type, e.what(), py::int_(e.code));
    } catch (const qv::graphe_incorrect& e) {
        set_error(errors.graph, e.what(), py::int_(e.code));
    } catch (const qv::fichier_illisible& e) {
        // An OSError, of the subclass its errno selects (FileNotFoundError, PermissionError).
        PyObject* x = e.os_error ? PyObject_CallFunction(PyExc_OSError, "is", e.os_error, e.what())
                                 : PyObject_CallFunction(PyExc_OSError, "s", e.what());
        if (x) {
            PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(x)), x);
            Py_DECREF(x);
        }
    } catch (const qv::mem_limite& e) {
        set_error(errors.limit, e.what(), py::int_(e.code));
    } catch (const std::length_error& e) {  // a result too large for a data block
        set_error(errors.limit, e.what());
    } catch (const std::invalid_argument& e) {
        set_error(errors.argument, e.what());
    }
}

// ---- Construction. pybind11 gives a class an allocator (pybind11_object's __new__) that
// makes an instance with no C++ value behind it, which __init__ fills in later; an instance
// made by __new__ alone (a damaged pickle, Matrix.__new__(Matrix)) would hand every method
// uninitialised storage. These classes construct in __new__, as Python's immutable types
// do: it runs the class's own __init__ at once, so no instance exists without its value,
// and the __init__ that the type call runs next is one that pybind11 ignores (the instance
// already has its value). With their own tp_new in place, object.__new__(cls) and
// pybind11_object.__new__(cls) refuse the class as unsafe.

newfunc pybind11_new = nullptr;  // the allocator the classes had

PyObject* construct(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    const py::detail::type_info* info = py::detail::get_type_info(type);
    if (!info) {
        PyErr_Format(PyExc_TypeError, "%s is not a quorvane class", type->tp_name);
        return nullptr;
    }
    PyObject* self = pybind11_new(type, args, kwargs);
    if (!self) return nullptr;
    // The bound class's __init__ (a subclass's own __init__ runs afterwards, as usual).
    PyObject* init = PyObject_GetAttrString(reinterpret_cast<PyObject*>(info->type), "__init__");
    const Py_ssize_t n = PyTuple_GET_SIZE(args);
    PyObject* call = init ? PyTuple_New(n + 1) : nullptr;
    PyObject* done = nullptr;
    if (call) {
        Py_INCREF(self);
        PyTuple_SET_ITEM(call, 0, self);
        for (Py_ssize_t k = 0; k < n; ++k) {
            Py_INCREF(PyTuple_GET_ITEM(args, k));
            PyTuple_SET_ITEM(call, k + 1, PyTuple_GET_ITEM(args, k));
        }
        done = PyObject_Call(init, call, kwargs);
    }
    Py_XDECREF(call);
    Py_XDECREF(init);
    if (!done) {
        Py_DECREF(self);
        return nullptr;
    }
    Py_DECREF(done);
    if (!reinterpret_cast<py::detail::instance*>(self)->get_value_and_holder(info).holder_constructed()) {
        Py_DECREF(self);
        PyErr_Format(PyExc_TypeError, "%s.__init__ made no value", info->type->tp_name);
        return nullptr;
    }
    return self;
}

// __new__(cls, *args, **kwargs) as the classes' dictionaries hold it.
PyObject* new_entry(PyObject*, PyObject* args, PyObject* kwargs) {
    if (PyTuple_GET_SIZE(args) < 1 || !PyType_Check(PyTuple_GET_ITEM(args, 0))) {
        PyErr_SetString(PyExc_TypeError, "__new__(cls, ...) needs a class");
        return nullptr;
    }
    PyObject* rest = PyTuple_GetSlice(args, 1, PyTuple_GET_SIZE(args));
    if (!rest) return nullptr;
    PyObject* self = construct(reinterpret_cast<PyTypeObject*>(PyTuple_GET_ITEM(args, 0)), rest, kwargs);
    Py_DECREF(rest);
    return self;
}

PyMethodDef new_def = {"__new__", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&new_entry)),
                       METH_VARARGS | METH_KEYWORDS, "Makes an instance with its value: as the class's constructor."};

void construct_in_new(py::handle cls) {
    auto* type = reinterpret_cast<PyTypeObject*>(cls.ptr());
    if (!pybind11_new) pybind11_new = type->tp_new;
    type->tp_new = &construct;
    // Set in the dictionary directly: setattr would put back a slot that looks __new__ up.
    py::object entry = py::reinterpret_steal<py::object>(PyCFunction_NewEx(&new_def, nullptr, nullptr));
    if (!entry) throw py::error_already_set();
    py::object method = py::reinterpret_steal<py::object>(PyStaticMethod_New(entry.ptr()));
    if (!method || PyDict_SetItemString(type->tp_dict, "__new__", method.ptr()) != 0)
        throw py::error_already_set();
    PyType_Modified(type);
}

// Pickles rebuild a value from its data block through quorvane._core._series_of_block or
// _matrix_of_block: plain functions of the module (pybind11's own functions cannot be
// pickled by name), each calling the class's from_block.
PyObject* of_block(PyObject* module, PyObject* data, const char* cls) {
    PyObject* type = PyObject_GetAttrString(module, cls);
    if (!type) return nullptr;
    PyObject* value = PyObject_CallMethod(type, "from_block", "O", data);
    Py_DECREF(type);
    return value;
}
PyObject* series_of_block(PyObject* module, PyObject* data) { return of_block(module, data, "Series"); }
PyObject* matrix_of_block(PyObject* module, PyObject* data) { return of_block(module, data, "Matrix"); }

PyMethodDef of_block_defs[] = {
    {"_series_of_block", &series_of_block, METH_O, "The Series of a pickled data block."},
    {"_matrix_of_block", &matrix_of_block, METH_O, "The Matrix of a pickled data block."},
};

py::object add_of_block(py::module_& mod, PyMethodDef& def) {
    py::object f = py::reinterpret_steal<py::object>(PyCFunction_NewEx(&def, mod.ptr(), mod.attr("__name__").ptr()));
    if (!f) throw py::error_already_set();
    mod.attr(def.ml_name) = f;
    return f;
}


// ---- Interrupts.

// SIGINT reaches on_sigint, which asks the engine to stop and then runs the handler it
// replaced, Python's own: Python sees every Ctrl-C as before, and an engine call running at
// that moment ends early with quorvane::interrupted, which becomes what Python's handler
// raises (KeyboardInterrupt by default) as the call returns. The handler is put in at
// import and again before each call that can run long (arm_sigint), in case the program
// set a handler of its own since; a SIGINT that is ignored or left to its default action is
// left alone. Each call withdraws an earlier request as it starts (long_call).
struct sigaction python_sigint = {};  // written only while on_sigint is not installed

extern "C" void on_sigint(int signal, siginfo_t* info, void* context) {
    qv::request_interrupt();
    if (python_sigint.sa_flags & SA_SIGINFO)
        python_sigint.sa_sigaction(signal, info, context);
    else if (python_sigint.sa_handler != SIG_DFL && python_sigint.sa_handler != SIG_IGN)
        python_sigint.sa_handler(signal);
}

// Only the main thread sets handlers, as Python's signal module does.
unsigned long main_thread = 0;

void arm_sigint() {
    if (PyThread_get_thread_ident() != main_thread) return;
    struct sigaction now = {};
    if (sigaction(SIGINT, nullptr, &now) != 0) return;
    if ((now.sa_flags & SA_SIGINFO) && now.sa_sigaction == on_sigint) return;
    if (!(now.sa_flags & SA_SIGINFO) && (now.sa_handler == SIG_IGN || now.sa_handler == SIG_DFL)) return;
    python_sigint = now;
    struct sigaction ours = now;
    ours.sa_flags |= SA_SIGINFO;
    ours.sa_sigaction = on_sigint;
    sigaction(SIGINT, &ours, nullptr);
}

// An engine call without the GIL: a request left from before does not stop it.
struct long_call {
    long_call() { qv::clear_interrupt(); }
    py::gil_scoped_release release;
};

// ---- Exponents: Python ints strictly between the sentinels, and ±math.inf.

std::int32_t exponent(py::handle h) {
    PyObject* o = h.ptr();
    if (PyFloat_Check(o)) {
        const double v = PyFloat_AS_DOUBLE(o);
        if (v == HUGE_VAL) return qv::plus_inf;
        if (v == -HUGE_VAL) return qv::minus_inf;
        if (std::isnan(v)) raise(errors.argument, "an exponent is NaN");
        raise(PyExc_TypeError, "an exponent is an int, math.inf or -math.inf, not the float " +
                                   std::string(py::str(h)));
    }
    if (PyBool_Check(o))
        raise(PyExc_TypeError, "an exponent is an int, math.inf or -math.inf, not a bool");
    py::object i = py::reinterpret_steal<py::object>(PyNumber_Index(o));
    if (!i) {
        PyErr_Clear();
        raise(PyExc_TypeError, "an exponent is an int, math.inf or -math.inf, not " +
                                   std::string(py::str(py::type::handle_of(h).attr("__name__"))));
    }
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(i.ptr(), &overflow);
    if (overflow != 0 || v <= qv::minus_inf || v >= qv::plus_inf)
        raise(errors.range, "exponent " + std::string(py::str(i)) +
                                " outside the finite range -2147483646 .. 2147483646 "
                                "(math.inf and -math.inf are the infinities)");
    return static_cast<std::int32_t>(v);
}

py::object exponent_object(std::int32_t e) {
    if (e == qv::plus_inf) return py::float_(HUGE_VAL);
    if (e == qv::minus_inf) return py::float_(-HUGE_VAL);
    return py::int_(e);
}

bool is_text(py::handle h) { return PyUnicode_Check(h.ptr()) || PyBytes_Check(h.ptr()); }

qv::gd monomial(py::handle h) {
    if (is_text(h) || !PySequence_Check(h.ptr()) || PySequence_Size(h.ptr()) != 2) {
        if (PyErr_Occurred()) PyErr_Clear();
        raise(PyExc_TypeError, "a monomial is a pair (g, d), not " + std::string(py::repr(h)));
    }
    py::sequence s = py::reinterpret_borrow<py::sequence>(h);
    return qv::gd(exponent(s[0]), exponent(s[1]));
}

qv::poly polynomial(py::handle h) {
    if (is_text(h)) raise(PyExc_TypeError, "a polynomial is a sequence of pairs (g, d), not a string");
    std::vector<qv::gd> ms;
    for (py::handle m : py::iter(h)) ms.push_back(monomial(m));
    qv::poly p;
    if (!ms.empty()) p.init(static_cast<std::uint32_t>(ms.size()), ms.data(), qv::poly::raw);
    return p;
}

// A canonical polynomial as a tuple of pairs; ε, the empty sum, is ().
py::tuple pairs(const qv::poly& p) {
    if (p.empty() || (p.size() == 1 && p[0] == qv::gd::epsilon())) return py::tuple();
    py::tuple t(p.size());
    for (std::uint32_t i = 0; i < p.size(); ++i)
        t[i] = py::make_tuple(exponent_object(p[i].g), exponent_object(p[i].d));
    return t;
}

// ---- Series.

qv::series make_series(py::object p, py::object q, py::object r) {
    if (!p.is_none() && (is_text(p) || py::isinstance<qv::series>(p))) {
        if (!q.is_none() || !r.is_none())
            raise(PyExc_TypeError, "Series(text) and Series(series) take no q or r");
        if (py::isinstance<qv::series>(p)) return p.cast<qv::series>();
        // A str as its UTF-8, bytes (the host's console output) as they are: the parser
        // reads the degree signs of an infinity in either encoding.
        const std::string text = p.cast<std::string>();
        py::gil_scoped_release release;
        return qv::parse_series(text);
    }
    const qv::poly P = p.is_none() ? qv::poly() : polynomial(p);
    const qv::poly Q = q.is_none() ? qv::poly() : polynomial(q);
    const qv::gd R = r.is_none() ? qv::gd::unit() : monomial(r);
    qv::series s;
    long_call release;
    s.init(P, Q, R);
    return s;
}

// Anything Series accepts, as a series.
qv::series to_series(py::handle h) {
    if (py::isinstance<qv::series>(h)) return h.cast<qv::series>();
    return make_series(py::reinterpret_borrow<py::object>(h), py::none(), py::none());
}

std::size_t hash_series(const qv::series& s) {
    // FNV-1a over the canonical fields.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::int32_t v) {
        h ^= static_cast<std::uint32_t>(v);
        h *= 1099511628211ull;
    };
    auto mix_poly = [&](const qv::poly& p) {
        if (p.empty()) {  // compares equal to {ε}, so hashes as {ε}
            const qv::gd e = qv::gd::epsilon();
            mix(1);
            mix(e.g);
            mix(e.d);
            return;
        }
        mix(static_cast<std::int32_t>(p.size()));
        for (const qv::gd& m : p) { mix(m.g); mix(m.d); }
    };
    mix_poly(s.p());
    mix_poly(s.q());
    mix(s.r().g);
    mix(s.r().d);
    return static_cast<std::size_t>(h);
}

std::uint64_t exponent_of_power(long long n) {
    if (n < 0) raise(errors.argument, "power : the exponent is negative");
    return static_cast<std::uint64_t>(n);
}

// ---- Matrices.

// The Python Matrix. Its value is shared with every computation that reads it without the
// GIL; an assignment into the matrix first takes a copy of its own when anything else
// holds the value, so a computation in another thread never sees its operand change (and
// never reads freed storage). Reads copy nothing.
struct matrix {
    std::shared_ptr<qv::smatrix> value;

    explicit matrix(qv::smatrix m) : value(std::make_shared<qv::smatrix>(std::move(m))) {}
    // use_count only grows under the GIL, which the caller holds.
    qv::smatrix& writable() {
        if (value.use_count() > 1) value = std::make_shared<qv::smatrix>(*value);
        return *value;
    }
};

// A computation on matrices without the GIL: the operands' values are held until it ends.
template <class F>
auto unary(F f) {
    return [f](const matrix& a) {
        const std::shared_ptr<qv::smatrix> x = a.value;
        qv::smatrix r;
        {
            arm_sigint();
            long_call release;
            r = f(*x);
        }
        return matrix(std::move(r));
    };
}
template <class F>
auto binary(F f) {
    return [f](const matrix& a, const matrix& b) {
        const std::shared_ptr<qv::smatrix> x = a.value, y = b.value;
        qv::smatrix r;
        {
            arm_sigint();
            long_call release;
            r = f(*x, *y);
        }
        return matrix(std::move(r));
    };
}

// A matrix of default elements that a data block can hold (12 + 56 N bytes for N
// elements of one monomial in p and q each), checked before any storage is asked for: a
// shape beyond it would otherwise take the memory of the machine, row by row.
void check_shape(std::int64_t rows, std::int64_t cols, const char* what) {
    if (rows < 0 || cols < 0) raise(errors.argument, std::string(what) + " : negative row or column count");
    if (!qv::block::block_size(rows * cols, 2 * rows * cols))
        raise(errors.limit, std::string(what) + " : a " + std::to_string(rows) + " x " +
                                std::to_string(cols) + " matrix does not fit a data block");
}

qv::smatrix eye(std::int32_t n) {
    check_shape(n, n, "eye");
    qv::smatrix m(n, n);
    for (std::int32_t i = 0; i < m.rows(); ++i)
        for (std::int32_t j = 0; j < m.cols(); ++j) m(i, j) = i == j ? qv::series::unit() : qv::series::zero();
    return m;
}

qv::smatrix zeros(std::int32_t rows, std::int32_t cols) {
    check_shape(rows, cols, "zeros");
    qv::smatrix m(rows, cols);
    for (std::int32_t i = 0; i < m.rows(); ++i)
        for (std::int32_t j = 0; j < m.cols(); ++j) m(i, j) = qv::series::zero();
    return m;
}

qv::smatrix make_matrix(py::handle h) {
    if (py::isinstance<matrix>(h)) return *h.cast<const matrix&>().value;
    if (py::isinstance<qv::series>(h) || is_text(h)) {
        qv::smatrix m(1, 1);
        m(0, 0) = to_series(h);
        return m;
    }
    std::vector<std::vector<qv::series>> rows;
    for (py::handle row : py::iter(h)) {
        if (is_text(row) || py::isinstance<qv::series>(row) || !PySequence_Check(row.ptr()))
            raise(PyExc_TypeError, "Matrix takes a list of rows, each a list of series");
        std::vector<qv::series> r;
        for (py::handle e : py::iter(row)) r.push_back(to_series(e));
        if (!rows.empty() && r.size() != rows.front().size())
            raise(errors.argument, "Matrix : rows of different lengths (" +
                                       std::to_string(rows.front().size()) + " and " +
                                       std::to_string(r.size()) + ")");
        rows.push_back(std::move(r));
    }
    if (rows.size() > INT32_MAX || (!rows.empty() && rows.front().size() > INT32_MAX))
        raise(errors.limit, "Matrix : too many rows or columns");
    const auto nr = static_cast<std::int32_t>(rows.size());
    const auto nc = static_cast<std::int32_t>(rows.empty() ? 0 : rows.front().size());
    qv::smatrix m(nr, nc);
    for (std::int32_t i = 0; i < m.rows(); ++i)
        for (std::int32_t j = 0; j < m.cols(); ++j) m(i, j) = std::move(rows[i][j]);
    return m;
}

// One axis of an index: the positions it selects and whether it was a plain integer.
struct axis {
    std::vector<std::int32_t> at;
    bool scalar = false;
};

axis index_axis(py::handle key, std::int32_t n, const char* name) {
    axis a;
    if (PySlice_Check(key.ptr())) {
        Py_ssize_t start, stop, step, len;
        if (PySlice_GetIndicesEx(key.ptr(), n, &start, &stop, &step, &len) < 0)
            throw py::error_already_set();
        for (Py_ssize_t k = 0; k < len; ++k) a.at.push_back(static_cast<std::int32_t>(start + k * step));
        return a;
    }
    if (PyBool_Check(key.ptr())) raise(PyExc_TypeError, "a matrix index is an int or a slice, not a bool");
    py::object i = py::reinterpret_steal<py::object>(PyNumber_Index(key.ptr()));
    if (!i) {
        PyErr_Clear();
        raise(PyExc_TypeError, "a matrix index is an int or a slice");
    }
    long long v = PyLong_AsLongLong(i.ptr());
    if (v == -1 && PyErr_Occurred()) { PyErr_Clear(); v = INT64_MAX; }
    const long long at = v < 0 ? v + n : v;
    if (at < 0 || at >= n)
        raise(PyExc_IndexError, std::string(name) + " index " + std::string(py::str(i)) +
                                    " outside 0 .. " + std::to_string(n - 1));
    a.at.push_back(static_cast<std::int32_t>(at));
    a.scalar = true;
    return a;
}

std::pair<axis, axis> index(const qv::smatrix& m, py::handle key) {
    if (PyTuple_Check(key.ptr())) {
        py::tuple t = py::reinterpret_borrow<py::tuple>(key);
        if (t.size() != 2) raise(PyExc_IndexError, "a matrix takes one or two indices");
        return {index_axis(t[0], m.rows(), "row"), index_axis(t[1], m.cols(), "column")};
    }
    axis all;
    for (std::int32_t j = 0; j < m.cols(); ++j) all.at.push_back(j);
    return {index_axis(key, m.rows(), "row"), all};
}

qv::smatrix select(const qv::smatrix& m, const axis& rows, const axis& cols) {
    qv::smatrix out(static_cast<std::int32_t>(rows.at.size()), static_cast<std::int32_t>(cols.at.size()));
    for (std::int32_t i = 0; i < out.rows(); ++i)
        for (std::int32_t j = 0; j < out.cols(); ++j) out(i, j) = m(rows.at[i], cols.at[j]);
    return out;
}

py::object get_item(const matrix& h, py::handle key) {
    const qv::smatrix& m = *h.value;
    auto [rows, cols] = index(m, key);
    if (rows.scalar && cols.scalar) return py::cast(m(rows.at[0], cols.at[0]));
    return py::cast(matrix(select(m, rows, cols)));
}

void set_item(matrix& h, py::handle key, py::handle value) {
    auto [rows, cols] = index(*h.value, key);
    const auto nr = static_cast<std::int32_t>(rows.at.size());
    const auto nc = static_cast<std::int32_t>(cols.at.size());
    if (py::isinstance<matrix>(value)) {
        const qv::smatrix& v = *value.cast<const matrix&>().value;
        if (v.rows() != nr || v.cols() != nc)
            raise(errors.argument, "insertion : a " + std::to_string(v.rows()) + " x " +
                                       std::to_string(v.cols()) + " matrix into a " +
                                       std::to_string(nr) + " x " + std::to_string(nc) + " place");
        const qv::smatrix copy = v;  // value may be this matrix
        qv::smatrix& m = h.writable();
        for (std::int32_t i = 0; i < nr; ++i)
            for (std::int32_t j = 0; j < nc; ++j) m(rows.at[i], cols.at[j]) = copy(i, j);
        return;
    }
    const qv::series s = to_series(value);  // one series fills the whole place
    qv::smatrix& m = h.writable();
    for (std::int32_t i = 0; i < nr; ++i)
        for (std::int32_t j = 0; j < nc; ++j) m(rows.at[i], cols.at[j]) = s;
}

matrix scale(const qv::series& s, const matrix& h) {
    return unary([&s](const qv::smatrix& m) {
        qv::smatrix out(m.rows(), m.cols());
        for (std::int32_t i = 0; i < m.rows(); ++i)
            for (std::int32_t j = 0; j < m.cols(); ++j) out(i, j) = qv::otimes(s, m(i, j));
        return out;
    })(h);
}

void same_shape(const qv::smatrix& a, const qv::smatrix& b, const char* what) {
    if (a.rows() != b.rows() || a.cols() != b.cols())
        raise(errors.argument, std::string(what) + " : shapes " + std::to_string(a.rows()) + " x " +
                                   std::to_string(a.cols()) + " and " + std::to_string(b.rows()) +
                                   " x " + std::to_string(b.cols()) + " differ");
}

// Elementwise comparison in the dioid order; op: 0 ==, 1 !=, 2 <=, 3 <, 4 >=, 5 >.
py::list compare(const matrix& ha, const matrix& hb, int op) {
    const std::shared_ptr<qv::smatrix> x = ha.value, y = hb.value;
    const qv::smatrix& a = *x;
    const qv::smatrix& b = *y;
    same_shape(a, b, "comparison");
    std::vector<char> out(static_cast<std::size_t>(a.rows()) * a.cols());
    {
        long_call release;
        for (std::int32_t i = 0; i < a.rows(); ++i)
            for (std::int32_t j = 0; j < a.cols(); ++j) {
                const qv::series& x = a(i, j);
                const qv::series& y = b(i, j);
                bool v = false;
                switch (op) {
                case 0: v = x == y; break;
                case 1: v = x != y; break;
                case 2: v = qv::leq(x, y); break;
                case 3: v = x != y && qv::leq(x, y); break;
                case 4: v = qv::leq(y, x); break;
                default: v = x != y && qv::leq(y, x); break;
                }
                out[static_cast<std::size_t>(i) * a.cols() + j] = v;
            }
    }
    py::list rows;
    for (std::int32_t i = 0; i < a.rows(); ++i) {
        py::list row;
        for (std::int32_t j = 0; j < a.cols(); ++j)
            row.append(py::bool_(out[static_cast<std::size_t>(i) * a.cols() + j] != 0));
        rows.append(row);
    }
    return rows;
}

bool equals(const matrix& ha, const matrix& hb) {
    const qv::smatrix& a = *ha.value;
    const qv::smatrix& b = *hb.value;
    if (a.rows() != b.rows() || a.cols() != b.cols()) return false;
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < a.cols(); ++j)
            if (a(i, j) != b(i, j)) return false;
    return true;
}

// ---- Blocks.

// Written straight into the bytes object: one block's storage, and a failed request is
// Python's MemoryError.
py::bytes write_block(const qv::smatrix& m) {
    const std::int32_t size = qv::codec::measure(m);
    py::object b = py::reinterpret_steal<py::object>(PyBytes_FromStringAndSize(nullptr, size));
    if (!b) throw py::error_already_set();
    auto* out = reinterpret_cast<unsigned char*>(PyBytes_AS_STRING(b.ptr()));
    {
        long_call release;
        qv::codec::write_into(out, size, m);
    }
    return py::reinterpret_borrow<py::bytes>(b);
}

// Read exactly as the gateway reads a host block: validated against its real length, then
// decoded by the codec; a damaged block is an ArgumentError with the validator's reason.
// Bytes are immutable; any other buffer is copied first, so that no thread can change it
// between the check and the reading.
qv::smatrix read_block(py::buffer data) {
    py::buffer_info info = data.request();
    if (info.ndim > 1 && info.strides.back() != info.itemsize)
        raise(errors.argument, "from_block : the buffer is not contiguous");
    const auto* bytes = static_cast<const unsigned char*>(info.ptr);
    const std::int64_t length = static_cast<std::int64_t>(info.size) * info.itemsize;
    std::vector<unsigned char> copy;
    if (!PyBytes_Check(data.ptr())) {
        copy.assign(bytes, bytes + length);
        bytes = copy.data();
    }
    long_call release;
    qv::block::check why;
    const auto v = qv::block::view::open(bytes, length, &why);
    if (!v) {
        py::gil_scoped_acquire acquire;
        raise(errors.argument, why.reason);
    }
    return qv::codec::read(*v);
}

py::bytes to_block(const matrix& h) {
    const std::shared_ptr<qv::smatrix> x = h.value;
    return write_block(*x);
}

matrix from_block(py::buffer data) { return matrix(read_block(std::move(data))); }

qv::series series_from_block(py::buffer data) {
    const qv::smatrix m = read_block(std::move(data));
    if (m.rows() != 1 || m.cols() != 1) raise(errors.argument, "a series is stored as a 1 x 1 block");
    return m(0, 0);
}

py::bytes series_to_block(const qv::series& s) {
    qv::smatrix m(1, 1);
    m(0, 0) = s;
    return write_block(m);
}

// ---- Event graphs, cycle times, daters and counters.

// Dates and event numbers: Python ints, with ±math.inf for the engine's 64-bit infinities.
std::int64_t value(py::handle h) {
    if (PyFloat_Check(h.ptr())) {
        const double v = PyFloat_AS_DOUBLE(h.ptr());
        if (v == HUGE_VAL) return qv::value_plus_inf;
        if (v == -HUGE_VAL) return qv::value_minus_inf;
        raise(PyExc_TypeError, "an event number or a date is an int, math.inf or -math.inf, not the float " +
                                   std::string(py::str(h)));
    }
    if (PyBool_Check(h.ptr())) raise(PyExc_TypeError, "an event number or a date is an int, not a bool");
    py::object i = py::reinterpret_steal<py::object>(PyNumber_Index(h.ptr()));
    if (!i) {
        PyErr_Clear();
        raise(PyExc_TypeError, "an event number or a date is an int, math.inf or -math.inf");
    }
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(i.ptr(), &overflow);
    if (overflow != 0 || v <= qv::value_minus_inf || v >= qv::value_plus_inf)
        raise(errors.range, std::string(py::str(i)) + " is outside the 64-bit range of dates and events");
    return v;
}

py::object value_object(std::int64_t v) {
    if (v == qv::value_plus_inf) return py::float_(HUGE_VAL);
    if (v == qv::value_minus_inf) return py::float_(-HUGE_VAL);
    return py::int_(v);
}

std::vector<std::int64_t> values(py::handle h) {
    std::vector<std::int64_t> out;
    for (py::handle v : py::iter(h)) out.push_back(value(v));
    return out;
}

py::list value_list(const std::vector<std::int64_t>& vs) {
    py::list out;
    for (std::int64_t v : vs) out.append(value_object(v));
    return out;
}

// A ratio as a fractions.Fraction, or ±math.inf.
py::object ratio_object(const qv::ratio& r) {
    if (!r.finite()) return py::float_(r.value());
    static py::object* fraction = new py::object(py::module_::import("fractions").attr("Fraction"));
    return (*fraction)(r.num(), r.den());
}

qv::transition_kind kind_of(const std::string& k) {
    if (k == "internal") return qv::transition_kind::internal;
    if (k == "input") return qv::transition_kind::input;
    if (k == "output") return qv::transition_kind::output;
    raise(errors.argument, "a transition is \"internal\", \"input\" or \"output\", not \"" + k + "\"");
}

const char* kind_name(qv::transition_kind k) {
    switch (k) {
    case qv::transition_kind::input: return "input";
    case qv::transition_kind::output: return "output";
    default: return "internal";
    }
}

// The names of the transitions of one kind, by their index.
py::list names(const qv::teg& g, qv::transition_kind kind) {
    std::vector<std::string> out;
    for (const qv::transition& t : g.transitions())
        if (t.kind == kind) {
            if (out.size() <= static_cast<std::size_t>(t.index)) out.resize(t.index + 1);
            out[t.index] = t.name;
        }
    return py::cast(out);
}

// (λ, circuit): the circuit as row indices of A.
py::tuple cycle_time_tuple(const qv::cycle_time_result& r) {
    return py::make_tuple(ratio_object(r.lambda), py::cast(r.circuit));
}

template <class T, class F>
auto released(F f) {
    return [f](const T& a, const T& b) {
        long_call release;
        return f(a, b);
    };
}

}  // namespace

PYBIND11_MODULE(_core, mod) {
    mod.doc() = "The engine of quorvane: series and matrices of the gamma-delta dioid.";

    errors.root = new_error("quorvane.Error", nullptr, PyExc_Exception);
    errors.argument = new_error("quorvane.ArgumentError", errors.root, PyExc_ValueError);
    errors.range = new_error("quorvane.ExponentRangeError", errors.root, PyExc_OverflowError);
    errors.limit = new_error("quorvane.LimitError", errors.root, PyExc_MemoryError);
    errors.periodic = new_error("quorvane.NotPeriodicError", errors.root, PyExc_ArithmeticError);
    errors.graph = new_error("quorvane.GraphError", nullptr, errors.argument);
    mod.attr("Error") = py::handle(errors.root);
    mod.attr("ArgumentError") = py::handle(errors.argument);
    mod.attr("ExponentRangeError") = py::handle(errors.range);
    mod.attr("LimitError") = py::handle(errors.limit);
    mod.attr("NotPeriodicError") = py::handle(errors.periodic);
    mod.attr("GraphError") = py::handle(errors.graph);
    py::register_exception_translator(translate);
    main_thread = py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
    arm_sigint();

    const py::object series_of = add_of_block(mod, of_block_defs[0]);
    const py::object matrix_of = add_of_block(mod, of_block_defs[1]);

    py::class_<qv::series> series(mod, "Series", R"(An ultimately periodic series p + q (x) r* in canonical form.

Series(p=[(g, d), ...], q=[(g, d), ...], r=(nu, tau)), each part optional; Series(text)
reads the display notation, as in "g^0d^21+(g^2d^43)[g^1d^12]*". Exponents are ints, with
math.inf and -math.inf for the infinities. Immutable and hashable.)");
    py::class_<matrix> matrix_class(mod, "Matrix", R"(A matrix of series.

Matrix(rows) takes a list of rows, each a list of series or of anything Series accepts.
Indexing follows numpy for 2-D: A[i, j] is a Series, A[i] a 1 x n row, slices select
sub-matrices, and assignment takes a series or a matrix of the selected shape.)");

    series
        .def(py::init(&make_series), py::arg("p") = py::none(), py::arg("q") = py::none(),
             py::arg("r") = py::none())
        .def_static("monomial", [](py::handle g, py::handle d) {
            qv::series s;
            s.init(qv::poly(qv::gd(exponent(g), exponent(d))));
            return s;
        }, py::arg("g"), py::arg("d"))
        .def_static("zero", &qv::series::zero, "eps, neutral for + and absorbing for *.")
        .def_static("unit", &qv::series::unit, "e = g^0d^0, neutral for *.")
        .def_static("top", &qv::series::top, "Top, the greatest series.")
        .def_property_readonly("p", [](const qv::series& s) { return pairs(s.p()); })
        .def_property_readonly("q", [](const qv::series& s) { return pairs(s.q()); })
        .def_property_readonly("r", [](const qv::series& s) {
            return py::make_tuple(exponent_object(s.r().g), exponent_object(s.r().d));
        })
        .def("__str__", [](const qv::series& s) { return qv::to_string(s); })
        .def("__add__", released<qv::series>([](const qv::series& a, const qv::series& b) { return qv::oplus(a, b); }), py::is_operator())
        .def("__mul__", released<qv::series>([](const qv::series& a, const qv::series& b) { return qv::otimes(a, b); }), py::is_operator())
        .def("__mul__", &scale, py::is_operator())
        .def("__and__", released<qv::series>([](const qv::series& a, const qv::series& b) { return qv::inf(a, b); }), py::is_operator())
        .def("__truediv__", released<qv::series>([](const qv::series& a, const qv::series& b) { return qv::frac(a, b); }), py::is_operator())
        .def("ldiv", released<qv::series>([](const qv::series& a, const qv::series& b) { return qv::frac(b, a); }), py::arg("b"),
             "Left residuation self \\ b: the greatest x with self * x <= b (self divides b).")
        .def("star", [](const qv::series& a) {
            arm_sigint();
            long_call release;
            return qv::star(a);
        })
        .def("prcaus", [](const qv::series& a) {
            long_call release;
            return qv::prcaus(a);
        })
        .def("__pow__", [](const qv::series& a, long long n) {
            const std::uint64_t k = exponent_of_power(n);
            arm_sigint();
            long_call release;
            return qv::power(a, k);
        }, py::is_operator())
        .def("__eq__", [](const qv::series& a, const qv::series& b) { return a == b; }, py::is_operator())
        .def("__ne__", [](const qv::series& a, const qv::series& b) { return a != b; }, py::is_operator())
        .def("__le__", released<qv::series>([](const qv::series& a, const qv::series& b) { return qv::leq(a, b); }), py::is_operator())
        .def("__ge__", released<qv::series>([](const qv::series& a, const qv::series& b) { return qv::leq(b, a); }), py::is_operator())
        .def("__lt__", released<qv::series>([](const qv::series& a, const qv::series& b) { return a != b && qv::leq(a, b); }), py::is_operator())
        .def("__gt__", released<qv::series>([](const qv::series& a, const qv::series& b) { return a != b && qv::leq(b, a); }), py::is_operator())
        .def("__hash__", &hash_series)
        .def("to_block", &series_to_block)
        .def_static("from_block", &series_from_block, py::arg("data"))
        .def("__reduce__", [series_of](const qv::series& s) { return py::make_tuple(series_of, py::make_tuple(series_to_block(s))); });

    matrix_class
        .def(py::init([](py::handle rows) { return matrix(make_matrix(rows)); }), py::arg("rows"))
        .def_static("zeros", [](std::int32_t r, std::int32_t c) { return matrix(zeros(r, c)); },
                    py::arg("rows"), py::arg("cols"))
        .def_static("eye", [](std::int32_t n) { return matrix(eye(n)); }, py::arg("n"))
        .def_property_readonly("shape", [](const matrix& m) {
            return py::make_tuple(m.value->rows(), m.value->cols());
        })
        .def("__len__", [](const matrix& m) { return m.value->rows(); })
        .def("__getitem__", &get_item)
        .def("__setitem__", &set_item)
        .def_property_readonly("T", [](const matrix& m) { return matrix(qv::transpose(*m.value)); })
        .def("__str__", [](const matrix& m) { return qv::to_string(*m.value); })
        .def("__add__", binary([](const qv::smatrix& a, const qv::smatrix& b) { return qv::oplus(a, b); }), py::is_operator())
        .def("__mul__", binary([](const qv::smatrix& a, const qv::smatrix& b) { return qv::otimes(a, b); }), py::is_operator())
        .def("__mul__", [](const matrix& m, const qv::series& s) { return scale(s, m); }, py::is_operator())
        .def("__and__", binary([](const qv::smatrix& a, const qv::smatrix& b) { return qv::inf(a, b); }), py::is_operator())
        .def("__truediv__", binary([](const qv::smatrix& a, const qv::smatrix& b) { return qv::rfrac(a, b); }), py::is_operator())
        .def("ldiv", binary([](const qv::smatrix& a, const qv::smatrix& b) { return qv::lfrac(b, a); }), py::arg("b"),
             "Left residuation self \\ b: the greatest X with self * X <= b (self divides b).")
        .def("star", unary([](const qv::smatrix& a) { return qv::star(a); }))
        .def("prcaus", unary([](const qv::smatrix& a) { return qv::prcaus(a); }))
        .def("__pow__", [](const matrix& h, long long n) {
            const std::shared_ptr<qv::smatrix> x = h.value;
            const std::uint64_t k = exponent_of_power(n);
            qv::smatrix r;
            {
                arm_sigint();
                long_call release;
                r = qv::power(*x, k);  // refuses a matrix that is not square
            }
            return matrix(std::move(r));
        }, py::is_operator())
        .def("_compare", &compare)
        .def("equals", &equals, py::arg("other"))
        .def("to_block", &to_block, "The data block: the bytes of the Scilab value.")
        .def_static("from_block", &from_block, py::arg("data"),
                    "The matrix of a data block, checked as the Scilab gateway checks one.")
        .def("__reduce__", [matrix_of](const matrix& m) { return py::make_tuple(matrix_of, py::make_tuple(to_block(m))); });
    matrix_class.attr("__hash__") = py::none();  // mutable

    py::class_<qv::teg> event_graph(mod, "EventGraph", R"(A timed event graph: transitions (internal, input or output) and places
between them, each with a number of tokens and a holding time.)");
    event_graph
        .def(py::init<>())
        .def_static("from_json_text", [](const std::string& text) {
            long_call release;
            return qv::parse_json(text);
        }, py::arg("text"), "The event graph of a JSON document's text.")
        .def_static("from_pnml_text", [](const std::string& text) {
            long_call release;
            return qv::parse_pnml(text);
        }, py::arg("text"), "The event graph of a PNML document's text.")
        .def_static("_read", [](const std::string& path, const std::string& format) {
            const qv::model_format f = format == "json" ? qv::model_format::json : qv::model_format::pnml;
            py::gil_scoped_release release;
            return qv::read_model(path, f);
        }, py::arg("path"), py::arg("format"))
        .def("add_transition", [](qv::teg& g, std::string name, const std::string& kind) {
            return g.add_transition(std::move(name), kind_of(kind));
        }, py::arg("name"), py::arg("kind") = "internal",
           "Adds a transition (kind \"internal\", \"input\" or \"output\"); returns its number.")
        .def("add_place", [](qv::teg& g, py::handle source, py::handle target, py::handle tokens,
                             py::handle time, std::string name) {
            const std::int64_t m = py::cast<std::int64_t>(tokens), t = py::cast<std::int64_t>(time);
            if (py::isinstance<py::str>(source) && py::isinstance<py::str>(target))
                g.add_place(std::move(name), py::cast<std::string>(source), py::cast<std::string>(target), m, t);
            else
                g.add_place(std::move(name), py::cast<std::int32_t>(source), py::cast<std::int32_t>(target), m, t);
        }, py::arg("source"), py::arg("target"), py::arg("tokens") = 0, py::arg("time") = 0,
           py::arg("name") = "",
           "Adds a place from transition source to transition target (both names or both numbers).")
        .def_property_readonly("internals", [](const qv::teg& g) { return names(g, qv::transition_kind::internal); })
        .def_property_readonly("inputs", [](const qv::teg& g) { return names(g, qv::transition_kind::input); })
        .def_property_readonly("outputs", [](const qv::teg& g) { return names(g, qv::transition_kind::output); })
        .def_property_readonly("transitions", [](const qv::teg& g) {
            py::list out;
            for (const qv::transition& t : g.transitions()) out.append(py::make_tuple(t.name, kind_name(t.kind), t.index));
            return out;
        }, "(name, kind, index) of every transition, in the order they were added.")
        .def_property_readonly("places", [](const qv::teg& g) {
            py::list out;
            const auto& ts = g.transitions();
            for (const qv::place& p : g.places())
                out.append(py::make_tuple(p.name, ts[p.from].name, ts[p.to].name, p.tokens, p.time));
            return out;
        }, "(name, source, target, tokens, time) of every place.")
        .def("matrices", [](const qv::teg& g) {
            qv::teg_matrices m;
            {
                arm_sigint();
                long_call release;
                m = qv::matrices(g);
            }
            return py::make_tuple(matrix(qv::to_smatrix(m.a)), matrix(qv::to_smatrix(m.b)),
                                  matrix(qv::to_smatrix(m.c)));
        }, "(A, B, C) of the model x = A x + B u, y = C x.")
        .def("deadlock", [](const qv::teg& g) -> py::object {
            const auto d = qv::find_deadlock(g);
            if (!d) return py::none();
            std::vector<std::string> ts;
            for (std::int32_t t : d->transitions) ts.push_back(g.transitions()[t].name);
            return py::make_tuple(ts, d->message);
        }, "None, or (transition names, message) of a circuit of places without tokens.")
        .def("transfer", [](const qv::teg& g) {
            qv::smatrix h;
            {
                arm_sigint();
                long_call release;
                h = qv::transfer(g);
            }
            return matrix(std::move(h));
        }, "The transfer matrix H = C A* B.")
        .def("_cycle_time", [](const qv::teg& g) {
            qv::cycle_time_result r;
            {
                arm_sigint();
                long_call release;
                r = qv::cycle_time(g);
            }
            return cycle_time_tuple(r);
        })
        .def("_simulate", [](const qv::teg& g, py::handle inputs, py::handle first, py::handle last) {
            std::vector<std::vector<std::int64_t>> in;
            for (py::handle dates : py::iter(inputs)) in.push_back(values(dates));
            const std::int64_t a = value(first), b = value(last);
            std::vector<std::vector<std::int64_t>> out;
            {
                arm_sigint();
                long_call release;
                out = qv::simulate(g, in, a, b);
            }
            py::list rows;
            for (const auto& r : out) rows.append(value_list(r));
            return rows;
        });

    register_schedule(mod);
    mod.def("_cycle_time_matrix", [](const matrix& h) {
        const std::shared_ptr<qv::smatrix> x = h.value;
        qv::cycle_time_result r;
        {
            arm_sigint();
            long_call release;
            r = qv::cycle_time(*x);
        }
        return cycle_time_tuple(r);
    });
    mod.def("_simulate_matrix", [](const matrix& h, py::handle inputs, py::handle first, py::handle last) {
        const std::shared_ptr<qv::smatrix> x = h.value;
        std::vector<std::vector<std::int64_t>> in;
        for (py::handle dates : py::iter(inputs)) in.push_back(values(dates));
        const std::int64_t a = value(first), b = value(last);
        std::vector<std::vector<std::int64_t>> out;
        {
            arm_sigint();
            long_call release;
            out = qv::simulate(*x, in, a, b);
        }
        py::list rows;
        for (const auto& r : out) rows.append(value_list(r));
        return rows;
    });
    mod.def("_dater", [](const qv::series& s, py::handle events) {
        const std::vector<std::int64_t> ks = values(events);
        std::vector<std::int64_t> out;
        {
            long_call release;
            out = qv::dater(s, ks);
        }
        return value_list(out);
    });
    mod.def("_counter", [](const qv::series& s, py::handle times) {
        const std::vector<std::int64_t> ts = values(times);
        std::vector<std::int64_t> out;
        {
            long_call release;
            out = qv::counter(s, ts);
        }
        return value_list(out);
    });
    mod.attr("_max_model_file") = qv::max_model_file;
    mod.def("slope", [](const qv::series& s) { return ratio_object(qv::slope(s)); }, py::arg("s"),
            "The slope tau/nu of the periodic part as a Fraction: 0 for a polynomial, math.inf for a saturated series.");
    mod.def("dates_to_series", [](py::handle dates) {
        const std::vector<std::int64_t> ts = values(dates);
        long_call release;
        return qv::dates_to_series(ts);
    }, py::arg("dates"), "The series of non-decreasing input dates t0, t1, ...: the sum of g^k d^t_k, then no event.");
    for (py::handle cls : {py::handle(series), py::handle(matrix_class), py::handle(event_graph)})
        construct_in_new(cls);
    // The names users see (and that pickles record): quorvane.Series, quorvane.Matrix.
    series.attr("__module__") = "quorvane";
    mod.attr("EventGraph").attr("__module__") = "quorvane";
    matrix_class.attr("__module__") = "quorvane";
}
