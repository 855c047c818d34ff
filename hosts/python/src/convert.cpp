// The parts of quorvane._core that every class uses: the interrupt chain, conversions of
// exponents, dates and event numbers, and the construction of instances in __new__.
#include <signal.h>
#include <cmath>

#include <quorvane/evaluate.h>

#include "hosts/python/src/host.h"
#include "operations/failure.h"
#include "operations/messages.h"

namespace quorvane::python {

namespace {

// pybind11 gives a class an allocator (pybind11_object's __new__) that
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
    request_interrupt();
    if (python_sigint.sa_flags & SA_SIGINFO)
        python_sigint.sa_sigaction(signal, info, context);
    else if (python_sigint.sa_handler != SIG_DFL && python_sigint.sa_handler != SIG_IGN)
        python_sigint.sa_handler(signal);
}

// Only the main thread sets handlers, as Python's signal module does.
unsigned long main_thread = 0;

py::object value_object(std::int64_t v) {
    if (v == value_plus_inf) return py::float_(HUGE_VAL);
    if (v == value_minus_inf) return py::float_(-HUGE_VAL);
    return py::int_(v);
}

}  // namespace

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

void set_main_thread() {
    main_thread = py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
    arm_sigint();
}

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
    cls.attr("__module__") = "quorvane";
}

PyObject* of_block(PyObject* module, PyObject* data, const char* cls) {
    PyObject* type = PyObject_GetAttrString(module, cls);
    if (!type) return nullptr;
    PyObject* value = PyObject_CallMethod(type, "from_block", "O", data);
    Py_DECREF(type);
    return value;
}

py::object add_plain_function(py::module_& m, PyMethodDef& def) {
    py::object f = py::reinterpret_steal<py::object>(PyCFunction_NewEx(&def, m.ptr(), m.attr("__name__").ptr()));
    if (!f) throw py::error_already_set();
    m.attr(def.ml_name) = f;
    return f;
}

// ---- Exponents: Python ints strictly between the sentinels, and ±math.inf.

std::int32_t exponent(py::handle h) {
    PyObject* o = h.ptr();
    if (PyFloat_Check(o)) {
        const double v = PyFloat_AS_DOUBLE(o);
        if (v == HUGE_VAL) return plus_inf;
        if (v == -HUGE_VAL) return minus_inf;
        if (std::isnan(v)) raise(errors.argument, "an exponent is NaN");
        raise(errors.type, "an exponent is an int, math.inf or -math.inf, not the float " +
                                   std::string(py::str(h)));
    }
    if (PyBool_Check(o))
        raise(errors.type, "an exponent is an int, math.inf or -math.inf, not a bool");
    py::object i = py::reinterpret_steal<py::object>(PyNumber_Index(o));
    if (!i) {
        PyErr_Clear();
        raise(errors.type, "an exponent is an int, math.inf or -math.inf, not " +
                                   std::string(py::str(py::type::handle_of(h).attr("__name__"))));
    }
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(i.ptr(), &overflow);
    if (overflow != 0 || v <= minus_inf || v >= plus_inf)
        raise(errors.range, "exponent " + std::string(py::str(i)) +
                                " outside the finite range -2147483646 .. 2147483646 "
                                "(math.inf and -math.inf are the infinities)");
    return static_cast<std::int32_t>(v);
}

py::object exponent_object(std::int32_t e) {
    if (e == plus_inf) return py::float_(HUGE_VAL);
    if (e == minus_inf) return py::float_(-HUGE_VAL);
    return py::int_(e);
}

bool is_text(py::handle h) { return PyUnicode_Check(h.ptr()) || PyBytes_Check(h.ptr()); }

gd monomial(py::handle h) {
    if (is_text(h) || !PySequence_Check(h.ptr()) || PySequence_Size(h.ptr()) != 2) {
        if (PyErr_Occurred()) PyErr_Clear();
        raise(errors.type, "a monomial is a pair (g, d), not " + std::string(py::repr(h)));
    }
    py::sequence s = py::reinterpret_borrow<py::sequence>(h);
    return gd(exponent(s[0]), exponent(s[1]));
}

// A canonical polynomial as a tuple of pairs; ε, the empty sum, is ().
py::tuple pairs(const poly& p) {
    if (p.empty() || (p.size() == 1 && p[0] == gd::epsilon())) return py::tuple();
    py::tuple t(p.size());
    for (std::uint32_t i = 0; i < p.size(); ++i)
        t[i] = py::make_tuple(exponent_object(p[i].g), exponent_object(p[i].d));
    return t;
}

// Dates and event numbers: Python ints, with ±math.inf for the engine's 64-bit infinities.
std::int64_t value(py::handle h) {
    if (PyFloat_Check(h.ptr())) {
        const double v = PyFloat_AS_DOUBLE(h.ptr());
        if (v == HUGE_VAL) return value_plus_inf;
        if (v == -HUGE_VAL) return value_minus_inf;
        raise(errors.type, "an event number or a date is an int, math.inf or -math.inf, not the float " +
                                   std::string(py::str(h)));
    }
    if (PyBool_Check(h.ptr())) raise(errors.type, "an event number or a date is an int, not a bool");
    py::object i = py::reinterpret_steal<py::object>(PyNumber_Index(h.ptr()));
    if (!i) {
        PyErr_Clear();
        raise(errors.type, "an event number or a date is an int, math.inf or -math.inf");
    }
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(i.ptr(), &overflow);
    if (overflow != 0 || v <= value_minus_inf || v >= value_plus_inf)
        raise(errors.range, std::string(py::str(i)) + " is outside the 64-bit range of dates and events");
    return v;
}

std::vector<std::int64_t> values(py::handle h) {
    if (is_text(h) || !PyObject_HasAttrString(h.ptr(), "__iter__"))
        raise(errors.type, "dates and event numbers are an iterable of ints (or math.inf, -math.inf), not " +
                               std::string(py::str(py::type::handle_of(h).attr("__name__"))));
    std::vector<std::int64_t> out;
    for (py::handle v : py::iter(h)) out.push_back(value(v));
    return out;
}

py::list value_list(const std::vector<std::int64_t>& vs) {
    py::list out;
    for (std::int64_t v : vs) out.append(value_object(v));
    return out;
}

std::uint64_t exponent_of_power(long long n) {
    if (n < 0) throw ops::failure("power", ops::kind::value, messages::power_bad_exponent);
    return static_cast<std::uint64_t>(n);
}

}  // namespace quorvane::python
