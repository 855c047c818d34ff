"""The cases of cases.json through every host: the Scilab face in one scilab-cli session,
the Python package in this interpreter, and the in-process test host (the gateway entries
with blocks in, through the cross_host_testhost program). Values must agree across the
hosts that have the case's form; a failure must carry the table's text exactly in Scilab
and the test host, and in Python that text (with its detail in parentheses) and the
table's function and kind.

    QUORVANE_BUILD=<build dir> (default ./build) /usr/bin/python3 -m pytest tests/cross_host
"""
import json
import math
import os
import pathlib
import subprocess
import tempfile

import pytest

import quorvane as qv

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
BUILD = pathlib.Path(os.environ.get("QUORVANE_BUILD", ROOT / "build")).resolve()
MODELS = str(ROOT / "examples" / "models")
TABLE = json.loads((HERE / "cases.json").read_text())
CASES = TABLE["cases"]
HOSTS = ("scilab", "python", "testhost")


def case_id(k):
    c = CASES[k]
    return f"{k:02d}-{c['op']}-{'ok' if c['expect'] == 'value' else 'fails-' + c['expect']['kind']}"


def hosts_of(c):
    return c.get("hosts", HOSTS)


def models(text):
    return text.replace("$models", MODELS)


def number(x):
    return float(x)  # "inf", "-inf" and Scilab's "Inf", "-Inf" included


def normal(results):
    """Results as every driver reports them: numbers as floats (infinities included)."""
    out = []
    for r in results:
        if "n" in r:
            rows, cols, values = r["n"]
            out.append({"n": [rows, cols, [number(x) for x in values]]})
        else:
            out.append(r)
    return out


# ---- The test host.

def run_testhost():
    program = BUILD / "tests" / "cross_host_testhost"
    done = subprocess.run([str(program), str(HERE / "cases.json"), MODELS], capture_output=True, check=True)
    return [json.loads(line) for line in done.stdout.decode().splitlines()]


# ---- Scilab: one session writes every case's outcome to a file, one line per result.

def sci_number_matrix(rows):
    def item(x):
        if isinstance(x, str):
            return "%inf" if x == "inf" else "-%inf"
        return repr(float(x)) if abs(x) >= 2**53 else repr(x)
    return "[" + ";".join(" ".join(item(x) for x in row) for row in rows) + "]"


def sci_arg(a):
    if isinstance(a, str):
        return "qv_" + a
    if "str" in a:
        return '"' + models(a["str"]) + '"'
    return sci_number_matrix(a["num"])


SCI_INFIX = {"add": "+", "mul": "*", "inf": "^", "rdiv": "/", "ldiv": "\\", "eq": "==", "ne": "~=",
             "lt": "<", "le": "<=", "gt": ">", "ge": ">=", "power": "^"}
SCI_CALL = {"star": "stargd", "prcaus": "prcaus", "series": "series", "smatrix": "smatrix", "eyegd": "eyegd",
            "string": "string", "dater": "dater", "counter": "counter", "slope": "slope",
            "dates2series": "dates2series", "simulate": "simulate"}


def sci_statement(c):
    op, a = c["op"], [sci_arg(x) for x in c["args"]]
    if op in SCI_INFIX:
        return f"qv_r = list({a[0]} {SCI_INFIX[op]} ({a[1]}));"
    if op in SCI_CALL:
        return f"qv_r = list({SCI_CALL[op]}({', '.join(a)}));"
    if op == "extract":
        return f"qv_r = list({a[0]}({a[1]}, {a[2]}));"
    if op == "insert":
        return f"qv_x = {a[0]}; qv_x({a[1]}, {a[2]}) = {a[3]}; qv_r = list(qv_x);"
    if op == "concat_cols":
        return f"qv_r = list([{a[0]}, {a[1]}]);"
    if op == "concat_rows":
        return f"qv_r = list([{a[0]}; {a[1]}]);"
    if op == "transpose":
        return f"qv_r = list({a[0]}');"
    if op in ("teg_file", "teg_tables"):
        return f"[qv_1, qv_2, qv_3] = teg({', '.join(a)}); qv_r = list(qv_1, qv_2, qv_3);"
    if op == "cycletime":
        return f"[qv_1, qv_2] = cycletime({a[0]}); qv_r = list(qv_1, qv_2);"
    raise KeyError(op)


def sci_series(spec):
    p, q, r = spec
    args = [sci_number_matrix(p)]
    if q is not None or r is not None:
        args.append(sci_number_matrix(q or []))
    if r is not None:
        args.append(sci_number_matrix([r]))
    return f"series({', '.join(args)})"


SCI_EMIT = r"""
function qv_emit(fd, k, res)
    for i = 1:size(res)
        x = res(i);
        t = typeof(x);
        [nr, nc] = size(x);
        if t == "qvne" then
            s = string(x);
            items = [];
            for ii = 1:nr
                for jj = 1:nc
                    items($ + 1) = msprintf("[%d,%d] %s", ii, jj, s(ii, jj));
                end
            end
            mfprintf(fd, "%d\tm\t%s\n", k, strcat(items, ascii(31)));
        elseif t == "boolean" then
            mfprintf(fd, "%d\tb\t%d\t%d\t%s\n", k, nr, nc, strcat(string(bool2s(x(:)')), " "));
        elseif t == "string" then
            mfprintf(fd, "%d\tt\t%d\t%d\t%s\n", k, nr, nc, strcat(x(:)', ascii(31)));
        else
            items = "";
            if nr * nc > 0 then items = strcat(msprintf("%.17g\n", x(:)), " "); end
            mfprintf(fd, "%d\tn\t%d\t%d\t%s\n", k, nr, nc, items);
        end
    end
endfunction
"""


def sci_literal(text):
    return '"' + text.replace("'", "''").replace('"', '""') + '"'


def run_scilab(tmp):
    out = tmp / "scilab.txt"
    lines = [SCI_EMIT]
    for name, spec in TABLE["series"].items():
        lines.append(f"qv_{name} = {sci_series(spec)};")
    for name, rows in TABLE["matrices"].items():
        lines.append("qv_" + name + " = [" + ";".join(", ".join("qv_" + s for s in row) for row in rows) + "];")
    lines.append(f'qv_fd = mopen("{out}", "wt");')
    for k, c in enumerate(CASES):
        if "scilab" not in hosts_of(c):
            continue
        lines.append(f"if execstr({sci_literal(sci_statement(c))}, 'errcatch') <> 0 then")
        lines.append(f'    mfprintf(qv_fd, "{k}\\tE\\t%s\\n", strcat(lasterror(), " "));')
        lines.append(f"else qv_emit(qv_fd, {k}, qv_r); end")
    lines.append("mclose(qv_fd);")
    script = tmp / "cases.sce"
    script.write_text("\n".join(lines) + "\n")
    loader = BUILD / "scilab" / "loader.sce"
    env = dict(os.environ, HOME=os.environ.get("HOME", "/tmp"))
    done = subprocess.run(["scilab-cli", "-nwni", "-nb", "-quit", "-e",
                           f"exec('{loader}', -1); exec('{script}', -1);"],
                          stdin=subprocess.DEVNULL, capture_output=True, env=env, timeout=300)
    assert out.exists(), done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
    raw = out.read_bytes().replace(b"\xc2\xb0\xc2\xb0", b"oo").replace(b"\xb0\xb0", b"oo").decode()
    outcomes = {}
    for line in raw.splitlines():
        k, what, *rest = line.split("\t")
        o = outcomes.setdefault(int(k), {"results": []})
        if what == "E":
            o["error"] = rest[0]
        elif what == "m":
            o["results"].append({"m": rest[0].split("\x1f") if rest[0] else []})
        elif what == "t":
            o["results"].append({"t": [int(rest[0]), int(rest[1]), rest[2].split("\x1f")]})
        else:
            values = [int(x) if what == "b" else x for x in rest[2].split()] if len(rest) > 2 else []
            o["results"].append({what: [int(rest[0]), int(rest[1]), values]})
    return outcomes


# ---- Python.

def py_exponent(x):
    return number(x) if isinstance(x, str) else int(x)


def py_rows(rows):
    return [tuple(py_exponent(x) for x in row) for row in rows]


def py_series(spec):
    p, q, r = spec
    return qv.Series(py_rows(p), None if q is None else py_rows(q), None if r is None else tuple(py_exponent(x) for x in r))


def py_values():
    series = {name: py_series(spec) for name, spec in TABLE["series"].items()}
    return {name: qv.Matrix([[series[s] for s in row] for row in rows]) for name, rows in TABLE["matrices"].items()}


def py_matrix_lines(m):
    if isinstance(m, qv.Series):
        m = qv.Matrix([[m]])
    return {"m": m.to_string(full=True).splitlines()}


def py_numbers(rows, cols, values):
    return {"n": [rows, cols, [float(v) for v in values]]}


def py_call(c, values):
    op = c["op"]
    a = [values[x] if isinstance(x, str) else x for x in c["args"]]
    num = lambda x: x["num"]
    flat = lambda x: [py_exponent(v) for row in x["num"] for v in row]
    infix = {"add": lambda x, y: x + y, "mul": lambda x, y: x * y, "inf": lambda x, y: x & y,
             "rdiv": lambda x, y: x / y, "ldiv": lambda x, y: x.ldiv(y)}
    if op in infix:
        return [py_matrix_lines(infix[op](a[0], a[1]))]
    if op in ("star", "prcaus"):
        return [py_matrix_lines(getattr(a[0], op)())]
    if op == "power":
        return [py_matrix_lines(a[0] ** int(num(a[1])[0][0]))]
    if op in ("eq", "ne", "lt", "le", "gt", "ge"):
        t = getattr(a[0], f"__{op}__")(a[1])
        rows, cols = a[0].shape
        return [{"b": [rows, cols, [int(bool(t[i][j])) for j in range(cols) for i in range(rows)]]}]
    if op == "extract":
        return [py_matrix_lines(a[0][int(num(a[1])[0][0]) - 1, int(num(a[2])[0][0]) - 1])]
    if op == "insert":
        x = qv.Matrix(a[0])
        x[int(num(a[1])[0][0]) - 1, int(num(a[2])[0][0]) - 1] = a[3][0, 0]
        return [py_matrix_lines(x)]
    if op == "transpose":
        return [py_matrix_lines(a[0].T)]
    if op == "series":
        p, q, r = (py_rows(num(x)) for x in a)
        return [py_matrix_lines(qv.Series(p, q, r[0]))]
    if op == "smatrix":
        return [py_matrix_lines(qv.Matrix.zeros(int(num(a[0])[0][0]), int(num(a[1])[0][0])))]
    if op == "eyegd":
        return [py_matrix_lines(qv.Matrix.eye(int(num(a[0])[0][0])))]
    if op == "string":
        rows, cols = a[0].shape
        return [{"t": [rows, cols, [a[0][i, j].to_string(full=True) for j in range(cols) for i in range(rows)]]}]
    if op == "teg_file":
        return [py_matrix_lines(m) for m in qv.EventGraph.from_json(models(a[0]["str"])).matrices()]
    if op == "cycletime":
        ct = qv.cycle_time(a[0])
        return [py_numbers(1, 1, [ct.value]), py_numbers(1 if ct.circuit else 0, len(ct.circuit), [i + 1 for i in ct.circuit])]
    if op in ("dater", "counter"):
        points = flat(a[1])
        rows, cols = a[0].shape
        if (rows, cols) == (1, 1):
            return [py_numbers(1, len(points), getattr(qv, op)(a[0][0, 0], points))]
        # A row per element (column-major), a column per point: stored column by column.
        table = getattr(qv, op)(a[0], points)
        return [py_numbers(rows * cols, len(points), [table[e][k] for k in range(len(points)) for e in range(rows * cols)])]
    if op == "slope":
        return [py_numbers(1, 1, [qv.slope(a[0][0, 0])])]
    if op == "dates2series":
        return [py_matrix_lines(qv.dates_to_series(flat(a[0])))]
    if op == "simulate":
        events = flat(a[2])
        assert events == list(range(events[0], events[-1] + 1)), "Python simulates a run of events"
        y = qv.simulate(a[0], [flat(a[1])], events[0], events[-1])
        return [py_numbers(len(y), len(events), [y[i][k] for k in range(len(events)) for i in range(len(y))])]
    raise KeyError(op)


def run_python():
    values = py_values()
    outcomes = {}
    for k, c in enumerate(CASES):
        if "python" not in hosts_of(c):
            continue
        try:
            outcomes[k] = {"results": py_call(c, values)}
        except Exception as e:  # noqa: BLE001 -- every failure is compared below
            outcomes[k] = {"error": str(e), "exception": e}
    return outcomes


# ---- The runs, once for every case, and the comparison per case.

@pytest.fixture(scope="module")
def outcomes():
    with tempfile.TemporaryDirectory() as tmp:
        scilab = run_scilab(pathlib.Path(tmp))
    return {"scilab": scilab, "python": run_python(), "testhost": dict(enumerate(run_testhost()))}


@pytest.mark.parametrize("k", range(len(CASES)), ids=case_id)
def test_case(outcomes, k):
    c = CASES[k]
    got = {h: outcomes[h][k] for h in hosts_of(c)}
    if c["expect"] == "value":
        for h, o in got.items():
            assert "error" not in o, f"{h}: {o['error']}"
        first = normal(got["testhost"]["results"])
        for h, o in got.items():
            assert normal(o["results"]) == first, f"{h} differs from the test host"
        return
    want = c["expect"]
    text = models(want["text"])
    for h in ("scilab", "testhost"):
        if h in got:
            assert got[h].get("error") == text, h
    if "python" in got:
        o = got["python"]
        if not hasattr(qv.Error, "function"):
            pytest.xfail("this Python module calls the engine, not the operations")
        assert "error" in o, f"python gave {o['results']}"
        e = o["exception"]
        assert o["error"] == text or o["error"].startswith(text + " ("), o["error"]
        assert (e.function, e.kind) == (want["function"], want["kind"])
