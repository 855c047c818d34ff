// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// A ^ k for a number k, eyegd, and how Scilab groups ^ with * and +.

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

e = series([0 0]);
zero = smatrix(1, 1);

// eyegd: e on the diagonal, the zero series elsewhere.
I = eyegd(2, 3);
assert_checkequal(size(I), [2 3]);
assert_checkequal(I == [e, zero, zero; zero, e, zero], [%t %t %t; %t %t %t]);
assert_checktrue(isequal(eyegd(3), eyegd(3, 3)));
assert_checktrue(isequal(eyegd(1), e));
qv_fails("eyegd(0)", "eyegd : invalid row/column size");
qv_fails("eyegd(2, -1)", "eyegd : invalid row/column size");
qv_fails("eyegd([2 2])", "eyegd : row/column must be scalar");
qv_fails("eyegd(1, 2, 3)", "eyegd: Wrong number of input argument(s): 1 to 2 expected.");

// A ^ k: the k-th product, A ^ 0 the identity.
A = [series([1 2]), series([0 1]); zero, series([1 1], [2 3], [1 2])];
assert_checktrue(isequal(A ^ 0, eyegd(2)));
assert_checktrue(isequal(A ^ 1, A));
assert_checktrue(isequal(A ^ 2, A * A));
assert_checktrue(isequal(A ^ 5, A * A * A * A * A));
assert_checktrue(isequal(A ^ 2 ^ 2, A ^ 4));       // ^ groups from the right: A ^ (2 ^ 2)
// The star is the sum of all powers: E + A + A^2 + ... + A^n lies below it.
S = stargd(A);
assert_checktrue(and(A ^ 0 + A + A ^ 2 + A ^ 3 <= S));
assert_checktrue(isequal(A ^ int32(3), A ^ 3));   // an exponent of an integer type
assert_checktrue(isequal(A ^ uint8(0), eyegd(2)));
qv_fails("A ^ int8(-1)", "power : the exponent must be a non-negative integer");
qv_fails("[A, A] ^ 2", "power : number of rows and columns differ");
qv_fails("A ^ 1.5", "power : the exponent must be a non-negative integer");
qv_fails("A ^ -1", "power : the exponent must be a non-negative integer");
qv_fails("A ^ %nan", "power : the exponent must be a non-negative integer");
qv_fails("A ^ [1 2]", "power : the exponent must be a scalar");

// ^ between two values stays the greatest lower bound, and binds tighter than * and +:
// a * b ^ c is a * (b ^ c), a + b ^ c is a + (b ^ c).
a = series([0 3]); b = series([0 5]); c = series([0 4]);
assert_checktrue(isequal(b ^ c, c));
assert_checktrue(isequal(a * b ^ c, a * (b ^ c)));
assert_checkfalse(isequal(a * b ^ c, (a * b) ^ c));
h = series([0 6]);
assert_checktrue(isequal(h + b ^ c, h + (b ^ c)));
assert_checkfalse(isequal(h + b ^ c, (h + b) ^ c));
assert_checktrue(isequal(a * A(1, 1) ^ 2, a * (A(1, 1) ^ 2)));

// Large powers: refused before any product when the result cannot be written, exact when
// it can. s ^ k begins with δ^3k and has k + 1 monomials.
s = series([0 3; 2 7], [4 9], [1 2]);
overflow = "power : exponent overflow: a monomial of the power leaves the exponent range";
qv_fails("s ^ 2^62", overflow);
qv_fails("s ^ 2^53", overflow);
qv_fails("s ^ int64(2)^62", overflow);
qv_fails("[s, e; e, s] ^ 2^62", overflow);
qv_fails("s ^ 639999", "power : the result needs more than 639999 monomials");
p = e;
for i = 1:100, p = p * s; end
assert_checktrue(isequal(s ^ 100, p));

// Ctrl-C during a long power (t ^ 1000 fits, and takes minutes): the SIGINT ends the
// call with an error, and the session goes on.
t = series([0 0; 1 1; 1000 2000]);
unix("(sleep 1; kill -INT " + string(getpid()) + ") >/dev/null 2>&1 &");
qv_fails("t ^ 1000", "power : interrupted");
assert_checktrue(isequal(t ^ 2, t * t));
