// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Matrix product, sum and star on several threads inside Scilab: the same values and the
// same error as on one thread, and the session goes on afterwards.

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

function m = qv_error(instr)
    // The message of the error that instr raises.
    if execstr(instr, "errcatch") == 0 then
        error("no error raised by: " + instr);
    end
    m = strcat(lasterror(), " ");
endfunction

// A ring of 40 transitions with chords: enough work per elimination step for threads.
n = 40;
A = smatrix(n, n);
for i = 1:n
    A(i, modulo(i, n) + 1) = series([1 modulo(3 * i, 7) + 1]);
    A(i, modulo(5 * i, n) + 1) = series([modulo(i, 2) modulo(i, 5) + 1]);
end
A(n, 1) = series([1 2]);
// Large event exponents: the product of rows 30 and 39 leaves the 32-bit range.
H = A;
H(30, 1) = series([2000000000 0]);
H(1, 39) = series([2000000000 0]);

setenv("QUORVANE_THREADS", "1");
star1 = qv_shown("%qvne_p(stargd(A))");
prod1 = qv_shown("%qvne_p(A * A)");
sum1 = qv_shown("%qvne_p(A + A * A)");
err1 = qv_error("H * H");

setenv("QUORVANE_THREADS", "4");
assert_checkequal(qv_shown("%qvne_p(stargd(A))"), star1);
assert_checkequal(qv_shown("%qvne_p(A * A)"), prod1);
assert_checkequal(qv_shown("%qvne_p(A + A * A)"), sum1);
assert_checkequal(qv_error("H * H"), err1);

// The session keeps working after the threaded calls.
B = smatrix(1, 1);
B(1, 1) = series([0 1]);
assert_checkequal(stargd(B) == series([0 %inf]), %t);
setenv("QUORVANE_THREADS", "");
assert_checkequal(qv_shown("%qvne_p(stargd(A))"), star1);
