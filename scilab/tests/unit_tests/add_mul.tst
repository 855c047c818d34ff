// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// a + b and a * b through Scilab: values, result shapes and the shape errors.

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

e = [%inf -%inf];

// Different rates: the operand of one time unit per event takes over from event 10.
a = series(e, [0 0], [1 1]);
b = series(e, [0 5], [2 1]);
assert_checkequal(bool2s(a + b == series([0 5; 2 6; 4 7; 6 8; 8 9], [10 10], [1 1])), 1);
assert_checkequal(bool2s(b + a == a + b), 1);

// Equal rates: the product of the stars of γ^2δ^4 and γ^5δ^10.
c = series(e, [0 0], [2 4]);
d = series(e, [0 0], [5 10]);
assert_checkequal(bool2s(c * d == series([0 0; 2 4], [4 8], [1 2])), 1);

// Shapes: 1 x 2 times 2 x 1 is 1 x 1; a zero matrix absorbs.
A = [a, c];
B = [b; d];
assert_checkequal(size(A * B), [1 1]);
assert_checkequal(bool2s(A * B == a * b + c * d), 1);
assert_checkequal(size(B * A), [2 2]);
assert_checkequal(bool2s(A * smatrix(2, 3) == smatrix(1, 3)), [1 1 1]);
assert_checkequal(bool2s(A + A == A), [1 1]);

qv_fails("A + B", "inconsistent addition");
qv_fails("A * A", "inconsistent multiplication");

// A 1 x 1 value with a matrix acts on every element, as a number does: M + a, a + M,
// M * a, M ^ a, the comparisons, and masks made of them.
M = [a, b; c, d];
for x = list(a, d, smatrix(1, 1))
    assert_checkequal(M + x == [M(1, 1) + x, M(1, 2) + x; M(2, 1) + x, M(2, 2) + x], [%t %t; %t %t]);
    assert_checkequal(x + M == M + x, [%t %t; %t %t]);
    assert_checkequal(M * x == [M(1, 1) * x, M(1, 2) * x; M(2, 1) * x, M(2, 2) * x], [%t %t; %t %t]);
    assert_checkequal(M ^ x == [M(1, 1) ^ x, M(1, 2) ^ x; M(2, 1) ^ x, M(2, 2) ^ x], [%t %t; %t %t]);
    assert_checkequal(M <= x, [M(1, 1) <= x, M(1, 2) <= x; M(2, 1) <= x, M(2, 2) <= x]);
end
low = M(M <= a);
assert_checkequal(size(low, "*"), size(find(M <= a), "*"));
qv_fails("[a, b] + [a; b]", "inconsistent addition");
