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

namespace quorvane::python {

namespace {

// Rows (g, d) of a polynomial as the operations take them: column-major doubles.
ops::numbers rows_of(py::handle h) {
    if (is_text(h)) raise(PyExc_TypeError, "a polynomial is a sequence of pairs (g, d), not a string");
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
        if (!q.is_none() || !r.is_none()) raise(PyExc_TypeError, "Series(text) and Series(series) take no q or r");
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

// One point or a list of them: an int (or ±math.inf) gives one value, an iterable a list.
template <class F>
py::object one_or_many(F evaluate, const series& s, py::handle at) {
    if (PyLong_Check(at.ptr()) || PyFloat_Check(at.ptr()) || PyIndex_Check(at.ptr())) {
        const std::int64_t x = value(at);
        std::vector<std::int64_t> out;
        {
            long_call release;
            out = evaluate(s, std::vector<std::int64_t>{x});
        }
        return value_list(out)[0];
    }
    const std::vector<std::int64_t> xs = values(at);
    std::vector<std::int64_t> out;
    {
        long_call release;
        out = evaluate(s, xs);
    }
    return value_list(out);
}

}  // namespace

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
        .def("__str__", [](const series& s) { return to_string(s); })
        .def("__repr__", [](const series& s) {
            return "Series(" + std::string(py::repr(py::str(to_string(s)))) + ")";
        })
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
        if (!(s == series::zero())) raise(PyExc_TypeError, "__setstate__ only restores a Series being unpickled");
        s = series_from_block(std::move(data));
    }, py::name("_setstate"), py::is_method(cls), py::arg("state"));
    construct_in_new(cls);

    m.def("dater", [](const series& s, py::handle k) {
        return one_or_many([](const series& x, const std::vector<std::int64_t>& ks) { return dater(x, ks); }, s, k);
    }, py::arg("s"), py::arg("k"), R"(D(k) = max{d : γ^g δ^d in s, g ≤ k}, the date of event k (k an int, ±math.inf, or an
iterable of them, for a list); -math.inf before the first event.)");
    m.def("counter", [](const series& s, py::handle t) {
        return one_or_many([](const series& x, const std::vector<std::int64_t>& ts) { return counter(x, ts); }, s, t);
    }, py::arg("s"), py::arg("t"), R"(C(t) = min{g : γ^g δ^d in s, d ≥ t}, the first event dated t or later (t an int,
±math.inf, or an iterable of them, for a list); math.inf when none is.)");
    m.def("slope", [](const series& s) { return ratio_object(slope(s)); }, py::arg("s"),
          "The slope tau/nu of the periodic part as a Fraction: 0 for a polynomial and for eps (which has no event), "
          "math.inf for a saturated series.");
    m.def("dates_to_series", [](py::handle dates) {
        const std::vector<std::int64_t> ts = values(dates);
        long_call release;
        return dates_to_series(ts);
    }, py::arg("dates"), "The series of non-decreasing input dates t0, t1, ...: the sum of g^k d^t_k, then no event.");
}

}  // namespace quorvane::python
