// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Timed event graphs through Scilab: teg from files and from tables, cycletime,
// dater, counter, slope, dates2series and simulate, with their errors.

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

if isdef("quorvane_toolbox") then
    qv_root = quorvane_toolbox;
else
    [qv_names, qv_macros] = libraryinfo("quorvanelib");
    qv_root = fullpath(qv_macros + "/..");
end
qv_models = qv_root + "/models/";

// The flow shop from its file and from tables: the same A, B and C, and C A* B its
// transfer δ^6 (γ δ^6)*.
[A, B, C] = teg(qv_models + "flow_shop.json");
[A2, B2, C2] = teg(2, [1 1 1 2; 1 2 0 2; 2 2 1 4; 2 1 1 4], [1 1 0 0], [2 1 0 4]);
assert_checktrue(and(A == A2) & and(B == B2) & and(C == C2));
assert_checkequal(size(A), [2 2]);
assert_checkequal(size(B), [2 1]);
assert_checkequal(size(C), [1 2]);
assert_checktrue(A(1, 2) == series([1 4]));
H = C * stargd(A) * B;
assert_checktrue(H == series([0 6], [0 6], [1 6]));
// [n m p] fixes the counts of inputs and outputs; one output gives A alone.
[A3, B3, C3] = teg([2 2 1], [1 2 0 1], [1 1 0 0], []);
assert_checkequal([size(B3), size(C3)], [2 2 1 2]);
A4 = teg(qv_models + "job_shop.pnml");
assert_checkequal(size(A4), [4 4]);
// A relative name is found from Scilab's current folder.
qv_here = pwd();
cd(qv_models);
assert_checktrue(and(teg("flow_shop.json") == A));
cd(qv_here);

// A circuit without tokens is named; the matrices come all the same.
f = TMPDIR + "/qv_teg.txt";
diary(f);
D = teg(2, [1 2 0 1; 2 1 0 1], [], []);
diary(f, "close");
assert_checktrue(or(mgetl(f) == "teg : warning: circuit without tokens (deadlock): x1 -> x2 -> x1"));
assert_checkequal(size(D), [2 2]);
// It is a warning: warning("off") silences it.
qv_warning = warning("query");
warning("off");
diary(f);
D = teg(2, [1 2 0 1; 2 1 0 1], [], []);
diary(f, "close");
warning(qv_warning);
assert_checkequal(grep(mgetl(f), "deadlock"), []);
// A circuit with neither tokens nor time deadlocks too: its transition waits for a token
// only it can produce and never fires, and every number says so.
diary(f);
[A1, B1, C1] = teg(1, [1 1 0 0], [1 1 0 0], [1 1 0 0]);
diary(f, "close");
assert_checktrue(or(mgetl(f) == "teg : warning: circuit without tokens (deadlock): x1 -> x1"));
assert_checktrue(A1 == series([0 %inf]));
[lambda, circuit, frac] = cycletime(A1);
assert_checkequal(list(lambda, circuit, frac), list(%inf, 1, [1 0]));
H1 = C1 * stargd(A1) * B1;
assert_checkequal(dater(H1, 0:3), [%inf %inf %inf %inf]);
assert_checkequal(counter(H1, [0 10]), [0 0]);
assert_checkequal(simulate(H1, [0 0 0], 0:3), [%inf %inf %inf %inf]);

// Files and tables that are refused.
qv_fails("teg(TMPDIR + ""/no_such_model.json"")", "teg : cannot read the file " + TMPDIR + "/no_such_model.json (No such file or directory)");
qv_fails("teg(TMPDIR)", "teg : cannot read the file " + TMPDIR + " (not a regular file)");
bad = TMPDIR + "/qv_bad.json";
mputl("{""transitions"": [""x""], ""places"": [{""name"": ""p"", ""from"": ""x"", ""to"": ""x"", ""tokens"": -1}]}", bad);
qv_fails("teg(bad)", "teg : " + bad + ": place p: tokens -1 outside 0 .. 2147483646");
mputl("<pnml><net id=""n"" type=""ptnet""><page id=""p""><place id=""q""/></page></net></pnml>", bad);
assert_checkequal(execstr("teg(bad)", "errcatch"), 999);
assert_checktrue(strindex(lasterror(), "place q") <> []);
qv_fails("teg(2, [1 3 0 0], [], [])", "teg : places row 1: to 3 is not one of the internal transitions (1 to 2)");
qv_fails("teg(2, [1 2 0 0; 2 1 0.5 0], [], [])", "teg : places row 2: tokens 0.5 is not an integer from 0 to 2147483646");
qv_fails("teg(2, [1 2 0], [], [])", "teg : places must have 4 columns [from to tokens time], not 3");
qv_fails("teg([2 1 0], [], [2 1 0 0], [])", "teg : inputs row 1: from 2 is not one of the inputs (1 to 1)");
qv_fails("teg(2, [1 2 1 1], [0 1 0 0], [])", "teg : inputs row 1: from 0 is not one of the inputs (there are no inputs)");
qv_fails("teg([2 0 0], [], [], [1 1 0 0])", "teg : outputs row 1: to 1 is not one of the outputs (there are no outputs)");
qv_fails("teg([1 2], [], [], [])", "teg : n must be the number of internal transitions, or [n m p] with the numbers of inputs and outputs");
qv_fails("teg(3)", "teg: Wrong type for input argument #1: a single string is expected.");
qv_fails("teg([""a"" ""b""])", "teg: Wrong type for input argument #1: a single string is expected.");
qv_fails("teg(2, ""x"", [], [])", "teg: Wrong type for input argument #2: a real number or matrix is expected.");
qv_fails("teg(1, 2)", "teg : teg(file) or teg(n, places, inputs, outputs) is expected");
qv_fails("[a, b, c, d, e, f, h] = teg(qv_models + ""flow_shop.json"")", "teg: Wrong number of output argument(s): 1 to 6 expected.");

// cycletime: λ, a critical circuit, the exact ratio; both infinities.
[lambda, circuit, frac] = cycletime(A);
assert_checkequal(lambda, 6);
assert_checkequal(gsort(circuit, "g", "i"), [1 2]);
assert_checkequal(frac, [6 1]);
[lambda, circuit, frac] = cycletime(series([2 5]));
assert_checkequal(list(lambda, circuit, frac), list(2.5, 1, [5 2]));
[lambda, circuit, frac] = cycletime(D);
assert_checkequal(list(lambda, frac), list(%inf, [1 0]));
[lambda, circuit, frac] = cycletime(smatrix(3, 3));
assert_checkequal(list(lambda, circuit, frac), list(-%inf, [], [-1 0]));
assert_checkequal(execstr("cycletime(H)", "errcatch"), 999);
assert_checkequal(part(lasterror(), 1:12), "cycletime : ");
qv_fails("cycletime([A, A])", "cycletime : the matrix is 2 x 4, not square");
qv_fails("cycletime(3)", "cycletime : argument 1 is not a valid matrix (no data block): a qvne value is expected");

// dater and counter: one series at many points keeps the points' shape; many series at
// one point keep theirs; ±%inf in and out.
assert_checkequal(dater(H, [-1 0; 2 %inf]), [-%inf 6; 18 %inf]);
assert_checkequal(dater(H, -%inf), -%inf);
assert_checkequal(counter(H, [0 6 7 12 %inf]), [0 0 1 1 %inf]);
u = dates2series([0 0 3]);
assert_checkequal(dater([H; u], 2), [18; 3]);
assert_checkequal(dater([H, u], [0, 3]), [6, %inf]);
assert_checkequal(counter([H; u], [13; 1]), [2; 2]);
// A matrix at a vector of points: a row per element (column-major), a column per point.
assert_checkequal(dater([H; u], [1 2 3]), [12 18 24; 0 3 %inf]);
assert_checkequal(dater([H, u; u, H], [0; 2]), [6 18; 0 3; 0 3; 6 18]);
assert_checkequal(counter([H; u], [7 13]), [1 2; 3 3]);
qv_fails("dater([H; u], [1 2; 3 4])", "dater : the series and the points must be of one size, or one of them 1 x 1, or the points a vector");
qv_fails("dater(H, 0.5)", "dater : the events must be integers or +-%inf");
qv_fails("counter(H, %nan)", "counter : the times must be integers or +-%inf");
qv_fails("dater(H, ""1"")", "dater: Wrong type for input argument #2: a real number or matrix is expected.");

// slope, element by element: τ/ν, 0 for a polynomial, %inf for a saturated series.
assert_checkequal(slope([H, series([0 1]), series([0 %inf])]), [6 0 %inf]);
assert_checkequal(slope(stargd(series([2 5]))), 2.5);

// dates2series: γ^k δ^{t_k} for each date, and no event after the last.
assert_checktrue(u == series([0 0; 2 3; 3 %inf]));
assert_checktrue(dates2series([]) == series([0 %inf]));
assert_checktrue(dates2series([1; 4]) == dates2series([1 4]));
qv_fails("dates2series([0 1; 2 3])", "dates2series : the dates must be a vector");
qv_fails("dates2series([0 1.5])", "dates2series : the dates must be integers");
qv_fails("dates2series([3 1])", "dates2series : date 2 comes before the one before it");

// simulate: the output dates of H u over the events; a row of input dates ends at
// its first %inf.
assert_checkequal(simulate(H, [0 0 3], 0:4), [6 12 18 %inf %inf]);
assert_checkequal(simulate(H, [0; 0; 3], [3 0]), [%inf 6]);
[Aa, Ba, Ca] = teg(qv_models + "assembly.json");
Ha = Ca * stargd(Aa) * Ba;
y = simulate(Ha, [0 0 0; 0 0 %inf], 0:2);
assert_checkequal(y, [7 14 %inf]);
assert_checkequal(y, dater(Ha(1, 1) * dates2series([0 0 0]) + Ha(1, 2) * dates2series([0 0]), 0:2));
qv_fails("simulate(Ha, [0 0 0], 0:2)", "simulate : the input dates must have one row per input of H (2), not 1");
qv_fails("simulate(Ha, [0 0; 4 1], 0)", "simulate : input 2: date 2 comes before the one before it");
qv_fails("simulate(Ha, [%inf 0; 0 0], 0)", "simulate : input 1 has a date after %inf (no event follows one dated %inf)");
qv_fails("simulate(Ha, [0; 0], [0 0.5])", "simulate : the events must be a vector of integers");
