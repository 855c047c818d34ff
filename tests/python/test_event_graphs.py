"""Timed event graphs from Python: the model from calls, dicts and files, its matrices and
transfer, the cycle time, daters, counters, slopes, input dates and simulation."""
import io
import math
import os
import pathlib
from fractions import Fraction

import pytest

import quorvane
from quorvane import (EventGraph, Matrix, Series, counter, cycle_time, dater, dates_to_series,
                      simulate, slope, star)

MODELS = pathlib.Path(__file__).resolve().parents[2] / "examples" / "models"

# The two-machine line: x1 = γδ³ x1 ⊕ δ³ u, x2 = δ² x1 ⊕ γδ² x2, y = x2.
LINE = {
    "transitions": ["x1", "x2"], "inputs": ["u"], "outputs": ["y"],
    "places": [
        {"from": "u", "to": "x1", "time": 3},
        {"name": "m1", "from": "x1", "to": "x1", "tokens": 1, "time": 3},
        {"from": "x1", "to": "x2", "time": 2},
        {"name": "m2", "from": "x2", "to": "x2", "tokens": 1, "time": 2},
        {"from": "x2", "to": "y"},
    ],
}


def line_by_calls():
    g = EventGraph()
    for name, kind in (("x1", "internal"), ("x2", "internal"), ("u", "input"), ("y", "output")):
        g.add_transition(name, kind)
    g.add_place("u", "x1", time=3)
    g.add_place("x1", "x1", tokens=1, time=3, name="m1")
    g.add_place(0, 1, time=2)  # by number
    g.add_place("x2", "x2", 1, 2, "m2")
    g.add_place("x2", "y")
    return g


@pytest.mark.parametrize("make", [line_by_calls, lambda: EventGraph.from_dict(LINE)])
def test_the_line_its_matrices_transfer_and_cycle_time(make):
    g = make()
    assert (g.internals, g.inputs, g.outputs) == (["x1", "x2"], ["u"], ["y"])
    assert g.places[1] == ("m1", "x1", "x1", 1, 3)
    A, B, C = g.matrices()
    assert A.equals(Matrix([["g^1d^3", "eps"], ["g^0d^2", "g^1d^2"]]))
    assert B.equals(Matrix([["g^0d^3"], ["eps"]])) and C.equals(Matrix([["eps", "g^0d^0"]]))
    H = g.transfer()
    assert H.equals(C * star(A) * B) and str(H) == "[1,1] (d^5)(g^1d^3)*"
    assert g.cycle_time() == cycle_time(g) == (Fraction(3), ["x1"])
    assert cycle_time(A) == (Fraction(3), [0])
    assert isinstance(cycle_time(g).value, Fraction)
    assert g.deadlock() is None


def test_files_and_open_files():
    flow = EventGraph.from_json(MODELS / "flow_shop.json")
    with open(MODELS / "flow_shop.json") as f:
        assert EventGraph.from_json(f).places == flow.places
    assert cycle_time(flow).value == 6
    shop = EventGraph.from_pnml(str(MODELS / "job_shop.pnml"))
    assert shop.internals and shop.transfer().shape == (len(shop.outputs), len(shop.inputs))
    text = (MODELS / "job_shop.pnml").read_bytes()
    assert EventGraph.from_pnml(io.BytesIO(text)).places == shop.places


def test_files_are_read_as_every_host_reads_them(tmp_path):
    # Only regular files within 256 MB, opened without waiting; each refusal names the file.
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)
    sparse = tmp_path / "sparse.json"
    with open(sparse, "wb") as f:
        f.truncate(quorvane._core._max_model_file + 1)
    cases = [(fifo, f"cannot read the file {fifo} (not a regular file)"),
             ("/dev/zero", "cannot read the file /dev/zero (not a regular file)"),
             (tmp_path, f"cannot read the file {tmp_path} (not a regular file)"),
             (sparse, f"the file {sparse} is larger than 256 MB")]
    for path, message in cases:
        for read in (EventGraph.from_json, EventGraph.from_pnml):
            with pytest.raises(OSError) as e:
                read(path)
            assert str(e.value) == message
    with pytest.raises(FileNotFoundError, match="cannot read the file /nonexistent/m.json"):
        EventGraph.from_json("/nonexistent/m.json")
    with pytest.raises(FileNotFoundError, match="a name with a NUL byte"):
        EventGraph.from_json("/tmp/a\0b")
    # An open file is read to the same limit.
    with open("/dev/zero", "rb") as f, pytest.raises(OSError, match="/dev/zero is larger than 256 MB"):
        EventGraph.from_json(f)
    # A text that cannot be a model names the file.
    bad = tmp_path / "bad.json"
    bad.write_text('{"transitions": 3}')
    with pytest.raises(quorvane.GraphError, match=f"^{bad}: \"transitions\" must be an array"):
        EventGraph.from_json(bad)


def test_utf16_pnml_is_read_and_utf16_json_named():
    text = (MODELS / "job_shop.pnml").read_text()
    shop = EventGraph.from_pnml(MODELS / "job_shop.pnml")
    for encoding in ("utf-16", "utf-16-le", "utf-16-be"):
        assert EventGraph.from_pnml(io.BytesIO(text.encode(encoding))).places == shop.places
    with pytest.raises(quorvane.GraphError, match="JSON: the text is UTF-16; a JSON document is read as UTF-8"):
        EventGraph.from_json(io.BytesIO(text.encode("utf-16")))


@pytest.mark.parametrize("text, message", [
    ('{"transitions":["x"]}\0{"garbage', "JSON: a NUL byte at offset 21"),
    ('{"transitions":["x"],"transitions":["y"]}', 'JSON: the document gives the key "transitions" twice'),
    ('{"transitions":["x"],"places":[{"from":"x","to":"x","tokens":1,"time":5,"time":0}]}',
     'JSON: place 1 gives the key "time" twice'),
    # A NUL inside a name does not end the message.
    ('{"transitions":["a\\u0000b"],"places":[{"from":"a\\u0000b","to":"c"}]}',
     "a place from a\\0b to c: unknown transition c"),
])
def test_json_refusals_that_name_the_place(text, message):
    with pytest.raises(quorvane.GraphError) as e:
        EventGraph.from_json_text(text)
    assert str(e.value) == message


def test_sizes_no_value_holds_are_refused_at_once():
    # Only the dense matrices are refused: the transfer and the cycle time work on the graph.
    g = EventGraph.from_dict({"transitions": [f"x{k}" for k in range(20000)]})
    with pytest.raises(quorvane.LimitError, match="20000 internal transitions, 0 inputs and 0 outputs"):
        g.matrices()
    assert g.cycle_time().value == -math.inf


def test_a_model_too_large_for_its_matrices_is_simulated_over_its_places():
    names = [f"x{k}" for k in range(20000)]
    places = ([{"from": "u", "to": "x0", "time": 1}, {"from": names[-1], "to": "y"}]
              + [{"from": a, "to": b, "time": 1} for a, b in zip(names, names[1:])]
              + [{"from": x, "to": x, "tokens": 1, "time": 2} for x in names])
    g = EventGraph.from_dict({"transitions": names, "inputs": ["u"], "outputs": ["y"], "places": places})
    with pytest.raises(quorvane.LimitError):
        g.matrices()
    assert simulate(g, [[0, 0, 10]], 0, 3) == [[20000, 20002, 20010, math.inf]]
    assert simulate(g.transfer(), [[0, 0, 10]], 0, 3) == [[20000, 20002, 20010, math.inf]]


@pytest.mark.parametrize("graph, code, message", [
    ({"places": [{"from": "a", "to": "b"}]}, 1, "unknown transition a"),
    ({"transitions": ["a", "a"]}, 2, "declared twice"),
    ({"transitions": ["a"], "places": [{"from": "a", "to": "a", "tokens": -1}]}, 3, "tokens"),
    ({"inputs": ["u"], "outputs": ["y"], "places": [{"from": "u", "to": "y"}]}, 4, "input"),
    ({"transitions": ["a"], "plaecs": []}, 0, "plaecs"),
])
def test_graph_errors_name_the_fault(graph, code, message):
    with pytest.raises(quorvane.GraphError, match=message) as caught:
        EventGraph.from_dict(graph)
    assert caught.value.code == code
    assert isinstance(caught.value, ValueError)


def test_call_errors_and_deadlock():
    g = EventGraph()
    with pytest.raises(ValueError, match="internal"):
        g.add_transition("x", "state")
    g.add_transition("a")
    g.add_transition("b")
    with pytest.raises(quorvane.GraphError, match="unknown transition"):
        g.add_place("a", "c")
    g.add_place("a", "b", time=1)
    g.add_place("b", "a", time=1)
    names, message = g.deadlock()
    assert sorted(names) == ["a", "b"] and "deadlock" in message
    assert cycle_time(g).value == math.inf
    assert cycle_time(EventGraph()) == (-math.inf, [])
    with pytest.raises(quorvane.GraphError):
        cycle_time(Matrix([["(g^0d^0)[g^1d^1]*"]]))  # no polynomial


def test_a_circuit_with_neither_tokens_nor_time_never_fires():
    # x waits for a token that only its own firing can produce: every number says never.
    g = EventGraph.from_dict({"transitions": ["x"], "inputs": ["u"], "outputs": ["y"],
                              "places": [{"from": "u", "to": "x"}, {"from": "x", "to": "x"},
                                         {"from": "x", "to": "y"}]})
    assert g.deadlock() == (["x"], "circuit without tokens (deadlock): x -> x")
    a, _, _ = g.matrices()
    assert a[0, 0] == Series("g^0d^+oo")
    assert cycle_time(g) == (math.inf, ["x"])
    assert cycle_time(a) == (math.inf, [0])
    h = g.transfer()[0, 0]
    assert dater(h, [0, 1, 5]) == [math.inf] * 3
    assert counter(h, [0, 10]) == [0, 0]
    assert g.simulate([[0, 0, 0]], 0, 3) == [[math.inf] * 4]


def test_daters_counters_and_slopes():
    s = Series("g^0d^2+(g^1d^5)[g^2d^3]*")
    assert dater(s, 3) == 8 and dater(s, range(4)) == [2, 5, 5, 8]
    assert dater(s, -1) == -math.inf and dater(s, math.inf) == math.inf
    assert counter(s, [0, 3, 6]) == [0, 1, 3]
    assert counter(Series("g^2d^1"), 5) == math.inf
    assert slope(s) == Fraction(3, 2) and isinstance(slope(s), Fraction)
    assert slope(Series("g^1d^4")) == 0 and slope(Series.top()) == math.inf
    with pytest.raises(TypeError):
        dater(s, 1.5)


def test_input_dates_and_simulation():
    u = dates_to_series([0, 1, 5])
    assert u == Series(p=[(0, 0), (1, 1), (2, 5), (3, math.inf)])
    assert dates_to_series([]) == Series.monomial(0, math.inf)
    with pytest.raises(quorvane.GraphError):
        dates_to_series([3, 1])
    g = line_by_calls()
    H = g.transfer()
    out = simulate(g, [[0, 1, 5]], 0, 4)
    assert out == simulate(H, [[0, 1, 5]], 0, 4) == g.simulate([[0, 1, 5]], 0, 4)
    # y = H u: the dates of the output are the dater of H ⊗ u.
    assert out == [dater(H[0, 0] * u, range(5))]
    assert out == [[5, 8, 11, math.inf, math.inf]]
    with pytest.raises(ValueError):
        simulate(H, [[0], [1]], 0, 3)  # one list per input
