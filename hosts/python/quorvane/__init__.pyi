"""quorvane: exact computation in the dioid of series in γ (events) and δ (time)."""

import os
from collections.abc import Iterable, Iterator, Sequence
from fractions import Fraction
from typing import IO, Any, NamedTuple, SupportsIndex, TypeAlias, overload

__version__: str  # the project's version, as in CMakeLists.txt


_Exponent: TypeAlias = int | float
"""An exponent: an int strictly between -2147483647 and 2147483647, or ±math.inf."""
_Pair: TypeAlias = tuple[_Exponent, _Exponent]
_SeriesLike: TypeAlias = Series | str | bytes
_Index: TypeAlias = SupportsIndex | slice

class Error(Exception):
    """Root of quorvane's errors. function: the library function that failed ("add",
    "star", ...); kind: "type", "shape", "value", "range", "limit" or "graph"; code: the
    engine's integer code. Each None where it does not apply."""
    function: str | None
    kind: str | None
    code: int | None

class ArgumentError(Error, ValueError):
    """Shapes, indices, negative periods, damaged blocks, notation that does not parse."""

class GraphError(ArgumentError):
    """An event graph, its document or its dates that cannot be a model; names the fault."""

class ExponentRangeError(Error, OverflowError):
    """A finite exponent outside the 32-bit range, or a result that would reach an infinity."""

class LimitError(Error, MemoryError):
    """Storage beyond a limit (polynomial size, data block size)."""

class NotPeriodicError(Error, ArithmeticError):
    """A result with no ultimately periodic form (the star of some non-causal series)."""

class ArgumentTypeError(Error, TypeError):
    """A Python value of a type the call does not take; says what it takes."""

class MatrixIndexError(Error, IndexError):
    """An index outside a matrix, or a mask of another shape."""

class Series:
    """An ultimately periodic series p ⊕ q ⊗ r* in canonical form (immutable, hashable).

    Series(p=[(g, d), ...], q=[(g, d), ...], r=(nu, tau)) is p ⊕ q ⊗ (γ^nu δ^tau)*;
    every part is optional (p, q default to ε, r to e, so Series(p=P) is the polynomial P).
    Series(text) reads the display notation, as in "g^0d^21+(g^2d^43)[g^1d^12]*", with
    eps, Top, and +oo, -oo or the host's +°°, -°° for the infinities.
    """

    @overload
    def __init__(self, p: str | bytes | Series) -> None: ...
    @overload
    def __init__(self, p: Iterable[_Pair] | None = None, q: Iterable[_Pair] | None = None,
                 r: _Pair | None = None) -> None: ...
    @staticmethod
    def monomial(g: _Exponent, d: _Exponent) -> Series:
        """The monomial γ^g δ^d."""
    @staticmethod
    def zero() -> Series:
        """ε, neutral for ⊕ and absorbing for ⊗."""
    @staticmethod
    def unit() -> Series:
        """e = γ^0 δ^0, neutral for ⊗."""
    @staticmethod
    def top() -> Series:
        """⊤, the greatest series."""
    @property
    def p(self) -> tuple[_Pair, ...]:
        """Transient part of the canonical form; () for ε."""
    @property
    def q(self) -> tuple[_Pair, ...]:
        """Pattern of the canonical form, repeated every period; () for ε."""
    @property
    def r(self) -> _Pair:
        """Period (nu, tau): nu events and tau time units; (0, 0) when nothing repeats."""
    def __add__(self, other: Series) -> Series:
        """a ⊕ b."""
    # a ⊗ b; with a matrix, every element multiplied by a.
    @overload
    def __mul__(self, other: Series) -> Series: ...
    @overload
    def __mul__(self, other: Matrix) -> Matrix: ...
    def __and__(self, other: Series) -> Series:
        """Greatest lower bound a ∧ b."""
    def __truediv__(self, other: Series) -> Series:
        """Right residuation a ◦/ b: the greatest x with x ⊗ b ≼ a."""
    def ldiv(self, b: Series) -> Series:
        """Left residuation self ◦\\ b: the greatest x with self ⊗ x ≼ b (self divides b)."""
    def star(self) -> Series:
        """Kleene star e ⊕ s ⊕ s² ⊕ …"""
    def prcaus(self) -> Series:
        """Causal projection: the greatest series ≼ s with every exponent ≥ 0."""
    def __pow__(self, n: int) -> Series:
        """s ⊗ … ⊗ s, n ≥ 0 times (e for n = 0)."""
    def __eq__(self, other: object) -> bool: ...
    def __ne__(self, other: object) -> bool: ...
    def __le__(self, other: Series) -> bool:
        """The dioid order: a ≼ b when a ⊕ b = b."""
    def __lt__(self, other: Series) -> bool: ...
    def __ge__(self, other: Series) -> bool: ...
    def __gt__(self, other: Series) -> bool: ...
    def __hash__(self) -> int: ...
    def to_block(self) -> bytes:
        """The 1 x 1 data block of the series."""
    @staticmethod
    def from_block(data: bytes | bytearray | memoryview) -> Series:
        """The series of a 1 x 1 data block, validated like any block."""
    def _repr_latex_(self) -> str: ...
    def to_string(self, full: bool = False) -> str:
        """The compact notation ("d^3", "eps"), or with full=True the toolbox's display
        ("eps+(g^0d^3)[g^0d^0]*"); str and repr use the compact one."""
    def __format__(self, spec: str) -> str:
        """"" or "compact", "full"."""
    def __bool__(self) -> bool:
        """False for ε alone."""
    def __radd__(self, start: int) -> Series:
        """sum()'s start: the int 0 is taken for ε here only."""
    def __setstate__(self, state: bytes) -> None:
        """The value of a pickle of an earlier version, given to the ε it starts from."""

class Matrix:
    """A matrix of series (mutable: elements and sub-matrices can be assigned).

    Matrix(rows) takes a list of rows, each a list of series or of anything Series
    accepts; Matrix(series) is 1 x 1. Indexing follows numpy for 2-D: A[i, j] is a Series,
    A[i] a 1 x n row, slices and negative indices select sub-matrices, and a boolean mask
    of the matrix's shape (as a comparison gives) its elements as a column, row by row.
    Every selection is a copy: changing it leaves the matrix as it was.
    """

    @overload
    def __init__(self, rows: Matrix | _SeriesLike | Iterable[Iterable[_SeriesLike]]) -> None: ...
    @overload
    def __init__(self) -> None:
        """The empty 0 x 0 matrix."""
    @staticmethod
    def zeros(rows: int, cols: int) -> Matrix:
        """rows x cols, every element ε."""
    @staticmethod
    def eye(n: int, m: int | None = None) -> Matrix:
        """The n x m (n x n) identity: e on the diagonal, ε elsewhere."""
    @property
    def shape(self) -> tuple[int, int]: ...
    @property
    def T(self) -> Matrix:
        """The transpose."""
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[Matrix]:
        """The rows, each a 1 x n matrix."""
    def elements(self) -> Iterator[Series]:
        """The elements column by column (the order of dater's rows)."""
    def tolist(self) -> list[list[Series]]: ...
    def __array__(self, dtype: Any = None, copy: Any = None) -> Any:
        """A numpy array of objects of the matrix's shape."""
    def __contains__(self, x: object) -> bool:
        """x is a series equal to one of the elements."""
    def __matmul__(self, other: Matrix) -> Matrix:
        """A ⊗ B, as *."""
    def __radd__(self, start: int) -> Matrix:
        """sum()'s start: the int 0 is taken for ε here only."""
    def to_string(self, full: bool = False) -> str:
        """One line "[i,j] text" per element, compact or as the toolbox displays."""
    def __format__(self, spec: str) -> str: ...
    @overload
    def __getitem__(self, key: tuple[SupportsIndex, SupportsIndex]) -> Series: ...  # type: ignore[misc]
    @overload
    def __getitem__(self, key: _Index | tuple[_Index, _Index]) -> Matrix: ...
    def __setitem__(self, key: _Index | tuple[_Index, _Index], value: Matrix | _SeriesLike) -> None:
        """Assigns a series to every selected element, or a matrix of the selected shape."""
    def __add__(self, other: Matrix) -> Matrix:
        """A ⊕ B entrywise."""
    def __mul__(self, other: Matrix | Series) -> Matrix:
        """A ⊗ B; with a series, every element multiplied by it."""
    def __and__(self, other: Matrix) -> Matrix:
        """A ∧ B entrywise."""
    def __truediv__(self, other: Matrix) -> Matrix:
        """Right residuation A ◦/ B: the greatest X with X ⊗ B ≼ A."""
    def ldiv(self, b: Matrix) -> Matrix:
        """Left residuation self ◦\\ b: the greatest X with self ⊗ X ≼ b (self divides b)."""
    def star(self) -> Matrix:
        """Kleene star E ⊕ A ⊕ A² ⊕ … of a square matrix."""
    def prcaus(self) -> Matrix:
        """Causal projection, entrywise."""
    def __pow__(self, n: int) -> Matrix:
        """A ⊗ … ⊗ A, n ≥ 0 times, of a square matrix (the identity for n = 0)."""
    # Elementwise in the dioid order: a numpy bool array (nested lists without numpy).
    def __eq__(self, other: object) -> Any: ...
    def __ne__(self, other: object) -> Any: ...
    def __le__(self, other: Matrix) -> Any: ...
    def __lt__(self, other: Matrix) -> Any: ...
    def __ge__(self, other: Matrix) -> Any: ...
    def __gt__(self, other: Matrix) -> Any: ...
    __hash__: None  # type: ignore[assignment]
    def equals(self, other: Matrix) -> bool:
        """True when both have the same shape and equal elements."""
    def to_block(self) -> bytes:
        """The data block: the byte layout that the Scilab toolbox keeps in a qvne mlist."""
    @staticmethod
    def from_block(data: bytes | bytearray | memoryview) -> Matrix:
        """The matrix of a data block, validated as the Scilab gateway validates one
        (ArgumentError with the reason for a damaged block)."""
    def _repr_latex_(self) -> str: ...
    def _repr_html_(self) -> str: ...
    def __setstate__(self, state: bytes) -> None:
        """The value of a pickle of an earlier version."""

def star(a: Series | Matrix) -> Any:
    """Kleene star of a series or of a square matrix."""

def prcaus(a: Series | Matrix) -> Any:
    """Causal projection."""

# Left residuation a ◦\ b: the greatest x with a ⊗ x ≼ b (a divides, b is divided).
@overload
def ldiv(a: Series, b: Series) -> Series: ...
@overload
def ldiv(a: Matrix, b: Matrix) -> Matrix: ...
# Right residuation a ◦/ b = a / b: the greatest x with x ⊗ b ≼ a.
@overload
def rdiv(a: Series, b: Series) -> Series: ...
@overload
def rdiv(a: Matrix, b: Matrix) -> Matrix: ...
# The older name of ldiv.
@overload
def lfrac(a: Series, b: Series) -> Series: ...
@overload
def lfrac(a: Matrix, b: Matrix) -> Matrix: ...

def plot_dater(series_or_list: Series | Matrix | Sequence[_SeriesLike], events: int | Iterable[int],
               ax: Any = None, labels: Sequence[str] | None = None) -> Any:
    """Step plot of daters D(k) = max{d : γ^g δ^d in s, g ≤ k}, one line per series; the Axes."""

def plot_counter(series_or_list: Series | Matrix | Sequence[_SeriesLike], dates: int | Iterable[int],
                 ax: Any = None, labels: Sequence[str] | None = None) -> Any:
    """Step plot of counters C(t) = min{g : γ^g δ^d in s, d ≥ t}, one line per series; the Axes."""

_Value: TypeAlias = int | float
"""An event number or a date: an int, or ±math.inf."""
_Source: TypeAlias = str | os.PathLike[str] | IO[str] | IO[bytes]

class CycleTime(NamedTuple):
    """λ, the time per event of the slowest circuit (a Fraction; math.inf when a circuit
    has no tokens, -math.inf without circuits), and a circuit that reaches it."""
    value: Fraction | float
    circuit: list[Any]

class EventGraph:
    """A timed event graph: transitions (internal, input or output) and places between
    them, each with a number of tokens and a holding time; the model x = A x ⊕ B u, y = C x."""

    def __init__(self) -> None: ...
    @staticmethod
    def from_dict(document: dict[str, Any]) -> EventGraph:
        """The event graph of a dict laid out as the JSON document."""
    @staticmethod
    def from_json(source: _Source) -> EventGraph:
        """The event graph of a JSON file (a path or an open file)."""
    @staticmethod
    def from_pnml(source: _Source) -> EventGraph:
        """The event graph of a PNML file (a path or an open file)."""
    @staticmethod
    def from_json_text(text: str) -> EventGraph: ...
    @staticmethod
    def from_pnml_text(text: str) -> EventGraph: ...
    def add_transition(self, name: str, kind: str = "internal") -> int:
        """Adds a transition ("internal", "input" or "output"); returns its number."""
    def add_place(self, source: str | int, target: str | int, tokens: int = 0, time: int = 0,
                  name: str = "") -> None:
        """Adds a place from source to target (both names or both numbers)."""
    @property
    def internals(self) -> list[str]: ...
    @property
    def inputs(self) -> list[str]: ...
    @property
    def outputs(self) -> list[str]: ...
    @property
    def transitions(self) -> list[tuple[str, str, int]]:
        """(name, kind, index) of every transition, in the order they were added."""
    @property
    def places(self) -> list[tuple[str, str, str, int, int]]:
        """(name, source, target, tokens, time) of every place."""
    def matrices(self) -> tuple[Matrix, Matrix, Matrix]:
        """(A, B, C) of the model."""
    def deadlock(self) -> tuple[list[str], str] | None:
        """None, or (transition names, message) of a circuit of places without tokens."""
    def transfer(self) -> Matrix:
        """H = C A* B."""
    def cycle_time(self) -> CycleTime:
        """The cycle time, with a critical circuit as names of internal transitions."""
    def howard(self) -> Schedule:
        """Cycle time and periodic schedule of every internal transition."""
    def critical(self) -> list[tuple[str, str]]:
        """The critical graph as pairs of transition names."""
    def simulate(self, inputs: Sequence[Sequence[_Value]], first: _Value,
                 last: _Value) -> list[list[_Value]]:
        """Output dates for events first … last from the input dates of each input."""
    def to_dict(self) -> dict[str, Any]:
        """The layout of the JSON files, as from_dict reads it."""
    def to_json(self, indent: int | str | None = None) -> str:
        """The JSON document's text, as from_json_text reads it."""

class Schedule(NamedTuple):
    """Cycle time chi of each transition and bias v of the schedule x_i(k) = v_i + chi_i k."""
    chi: list[Fraction | float]
    v: list[Fraction]

def howard(model: EventGraph | Matrix) -> Schedule:
    """Cycle time and periodic schedule of every internal transition (or row of A)."""

def critical(model: EventGraph | Matrix) -> list[tuple[Any, Any]]:
    """The critical graph: (source, target) pairs, names for an event graph, rows for a matrix."""

def cycle_time(model: EventGraph | Matrix) -> CycleTime:
    """Cycle time of an event graph (circuit as transition names) or of a square matrix of
    polynomials γ^M δ^T (circuit as row indices)."""

@overload
def dater(s: Series, k: _Value) -> _Value: ...
@overload
def dater(s: Series, k: Iterable[_Value]) -> list[_Value]: ...
@overload
def dater(s: Matrix, k: _Value | Iterable[_Value]) -> list[list[_Value]]:
    """One k: s's shape; a vector of k: a row per element (column-major), a column per k."""
@overload
def counter(s: Series, t: _Value) -> _Value: ...
@overload
def counter(s: Series, t: Iterable[_Value]) -> list[_Value]: ...
@overload
def counter(s: Matrix, t: _Value | Iterable[_Value]) -> list[list[_Value]]: ...

def slope(s: Series) -> Fraction | float:
    """τ/ν of the periodic part: 0 for a polynomial, math.inf for a saturated series."""

def dates_to_series(dates: Iterable[_Value]) -> Series:
    """The series of non-decreasing input dates: ⊕ γ^k δ^t_k ⊕ γ^K δ^+∞."""

def simulate(model: EventGraph | Matrix, inputs: Sequence[Sequence[_Value]], first: _Value,
             last: _Value) -> list[list[_Value]]:
    """Output dates of y = H u for events first … last, one list per output."""
