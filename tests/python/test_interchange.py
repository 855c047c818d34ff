"""Values as data blocks: the byte layout, validation of damaged blocks, pickling, and
blocks written by the Scilab toolbox read back equal (and the other way)."""
import math
import os
import pathlib
import pickle
import shutil
import struct
import subprocess
import sys

import pytest
from hypothesis import given
from hypothesis import strategies as st

import quorvane
from quorvane import Matrix, Series

from conftest import matrices, series, shape


def block(rows, cols, elements):
    """A block from (p, q, r) per element in row-major order, values as given."""
    head = struct.pack("<iii", 258, rows, cols)
    counts = b"".join(struct.pack("<ii", len(p), len(q)) for p, q, _ in elements)
    values = b""
    for p, q, r in elements:
        doubles = [g for g, _ in p] + [d for _, d in p] + [g for g, _ in q] + [d for _, d in q] + list(r)
        values += struct.pack(f"<{len(doubles)}d", *doubles)
    return head + counts + values


def test_layout_of_a_block():
    b = Matrix.zeros(2, 3).to_block()
    assert len(b) == 348
    assert struct.unpack_from("<iii", b) == (258, 2, 3)
    assert struct.unpack_from("<12i", b, 12) == (1,) * 12
    assert struct.unpack_from("<6d", b, 60) == (math.inf, -math.inf, math.inf, -math.inf, 0, 0)
    m = Matrix([["g^1d^2+(g^3d^4)[g^1d^1]*", "eps"]])
    assert m.to_block() == block(1, 2, [([(1, 2)], [(3, 4)], (1, 1)),
                                        ([(math.inf, -math.inf)], [(math.inf, -math.inf)], (0, 0))])


def test_reading_canonizes_and_converts_exponents():
    # p out of order with a dominated monomial, doubles truncated toward zero, 2^31 - 1
    # as a finite double standing for +oo.
    b = block(1, 1, [([(5, 6), (2, 3), (5, 1)], [(2147483647.0, 0)], (0, 0))])
    assert Matrix.from_block(b)[0, 0] == Series(p=[(2, 3), (5, 6)])
    b = block(1, 1, [([(2.7, -2.7)], [(math.inf, -math.inf)], (0, 0))])
    assert Matrix.from_block(b)[0, 0] == Series.monomial(2, -2)
    # A count of 0 leaves that polynomial ε, as in the block of series(P) in Scilab.
    assert Matrix.from_block(block(1, 1, [([(1, 2)], [], (0, 0))]))[0, 0] == Series.monomial(1, 2)


@pytest.mark.parametrize("data, reason", [
    (b"", "truncated data block"),
    (struct.pack("<iii", 257, 1, 1), "wrong type tag"),
    (struct.pack("<iii", 258, -1, 1), "negative row or column count"),
    (struct.pack("<iii", 258, 1, 1), "truncated data block"),
    (struct.pack("<iiiii", 258, 1, 1, -1, 1), "negative monomial count"),
    (block(1, 1, [([(0, 0)], [(1, 1)], (0, 0))])[:-1], "truncated data block"),
    (block(1, 1, [([(0, 0)], [(1, 1)], (0, 0))]) + b"\0", "longer than its contents"),
    (block(1, 1, [([(0, math.nan)], [(1, 1)], (0, 0))]), "NaN"),
    (block(1, 1, [([(0, 1e10)], [(1, 1)], (0, 0))]), "outside the 32-bit range"),
    (block(1, 1, [([(0, -2147483648.0)], [(1, 1)], (0, 0))]), "outside the 32-bit range"),
])
def test_damaged_blocks_are_value_errors_with_the_reason(data, reason):
    with pytest.raises(quorvane.ArgumentError, match=reason):
        Matrix.from_block(data)


def test_negative_period_in_a_block():
    with pytest.raises(ValueError, match="negative") as caught:
        Matrix.from_block(block(1, 1, [([], [(0, 0)], (-1, 2))]))
    assert caught.value.code == 0


def test_any_buffer_is_read():
    b = Matrix([["g^1d^2"]]).to_block()
    for data in (bytearray(b), memoryview(b)):
        assert Matrix.from_block(data)[0, 0] == Series.monomial(1, 2)
    with pytest.raises(TypeError):
        Matrix.from_block("not bytes")
    assert Series.from_block(Series.monomial(1, 2).to_block()) == Series.monomial(1, 2)
    with pytest.raises(ValueError, match="1 x 1"):
        Series.from_block(Matrix.zeros(1, 2).to_block())


@given(shape, shape, st.data())
def test_block_round_trip(m, n, data):
    a = data.draw(matrices(m, n))
    b = a.to_block()
    assert Matrix.from_block(b).equals(a)
    assert Matrix.from_block(b).to_block() == b
    assert pickle.loads(pickle.dumps(a)).equals(a)


@given(series)
def test_series_pickle(s):
    assert pickle.loads(pickle.dumps(s)) == s


# Pickles written by the earlier format, where the state is the data block that
# __setstate__ gives to the instance NEWOBJ made: Series("g^1d^2+(g^3d^5)[g^1d^1]*") in
# protocols 4 and 2, Matrix([["g^0d^1", "eps"], ["Top", "g^2d^+oo"]]) and Matrix([]).
OLD_SERIES = (
    b'\x80\x04\x95b\x00\x00\x00\x00\x00\x00\x00\x8c\x08quorvane\x94\x8c\x06Series\x94\x93'
    b'\x94)\x81\x94CD\x02\x01\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x01'
    b'\x00\x00\x00\x00\x00\x00\x00\x00\x00\xf0?\x00\x00\x00\x00\x00\x00\x00@\x00\x00\x00'
    b'\x00\x00\x00\x08@\x00\x00\x00\x00\x00\x00\x14@\x00\x00\x00\x00\x00\x00\xf0?\x00\x00'
    b'\x00\x00\x00\x00\xf0?\x94b.')
OLD_MATRIX = (
    b'\x80\x04\x95\n\x01\x00\x00\x00\x00\x00\x00\x8c\x08quorvane\x94\x8c\x06Matrix\x94\x93'
    b'\x94)\x81\x94C\xec\x02\x01\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00\x01\x00\x00\x00'
    b'\x01\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x01'
    b'\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\xf0\x7f\x00\x00\x00\x00\x00\x00'
    b'\xf0\xff\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xf0?\x00\x00\x00'
    b'\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xf0\x7f'
    b'\x00\x00\x00\x00\x00\x00\xf0\xff\x00\x00\x00\x00\x00\x00\xf0\x7f\x00\x00\x00\x00\x00'
    b'\x00\xf0\xff\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
    b'\x00\x00\x00\x00\xf0\x7f\x00\x00\x00\x00\x00\x00\xf0\xff\x00\x00\x00\x00\x00\x00\xf0'
    b'\xff\x00\x00\x00\x00\x00\x00\xf0\x7f\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
    b'\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xf0\x7f\x00\x00\x00\x00\x00\x00\xf0\xff\x00'
    b'\x00\x00\x00\x00\x00\x00@\x00\x00\x00\x00\x00\x00\xf0\x7f\x00\x00\x00\x00\x00\x00'
    b'\x00\x00\x00\x00\x00\x00\x00\x00\xf0\x7f\x94b.')
OLD_SERIES_2 = (
    b'\x80\x02cquorvane\nSeries\nq\x00)\x81q\x01c_codecs\nencode\nq\x02XG\x00\x00\x00\x02'
    b'\x01\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00'
    b'\x00\x00\x00\x00\xc3\xb0?\x00\x00\x00\x00\x00\x00\x00@\x00\x00\x00\x00\x00\x00\x08@'
    b'\x00\x00\x00\x00\x00\x00\x14@\x00\x00\x00\x00\x00\x00\xc3\xb0?\x00\x00\x00\x00\x00'
    b'\x00\xc3\xb0?q\x03X\x06\x00\x00\x00latin1q\x04\x86q\x05Rq\x06b.')
OLD_EMPTY = (
    b'\x80\x04\x95*\x00\x00\x00\x00\x00\x00\x00\x8c\x08quorvane\x94\x8c\x06Matrix\x94\x93'
    b'\x94)\x81\x94C\x0c\x02\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x94b.')


def test_pickles_of_the_earlier_format_load():
    s = Series("g^1d^2+(g^3d^5)[g^1d^1]*")
    for data in (OLD_SERIES, OLD_SERIES_2):
        old = pickle.loads(data)
        assert old == s and hash(old) == hash(s)
    assert pickle.loads(OLD_MATRIX).equals(Matrix([["g^0d^1", "eps"], ["Top", "g^2d^+oo"]]))
    assert pickle.loads(OLD_EMPTY).shape == (0, 0)
    # A damaged block is refused by the codec: no object comes out.
    count = OLD_SERIES.index(b"CD") + 2 + 12  # p's monomial count
    for damaged in (OLD_SERIES[:count] + b"\x02" + OLD_SERIES[count + 1:],
                    OLD_MATRIX.replace(b"\x00\x00\x00\x00\x00\x00\xf0?", b"\x00\x00\x00\x00\x00\x00\xf8\x7f", 1)):
        with pytest.raises(quorvane.ArgumentError):
            pickle.loads(damaged)
    # The state is given only to the ε that unpickling starts from.
    with pytest.raises(TypeError):
        Series("g^1d^1").__setstate__(s.to_block())


# Instances made without their constructor: by a damaged pickle (NEWOBJ with no state),
# by __new__, or by a base class's __new__. Each either never exists or is a whole value
# (Matrix() is the empty matrix, which pickles of earlier versions start from); run in a
# child so that a crash shows as a failure.
UNMADE = r"""
import copy, pickle, quorvane
from quorvane import EventGraph, Matrix, Series

def outcome(make, use):
    try:
        x = make()
    except TypeError as e:
        return "refused"
    return use(x)

damaged = lambda name: pickle.loads(b"\x80\x04\x8c\x08quorvane\x8c" + bytes([len(name)]) +
                                    name.encode() + b"\x93)\x81.")
print(outcome(lambda: damaged("Series"), lambda s: (s == s, s == Series.zero())))
print(outcome(lambda: Series.__new__(Series), lambda s: s + s == Series.zero()))
print(outcome(lambda: damaged("Matrix"), lambda m: m.shape))
print(outcome(lambda: Matrix.__new__(Matrix), lambda m: m.shape))
print(outcome(lambda: damaged("EventGraph"), lambda g: (g.internals, g.places)))
for cls in (Series, Matrix, EventGraph):
    for base in cls.__mro__[1:]:
        print(outcome(lambda: base.__new__(cls), lambda x: "made"))
# A second __init__ changes nothing: a Series stays what its hash says.
s = Series("g^1d^2")
s.__init__("eps")
print(s == Series("g^1d^2"), copy.copy(s) == s, copy.deepcopy(Matrix([[s]])).equals(Matrix([[s]])))
class Named(Series):
    pass
print(type(Named("g^1d^1")).__name__, Named("g^1d^1") == Series("g^1d^1"))
"""


def test_instances_made_without_their_constructor():
    run = subprocess.run([sys.executable, "-c", UNMADE], capture_output=True, text=True, timeout=60)
    assert run.returncode == 0, run.stderr
    assert run.stdout.split("\n") == [
        "(True, True)", "True", "(0, 0)", "(0, 0)", "([], [])",
        "refused", "refused", "refused", "refused", "refused", "refused",
        "True True True", "Named True", ""]


# to_block under an address-space cap: with room for one block but not two, the block is
# made (written straight into its bytes); with less, the failure is a MemoryError.
CAPPED = r"""
import resource
from quorvane import Matrix
m = Matrix.zeros(1400, 1400)
size = 12 + 56 * 1400 * 1400
def address_space():
    for line in open("/proc/self/status"):
        if line.startswith("VmSize:"):
            return int(line.split()[1]) * 1024
for share in (0.5, 1.5):
    resource.setrlimit(resource.RLIMIT_AS, (address_space() + int(share * size), resource.RLIM_INFINITY))
    try:
        print(len(m.to_block()) == size)
    except MemoryError:
        print("MemoryError")
    resource.setrlimit(resource.RLIMIT_AS, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
"""


def test_to_block_without_memory():
    run = subprocess.run([sys.executable, "-c", CAPPED], capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr
    assert run.stdout.split() == ["MemoryError", "True"]


# ---- With the Scilab toolbox: the same value built on both sides, its bytes compared
# and read on the other side.

SCILAB_VALUE = ("[series([0 1; 2 5], [3 7], [1 2]), series([0 %inf]); "
                "series([1 -%inf; 4 6]), smatrix(1, 1)]")
PYTHON_VALUE = [["g^0d^1+g^2d^5+(g^3d^7)[g^1d^2]*", "g^0d^+oo"],
                ["g^4d^6", "eps+(eps)[g^0d^0]*"]]


def scilab_toolbox():
    here = os.environ.get("QUORVANE_SCILAB_TOOLBOX")
    if here is None:
        # The build tree: <build>/hosts/python/quorvane beside <build>/scilab.
        here = pathlib.Path(quorvane.__file__).resolve().parents[3] / "scilab"
    loader = pathlib.Path(here) / "loader.sce"
    if not loader.exists() or shutil.which("scilab-cli") is None:
        pytest.skip("no built Scilab toolbox or no scilab-cli")
    return loader


def test_blocks_travel_between_scilab_and_python(tmp_path):
    loader = scilab_toolbox()
    from_scilab, from_python = tmp_path / "scilab.blk", tmp_path / "python.blk"
    mine = Matrix(PYTHON_VALUE)
    from_python.write_bytes(mine.to_block())
    script = f"""
        exec('{loader}', -1);
        A = {SCILAB_VALUE};
        bytes = getfield(2, A);
        fd = mopen('{from_scilab}', 'wb'); mput(double(bytes), 'uc', fd); mclose(fd);
        fd = mopen('{from_python}', 'rb'); raw = mget({len(mine.to_block())}, 'uc', fd); mclose(fd);
        B = mlist(['qvne', 'data'], uint8(raw(:)));
        if and(A == B) then mprintf('equal\\n'); else mprintf('different\\n'); end
        B
    """
    run = subprocess.run(["scilab-cli", "-nwni", "-nb", "-quit", "-e", script],
                         stdin=subprocess.DEVNULL, capture_output=True, timeout=120,
                         env={**os.environ, "HOME": os.environ.get("HOME", "/tmp")})
    out = run.stdout.decode("utf-8", errors="replace")
    assert run.returncode == 0, out + run.stderr.decode("utf-8", errors="replace")
    theirs = Matrix.from_block(from_scilab.read_bytes())
    assert theirs.equals(mine)
    assert from_scilab.read_bytes() == mine.to_block()
    assert "equal" in out.split()
    # Scilab's display of the block Python wrote, read back by the notation parser.
    lines = [line.strip() for line in run.stdout.splitlines() if line.strip().startswith(b"[")]
    shown = [Series(line.split(b"] ", 1)[1]) for line in lines]
    assert shown == [mine[i, j] for i in range(2) for j in range(2)]
