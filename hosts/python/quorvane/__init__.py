"""quorvane: exact computation in the dioid of series in γ (events) and δ (time).

`Series` is an ultimately periodic series p ⊕ q ⊗ r*, `Matrix` a matrix of them. The
operators are those of the dioid: ``+`` is ⊕, ``*`` is ⊗, ``&`` is the greatest lower
bound ∧, ``a / b`` = ``rdiv(a, b)`` the right residuation a ◦/ b and ``ldiv(a, b)`` the left
residuation a ◦\\ b (the same names and order as in C++); comparisons follow the dioid order (a ≼ b when a ⊕ b = b).

Errors are `quorvane.Error` and its subclasses, each also a built-in exception:
`ArgumentError` (a `ValueError`: shapes, indices, negative periods, damaged blocks,
notation), `ExponentRangeError` (an `OverflowError`: a finite exponent that would reach an
infinity), `LimitError` (a `MemoryError`: storage or work beyond a limit) and
`NotPeriodicError` (an `ArithmeticError`: a result with no ultimately periodic form),
`ArgumentTypeError` (a `TypeError`: a Python value of a type the call does not take) and
`MatrixIndexError` (an `IndexError`: an index outside a matrix). Not quorvane errors:
Python's own TypeError for operands no operator takes (``A + 5``) and for calls whose
arguments fit no signature of a method, KeyboardInterrupt, and OSError for model files.
Each error names the library function that failed as ``function`` (``"add"``, ``"star"``,
...) and the kind of fault as ``kind`` (``"type"``, ``"shape"``, ``"value"``, ``"range"``,
``"limit"`` or ``"graph"``), and engine errors carry the engine's integer code as ``code``;
each is None where it does not apply.
"""

from typing import NamedTuple

from ._core import (
    ArgumentError,
    ArgumentTypeError,
    CycleTime,
    Error,
    EventGraph,
    ExponentRangeError,
    GraphError,
    LimitError,
    Matrix,
    MatrixIndexError,
    NotPeriodicError,
    Series,
    counter,
    cycle_time,
    dater,
    _critical_graph,
    _critical_matrix,
    _howard_graph,
    _howard_matrix,
    dates_to_series,
    simulate,
    slope,
)
from ._plot import plot_counter, plot_dater
from ._version import __version__

__all__ = [
    "ArgumentError", "ArgumentTypeError", "CycleTime", "Error", "EventGraph", "ExponentRangeError",
    "GraphError", "LimitError", "Matrix", "MatrixIndexError", "NotPeriodicError", "Schedule", "Series", "counter", "critical",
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


# ---- Periodic schedules and critical graphs.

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
    raise ArgumentTypeError(f"{name}() takes an EventGraph or a Matrix, not {type(model).__name__}")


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
