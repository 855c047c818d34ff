# The extension's names; the package's stub describes them.
from . import (
    ArgumentError as ArgumentError,
    ArgumentTypeError as ArgumentTypeError,
    CycleTime as CycleTime,
    Error as Error,
    EventGraph as EventGraph,
    GraphError as GraphError,
    counter as counter,
    cycle_time as cycle_time,
    dater as dater,
    dates_to_series as dates_to_series,
    simulate as simulate,
    slope as slope,
    ExponentRangeError as ExponentRangeError,
    LimitError as LimitError,
    Matrix as Matrix,
    MatrixIndexError as MatrixIndexError,
    NotPeriodicError as NotPeriodicError,
    Series as Series,
)

def _howard_matrix(m: Matrix) -> tuple[list[object], list[object]]: ...
def _howard_graph(g: EventGraph) -> tuple[list[object], list[object]]: ...
def _critical_matrix(m: Matrix) -> list[tuple[int, int]]: ...
def _critical_graph(g: EventGraph) -> list[tuple[int, int]]: ...
def _series_of_block(data: bytes) -> Series: ...
def _matrix_of_block(data: bytes) -> Matrix: ...
_max_model_file: int
