// The exception classes and the translation of C++ failures into them. A failure of an
// operation (ops::failure) is raised by its kind, with its function and kind as
// attributes; an engine error from a call outside the operations keeps the class its
// code selects. Every instance has `function`, `kind` and `code`, None where they do not
// apply (the class attributes give the defaults).
#include <stdexcept>

#include <quorvane/errors.h>

#include "hosts/python/src/host.h"
#include "operations/failure.h"

namespace quorvane::python {

error_types errors;

namespace {

PyObject* new_error(const char* name, PyObject* root, PyObject* builtin) {
    PyObject* bases = root ? PyTuple_Pack(2, root, builtin) : PyTuple_Pack(1, builtin);
    if (!bases) throw py::error_already_set();
    PyObject* type = PyErr_NewException(name, bases, nullptr);
    Py_DECREF(bases);
    if (!type) throw py::error_already_set();
    return type;  // kept for the life of the process
}

// Sets the Python error of the given type with message and its attributes.
void set_error(PyObject* type, const char* message, py::object code = py::none(),
               py::object function = py::none(), py::object kind = py::none()) {
    py::object instance = py::reinterpret_steal<py::object>(PyObject_CallFunction(type, "s", message));
    if (!instance) return;  // the call set its own error
    instance.attr("code") = std::move(code);
    instance.attr("function") = std::move(function);
    instance.attr("kind") = std::move(kind);
    PyErr_SetObject(type, instance.ptr());
}

PyObject* class_of(const ops::failure& f) {
    switch (f.kind()) {
        case ops::kind::range: return errors.range;
        case ops::kind::limit: return errors.limit;
        case ops::kind::graph: return errors.graph;
        case ops::kind::value:
            if (f.code() == static_cast<std::int32_t>(size_code::not_periodic)) return errors.periodic;
            return errors.argument;
        default: return errors.argument;
    }
}

void raise_failure(const ops::failure& f) {
    // Shapes that an operation refuses before the engine sees them have the code the
    // engine gives the same fault.
    py::object code = py::none();
    if (f.code())
        code = py::int_(*f.code());
    else if (f.kind() == ops::kind::shape)
        code = py::int_(static_cast<std::int32_t>(size_code::shape));
    set_error(class_of(f), f.what(), std::move(code), py::str(f.function()), py::str(ops::kind_name(f.kind())));
}

void translate(std::exception_ptr p) {
    try {
        if (p) std::rethrow_exception(p);
    } catch (const interrupted&) {
        // The SIGINT that stopped the call has been handed to Python (long_call): its
        // handler raises KeyboardInterrupt, or what the program's own handler raises.
        if (PyErr_CheckSignals() != 0) return;
        PyErr_SetNone(PyExc_KeyboardInterrupt);
    } catch (const ops::failure& f) {
        raise_failure(f);
    } catch (const taille_incorrecte& e) {
        PyObject* type = errors.argument;
        if (e.code == static_cast<std::int32_t>(size_code::exponent_range)) type = errors.range;
        if (e.code == static_cast<std::int32_t>(size_code::not_periodic)) type = errors.periodic;
        set_error(type, e.what(), py::int_(e.code));
    } catch (const graphe_incorrect& e) {
        set_error(errors.graph, e.what(), py::int_(e.code));
    } catch (const fichier_illisible& e) {
        // An OSError, of the subclass its errno selects (FileNotFoundError, PermissionError).
        PyObject* x = e.os_error ? PyObject_CallFunction(PyExc_OSError, "is", e.os_error, e.what())
                                 : PyObject_CallFunction(PyExc_OSError, "s", e.what());
        if (x) {
            PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(x)), x);
            Py_DECREF(x);
        }
    } catch (const mem_limite& e) {
        set_error(errors.limit, e.what(), py::int_(e.code));
    } catch (const std::length_error& e) {  // a result too large for a data block
        set_error(errors.limit, e.what());
    } catch (const std::invalid_argument& e) {
        set_error(errors.argument, e.what());
    }
}

}  // namespace

void raise(PyObject* type, const std::string& message) {
    set_error(type, message.c_str());
    throw py::error_already_set();
}

void register_errors(py::module_& m) {
    errors.root = new_error("quorvane.Error", nullptr, PyExc_Exception);
    for (const char* name : {"function", "kind", "code"})
        if (PyObject_SetAttrString(errors.root, name, Py_None) != 0) throw py::error_already_set();
    errors.argument = new_error("quorvane.ArgumentError", errors.root, PyExc_ValueError);
    errors.range = new_error("quorvane.ExponentRangeError", errors.root, PyExc_OverflowError);
    errors.limit = new_error("quorvane.LimitError", errors.root, PyExc_MemoryError);
    errors.periodic = new_error("quorvane.NotPeriodicError", errors.root, PyExc_ArithmeticError);
    errors.graph = new_error("quorvane.GraphError", nullptr, errors.argument);
    errors.type = new_error("quorvane.ArgumentTypeError", errors.root, PyExc_TypeError);
    errors.index = new_error("quorvane.MatrixIndexError", errors.root, PyExc_IndexError);
    m.attr("Error") = py::handle(errors.root);
    m.attr("ArgumentError") = py::handle(errors.argument);
    m.attr("ExponentRangeError") = py::handle(errors.range);
    m.attr("LimitError") = py::handle(errors.limit);
    m.attr("NotPeriodicError") = py::handle(errors.periodic);
    m.attr("GraphError") = py::handle(errors.graph);
    m.attr("ArgumentTypeError") = py::handle(errors.type);
    m.attr("MatrixIndexError") = py::handle(errors.index);
    py::register_exception_translator(translate);
}

}  // namespace quorvane::python
