// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Periodic schedules through Scilab: howard's cycle times and biases with their exact
// rows, the critical graph, teg's names of the transitions, and deadlock, with errors.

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

// The railway of two stations: x1 <- x1 time 2, x1 <- x2 time 5, x2 <- x1 time 3,
// x2 <- x2 time 3, one token each. chi = (4, 4), v = (1, 0), and the circuit through
// both stations is the critical graph.
[A, B, C, names] = teg(2, [1 1 1 2; 2 1 1 5; 1 2 1 3; 2 2 1 3], [], []);
assert_checkequal(names, ["x1"; "x2"]);
[chi, v, chifrac, vfrac] = howard(A);
assert_checkequal(chi, [4; 4]);
assert_checkequal(v, [1; 0]);
assert_checkequal(chifrac, [4 1; 4 1]);
assert_checkequal(vfrac, [1 1; 0 1]);
// The schedule x(k) = v + chi k satisfies every place: x_i(k) >= x_j(k - m) + t.
P = [1 1 1 2; 2 1 1 5; 1 2 1 3; 2 2 1 3];
for r = 1:4
    assert_checktrue(v(P(r, 2)) - v(P(r, 1)) >= P(r, 4) - chi(P(r, 1)) * P(r, 3));
end
[arcs, adj] = critical(A);
assert_checkequal(arcs, [1 2; 2 1]);
assert_checkequal(adj, [%f %t; %t %f]);
// cycletime's circuit by name.
[l, circuit] = cycletime(A);
assert_checkequal(l, 4);
assert_checkequal(gsort(names(circuit)), ["x2"; "x1"]);

// Two components in cascade: 1 (ratio 3) feeds 2 (ratio 5 / 2); 3 is reached from no
// circuit (-%inf, bias 0). Fractions come exact.
A = teg(3, [1 1 1 3; 1 2 0 1; 2 2 2 5; 3 2 0 7], [], []);
[chi, v, chifrac, vfrac] = howard(A);
assert_checkequal(chi, [3; 3; -%inf]);
assert_checkequal(chifrac, [3 1; 3 1; -1 0]);
assert_checkequal(v, [0; 1; 0]);
assert_checkequal(critical(A), [1 1]);
[chi, v] = howard(teg(2, [1 1 3 2; 1 2 0 0; 2 1 1 0], [], []));
assert_checkequal(chi, [2/3; 2/3]);
// One output, a statement, an empty matrix.
chi = howard(A);
assert_checkequal(size(chi), [3 1]);
howard(A);
[chi, v, cf, vf] = howard(teg(0, [], [], []));
assert_checkequal(list(chi, v, cf, vf), list([], [], [], []));
[arcs, adj] = critical(teg(0, [], [], []));
assert_checkequal(arcs, []);

// A model file: names in A's order, and no deadlock.
[A, B, C, names] = teg(qv_models + "flow_shop.json");
assert_checkequal(size(names), [size(A, 1) 1]);
[circuit, dnames, message] = deadlock(qv_models + "flow_shop.json");
assert_checkequal(list(circuit, dnames, message), list([], [], ""));

// deadlock: a circuit of places without tokens, as rows of A and names; its transitions
// have cycle time +%inf, and the critical graph leaves them out.
[circuit, dnames, message] = deadlock(3, [1 2 0 1; 2 1 0 1; 3 3 1 1], [], []);
assert_checkequal(circuit, [1 2]);
assert_checkequal(dnames, ["x1" "x2"]);
assert_checkequal(message, "circuit without tokens (deadlock): x1 -> x2 -> x1");
A = teg(3, [1 2 0 1; 2 1 0 1; 3 3 1 1], [], []);
assert_checkequal(howard(A), [%inf; %inf; 1]);
assert_checkequal(critical(A), [3 3]);

// Errors: a matrix that is no event graph's, a number, the exact rows beyond 2^53.
qv_fails("howard(smatrix(2, 3))", "howard : the matrix is 2 x 3, not square");
qv_fails("critical(stargd(series([1 1])))", "critical : entry (1,1) is not a polynomial");
qv_fails("howard(3)", "howard : argument 1 is not a valid matrix (no data block): a qvne value is expected");
qv_fails("deadlock(1, 2)", "deadlock : deadlock(file) or deadlock(n, places, inputs, outputs) is expected");
// x1's ratio 2147483645 / 2147483646 reaches x2 through a place of one token: x2's bias
// has a numerator beyond 2^53, refused in the exact rows alone.
big = teg(2, [1 1 2147483646 2147483645; 1 2 1 2147483646], [], []);
[chi, v, cf] = howard(big);
assert_checkequal(chi, [1; 1] * 2147483645 / 2147483646);
assert_checkequal(cf, [2147483645 2147483646; 2147483645 2147483646]);
qv_fails("[chi, v, cf, vf] = howard(big)", ..
         "howard : the bias 4611686007689969671/2147483646 is beyond the integers that doubles hold exactly");
