"""quorvane: exact computation in the dioid of series in γ (events) and δ (time).

`Series` is an ultimately periodic series p ⊕ q ⊗ r*, `Matrix` a matrix of them. The
operators are those of the dioid: ``+`` is ⊕, ``*`` is ⊗, ``&`` is the greatest lower
bound ∧, ``a / b`` = ``rdiv(a, b)`` the right residuation a ◦/ b and ``ldiv(a, b)`` the left
residuation a ◦\\ b (the same names and order as in C++); comparisons follow the dioid order (a ≼ b when a ⊕ b = b).

Errors are `quorvane.Error` and its subclasses, each also a built-in exception:
`ArgumentError` (a `ValueError`: shapes, indices, negative periods, damaged blocks,
notation), `ExponentRangeError` (an `OverflowError`: a finite exponent that would reach an
infinity), `LimitError` (a `MemoryError`: storage or work beyond a limit) and
`NotPeriodicError` (an `ArithmeticError`: a result with no ultimately periodic form).
Engine errors carry the engine's integer code as ``code``.
"""

import html as _html
import math as _math
import os as _os

import json as _json
from fractions import Fraction
from typing import NamedTuple

from ._core import (
    ArgumentError,
    Error,
    EventGraph,
    ExponentRangeError,
    GraphError,
    LimitError,
    Matrix,
    NotPeriodicError,
    Series,
    _counter,
    _critical_graph,
    _critical_matrix,
    _cycle_time_matrix,
    _howard_graph,
    _howard_matrix,
    _dater,
    _max_model_file,
    _simulate_matrix,
    dates_to_series,
    slope,
)
from ._plot import plot_counter, plot_dater
from ._version import __version__

__all__ = [
    "ArgumentError", "CycleTime", "Error", "EventGraph", "ExponentRangeError", "GraphError",
    "LimitError", "Matrix", "NotPeriodicError", "Schedule", "Series", "counter", "critical",
    "cycle_time", "dater", "dates_to_series", "howard", "ldiv", "lfrac", "plot_counter",
    "plot_dater", "prcaus", "rdiv", "simulate", "slope", "star",
]


def star(a):
    """Kleene star a* = e ⊕ a ⊕ a² ⊕ … of a series or of a square matrix."""
    return a.star()


def prcaus(a):
    """Causal projection: the greatest value ≼ a whose exponents are all ≥ 0."""
    return a.prcaus()


def ldiv(a, b):
    """Left residuation a ◦\\ b: the greatest x with a ⊗ x ≼ b (a divides, b is divided),
    ldiv(a, b) in C++ too."""
    return a.ldiv(b)


def rdiv(a, b):
    """Right residuation a ◦/ b = a / b: the greatest x with x ⊗ b ≼ a, rdiv(a, b) in C++ too."""
    return a / b


lfrac = ldiv  # the older name of ldiv, same argument order


# ---- Event graphs, cycle times, daters and counters.

class CycleTime(NamedTuple):
    """The cycle time λ (time per event of the slowest circuit: a Fraction, math.inf when a
    circuit has no tokens, -math.inf without circuits) and a circuit that reaches it."""
    value: "Fraction | float"
    circuit: list


def cycle_time(model):
    """Cycle time of an EventGraph (the circuit as names of internal transitions) or of a
    square Matrix of polynomials γ^M δ^T (the circuit as row indices)."""
    if isinstance(model, EventGraph):
        value, circuit = model._cycle_time()
        names = model.internals
        return CycleTime(value, [names[i] for i in circuit])
    return CycleTime(*_cycle_time_matrix(model))


class Schedule(NamedTuple):
    """The cycle time of each transition (chi: Fractions, math.inf where it never fires
    again, -math.inf where no circuit reaches it) and the bias v of the periodic schedule
    x_i(k) = v_i + chi_i k (Fractions, 0 where chi is infinite): for every place i → j with
    m tokens and time t, chi_j >= chi_i, and where they are equal v_j - v_i >= t - chi_i m."""
    chi: list
    v: list


def _graph_or_matrix(model, name):
    if isinstance(model, EventGraph):
        return True
    if isinstance(model, Matrix):
        return False
    raise TypeError(f"{name}() takes an EventGraph or a Matrix, not {type(model).__name__}")


def howard(model):
    """Cycle time and periodic schedule of every internal transition of an EventGraph, or of
    every row of a square Matrix of polynomials γ^M δ^T (entry (i, j) an arc j → i), in the
    order of ``model.internals`` or of the rows: a `Schedule` (chi, v). chi_i is the largest
    time / tokens ratio of the circuits from which i can be reached."""
    if _graph_or_matrix(model, "howard"):
        return Schedule(*_howard_graph(model))
    return Schedule(*_howard_matrix(model))


def critical(model):
    """The critical graph: every arc (source, target) on a circuit of weight 0 for
    t - chi m, chi the cycle time of its transitions, finite (the circuits whose ratio is
    chi). Names of internal transitions for an EventGraph, row indices for a Matrix (an
    entry (i, j) is the arc (j, i)); sorted, each arc once."""
    if _graph_or_matrix(model, "critical"):
        names = model.internals
        return [(names[a], names[b]) for a, b in _critical_graph(model)]
    return _critical_matrix(model)


def _one_or_many(evaluate, s, at):
    if isinstance(at, (int, float)) or hasattr(at, "__index__"):
        return evaluate(s, [at])[0]
    return evaluate(s, at)


def dater(s, k):
    """D(k) = max{d : γ^g δ^d in s, g ≤ k}, the date of event k (k an int, ±math.inf, or an
    iterable of them, for a list); -math.inf before the first event."""
    return _one_or_many(_dater, s, k)


def counter(s, t):
    """C(t) = min{g : γ^g δ^d in s, d ≥ t}, the first event dated t or later (t an int,
    ±math.inf, or an iterable of them, for a list); math.inf when none is."""
    return _one_or_many(_counter, s, t)


def simulate(model, inputs, first, last):
    """Output dates of y = H u for the input dates of each input (one list per input, each
    non-decreasing): a list per output of its dates D(k) for the events k = first … last.
    model is an EventGraph or a transfer Matrix H."""
    if isinstance(model, EventGraph):
        return model._simulate(inputs, first, last)
    return _simulate_matrix(model, inputs, first, last)


def _read(source, format, parse):
    """A path is read by the engine, as every host reads a model file; an open file is
    read here, to the same size limit."""
    if not hasattr(source, "read"):
        return EventGraph._read(_os.fsencode(source), format)
    text = source.read(_max_model_file + 1)
    if len(text) > _max_model_file:
        raise OSError(f"the file {getattr(source, 'name', source)} is larger than 256 MB")
    return parse(text.encode("utf-8") if isinstance(text, str) else text)


EventGraph.from_dict = staticmethod(
    lambda document: EventGraph.from_json_text(_json.dumps(document)))
EventGraph.from_dict.__doc__ = "The event graph of a dict laid out as the JSON document."
EventGraph.from_json = staticmethod(lambda source: _read(source, "json", EventGraph.from_json_text))
EventGraph.from_json.__doc__ = "The event graph of a JSON file (a path or an open file)."
EventGraph.from_pnml = staticmethod(lambda source: _read(source, "pnml", EventGraph.from_pnml_text))
EventGraph.from_pnml.__doc__ = "The event graph of a PNML file (a path or an open file)."


def _graph_cycle_time(self):
    """The cycle time, with a critical circuit as names of internal transitions."""
    return cycle_time(self)


def _graph_simulate(self, inputs, first, last):
    """Output dates for the events first … last from the input dates of each input."""
    return simulate(self, inputs, first, last)


EventGraph.cycle_time = _graph_cycle_time
EventGraph.howard = lambda self: howard(self)
EventGraph.howard.__doc__ = "Cycle time and periodic schedule of every internal transition: howard(self)."
EventGraph.critical = lambda self: critical(self)
EventGraph.critical.__doc__ = "The critical graph as pairs of transition names: critical(self)."
EventGraph.simulate = _graph_simulate


# ---- Text and notebook display.

def _series_repr(self):
    return f"Series({str(self)!r})"


def _matrix_repr(self):
    rows = ", ".join("[" + ", ".join(repr(str(self[i, j])) for j in range(self.shape[1])) + "]"
                     for i in range(self.shape[0]))
    return f"Matrix([{rows}])"


def _latex_exponent(x):
    if x == _math.inf:
        return "+\\infty"
    if x == -_math.inf:
        return "-\\infty"
    return str(x)


def _latex_monomial(m):
    g, d = m
    if m == (_math.inf, -_math.inf):
        return "\\varepsilon"
    if m == (-_math.inf, _math.inf):
        return "\\top"
    if m == (0, 0):
        return "e"
    return f"\\gamma^{{{_latex_exponent(g)}}}\\delta^{{{_latex_exponent(d)}}}"


def _latex_sum(terms):
    return " \\oplus ".join(_latex_monomial(m) for m in terms) if terms else "\\varepsilon"


def _latex_series(s):
    p, q, r = s.p, s.q, s.r
    if r == (0, 0) or r == (0, _math.inf):
        # A polynomial (saturated or not): its monomials are the whole value.
        return _latex_sum(p + q)
    pattern = _latex_sum(q)
    if len(q) > 1:
        pattern = f"({pattern})"
    periodic = f"{pattern}({_latex_monomial(r)})^{{*}}"
    return f"{_latex_sum(p)} \\oplus {periodic}" if p else periodic


def _series_latex(self):
    return f"${_latex_series(self)}$"


def _matrix_latex(self):
    rows, cols = self.shape
    if rows == 0:
        return "$[\\,]$"
    body = " \\\\ ".join(" & ".join(_latex_series(self[i, j]) for j in range(cols))
                         for i in range(rows))
    return f"$\\begin{{pmatrix}} {body} \\end{{pmatrix}}$"


def _matrix_html(self):
    rows, cols = self.shape
    cells = "".join(
        "<tr>" + "".join(f"<td><code>{_html.escape(str(self[i, j]))}</code></td>"
                         for j in range(cols)) + "</tr>"
        for i in range(rows))
    return f'<table class="quorvane-matrix">{cells}</table>'


# ---- Matrices: rows, elementwise comparisons.

def _matrix_iter(self):
    for i in range(self.shape[0]):
        yield self[i]


def _boolean_array(rows):
    try:
        import numpy
    except ImportError:
        return rows
    return numpy.array(rows, dtype=bool).reshape(len(rows), len(rows[0]) if rows else 0)


def _comparison(op):
    def compare(self, other):
        if not isinstance(other, Matrix):
            return NotImplemented
        return _boolean_array(self._compare(other, op))
    return compare


Series.__repr__ = _series_repr
Series._repr_latex_ = _series_latex
Matrix.__repr__ = _matrix_repr
Matrix._repr_latex_ = _matrix_latex
Matrix._repr_html_ = _matrix_html
Matrix.__iter__ = _matrix_iter
for _name, _op in (("__eq__", 0), ("__ne__", 1), ("__le__", 2), ("__lt__", 3), ("__ge__", 4),
                   ("__gt__", 5)):
    setattr(Matrix, _name, _comparison(_op))
Matrix.__hash__ = None
del _name, _op
