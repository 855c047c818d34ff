// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// smatrix, the display of its value, size and the size report, through Scilab.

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

a = smatrix(2, 3);
assert_checkequal(typeof(a), "qvne");
assert_checkequal(size(a.data, "*"), 348);

// Display: one line per element, row by row, CR LF turned into the console's LF.
lines = qv_shown("%qvne_p(a)");
expected = [];
for i = 1:2
    for j = 1:3
        expected = [expected; msprintf("[%d,%d] eps+(eps)[g^0d^0]*", i, j)];
    end
end
assert_checkequal(lines, expected);
assert_checkequal(qv_shown("disp(a)"), [""; expected]);
// Scilab's own display of an assignment: its header, then the same lines.
// (The mode changes outside the diary: with echo on, test_run's mode, the echo of a
// statement would go into it.)
f = TMPDIR + "/qv_display.txt";
shown_mode = mode();
mode(0);
diary(f);
a = smatrix(2, 3)
diary(f, "close");
mode(shown_mode);
assert_checkequal(mgetl(f), [" a  = "; expected]);
assert_checkequal(qv_shown("disp(smatrix(1, 1))"), [""; "[1,1] eps+(eps)[g^0d^0]*"]);
// An infinite exponent's degree bytes reach the UTF-8 console as degree signs.
shown = qv_shown("%qvne_p(series([2 %inf]))");
assert_checktrue(strindex(shown, "d^+" + ascii([194 176 194 176])) <> []);

// size, all its forms.
assert_checkequal(size(a), [2 3]);
[r, c] = size(a);
assert_checkequal([r c], [2 3]);
assert_checkequal([size(a, 1), size(a, 2), size(a, "r"), size(a, "c"), size(a, "*")], [2 3 2 3 6]);
qv_fails("size(a, 3)", "size: Wrong value for input argument #2: 1, 2, ""r"", ""c"" or ""*"" expected.");
qv_fails("[p, q, r] = size(a)", "size: Wrong number of output arguments: 1 to 2 expected.");

// The size report: registered under a name Scilab cannot type, reached through an alias.
newfun("qv_report", funptr("%c_%qvne_p"));
assert_checkequal(qv_shown("qv_report(a)"), "nb de lignes 2 nbre de colonnes 3 ");

// A statement call (Lhs 0) still yields its value in ans.
smatrix(1, 2);
assert_checkequal(size(ans), [1 2]);
// series checks its output count: a statement call passes as one output, two fail.
series([1 2]);
assert_checkequal(typeof(ans), "qvne");
qv_fails("[u, v] = series([1 2])", "series: Wrong number of output argument(s): 1 expected.");

// Sizes are truncated toward zero, as Scilab does with sizes.
assert_checkequal(size(smatrix(2.9, 1)), [2 1]);

// The entry's own errors: catchable, message as the library printed it, session goes on.
qv_fails("smatrix(0, 3)", "smatrix : invalid row/column size");
qv_fails("smatrix(3, -1)", "smatrix : invalid row/column size");
qv_fails("smatrix([1 2], 3)", "smatrix : row/column must be scalar");
qv_fails("smatrix(3, [])", "smatrix : row/column must be scalar");
qv_fails("smatrix(100000, 100000)", "smatrix : invalid row/column size");
qv_fails("b = smatrix(0, 3)", "smatrix : invalid row/column size");
assert_checkfalse(isdef("b"));

// What the host refuses before the entry sees it.
qv_fails("smatrix(1)", "smatrix: Wrong number of input argument(s): 2 expected.");
qv_fails("smatrix(:, 1)", "smatrix: Wrong type for input argument #1: '':'' is not accepted here, a real number or matrix is expected.");
qv_fails("smatrix(1, $)", "smatrix: Wrong type for input argument #2: ''$'' and polynomials are not accepted here, a real number or matrix is expected.");
qv_fails("smatrix(""2"", 1)", "smatrix: Wrong type for input argument #1: a real number or matrix is expected.");
qv_fails("smatrix(%t, 1)", "smatrix: Wrong type for input argument #1: a real number or matrix is expected.");
qv_fails("smatrix(1 + %i, 1)", "smatrix: Wrong type for input argument #1: a real number or matrix is expected.");
qv_fails("smatrix(%nan, 1)", "smatrix: Wrong value for input argument #1: an integer within the 32-bit range is expected.");
qv_fails("smatrix(1, 3e9)", "smatrix: Wrong value for input argument #2: an integer within the 32-bit range is expected.");
qv_fails("smatrix(%inf, 1)", "smatrix: Wrong value for input argument #1: an integer within the 32-bit range is expected.");
