// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// The event-graph demos run to their ends, and give the examples' figures: the flow
// shop's period max(2, 4, 6/P) for P = 1 to 4 pallets, the assembly's cycle time 7, the
// job shop's 6 from cycletime and from the slopes of A*, the controller's closed loop
// below its reference, and the output dates of a batch.

if isdef("quorvane_toolbox") then
    qv_root = quorvane_toolbox;
else
    [qv_names, qv_macros] = libraryinfo("quorvanelib");
    qv_root = fullpath(qv_macros + "/..");
end

function shown = qv_demo(root, name)
    // Runs demos/<name>.dem.sce at this level (its variables stay), returns its lines.
    f = TMPDIR + "/qv_demo_" + name + ".txt";
    if isfile(f) then deletefile(f); end
    diary(f);
    ierr = execstr("exec(root + ""/demos/" + name + ".dem.sce"", -1)", "errcatch");
    diary(f, "close");
    if ierr <> 0 then error(name + ".dem.sce: " + lasterror()); end
    shown = mgetl(f);
    [A, B, C, H, lambda, circuit, frac, periods, slopes, Gref, P, F, closed, below, u, y, ydates] = ..
        resume(A, B, C, H, lambda, circuit, frac, periods, slopes, Gref, P, F, closed, below, u, y, ydates);
endfunction
// Names that not every demo sets.
[periods, slopes, Gref, P, F, closed, below, u, y, ydates, circuit, frac] = ..
    ([], [], [], [], [], [], [], [], [], [], [], []);

// Flow shop: 6/P bounds the period until M2's 4 takes over.
shown = qv_demo(qv_root, "flow_shop");
assert_checktrue(or(shown == "quorvane demo: a flow shop of two machines with P pallets"));
assert_checkequal(periods, [6 4 4 4]);
assert_checkequal(periods, max([2 2 2 2; 4 4 4 4; 6 ./ (1:4)], "r"));
assert_checkequal(frac, [6 1]);
assert_checktrue(H == series([0 6], [0 6], [1 6]));

// Assembly: M2 (5) and M3 (2) through M2's kanban set the pace, 7.
shown = qv_demo(qv_root, "assembly");
assert_checkequal(lambda, 7);
assert_checkequal(gsort(circuit, "g", "i"), [2 3]);
assert_checkequal(slope(H), [7 7]);
assert_checkequal(y, [7 14 21 28 35 42]);

// Job shop: M2's 4 + 2 per cycle; every entry of A* grows at that rate.
shown = qv_demo(qv_root, "job_shop");
assert_checkequal(frac, [6 1]);
assert_checkequal(slopes, 6 * ones(4, 4));
assert_checkequal(max(slopes), lambda);

// Controller: the greatest precompensator meets the slower reference exactly, and the
// greatest causal feedback leaves the closed loop below it.
shown = qv_demo(qv_root, "controller");
assert_checktrue(P == series([0 2], [0 2], [1 8]));
assert_checktrue(H * P <= Gref);
assert_checktrue(closed <= Gref);
assert_checktrue(closed == H * P);
assert_checktrue(below);
// P is the greatest: one that delays the first part by one more breaks the reference.
assert_checkfalse(H * (P + series([0 3])) <= Gref);
assert_checktrue(F == prcaus((H \ H) / H));
assert_checktrue(H * F * H <= H);

// Batch: five parts at 0, 0, 0, 10 and 10 leave every 6 from 6 on; no sixth part.
shown = qv_demo(qv_root, "batch");
assert_checkequal(ydates, [6 12 18 24 30 %inf]);
assert_checkequal(dater(y, 0:5), ydates);
assert_checkequal(dater(u, 0:5), [0 0 0 10 10 %inf]);
