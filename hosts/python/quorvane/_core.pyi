# The extension's names; the package's stub describes them.
from . import (
    ArgumentError as ArgumentError,
    Error as Error,
    ExponentRangeError as ExponentRangeError,
    LimitError as LimitError,
    Matrix as Matrix,
    NotPeriodicError as NotPeriodicError,
    Series as Series,
)
