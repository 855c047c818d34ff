# The extension's names; the package's stub describes them.
from . import (
    ArgumentError as ArgumentError,
    Error as Error,
    EventGraph as EventGraph,
    GraphError as GraphError,
    dates_to_series as dates_to_series,
    slope as slope,
    ExponentRangeError as ExponentRangeError,
    LimitError as LimitError,
    Matrix as Matrix,
    NotPeriodicError as NotPeriodicError,
    Series as Series,
)

from typing import Any

def _dater(s: Series, events: Any) -> list[Any]: ...
def _counter(s: Series, times: Any) -> list[Any]: ...
def _cycle_time_matrix(m: Matrix) -> tuple[Any, list[int]]: ...
def _simulate_matrix(m: Matrix, inputs: Any, first: Any, last: Any) -> list[list[Any]]: ...
def _series_of_block(data: bytes) -> Series: ...
def _matrix_of_block(data: bytes) -> Matrix: ...
_max_model_file: int
