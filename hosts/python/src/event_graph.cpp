// quorvane.EventGraph: a timed event graph built by calls, from a dict, or from a JSON or
// PNML file; its matrices, transfer, cycle time and simulation; and the functions that
// take an event graph or a matrix alike (cycle_time, simulate).
#include <pybind11/stl.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <quorvane/cycle_time.h>
#include <quorvane/evaluate.h>
#include <quorvane/teg.h>

#include "hosts/python/src/host.h"

namespace quorvane::python {

namespace {

// Binds the engine's timed event graph to Python. Graphs come in through a file, a text, a dict or
// single add_transition and add_place calls, and the JSON and PNML routes all end in the engine's
// parsers. Results go out as plain Python lists and tuples, as Matrix objects or as the CycleTime
// named tuple, whose type register_event_graph must create before cycle_time_of can use it. Python
// arguments are turned into C++ values first, so the engine can then run without the GIL. A
// transition has two numberings that must not be mixed: its position among all transitions, which
// places refer to, and its index within its own kind.
std::string type_name(py::handle h) { return py::str(py::type::handle_of(h).attr("__name__")); }

// The match is exact and case-sensitive, and any other text raises ArgumentError. These are the
// words kind_name writes, so a kind stored by state_of reads back unchanged in set_state.
transition_kind kind_of(const std::string& k) {
    if (k == "internal") return transition_kind::internal;
    if (k == "input") return transition_kind::input;
    if (k == "output") return transition_kind::output;
    raise(errors.argument, "a transition is \"internal\", \"input\" or \"output\", not \"" + k + "\"");
}

// The default branch covers internal and also gives every path a return value. A kind added to the
// engine would show here as "internal" until it gets its own case, here and in kind_of.
const char* kind_name(transition_kind k) {
    switch (k) {
        case transition_kind::input: return "input";
        case transition_kind::output: return "output";
        default: return "internal";
    }
}

// The names of the transitions of one kind, by their index.
std::vector<std::string> names(const teg& g, transition_kind kind) {
    std::vector<std::string> out;
    for (const transition& t : g.transitions())
        if (t.kind == kind) {
            // t.index counts within the kind, and the vector grows on demand, so the transitions
            // need not come in index order. If index 2 came first, the size would go to 3 with two
            // empty names, filled when indices 0 and 1 arrive.
            if (out.size() <= static_cast<std::size_t>(t.index)) out.resize(t.index + 1);
            out[t.index] = t.name;
        }
    return out;
}

// quorvane.CycleTime(value, circuit), a named tuple; kept for the life of the process.
py::handle cycle_time_type;

// A path is read by the engine, as every host reads a model file; an open file is read
// here, to the same size limit.
teg read(py::handle source, model_format format) {
    // A read attribute is what tells an open file from a path; the path itself is not inspected.
    if (!py::hasattr(source, "read")) {
        // os.fsencode accepts str, bytes and os.PathLike, and gives the bytes the file system uses
        // for that name. It needs the GIL, so the result is kept as a C++ string before the GIL is
        // released.
        const std::string path = py::module_::import("os").attr("fsencode")(source).cast<std::string>();
        py::gil_scoped_release release;
        return read_model(path, format);
    }
    // Asking for one more than the limit tells a file that just fits from a larger one without
    // reading the rest: a length of max_model_file passes, max_model_file + 1 is refused.
    py::object text = source.attr("read")(max_model_file + 1);
    // The message names the file by its name attribute when it has one, otherwise by the text of
    // the object itself.
    if (py::len(text) > static_cast<std::size_t>(max_model_file))
        throw fichier_illisible(file_code::cannot_read,
                                "the file " + std::string(py::str(py::getattr(source, "name", source))) +
                                    " is larger than 256 MB");
    const std::string bytes = text.cast<std::string>();  // a str as its UTF-8
    // The parser works on the C++ copy in bytes, so it needs no Python object. release is declared
    // after text and is therefore destroyed first: the GIL is back before the reference in text is
    // dropped.
    long_call release;
    return format == model_format::json ? parse_json(bytes) : parse_pnml(bytes);
}

// The engine gives the critical circuit as indices among the internal transitions, so the names
// are looked up in the internal list and not in g.transitions(). With internals x1, x2, x3, a
// circuit {0, 2} becomes ["x1", "x3"].
py::object cycle_time_of(const teg& g) {
    cycle_time_result r = long_running([&] { return cycle_time(g); });
    const std::vector<std::string> internals = names(g, transition_kind::internal);
    std::vector<std::string> circuit;
    for (const std::int32_t i : r.circuit) circuit.push_back(internals[static_cast<std::size_t>(i)]);
    return cycle_time_type(ratio_object(r.lambda), py::cast(circuit));
}

// For a matrix there are no names to look up, so the circuit goes out as the row indices the
// engine returns.
py::object cycle_time_of(const matrix& h) {
    // The extra reference is taken while the GIL is still held. It makes writable() copy the value
    // if another thread assigns into the matrix during the computation.
    const std::shared_ptr<smatrix> x = h.value;
    cycle_time_result r = long_running([&] { return cycle_time(*x); });
    return cycle_time_type(ratio_object(r.lambda), py::cast(r.circuit));
}

// Dates of tokens: ints, and -math.inf for a token there from the start (the exponent
// −∞); +math.inf as the exponent +∞, which the graph refuses with the place named.
std::vector<std::int64_t> exponent_dates(py::handle dates) {
    // values() marks the infinities with the engine's 64-bit sentinels, whereas the dates of a
    // place use the exponent sentinels, so the two must be translated. Finite dates pass
    // unchanged: [-math.inf, 5] gives {minus_inf, 5}.
    std::vector<std::int64_t> out = values(dates);
    for (std::int64_t& d : out)
        if (d == value_minus_inf) d = minus_inf;
        else if (d == value_plus_inf) d = plus_inf;
    return out;
}

// Output dates of y = H u (⊕ y0, for a matrix with an initial column) for the events
// first … last, one list per output.
template <class Model, class... Initial>
py::list simulate_of(const Model& model, py::handle inputs, py::handle first, py::handle last,
                     const Initial&... initial) {
    std::vector<std::vector<std::int64_t>> in;
    // A str is iterable too and would otherwise be walked character by character, so text is
    // refused by name before the test for __iter__.
    if (is_text(inputs) || !PyObject_HasAttrString(inputs.ptr(), "__iter__"))
        raise(errors.type, "simulate : the inputs are one list of dates per input, not " + type_name(inputs));
    // All the inputs and both event numbers are converted here, under the GIL, because the engine
    // call below may touch no Python object.
    for (py::handle dates : py::iter(inputs)) in.push_back(values(dates));
    const std::int64_t a = value(first), b = value(last);
    // The initial pack is empty or holds the one column y0, and it goes on unchanged to the
    // matching engine overload. One template thus serves a graph, a matrix, and a matrix with y0.
    const std::vector<std::vector<std::int64_t>> out =
        long_running([&] { return simulate(model, in, a, b, initial...); });
    py::list rows;
    for (const auto& r : out) rows.append(value_list(r));
    return rows;
}

// A place's tokens or time: a Python int (the engine judges its range).
std::int64_t count_arg(py::handle h, const char* what) {
    // bool is a subclass of int in Python, so True would pass PyLong_Check and count as 1 token
    // without the second test.
    if (!PyLong_Check(h.ptr()) || PyBool_Check(h.ptr()))
        raise(errors.type, std::string("add_place : ") + what + " is an int, not " + type_name(h));
    int overflow = 0;
    // This call reports a too large int through overflow and sets no Python exception, which lets
    // the error be a GraphError naming the argument. 2**70 is refused here, while 2147483647 fits
    // in 64 bits and goes on to the engine.
    const long long v = PyLong_AsLongLongAndOverflow(h.ptr(), &overflow);
    if (overflow != 0)
        raise(errors.graph, std::string("add_place : ") + what + " " + std::string(py::str(h)) +
                                " outside 0 .. 2147483646");
    return v;
}

// A transition number: a Python int; one beyond 32 bits names no transition.
std::int32_t transition_arg(py::handle h) {
    // names_given has already made sure that h is an int and not a bool, so only its size is left
    // to check.
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(h.ptr(), &overflow);
    // The bounds are tested before the narrowing cast: 2**32 cast to 32 bits would become 0 and
    // attach the place to the first transition. A number inside 32 bits, even -1, is passed on as
    // it is.
    if (overflow != 0 || v < INT32_MIN || v > INT32_MAX)
        raise(errors.graph, "add_place : transition number " + std::string(py::str(h)) + " does not exist");
    return static_cast<std::int32_t>(v);
}

// Source and target: both names or both numbers.
bool names_given(py::handle source, py::handle target) {
    // bool is kept out here as well, so True is not taken for transition 1. A pair of one name and
    // one number matches neither test below and ends in the error.
    const auto is_number = [](py::handle h) { return PyLong_Check(h.ptr()) && !PyBool_Check(h.ptr()); };
    if (PyUnicode_Check(source.ptr()) && PyUnicode_Check(target.ptr())) return true;
    if (is_number(source) && is_number(target)) return false;
    raise(errors.type, "add_place : source and target are both transition names (str) or both transition numbers "
                       "(int), not " + type_name(source) + " and " + type_name(target));
}

// The layout of the JSON files: the transitions of each kind in their order, and the
// places with their ends by name ("name" only where the place has one).
py::dict to_dict(const teg& g) {
    py::dict d;
    d["transitions"] = names(g, transition_kind::internal);
    d["inputs"] = names(g, transition_kind::input);
    d["outputs"] = names(g, transition_kind::output);
    py::list places;
    // p.from and p.to are positions in this full list, across all kinds, not the per-kind indices
    // that names() works with.
    const auto& ts = g.transitions();
    for (const place& p : g.places()) {
        py::dict q;
        if (!p.name.empty()) q["name"] = p.name;
        q["from"] = ts[p.from].name;
        q["to"] = ts[p.to].name;
        q["tokens"] = p.tokens;
        q["time"] = p.time;
        // Dates are written only for a place that has them, so the key is left out, not set to an
        // empty list.
        if (!p.dates.empty()) {
            // null: a token there from the start, as the JSON reader takes it.
            py::list dates;
            for (const std::int32_t x : p.dates) dates.append(x == minus_inf ? py::none() : py::cast(x));
            q["dates"] = dates;
        }
        places.append(q);
    }
    d["places"] = places;
    return d;
}

// Shows the names of each kind and the number of places, as in EventGraph(internals=['x1'],
// inputs=[], outputs=['y'], places=2). Ten names of a kind are still listed; eleven become <11
// names>.
std::string event_graph_repr(const teg& g) {
    std::string out = "EventGraph(";
    const struct {
        const char* key;
        transition_kind kind;
    } kinds[] = {{"internals", transition_kind::internal},
                 {"inputs", transition_kind::input},
                 {"outputs", transition_kind::output}};
    for (const auto& k : kinds) {
        const std::vector<std::string> ns = names(g, k.kind);
        out += std::string(k.key) + "=";
        // A large graph by its counts only.
        out += ns.size() <= 10 ? std::string(py::repr(py::cast(ns))) : "<" + std::to_string(ns.size()) + " names>";
        out += ", ";
    }
    return out + "places=" + std::to_string(g.places().size()) + ")";
}

// Pickles: the transitions in the order they were added and the places by transition
// number, rebuilt by the same calls, so that the copy numbers everything as the original.
py::tuple state_of(const teg& g) {
    py::list ts, ps;
    // The position in this list carries the transition's number, since the places below refer to
    // it. Grouping the transitions by kind here would make those references point elsewhere.
    for (const transition& t : g.transitions()) ts.append(py::make_tuple(t.name, kind_name(t.kind)));
    // The dates are widened to the 64-bit type that add_place takes. The engine's own sentinel for
    // a token there from the start is kept as a number, so set_state hands it back without the
    // translation that exponent_dates does for users' dates.
    for (const place& p : g.places())
        ps.append(py::make_tuple(p.name, p.from, p.to, p.tokens, p.time,
                                 std::vector<std::int64_t>(p.dates.begin(), p.dates.end())));
    return py::make_tuple(ts, ps);
}

// Counterpart of state_of: it expects a pair of lists, transitions then places, and replays them
// through the engine's add calls.
void set_state(teg& g, const py::tuple& state) {
    // Unpickling calls this on the empty graph that __reduce__ has just had built. On a graph that
    // already has transitions the stored numbers would be shifted, so that is refused.
    if (!g.transitions().empty() || state.size() != 2)
        raise(errors.type, "__setstate__ only restores an EventGraph being unpickled");
    // Transitions come first because each place names its ends by number, and those numbers exist
    // only once the transitions have been added.
    for (py::handle t : py::iter(state[0])) {
        const auto tt = t.cast<std::pair<std::string, std::string>>();
        g.add_transition(tt.first, kind_of(tt.second));
    }
    for (py::handle p : py::iter(state[1])) {
        py::tuple q = py::reinterpret_borrow<py::tuple>(p);
        // The dates come sixth; a pickle made before places had dates has five fields.
        const std::vector<std::int64_t> dates =
            q.size() > 5 ? q[5].cast<std::vector<std::int64_t>>() : std::vector<std::int64_t>();
        g.add_place(q[0].cast<std::string>(), q[1].cast<std::int32_t>(), q[2].cast<std::int32_t>(),
                    q[3].cast<std::int64_t>(), q[4].cast<std::int64_t>(), dates);
    }
}

// Being [[noreturn]], it can be the whole body of a lambda declared to return py::object, as in
// the two fallback functions at the end of the registration.
[[noreturn]] void not_a_model(const char* function, py::handle model) {
    raise(errors.type, std::string(function) + " : the model is an EventGraph or a Matrix, not " + type_name(model));
}

}  // namespace

void register_event_graph(py::module_& m) {
    m.attr("_max_model_file") = max_model_file;
    // release() gives up ownership without dropping the reference, so the plain handle stays
    // valid. A static py::object would instead try to drop its reference at process exit, when the
    // interpreter may already be gone.
    cycle_time_type =
        py::module_::import("collections").attr("namedtuple")("CycleTime", py::make_tuple("value", "circuit")).release();
    // pickle finds a class by its module and name, so the type has to say it lives in quorvane for
    // a CycleTime to be pickled as quorvane.CycleTime.
    cycle_time_type.attr("__module__") = "quorvane";
    cycle_time_type.attr("__doc__") = R"(The cycle time λ (time per event of the slowest circuit: a Fraction, math.inf when a
circuit has no tokens, -math.inf without circuits) and a circuit that reaches it.)";
    m.attr("CycleTime") = cycle_time_type;

    py::class_<teg> cls(m, "EventGraph", R"(A timed event graph: transitions (internal, input or output) and places
between them, each with a number of tokens and a holding time.)");
    cls.def(py::init<>())
        .def_static("from_json_text", [](const std::string& text) {
            // text is already a C++ string at this point, so the parsing needs nothing from Python
            // while the GIL is released.
            long_call release;
            return parse_json(text);
        }, py::arg("text"), "The event graph of a JSON document's text.")
        .def_static("from_pnml_text", [](const std::string& text) {
            long_call release;
            return parse_pnml(text);
        }, py::arg("text"), "The event graph of a PNML document's text.")
        .def_static("from_json", [](py::handle source) { return read(source, model_format::json); }, py::arg("source"),
                    "The event graph of a JSON file (a path or an open file).")
        .def_static("from_pnml", [](py::handle source) { return read(source, model_format::pnml); }, py::arg("source"),
                    "The event graph of a PNML file (a path or an open file).")
        .def_static("from_dict", [](py::handle document) {
            // The dict goes through its JSON text and the same parser as a file, so there is only
            // one reader of the layout. What json.dumps cannot serialize fails here with Python's
            // own exception.
            const std::string text = py::module_::import("json").attr("dumps")(document).cast<std::string>();
            long_call release;
            return parse_json(text);
        }, py::arg("document"), "The event graph of a dict laid out as the JSON document.")
        .def("add_transition", [](teg& g, std::string name, const std::string& kind) {
            // The number returned is the position among all transitions, the one that add_place
            // accepts as source or target.
            return g.add_transition(std::move(name), kind_of(kind));
        }, py::arg("name"), py::arg("kind") = "internal",
           "Adds a transition (kind \"internal\", \"input\" or \"output\"); returns its number.")
        .def("add_place", [](teg& g, py::handle source, py::handle target, py::handle tokens, py::handle time,
                             std::string name, py::handle dates) {
            // The ends, the counts and the dates are converted before add_place is called, so an
            // argument of the wrong Python type raises while the graph is still unchanged.
            const bool by_name = names_given(source, target);
            const std::int64_t k = count_arg(tokens, "tokens"), t = count_arg(time, "time");
            // None and an empty list both give an empty vector, which means a place without dates.
            const std::vector<std::int64_t> d = dates.is_none() ? std::vector<std::int64_t>() : exponent_dates(dates);
            if (by_name)
                g.add_place(std::move(name), py::cast<std::string>(source), py::cast<std::string>(target), k, t, d);
            else
                g.add_place(std::move(name), transition_arg(source), transition_arg(target), k, t, d);
        }, py::arg("source"), py::arg("target"), py::arg("tokens") = 0, py::arg("time") = 0, py::arg("name") = "",
           py::arg("dates") = py::none(),
           R"(Adds a place from transition source to transition target (both names or both numbers).
dates, when given, holds one date per token, non-decreasing: the date at which that token
becomes available to target (-math.inf: there from the start, as every token is without dates).)")
        .def_property_readonly("internals", [](const teg& g) { return names(g, transition_kind::internal); })
        .def_property_readonly("inputs", [](const teg& g) { return names(g, transition_kind::input); })
        .def_property_readonly("outputs", [](const teg& g) { return names(g, transition_kind::output); })
        .def_property_readonly("transitions", [](const teg& g) {
            // The position in this list is the transition's number, while the third field is its
            // index within its kind. After adding input u and then internals x1 and x2, x2 is
            // ("x2", "internal", 1) at position 2.
            py::list out;
            for (const transition& t : g.transitions()) out.append(py::make_tuple(t.name, kind_name(t.kind), t.index));
            return out;
        }, "(name, kind, index) of every transition, in the order they were added.")
        .def_property_readonly("places", [](const teg& g) {
            // Tokens are given here by their count alone; their dates are in initial_dates, which
            // follows the same order of places.
            py::list out;
            const auto& ts = g.transitions();
            for (const place& p : g.places())
                out.append(py::make_tuple(p.name, ts[p.from].name, ts[p.to].name, p.tokens, p.time));
            return out;
        }, "(name, source, target, tokens, time) of every place.")
        .def_property_readonly("initial_dates", [](const teg& g) {
            // A place without dates still adds an empty list, so that entry i here belongs to
            // entry i of places.
            py::list out;
            for (const place& p : g.places()) {
                py::list d;
                for (const std::int32_t x : p.dates) d.append(exponent_object(x));
                out.append(d);
            }
            return out;
        }, "The dates of each place's tokens, in the order of places ([] for tokens there from the start).")
        .def("matrices", [](const teg& g) {
            // The engine's result is a C++ value; the Matrix objects are made only after
            // long_running has returned and the GIL is held again.
            teg_matrices t = long_running([&] { return matrices(g); });
            return py::make_tuple(matrix(to_smatrix(t.a)), matrix(to_smatrix(t.b)), matrix(to_smatrix(t.c)));
        }, "(A, B, C) of the model x = A x + B u + x0, y = C x + y0.")
        .def("initial", [](const teg& g) {
            // The whole model is built again on each call and only its two initial columns are
            // kept, so matrices() followed by initial() does that work twice.
            teg_matrices t = long_running([&] { return matrices(g); });
            return py::make_tuple(matrix(to_smatrix(t.x0)), matrix(to_smatrix(t.y0)));
        }, R"((x0, y0) of the model x = A x + B u + x0, y = C x + y0: the columns of the dated initial
tokens, γ^k δ^d for the k-th token of a place into that transition, available at d.)")
        .def("free_response", [](const teg& g) {
            teg_free_response r = long_running([&] { return free_response(g); });
            return py::make_tuple(matrix(std::move(r.x)), matrix(std::move(r.y)));
        }, R"((x, y) = (A* x0, C A* x0 + y0), the model's course without input: in general
x = A* B u + x and y = H u + y.)")
        .def("deadlock", [](const teg& g) -> py::object {
            // An empty result means that there is no such circuit, and None is returned.
            const auto d = find_deadlock(g);
            if (!d) return py::none();
            std::vector<std::string> ts;
            // These are numbers among all transitions and are looked up in the full list, unlike
            // the circuit of cycle_time, which counts internal transitions only.
            for (std::int32_t t : d->transitions) ts.push_back(g.transitions()[t].name);
            return py::make_tuple(ts, d->message);
        }, "None, or (transition names, message) of a circuit of places without tokens.")
        .def("transfer", [](const teg& g) {
            smatrix h = long_running([&] { return transfer(g); });
            return matrix(std::move(h));
        }, "The transfer matrix H = C A* B.")
        .def("cycle_time", py::overload_cast<const teg&>(&cycle_time_of),
             "The cycle time, with a critical circuit as names of internal transitions.")
        .def("simulate", &simulate_of<teg>, py::arg("inputs"), py::arg("first"), py::arg("last"),
             "Output dates for the events first … last from the input dates of each input.")
        .def("to_dict", &to_dict, "The dict of the JSON layout, as from_dict reads it.")
        .def("to_json", [](const teg& g, py::object indent) {
            return py::module_::import("json").attr("dumps")(to_dict(g), py::arg("indent") = indent,
                                                             py::arg("ensure_ascii") = false);
        }, py::arg("indent") = py::none(), "The JSON document's text, as from_json_text reads it.")
        .def("__repr__", &event_graph_repr)
        .def("__reduce__", [](py::handle self) {
            // The type is taken from self, so an instance of a Python subclass is rebuilt as that
            // subclass. pickle calls it with no arguments, then passes the result of state_of to
            // __setstate__.
            return py::make_tuple(py::type::handle_of(self), py::tuple(), state_of(self.cast<const teg&>()));
        });
    // Named apart, as Series.__setstate__: pybind11 makes a function named __setstate__ a
    // constructor.
    cls.attr("__setstate__") = py::cpp_function(&set_state, py::name("_setstate"), py::is_method(cls),
                                                py::arg("state"));
    construct_in_new(cls);

    // pybind11 tries overloads in the order they are registered, so the graph and matrix versions
    // must both come before the one that takes any object and raises.
    m.def("cycle_time", py::overload_cast<const teg&>(&cycle_time_of), py::arg("model"));
    m.def("cycle_time", py::overload_cast<const matrix&>(&cycle_time_of), py::arg("model"),
          R"(Cycle time of an EventGraph (the circuit as names of internal transitions) or of a
square Matrix of polynomials γ^M δ^T (the circuit as row indices).)");
    m.def("simulate", &simulate_of<teg>, py::arg("model"), py::arg("inputs"), py::arg("first"), py::arg("last"));
    m.def("simulate", [](const matrix& h, py::handle inputs, py::handle first, py::handle last, py::handle initial) {
        // Both x and y0 are held by shared pointers for the length of the call, so an assignment
        // into either matrix from another thread works on a copy of its own.
        const std::shared_ptr<smatrix> x = h.value;
        // Without a column the shorter engine call is used; no column of ε is made up to stand for
        // y0.
        if (initial.is_none()) return simulate_of(*x, inputs, first, last);
        const std::shared_ptr<smatrix> y0 = py::cast<const matrix&>(initial).value;
        return simulate_of(*x, inputs, first, last, *y0);
    }, py::arg("model"), py::arg("inputs"), py::arg("first"), py::arg("last"), py::arg("initial") = py::none(),
       R"(Output dates of y = H u for the input dates of each input (one list per input, each
non-decreasing): a list per output of its dates D(k) for the events k = first … last.
model is an EventGraph (its dated initial tokens included) or a transfer Matrix H; with H,
initial is the column y0 to add, y = H u + y0, such as EventGraph.free_response()[1].)");
    // Last, for any other model: what the functions take, not pybind11's signatures.
    m.def("cycle_time", [](py::handle model) -> py::object { not_a_model("cycle_time", model); }, py::arg("model"));
    // It repeats the argument names and the default of the matrix version, so positional and
    // keyword calls both reach the message of not_a_model.
    m.def("simulate", [](py::handle model, py::handle, py::handle, py::handle, py::handle) -> py::object {
        not_a_model("simulate", model);
    }, py::arg("model"), py::arg("inputs"), py::arg("first"), py::arg("last"), py::arg("initial") = py::none());
}

}  // namespace quorvane::python
