// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// a ^ b, a \ b and a / b through Scilab: values, operand order, result shapes and the
// shape errors.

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

// The greatest lower bound is the earlier of two schedules event by event, not a power.
x = series([0 3; 2 5]);
y = series([1 4]);
assert_checkequal(bool2s(x ^ y == series([1 3; 2 4])), 1);
assert_checkequal(bool2s(y ^ x == x ^ y), 1);
assert_checkequal(bool2s(x ^ x == x), 1);

// Residuation by a delay shifts the dates back; a \ b divides b by a, a / b divides a by b.
d2 = series([0 2]);
b = series([0 5; 3 9]);
assert_checkequal(bool2s(d2 \ b == series([0 3; 3 7])), 1);
assert_checkequal(bool2s(b / d2 == series([0 3; 3 7])), 1);
// b x <= d2 asks x(k) <= 2 - 5 and x(k) <= 2 - 9 from event 0 on: x = δ^-7.
assert_checkequal(bool2s(b \ d2 == series([0 -7])), 1);

// The greatest x with a x <= b: a (a \ b) stays below b, and a periodic divisor gives a
// periodic answer.
a = series(e, [0 1], [1 3]);
c = series(e, [0 4], [1 2]);
l = a \ c;
assert_checkequal(bool2s((a * l) ^ c == a * l), 1);
assert_checkequal(bool2s(((a * l) + c) == c), 1);
r = c / a;
assert_checkequal(bool2s((r * a) + c == c), 1);

// Shapes: a \ b is a.cols x b.cols, a / b is a.rows x b.rows.
A = [a, c, d2; c, a, d2];                       // 2 x 3
B = [c, a, d2, c; a, d2, c, a];                 // 2 x 4
assert_checkequal(size(A \ B), [3 4]);
assert_checkequal(size(A / [A; A]), [2 4]);
assert_checkequal(size(A ^ A), [2 3]);

qv_fails("[a, c] ^ [a; c]", "inf : inconsistent inf");
qv_fails("A \ [B; B]", "inconsistent left division");
qv_fails("A / [a, c; c, a]", "inconsistent right division");
