// A two-machine production line as a timed event graph, computed in the (max,+) dioid of
// series in g (events, gamma) and d (time, delta).
//
//   u --> M1 (3 time units) --> M2 (2 time units) --> y
//
// Each machine works on one part at a time: a place with one token (g^1) loops on each.
// With x1, x2 the completions of M1 and M2:
//   x1 = g^1d^3 x1 + g^0d^3 u        x2 = g^0d^2 x1 + g^1d^2 x2        y = x2
// so x = A x + B u, y = C x and the transfer is H = C A* B: after 5 time units, one part
// every 3 (the slower machine sets the pace).
//
// Each step runs on its own and a failing step shows its error; to add a step, add a row
// to the table below.

function quorvane_demo_show_(name, value)
    mprintf("   %s =\n", name);
    if typeof(value) == "qvne" then
        %qvne_p(value);
    else
        mprintf("%s\n", strcat(string(value), " "));
    end
endfunction

quorvane_demo_steps_ = [
    "The values: matrices of series, shown element by element", ..
        "E = smatrix(1, 1); Z = smatrix(2, 3)", "E Z"
    "Their size", ..
        "sz = size(Z)", "sz"
    "Monomials g^n d^t as 1 x 1 matrices", ..
        "e = series([0 0]); d2 = series([0 2]); d3 = series([0 3]); gd2 = series([1 2]); gd3 = series([1 3])", "d3 gd3"
    "The line: state matrix A, input B, output C", ..
        "A = [gd3, E; d2, gd2]; B = [d3; E]; C = [E, e]", "A B C"
    "The same A, cell by cell", ..
        "A2 = smatrix(2, 2); A2(1, 1) = gd3; A2(2, 1) = d2; A2(2, 2) = gd2; same = (A2 == A)", "same"
    "One cell and the transpose", ..
        "a21 = A(2, 1); At = A''", "a21 At"
    "All paths through the graph: the star A*", ..
        "As = stargd(A)", "As"
    "Transfer from u to y: H = C A* B", ..
        "H = C * As * B", "H"
    "Four parts ready at time 0: u = e + g^4d^+inf, output y = H u", ..
        "u = series([0 0; 4 %inf]); y = H * u", "y"
    "Latest inputs that still deliver four parts by time 20: H \ z", ..
        "z = series([0 20; 4 %inf]); ulate = H \ z", "ulate"
    "A due date of 4 is too tight: the latest inputs lie before time 0; their causal part", ..
        "z4 = series([0 4; 4 %inf]); utight = H \ z4; ucaus = prcaus(utight)", "utight ucaus"
    "Sum and greatest lower bound of two schedules", ..
        "s = y + z; w = y ^ z", "s w"
    "Right residuation: the latest dates that, 3 time units later, still meet z", ..
        "zlate = z / d3", "zlate"
    "Causal part of a series with negative exponents", ..
        "c = prcaus(series([-1 2; 1 -3]))", "c"
];

quorvane_demo_failed_ = 0;
mprintf("\nquorvane demo: a two-machine production line\n");
for quorvane_demo_k_ = 1:size(quorvane_demo_steps_, 1)
    mprintf("\n== %s\n   --> %s\n", quorvane_demo_steps_(quorvane_demo_k_, 1), ..
            quorvane_demo_steps_(quorvane_demo_k_, 2));
    if execstr(quorvane_demo_steps_(quorvane_demo_k_, 2), "errcatch") <> 0 then
        mprintf("   (failed: %s)\n", strcat(lasterror(), " "));
        quorvane_demo_failed_ = quorvane_demo_failed_ + 1;
        continue;
    end
    for quorvane_demo_name_ = tokens(quorvane_demo_steps_(quorvane_demo_k_, 3))'
        quorvane_demo_show_(quorvane_demo_name_, evstr(quorvane_demo_name_));
    end
end
mprintf("\n");
clear quorvane_demo_show_ quorvane_demo_steps_ quorvane_demo_k_ quorvane_demo_name_;
