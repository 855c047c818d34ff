// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Display of long values: an element is one console line of any length, shown whole and
// unchanged, without ending the session.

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

function line = qv_chain(n)
    // The display line of series([(0:n-1)' (0:n-1)']): g^k d^k for k < n - 1, then the
    // last monomial as the periodic part.
    k = (0:n-2)';
    line = "[1,1] " + strcat(msprintf("g^%dd^%d+\n", k, k)) + ..
           msprintf("(g^%dd^%d)[g^0d^0]*", n - 1, n - 1);
endfunction

// 390 monomials make a line of about 4 KB, which Scilab printed whole; 400 and more
// overran its console buffer.
for n = [390 400 5000 60000]
    a = series([(0:n-1)' (0:n-1)']);
    want = qv_chain(n);
    shown = qv_shown("disp(a)");
    assert_checkequal(shown, [""; want]);
    assert_checkequal(qv_shown("%qvne_p(a)"), want);
end

// A matrix of them: every element on its own line, the last one complete.
a = series([(0:4999)' (0:4999)']);
m = [a, a; a, a];
shown = qv_shown("disp(m)");
line = qv_chain(5000);
assert_checkequal(shown, [""; line; strsubst(line, "[1,1]", "[1,2]"); ..
                          strsubst(line, "[1,1]", "[2,1]"); strsubst(line, "[1,1]", "[2,2]")]);

// The display of a statement without a semicolon goes the same way.
// (execstr displays nothing, so the script runs under diary directly.)
f = TMPDIR + "/qv_display.sce";
mputl("b = series([(0:999)'' (0:999)''])", f);
d = TMPDIR + "/qv_display.txt";
shown_mode = mode();
mode(0);
diary(d);
exec(f, 0);
diary(d, "close");
mode(shown_mode);
assert_checkequal(mgetl(d), [" b  = "; qv_chain(1000)]);

// The infinity's degree signs reach the console as two-byte sequences; pieces of the
// text never split one: the sequences are moved over every cut between pieces.
inf = ascii([194 176 194 176]);
for n = 105:116
    for e = n + 10 .^ (3:8)
        c = series([(0:n-1)' (0:n-1)'; e %inf]);
        k = (0:n-1)';
        want = "[1,1] " + strcat(msprintf("g^%dd^%d+\n", k, k)) + ..
               msprintf("(g^%dd^+", e) + inf + ")[g^0d^+" + inf + "]*";
        assert_checkequal(qv_shown("%qvne_p(c)"), want);
    end
end

// The compact form, chosen with qvneformat, leaves out what is implied and reads back;
// the full form comes back with it.
assert_checkequal(qvneformat(), "full");
assert_checkequal(qvneformat("compact"), "full");
v = [series([0 3]), smatrix(1, 1); series([1 2], [3 4], [1 2]), series([0 0])];
assert_checkequal(qv_shown("%qvne_p(v)"), ["[1,1] d^3"; "[1,2] eps"; "[2,1] g^1d^2+(g^3d^4)(g^1d^2)*"; "[2,2] e"]);
for k = 1:4
    text = strsubst(qv_shown("%qvne_p(v(k))"), "[1,1] ", "");
    assert_checkequal(series(text) == v(k), %t);
end
assert_checkequal(qvneformat("full"), "compact");
assert_checkequal(qv_shown("%qvne_p(v(1, 1))"), "[1,1] eps+(g^0d^3)[g^0d^0]*");
assert_checkequal(execstr("qvneformat(""short"")", "errcatch") <> 0, %t);
assert_checkequal(lasterror(), "qvneformat : the form is ""full"" or ""compact""");
