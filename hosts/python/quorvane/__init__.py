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
Each error names the library function that failed as ``function`` (``"add"``, ``"star"``,
...) and the kind of fault as ``kind`` (``"type"``, ``"shape"``, ``"value"``, ``"range"``,
``"limit"`` or ``"graph"``), and engine errors carry the engine's integer code as ``code``;
each is None where it does not apply.
"""

from ._core import (
    ArgumentError,
    CycleTime,
    Error,
    EventGraph,
    ExponentRangeError,
    GraphError,
    LimitError,
    Matrix,
    NotPeriodicError,
    Series,
    counter,
    cycle_time,
    dater,
    dates_to_series,
    simulate,
    slope,
)
from ._plot import plot_counter, plot_dater
from ._version import __version__

__all__ = [
    "ArgumentError", "CycleTime", "Error", "EventGraph", "ExponentRangeError", "GraphError",
    "LimitError", "Matrix", "NotPeriodicError", "Series", "counter", "cycle_time", "dater",
    "dates_to_series", "ldiv", "lfrac", "plot_counter", "plot_dater", "prcaus", "rdiv", "simulate",
    "slope", "star",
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
