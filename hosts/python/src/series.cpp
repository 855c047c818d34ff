// quorvane.Series, and the functions of one series: daters, counters, slopes, the series
// of input dates. Every Series is canonical (construction goes through the operations or
// the engine, whose results are canonical), so == on the fields is equality of values and
// the hash of the fields is consistent with it.
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <quorvane/evaluate.h>
#include <quorvane/operators.h>
#include <quorvane/parse.h>

#include "hosts/python/src/host.h"
#include "operations/algebra.h"
#include "operations/construct.h"
#include "operations/failure.h"
#include "operations/values.h"

namespace quorvane::python {

namespace {

// Rows (g, d) of a polynomial as the operations take them: column-major doubles.
ops::numbers rows_of(py::handle h) {
    if (is_text(h)) raise(errors.type, "a polynomial is a sequence of pairs (g, d), not a string");
    if (!PyObject_HasAttrString(h.ptr(), "__iter__") && !PySequence_Check(h.ptr()))
        raise(errors.type, "a series is given by its notation (a str) or its parts p, q, r (p and q sequences of "
                           "pairs (g, d)), not " + std::string(py::str(py::type::handle_of(h).attr("__name__"))));
    std::vector<gd> ms;
    for (py::handle m : py::iter(h)) ms.push_back(monomial(m));
    const auto n = ms.size();
    if (n > INT32_MAX) raise(errors.limit, "series : too many monomials for a data block");
    ops::numbers out{static_cast<std::int32_t>(n), 2, std::vector<double>(2 * n)};
    const auto as_double = [](std::int32_t e) {
        if (e == plus_inf) return HUGE_VAL;
        if (e == minus_inf) return -HUGE_VAL;
        return static_cast<double>(e);
    };
    for (std::size_t k = 0; k < n; ++k) {
        out.at[k] = as_double(ms[k].g);
        out.at[n + k] = as_double(ms[k].d);
    }
    return out;
}

series make_series(py::object p, py::object q, py::object r) {
    if (!p.is_none() && (is_text(p) || py::isinstance<series>(p))) {
        if (!q.is_none() || !r.is_none()) raise(errors.type, "Series(text) and Series(series) take no q or r");
        if (py::isinstance<series>(p)) return p.cast<series>();
        // A str as its UTF-8, bytes (the host's console output) as they are: the parser
        // reads the degree signs of an infinity in either encoding.
        const std::string text = p.cast<std::string>();
        py::gil_scoped_release release;
        return parse_series(text);
    }
    const ops::numbers P = p.is_none() ? ops::numbers{0, 2, {}} : rows_of(p);
    std::optional<ops::numbers> Q, R;
    if (!q.is_none()) Q = rows_of(q);
    if (!r.is_none()) {
        const gd m = monomial(r);
        R = rows_of(py::make_tuple(py::make_tuple(exponent_object(m.g), exponent_object(m.d))));
    }
    smatrix m;
    {
        long_call release;
        m = ops::make_series(P, Q ? &*Q : nullptr, R ? &*R : nullptr);
    }
    return std::move(m(0, 0));
}

std::size_t hash_series(const series& s) {
    // FNV-1a over the canonical fields.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::int32_t v) {
        h ^= static_cast<std::uint32_t>(v);
        h *= 1099511628211ull;
    };
    auto mix_poly = [&](const poly& p) {
        if (p.empty()) {  // compares equal to {ε}, so hashes as {ε}
            const gd e = gd::epsilon();
            mix(1);
            mix(e.g);
            mix(e.d);
            return;
        }
        mix(static_cast<std::int32_t>(p.size()));
        for (const gd& m : p) {
            mix(m.g);
            mix(m.d);
        }
    };
    mix_poly(s.p());
    mix_poly(s.q());
    mix(s.r().g);
    mix(s.r().d);
    return static_cast<std::size_t>(h);
}

// ---- LaTeX, for notebooks: ⊕ between the monomials, the periodic part as q(r)^*.

std::string latex_exponent(std::int32_t x) {
    if (x == plus_inf) return "+\\infty";
    if (x == minus_inf) return "-\\infty";
    return std::to_string(x);
}

std::string latex_monomial(const gd& m) {
    if (m == gd::epsilon()) return "\\varepsilon";
    if (m == gd::top()) return "\\top";
    if (m == gd::unit()) return "e";
    return "\\gamma^{" + latex_exponent(m.g) + "}\\delta^{" + latex_exponent(m.d) + "}";
}

// The monomials of a part; none for ε, the empty sum.
std::vector<gd> terms(const poly& p) {
    std::vector<gd> out;
    if (p.empty() || (p.size() == 1 && p[0] == gd::epsilon())) return out;
    for (const gd& m : p) out.push_back(m);
    return out;
}

std::string latex_sum(const std::vector<gd>& ms) {
    if (ms.empty()) return "\\varepsilon";
    std::string out;
    for (const gd& m : ms) {
        if (!out.empty()) out += " \\oplus ";
        out += latex_monomial(m);
    }
    return out;
}

}  // namespace

std::string latex(const series& s) {
    std::vector<gd> p = terms(s.p());
    const std::vector<gd> q = terms(s.q());
    if (s.r() == gd::unit() || s.r() == gd(0, plus_inf)) {
        // A polynomial (saturated or not): its monomials are the whole value.
        p.insert(p.end(), q.begin(), q.end());
        return latex_sum(p);
    }
    std::string pattern = latex_sum(q);
    if (q.size() > 1) pattern = "(" + pattern + ")";
    const std::string periodic = pattern + "(" + latex_monomial(s.r()) + ")^{*}";
    return p.empty() ? periodic : latex_sum(p) + " \\oplus " + periodic;
}

series to_series(py::handle h) {
    if (py::isinstance<series>(h)) return h.cast<series>();
    return make_series(py::reinterpret_borrow<py::object>(h), py::none(), py::none());
}

namespace {

py::bytes series_to_block(const series& s) {
    smatrix m(1, 1);
    m(0, 0) = s;
    return write_block(m);
}

series series_from_block(py::buffer data) {
    smatrix m = read_block(std::move(data));
    if (m.rows() != 1 || m.cols() != 1) raise(errors.argument, "a series is stored as a 1 x 1 block");
    return std::move(m(0, 0));
}

// Pickles rebuild a value from its data block through quorvane._core._series_of_block.
PyObject* series_of_block(PyObject* module, PyObject* data) { return of_block(module, data, "Series"); }
PyMethodDef series_of_block_def = {"_series_of_block", &series_of_block, METH_O, "The Series of a pickled data block."};

// A computation on two series without the GIL.
template <class F>
auto released(F f) {
    return [f](const series& a, const series& b) {
        long_call release;
        return f(a, b);
    };
}

// The points of dater and counter: one (an int, ±math.inf, a numpy scalar or a 0-d
// array), a vector (an iterable of them) or rows (an iterable of iterables, a 2-D array).
struct points {
    int ndim = 0;
    std::size_t rows = 1, cols = 1;
    std::vector<std::int64_t> at;  // row by row
};

bool is_one_point(py::handle h) {
    if (PyLong_Check(h.ptr()) || PyFloat_Check(h.ptr())) return true;
    if (py::hasattr(h, "ndim")) return py::getattr(h, "ndim").cast<int>() == 0;
    return PyIndex_Check(h.ptr()) && !PyObject_HasAttrString(h.ptr(), "__iter__");
}

std::int64_t one_point(py::handle h) {
    // A numpy scalar or 0-d array as the Python number it holds.
    if (!PyLong_Check(h.ptr()) && !PyFloat_Check(h.ptr()) && py::hasattr(h, "item")) return value(h.attr("item")());
    return value(h);
}

const char points_expected[] =
    "%s : the points are an int (or math.inf, -math.inf), an iterable of them, or rows of them, not %s";

[[noreturn]] void bad_points(const char* function, py::handle h) {
    char text[512];
    std::snprintf(text, sizeof text, points_expected, function,
                  std::string(py::str(py::type::handle_of(h).attr("__name__"))).c_str());
    raise(errors.type, text);
}

points points_of(const char* function, py::handle h) {
    points p;
    if (is_one_point(h)) {
        p.at.push_back(one_point(h));
        return p;
    }
    if (is_text(h) || !PyObject_HasAttrString(h.ptr(), "__iter__")) bad_points(function, h);
    std::vector<py::object> items;
    for (py::handle x : py::iter(h)) items.push_back(py::reinterpret_borrow<py::object>(x));
    const bool nested = !items.empty() && !is_one_point(items[0]) && !is_text(items[0]) &&
                        PyObject_HasAttrString(items[0].ptr(), "__iter__");
    if (!nested) {
        p.ndim = 1, p.rows = 1, p.cols = items.size();
        for (const py::object& x : items) {
            if (!is_one_point(x)) bad_points(function, x);
            p.at.push_back(one_point(x));
        }
        return p;
    }
    p.ndim = 2, p.rows = items.size(), p.cols = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (is_text(items[i]) || is_one_point(items[i]) || !PyObject_HasAttrString(items[i].ptr(), "__iter__"))
            bad_points(function, items[i]);
        std::size_t n = 0;
        for (py::handle x : py::iter(items[i])) {
            if (!is_one_point(x)) bad_points(function, x);
            p.at.push_back(one_point(x));
            ++n;
        }
        if (i == 0) p.cols = n;
        if (n != p.cols)
            raise(errors.argument, std::string(function) + " : rows of points of different lengths (" +
                                       std::to_string(p.cols) + " and " + std::to_string(n) + ")");
    }
    return p;
}

py::list rows_list(const std::vector<std::int64_t>& v, std::size_t rows, std::size_t cols) {
    py::list out;
    for (std::size_t i = 0; i < rows; ++i)
        out.append(value_list(std::vector<std::int64_t>(v.begin() + static_cast<std::ptrdiff_t>(i * cols),
                                                        v.begin() + static_cast<std::ptrdiff_t>((i + 1) * cols))));
    return out;
}

// dater(x, points) and counter(x, points) in Python's shapes, from the engine's exact
// 64-bit values (never through doubles). A Series gives one value, a list, or rows, as
// the points are; a Matrix gives its shape's rows at one point, element by element at
// rows of its shape, and at a vector of points one row per element in column-major
// order (element (i, j) in row i + j * rows, as in every host), one column per point.
template <class One, class Table>
py::object evaluate(const char* function, py::handle x, py::handle at, One one, Table table) {
    if (py::isinstance<series>(x)) {
        const series& s = x.cast<const series&>();
        const points p = points_of(function, at);
        std::vector<std::int64_t> out;
        {
            long_call release;
            out = one(s, p.at);
        }
        if (p.ndim == 0) return value_list(out)[0];
        if (p.ndim == 1) return value_list(out);
        return rows_list(out, p.rows, p.cols);
    }
    if (!py::isinstance<matrix>(x))
        raise(errors.type, std::string(function) + " : the first argument is a Series or a Matrix, not " +
                               std::string(py::str(py::type::handle_of(x).attr("__name__"))) +
                               (is_text(x) ? " (Series(text) reads the notation)" : ""));
    const std::shared_ptr<smatrix> m = x.cast<const matrix&>().value;
    const points p = points_of(function, at);
    const auto rows = static_cast<std::size_t>(m->rows()), cols = static_cast<std::size_t>(m->cols());
    if (p.ndim == 2 && !(p.rows == rows && p.cols == cols) && !(p.rows == 1 && p.cols == 1))
        throw ops::failure(function, ops::kind::shape,
                           std::string(function) + " : the points are one, a vector, or rows of the matrix's shape",
                           "the matrix " + ops::shape_text(m->rows(), m->cols()) + ", the points " +
                               std::to_string(p.rows) + " x " + std::to_string(p.cols));
    if (p.ndim == 1) {
        std::vector<std::vector<std::int64_t>> out;
        {
            arm_sigint();
            long_call release;
            out = table(*m, p.at);
        }
        py::list rows_out;
        for (const auto& r : out) rows_out.append(value_list(r));
        return rows_out;
    }
    // One point in every element, or element by element: M's shape, row by row.
    std::vector<std::int64_t> out(rows * cols);
    {
        arm_sigint();
        long_call release;
        for (std::size_t i = 0; i < rows; ++i)
            for (std::size_t j = 0; j < cols; ++j) {
                check_interrupt();
                const std::int64_t q = p.at.size() == 1 ? p.at[0] : p.at[i * cols + j];
                out[i * cols + j] =
                    one(m->operator()(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j)),
                        std::vector<std::int64_t>{q})[0];
            }
    }
    return rows_list(out, rows, cols);
}

}  // namespace

text_form form_of_spec(const std::string& spec) {
    if (spec.empty() || spec == "compact") return text_form::compact;
    if (spec == "full") return text_form::full;
    raise(errors.argument, "a format of a quorvane value is \"\", \"compact\" or \"full\", not \"" + spec + "\"");
}

bool is_sum_start(py::handle h) { return PyLong_CheckExact(h.ptr()) && PyLong_AsLong(h.ptr()) == 0; }

py::object ratio_object(const ratio& r) {
    if (!r.finite()) return py::float_(r.value());
    static py::object* fraction = new py::object(py::module_::import("fractions").attr("Fraction"));
    return (*fraction)(r.num(), r.den());
}

void register_series(py::module_& m) {
    const py::object series_of = add_plain_function(m, series_of_block_def);
    py::class_<series> cls(m, "Series", R"(An ultimately periodic series p + q (x) r* in canonical form.

Series(p=[(g, d), ...], q=[(g, d), ...], r=(nu, tau)), each part optional; Series(text)
reads the display notation, as in "g^0d^21+(g^2d^43)[g^1d^12]*". Exponents are ints, with
math.inf and -math.inf for the infinities. Immutable and hashable.)");
    cls.def(py::init(&make_series), py::arg("p") = py::none(), py::arg("q") = py::none(), py::arg("r") = py::none())
        .def_static("monomial", [](py::handle g, py::handle d) { return series(gd(exponent(g), exponent(d))); },
                    py::arg("g"), py::arg("d"))
        .def_static("zero", &series::zero, "eps, neutral for + and absorbing for *.")
        .def_static("unit", &series::unit, "e = g^0d^0, neutral for *.")
        .def_static("top", &series::top, "Top, the greatest series.")
        .def_property_readonly("p", [](const series& s) { return pairs(s.p()); })
        .def_property_readonly("q", [](const series& s) { return pairs(s.q()); })
        .def_property_readonly("r", [](const series& s) {
            return py::make_tuple(exponent_object(s.r().g), exponent_object(s.r().d));
        })
        .def("__str__", [](const series& s) { return to_string(s, text_form::compact); })
        .def("__repr__", [](const series& s) {
            return "Series(" + std::string(py::repr(py::str(to_string(s, text_form::compact)))) + ")";
        })
        .def("to_string", [](const series& s, bool full) {
            return to_string(s, full ? text_form::full : text_form::compact);
        }, py::arg("full") = false, R"(The notation: compact by default ("d^3", "eps"), the toolbox's full display with
full=True ("eps+(g^0d^3)[g^0d^0]*"); Series() reads either back.)")
        .def("__format__", [](const series& s, const std::string& spec) {
            return to_string(s, form_of_spec(spec));
        })
        .def("__bool__", [](const series& s) { return !(s == series::zero()); }, "False for eps alone.")
        // sum() starts from the int 0: taken as eps there, and only there (0 is no series).
        .def("__radd__", [](const series& s, py::handle start) -> py::object {
            if (is_sum_start(start)) return py::cast(s);
            return py::reinterpret_borrow<py::object>(Py_NotImplemented);
        }, py::is_operator())
        .def("_repr_latex_", [](const series& s) { return "$" + latex(s) + "$"; })
        .def("__add__", released([](const series& a, const series& b) { return ops::of_series::add(a, b); }), py::is_operator())
        .def("__mul__", released([](const series& a, const series& b) { return ops::of_series::mul(a, b); }), py::is_operator())
        .def("__mul__", [](const series& s, const matrix& a) { return scale(s, a); }, py::is_operator())
        .def("__and__", released([](const series& a, const series& b) { return ops::of_series::inf(a, b); }), py::is_operator())
        .def("__truediv__", released([](const series& a, const series& b) { return ops::of_series::rdiv(a, b); }),
             py::is_operator())
        .def("ldiv", released([](const series& a, const series& b) { return ops::of_series::ldiv(a, b); }), py::arg("b"),
             "Left residuation self \\ b: the greatest x with self * x <= b (self divides b).")
        .def("star", [](const series& a) {
            arm_sigint();
            long_call release;
            return ops::of_series::star(a);
        })
        .def("prcaus", [](const series& a) {
            long_call release;
            return ops::of_series::prcaus(a);
        })
        .def("__pow__", [](const series& a, long long n) {
            const std::uint64_t k = exponent_of_power(n);
            arm_sigint();
            long_call release;
            return ops::of_series::power(a, k);
        }, py::is_operator())
        .def("__eq__", [](const series& a, const series& b) { return a == b; }, py::is_operator())
        .def("__ne__", [](const series& a, const series& b) { return a != b; }, py::is_operator())
        .def("__le__", released([](const series& a, const series& b) { return a <= b; }), py::is_operator())
        .def("__ge__", released([](const series& a, const series& b) { return a >= b; }), py::is_operator())
        .def("__lt__", released([](const series& a, const series& b) { return a < b; }), py::is_operator())
        .def("__gt__", released([](const series& a, const series& b) { return a > b; }), py::is_operator())
        .def("__hash__", &hash_series)
        .def("to_block", &series_to_block)
        .def_static("from_block", &series_from_block, py::arg("data"))
        .def("__reduce__", [series_of](const series& s) { return py::make_tuple(series_of, py::make_tuple(series_to_block(s))); });
    // Pickles of earlier versions make ε, then give it its value's block: the value is
    // given once, to the ε that unpickling has just made, so that no Series changes once it
    // is in use (a dict key, say). Named apart: pybind11 takes a function it makes under
    // the name __setstate__ for a constructor, which an instance with its value skips.
    cls.attr("__setstate__") = py::cpp_function([](series& s, py::buffer data) {
        if (!(s == series::zero())) raise(errors.type, "__setstate__ only restores a Series being unpickled");
        s = series_from_block(std::move(data));
    }, py::name("_setstate"), py::is_method(cls), py::arg("state"));
    construct_in_new(cls);

    m.def("dater", [](py::handle x, py::handle k) {
        return evaluate("dater", x, k,
                        [](const series& s, const std::vector<std::int64_t>& ks) { return dater(s, ks); },
                        [](const smatrix& a, const std::vector<std::int64_t>& ks) { return dater(a, ks); });
    }, py::arg("s"), py::arg("k"), R"(D(k) = max{d : γ^g δ^d in s, g ≤ k}, the date of event k; -math.inf before the first event.

k is an int (or ±math.inf), an iterable of them (a list, a numpy array) or rows of them.
For a Series s: one value, a list, or rows, as k is. For a Matrix s: at one k, the rows
of s's shape; at rows of k of s's shape, element by element; at a vector of k, one row
per element of s in column-major order (element (i, j) is row i + j * rows, as in every
host) and one column per k.)");
    m.def("counter", [](py::handle x, py::handle t) {
        return evaluate("counter", x, t,
                        [](const series& s, const std::vector<std::int64_t>& ts) { return counter(s, ts); },
                        [](const smatrix& a, const std::vector<std::int64_t>& ts) { return counter(a, ts); });
    }, py::arg("s"), py::arg("t"), R"(C(t) = min{g : γ^g δ^d in s, d ≥ t}, the first event dated t or later; math.inf when none is.

t is an int (or ±math.inf), an iterable of them or rows of them, and the shapes of the
result are those of dater.)");
    m.def("slope", [](const series& s) { return ratio_object(slope(s)); }, py::arg("s"),
          "The slope tau/nu of the periodic part as a Fraction: 0 for a polynomial and for eps (which has no event), "
          "math.inf for a saturated series.");
    // Last, for any other argument: what the function takes, not pybind11's signatures.
    m.def("slope", [](py::handle s) -> py::object {
        raise(errors.type, "slope : the argument is a Series, not " +
                               std::string(py::str(py::type::handle_of(s).attr("__name__"))));
    }, py::arg("s"));
    m.def("dates_to_series", [](py::handle dates) {
        const std::vector<std::int64_t> ts = values(dates);
        long_call release;
        return dates_to_series(ts);
    }, py::arg("dates"), "The series of non-decreasing input dates t0, t1, ...: the sum of g^k d^t_k, then no event.");
}

}  // namespace quorvane::python
