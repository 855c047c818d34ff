// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Event-graph models held as their graph: tegmodel from files and from tables, against
// the dense path (teg, then cycletime, howard, critical, C A* B and simulate on the
// matrices); the display, save and load, a model too large for matrices, and the
// refusals of a damaged model.

function qv_fails(instr, msg)
    // instr raises a catchable error whose message is msg.
    if execstr(instr, "errcatch") == 0 then
        error("no error raised by: " + instr);
    end
    m = strcat(lasterror(), " ");
    if m <> msg then
        error(msprintf("%s raised ""%s"" instead of ""%s""", instr, m, msg));
    end
endfunction

function qv_same_as_dense(m, u, events)
    // Every function on the model m gives what the same function gives on its matrices.
    [A, B, C, names] = teg(m);
    assert_checkequal(names, m.names);
    [l, c, f] = cycletime(m);
    [l2, c2, f2] = cycletime(A);
    assert_checkequal(f, f2);
    assert_checkequal(l, l2);
    if l2 > -%inf & l2 < %inf then
        // Ties may pick another critical circuit; each must reach lambda.
        assert_checkequal(size(c, "*") > 0, %t);
    end
    [chi, v, chif, vf] = howard(m);
    [chi2, v2, chif2, vf2] = howard(A);
    assert_checkequal(chif, chif2);
    assert_checkequal(vf, vf2);
    [arcs, adj] = critical(m);
    [arcs2, adj2] = critical(A);
    assert_checkequal(arcs, arcs2);
    assert_checkequal(adj, adj2);
    H = C * stargd(A) * B;
    assert_checktrue(and(transfer(m) == H));
    assert_checkequal(simulate(m, u, events), simulate(H, u, events));
endfunction

function t = qv_shown(m)
    // The text that displaying m prints.
    f = TMPDIR + "/qv_shown.txt";
    deletefile(f);
    diary(f);
    disp(m);
    diary(0);
    t = mgetl(f);
    t = t(t <> "");
endfunction

if isdef("quorvane_toolbox") then
    qv_root = quorvane_toolbox;
else
    [qv_names, qv_macros] = libraryinfo("quorvanelib");
    qv_root = fullpath(qv_macros + "/..");
end
qv_models = qv_root + "/models/";

// The model files: the typed list, its tables and names, and every function on it as on
// its matrices.
m = tegmodel(qv_models + "flow_shop.json");
assert_checkequal(typeof(m), "qvnemodel");
assert_checkequal(m.sizes, [2 1 1]);
assert_checkequal(m.places, [1 1 1 2; 1 2 0 2; 2 2 1 4; 2 1 1 4]);
assert_checkequal(m.inputs, [1 1 0 0]);
assert_checkequal(m.outputs, [2 1 0 4]);
assert_checkequal(m.names, ["x1"; "x2"]);
assert_checkequal(m.inputnames, "u");
assert_checkequal(m.outputnames, "y");
assert_checkequal(qv_shown(m), "event graph: 2 transitions, 6 places, 1 input, 1 output");
qv_same_as_dense(m, [0 1 2 10 %inf], 0:8);
qv_same_as_dense(tegmodel(qv_models + "assembly.json"), [0 1 2; 0 4 %inf], [0 3 1 7]);
qv_same_as_dense(tegmodel(qv_models + "job_shop.pnml"), [], 0:3);
// From tables as teg takes them: the same model as the file, names x1 …, u1 …, y1 ….
m2 = tegmodel(2, [1 1 1 2; 1 2 0 2; 2 2 1 4; 2 1 1 4], [1 1 0 0], [2 1 0 4]);
assert_checkequal(m2.places, m.places);
assert_checkequal([m2.names; m2.inputnames; m2.outputnames], ["x1"; "x2"; "u1"; "y1"]);
m3 = tegmodel([1 0 0], [1 1 1 3], [], []);
assert_checkequal(qv_shown(m3), "event graph: 1 transition, 1 place, 0 inputs, 0 outputs");
assert_checkequal(size(transfer(m3)), [0 0]);

// Random models, deadlocks and parallel places included: the graph and the matrices agree.
rand("seed", 7);
warning("off");
for trial = 1:12
    n = 3 + modulo(trial, 6);
    k = 2 * n;
    P = [floor(n * rand(k, 2)) + 1, floor(3 * rand(k, 1)), floor(5 * rand(k, 1))];
    I = [[1; 2], floor(n * rand(2, 1)) + 1, [0; 1], floor(3 * rand(2, 1))];
    O = [floor(n * rand(2, 1)) + 1, [1; 1], [0; 0], floor(3 * rand(2, 1))];
    mr = tegmodel([n 2 1], P, I, O);
    qv_same_as_dense(mr, [0 2 3 9; 1 1 %inf %inf], [0 1 2 5 11 4]);
    [d, dn, dm] = deadlock(mr);
    [d2, dn2, dm2] = deadlock([n 2 1], P, I, O);
    assert_checkequal(list(d, dn, dm), list(d2, dn2, dm2));
end
warning("on");

// Dated initial tokens: the tables carry them in the columns after the fourth (-%inf from
// the start, %nan padding) as teg's do, so the model simulates and gives x0, y0 as the file.
qv_dated = TMPDIR + "/qv_dated.json";
mputl(["{""transitions"": [""m"", ""n""], ""inputs"": [""u""], ""outputs"": [""y""], ""places"": ["
       "{""from"": ""u"", ""to"": ""m"", ""time"": 1},"
       "{""from"": ""m"", ""to"": ""m"", ""tokens"": 3, ""time"": 4, ""dates"": [null, 3, 5]},"
       "{""from"": ""m"", ""to"": ""n"", ""time"": 2},"
       "{""from"": ""n"", ""to"": ""n"", ""tokens"": 1, ""time"": 3},"
       "{""from"": ""n"", ""to"": ""y"", ""tokens"": 1, ""dates"": [7]}]}"], qv_dated);
md = tegmodel(qv_dated);
assert_checkequal(md.places, [1 1 3 4 -%inf 3 5; 1 2 0 2 %nan %nan %nan; 2 2 1 3 %nan %nan %nan]);
assert_checkequal(md.inputs, [1 1 0 1]);
assert_checkequal(md.outputs, [2 1 1 0 7]);
[A, B, C, names, x0, y0] = teg(qv_dated);
[Am, Bm, Cm, namesm, x0m, y0m] = teg(md);
assert_checkequal(list(x0m == x0, y0m == y0), list(%t, %t));
assert_checktrue(and(Am == A) & and(Bm == B) & and(Cm == C));
Y0 = C * stargd(A) * x0 + y0;
H = C * stargd(A) * B;
qv_u = [0 0 0 20];
assert_checkequal(simulate(md, qv_u, 0:6), simulate(H, qv_u, 0:6, Y0));
// Events far apart take the transfer and the free response: the same dates.
assert_checkequal(simulate(md, qv_u, [0 3 5000000]), simulate(H, qv_u, [0 3 5000000], Y0));
// From tables as teg takes them, and the same refusals of the dates.
mt = tegmodel([2 1 1], md.places, md.inputs, md.outputs);
assert_checkequal(list(mt.places, mt.outputs), list(md.places, md.outputs));
assert_checkequal(simulate(mt, qv_u, 0:6), simulate(H, qv_u, 0:6, Y0));
assert_checkequal(tegmodel(1, [1 1 1 4 %nan %nan], [], []).places, [1 1 1 4]);
qv_fails("tegmodel(1, [1 1 2 0 %nan 3], [], [])", "tegmodel : places row 1: a date after %nan (%nan only pads a row''s end)");
qv_fails("tegmodel(1, [1 1 2 0 3], [], [])", "tegmodel : places row 1: 1 dates for 2 tokens");
qv_fails("tegmodel(1, [1 1 1 0 %inf], [], [])", "tegmodel : places row 1: date 1 (inf) is not an integer (or -%inf, from the start)");
e = md; e.places(1, 7) = 0.5;
qv_fails("simulate(e, 0, 0)", "simulate : places row 1: date 3 (0.5) is not an integer (or -%inf, from the start)");
// save and load keep the dates.
save(TMPDIR + "/qv_dated.sod", "md");
md_before = md;
clear md;
load(TMPDIR + "/qv_dated.sod");
assert_checkequal(md, md_before);
assert_checkequal(simulate(md, qv_u, 0:6), simulate(H, qv_u, 0:6, Y0));

// save and load give the same model, which the functions take as before.
m = tegmodel(qv_models + "assembly.json");
[l, c, f] = cycletime(m);
H = transfer(m);
qv_file = TMPDIR + "/qv_model.sod";
save(qv_file, "m");
m_before = m;
clear m;
load(qv_file);
assert_checkequal(m, m_before);
[l2, c2, f2] = cycletime(m);
assert_checkequal(list(l2, c2, f2), list(l, c, f));
assert_checktrue(transfer(m) == H);

// A model beyond any dense matrix: a ring of 20000 transitions with one token, times 1.
n = 20000;
big = tegmodel(n, [(1:n)', [2:n, 1]', [zeros(n - 1, 1); 1], ones(n, 1)], [1 1 0 0], [n 1 0 0]);
assert_checkequal(qv_shown(big), "event graph: 20000 transitions, 20002 places, 1 input, 1 output");
[l, c] = cycletime(big);
assert_checkequal(l, n);
assert_checkequal(size(c, "*"), n);
assert_checktrue(transfer(big) == series([0 n - 1], [0 n - 1], [1 n]));
assert_checkequal(simulate(big, [0 0], 0:2), [n - 1, 2 * n - 1, %inf]);
qv_fails("teg(big)", "teg : 20000 internal transitions, 1 inputs and 1 outputs make matrices too large for a value");
qv_fails("[a, adj] = critical(big)", "critical : 20000 internal transitions, 0 inputs and 0 outputs make matrices too large for a value");

// Names as the file has them, UTF-8 both ways.
qv_json = TMPDIR + "/qv_names.json";
mputl("{""transitions"": [""café"", ""x""], ""places"": [{""from"": ""café"", ""to"": ""x"", ""tokens"": 1, ""time"": 2}]}", qv_json);
mu = tegmodel(qv_json);
assert_checkequal(mu.names, ["café"; "x"]);
[A, B, C, names] = teg(mu);
assert_checkequal(names, ["café"; "x"]);
[A, B, C, names] = teg(qv_json);
assert_checkequal(names, ["café"; "x"]);

// A model edited or damaged by hand is checked as a whole before use.
m = tegmodel(qv_models + "flow_shop.json");
e = m; e.places(1, 2) = 3;
qv_fails("cycletime(e)", "cycletime : places row 1: to 3 is not one of the internal transitions (1 to 2)");
e = m; e.inputs(1, 4) = 0.5;
qv_fails("simulate(e, 0, 0)", "simulate : inputs row 1: time 0.5 is not an integer from 0 to 2147483646");
e = m; e.names = ["x1"; "x1"];
qv_fails("howard(e)", "howard : transition x1 is declared twice");
e = m; e.sizes = [2 1];
qv_fails("transfer(e)", "transfer : argument 1 is not a valid event graph model (sizes must be three integers [n m p])");
assert_checkequal(qv_shown(e), "event graph (not a valid model: sizes must be three integers [n m p])");
e = m; e.sizes = [3 1 1];
qv_fails("critical(e)", "critical : argument 1 is not a valid event graph model (names holds 2 names for 3 transitions)");
e = m; e.places = m.places(:, 1:3);
qv_fails("teg(e)", "teg : places must have 4 columns [from to tokens time], not 3");
e = m; e.names = [1; 2];
qv_fails("deadlock(e)", "deadlock: Wrong type for input argument #1: field names must be a matrix of strings.");
e = m; e.places = "x";
qv_fails("cycletime(e)", "cycletime: Wrong type for input argument #1: field places must be a real matrix.");

// Arguments of tegmodel and transfer.
qv_fails("tegmodel(1, 2)", "tegmodel : tegmodel(file) or tegmodel(n, places, inputs, outputs) is expected");
qv_fails("tegmodel(2, [1 3 0 0], [], [])", "tegmodel : places row 1: to 3 is not one of the internal transitions (1 to 2)");
qv_fails("tegmodel(1e9, [], [], [])", "tegmodel : a model holds at most 16777216 transitions of each kind, not 1000000000");
qv_fails("transfer(eyegd(2))", "transfer : transfer(m) of a model m = tegmodel(...) is expected");
