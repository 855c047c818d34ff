// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// stargd(a) and prcaus(a) through Scilab: values, the type and shape checks, and the
// star's error for a series that has no periodic form.

function t = qv_shown(instr)
    // The console lines that instr prints.
    f = TMPDIR + "/qv_shown.txt";
    if isfile(f) then deletefile(f); end
    diary(f);
    ierr = execstr(instr, "errcatch");
    diary(f, "close");
    if ierr <> 0 then error(lasterror()); end
    t = mgetl(f);
endfunction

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

// (γ^2δ^3)* = e ⊕ γ^2δ^3 ⊕ γ^4δ^6 ⊕ …
a = series([2 3]);
s = stargd(a);
assert_checkequal(typeof(s), "qvne");
assert_checkequal(qv_shown("%qvne_p(s)"), "[1,1] eps+(g^0d^0)[g^2d^3]*");
// The argument is left as it was.
assert_checkequal(qv_shown("%qvne_p(a)"), "[1,1] eps+(g^2d^3)[g^0d^0]*");

// A 2 x 2 matrix with one path from 1 to 2.
A = smatrix(2, 2);
A(1, 2) = series([1 2]);
assert_checkequal(qv_shown("%qvne_p(stargd(A))"), ..
    ["[1,1] eps+(g^0d^0)[g^0d^0]*"; "[1,2] eps+(g^1d^2)[g^0d^0]*"; ..
     "[2,1] eps+(eps)[g^0d^0]*"; "[2,2] eps+(g^0d^0)[g^0d^0]*"]);

// A cycle without events saturates: γ^0 δ^+∞ from event 0 on.
B = smatrix(1, 1);
B(1, 1) = series([0 1]);
assert_checkequal(stargd(B) == series([0 %inf]), %t);

// The causal projection, entry by entry.
c = series([-1 1], [0 5], [1 1]);
assert_checkequal(qv_shown("%qvne_p(prcaus(c))"), "[1,1] eps+(g^0d^5)[g^1d^1]*");
C = [c, series([-3 -1; -1 2; 2 5])];
assert_checkequal(size(prcaus(C)), [1 2]);
assert_checkequal(qv_shown("%qvne_p(prcaus(C))"), ..
    ["[1,1] eps+(g^0d^5)[g^1d^1]*"; "[1,2] g^0d^2+(g^2d^5)[g^0d^0]*"]);

// Checks: the type first, then the shape; the session goes on.
qv_fails("stargd(smatrix(2, 3))", "star : number of rows and columns differ");
qv_fails("stargd(3)", "star : bad type: argument 1 is not a valid matrix (no data block): a qvne value is expected");
qv_fails("prcaus(3)", "prcaus : bad type: argument 1 is not a valid matrix (no data block): a qvne value is expected");

// A negative event with no rising date: the star is infinite towards earlier events.
x = series([-1 -1]);
qv_fails("stargd(x)", "stargd : the star of a series with a monomial of negative event exponent " + ..
         "reaches every earlier event and is not an ultimately periodic series");
// With a rising date it is ⊤.
assert_checkequal(qv_shown("%qvne_p(stargd(series([-1 2])))"), "[1,1] eps+(Top)[g^0d^0]*");
assert_checkequal(size(a), [1 1]);
