// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// a ~= b, a <> b and the order comparisons a <= b, a >= b, a < b, a > b; isequal.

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

z = smatrix(1, 1);                        // the zero series
p = series([1 2; 3 4]);                   // g^1d^2 + g^3d^4
s = series([1 2; 3 %inf]);                // above p: its last monomial saturated
c = series([0 0], [2 3], [2 2]);
d4 = series([0 4]);                       // neither below nor above c

// ~= and <> are the negation of ==, one boolean per element; a ~= a is false.
assert_checkequal(p ~= p, %f);
assert_checkequal(p <> p, %f);
assert_checkequal(p ~= series([3 4; 1 2]), %f);   // another writing of the same series
assert_checkequal(p ~= s, %t);
branch = "equal";
if p ~= s then branch = "different"; end
assert_checkequal(branch, "different");
if p <> series([3 4; 1 2]) then error("p <> p took the wrong branch"); end

// The order of the dioid: a <= b exactly when a + b == b. Column-major results.
a = [p, z; s, c];
b = [series([1 2], [3 4]), c; p, d4];
assert_checkequal(a == b,  [%t %f; %f %f]);
assert_checkequal(a ~= b,  [%f %t; %t %t]);
assert_checkequal(a <> b,  [%f %t; %t %t]);
assert_checkequal(a <= b,  [%t %t; %f %f]);
assert_checkequal(a >= b,  [%t %f; %t %f]);
assert_checkequal(a < b,   [%f %t; %f %f]);
assert_checkequal(a > b,   [%f %f; %t %f]);
assert_checkequal(a <= b, a + b == b);
assert_checkequal(a >= b, a + b == a);
// x <= x + y and x ^ y <= x for any x, y.
assert_checkequal(c <= c + d4, %t);
assert_checkequal(c ^ d4 <= c, %t);
assert_checkequal(z <= c, %t);
assert_checkequal(z < z, %f);

// isequal compares the values' fields; the toolbox writes every value in canonical form,
// so it agrees with == on values.
assert_checktrue(isequal(p, series([3 4; 1 2])));
assert_checktrue(isequal(series([0 0; 0 3]), series([0 3])));
assert_checkfalse(isequal(p, s));
assert_checktrue(isequal(a, [series([3 4; 1 2]), smatrix(1, 1); s, c]));
assert_checkfalse(isequal(a, b));
assert_checktrue(isequal(z, series([%inf -%inf])));   // the zero series, however made
assert_checktrue(isequal(z, p ^ z));
assert_checkfalse(isequal(a, [p, z]));     // other shape: false, where == is an error

// The shapes must agree, as for ==.
for op = ["==", "~=", "<>", "<=", ">=", "<", ">"]
    qv_fails("a " + op + " [p, z]", "comp : inconsistent comparaison");
end
