// quorvane._core's periodic schedules: howard and critical of a matrix (through the
// operations layer, from the matrix's data block) or of an event graph (the engine's
// forms over its internal transitions). The Python wrappers in quorvane/__init__.py name
// the transitions of an event graph.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <string>
#include <vector>

#include <quorvane/schedule.h>
#include <quorvane/teg.h>
#include "operations/failure.h"
#include "operations/schedule.h"

namespace py = pybind11;
namespace qv = quorvane;

namespace {

// A Fraction, or ±math.inf.
py::object ratio_value(const qv::ratio& r) {
    if (!r.finite()) return py::float_(r.num() > 0 ? INFINITY : -INFINITY);
    return py::module_::import("fractions").attr("Fraction")(r.num(), r.den());
}

py::tuple schedule_tuple(const qv::schedule& s) {
    py::list chi, bias;
    for (const qv::ratio& r : s.chi) chi.append(ratio_value(r));
    for (const qv::ratio& r : s.bias) bias.append(ratio_value(r));
    return py::make_tuple(chi, bias);
}

py::list arc_list(const std::vector<qv::graph_arc>& arcs) {
    py::list out;
    for (const qv::graph_arc& a : arcs) out.append(py::make_tuple(a.from, a.to));
    return out;
}

// An operation's failure as the package's error of its kind.
[[noreturn]] void raise(const qv::ops::failure& f) {
    const char* type = "ArgumentError";
    switch (f.kind()) {
        case qv::ops::kind::graph: type = "GraphError"; break;
        case qv::ops::kind::range: type = "ExponentRangeError"; break;
        case qv::ops::kind::limit: type = "LimitError"; break;
        default: break;
    }
    const py::object error = py::module_::import("quorvane._core").attr(type);
    py::object instance = error(f.what());
    instance.attr("code") = f.code() ? py::object(py::int_(*f.code())) : py::object(py::none());
    PyErr_SetObject(error.ptr(), instance.ptr());
    throw py::error_already_set();
}

// op over the data block of a Matrix, the GIL released while it runs.
template <class Op>
auto on_block(const py::object& matrix, Op op) {
    const py::bytes block = matrix.attr("to_block")();
    const std::string bytes = block;
    const auto arg = qv::ops::matrix_arg::block(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<std::int64_t>(bytes.size()));
    try {
        py::gil_scoped_release release;
        return op(arg);
    } catch (const qv::ops::failure& f) {
        raise(f);
    }
}

}  // namespace

void register_schedule(py::module_& mod) {
    mod.def("_howard_matrix", [](const py::object& m) {
        return schedule_tuple(on_block(m, [](const qv::ops::matrix_arg& a) { return qv::ops::howard(a); }));
    }, py::arg("m"));
    mod.def("_critical_matrix", [](const py::object& m) {
        return arc_list(on_block(m, [](const qv::ops::matrix_arg& a) { return qv::ops::critical(a).arcs; }));
    }, py::arg("m"));
    mod.def("_howard_graph", [](const qv::teg& g) {
        qv::schedule s;
        {
            py::gil_scoped_release release;
            s = qv::howard(g);
        }
        return schedule_tuple(s);
    }, py::arg("g"));
    mod.def("_critical_graph", [](const qv::teg& g) {
        std::vector<qv::graph_arc> arcs;
        {
            py::gil_scoped_release release;
            arcs = qv::critical(g);
        }
        return arc_list(arcs);
    }, py::arg("g"));
    // EventGraph.howard() and .critical(): the package's functions on the graph itself.
    py::object graph = mod.attr("EventGraph");
    const auto method = [&](const char* name, const char* doc) {
        py::setattr(graph, name,
                    py::cpp_function([name](py::object self) { return py::module_::import("quorvane").attr(name)(self); },
                                     py::name(name), py::is_method(graph), py::doc(doc)));
    };
    method("howard", "Cycle time and periodic schedule of every internal transition: howard(self).");
    method("critical", "The critical graph as pairs of transition names: critical(self).");
}
