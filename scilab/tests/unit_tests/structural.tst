// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// series, [a, b], [a; b], a(i, j), x(i, j) = a (both targets), a' and a == b through Scilab.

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

function b = qv_at(x, i, j)
    // The bytes of element (i, j) of x.
    v = x(i, j);
    b = v.data;
endfunction

// series: p alone is p, p with q is p + q, and the canonical form is what is shown.
a = series([1 2; 3 5]);
assert_checkequal(typeof(a), "qvne");
assert_checkequal(size(a), [1 1]);
assert_checkequal(qv_shown("%qvne_p(a)"), "[1,1] g^1d^2+(g^3d^5)[g^0d^0]*");
assert_checkequal(qv_at(series([1 2], [3 5]), 1, 1), a.data);
assert_checkequal(qv_at(series([3 5; 1 2]), 1, 1), a.data);
assert_checkequal(qv_at(series([1.9 2.7], [3.2 5]), 1, 1), a.data);
c = series([0 0], [2 3], [2 2]);
assert_checkequal(qv_shown("%qvne_p(c)"), "[1,1] g^0d^0+(g^2d^3)[g^2d^2]*");
// The pattern given over two periods with the period doubled: the same series.
e = series([%inf -%inf], [0 0; 1 3], [3 5]);
assert_checkequal(qv_at(series([%inf -%inf], [0 0; 1 3; 3 5; 4 8], [6 10]), 1, 1), e.data);
assert_checkequal(qv_shown("%qvne_p(e)"), "[1,1] eps+(g^0d^0+g^1d^3)[g^3d^5]*");

qv_fails("series([1 2], [3 4], [1 2 3])", "series : inconsistent row/column dimension");
qv_fails("series([1 2 3])", "series : inconsistent row/column dimension");
qv_fails("series([1 2], [3 4], [-1 2])", "series : a period exponent is negative");
qv_fails("series([1 %nan])", "series : an exponent is NaN");
qv_fails("series([1 3e10])", "series : an exponent is outside the 32-bit integer range");
// Only +-2147483647 (and %inf) are the infinities: -2147483648 is no exponent.
qv_fails("series([0 -2147483648])", "series : an exponent is outside the 32-bit integer range");
assert_checkequal(series([-2147483647 2147483647]), series([-%inf %inf]));

// Concatenation: the cells no operand fills hold the default element.
d = smatrix(1, 1);
col = [a; c];
assert_checkequal(size(col), [2 1]);
m = [col, e];
assert_checkequal(size(m), [2 2]);
assert_checkequal(qv_at(m, 1, 1), a.data);
assert_checkequal(qv_at(m, 2, 1), c.data);
assert_checkequal(qv_at(m, 1, 2), e.data);
assert_checkequal(qv_at(m, 2, 2), d.data);
n = [[a, c]; e];
assert_checkequal(size(n), [2 2]);
assert_checkequal(qv_at(n, 2, 2), d.data);
assert_checkequal(qv_at(n, 1, 2), c.data);
assert_checkequal(qv_shown("%qvne_p(n)"), ["[1,1] g^1d^2+(g^3d^5)[g^0d^0]*";
                                           "[1,2] g^0d^0+(g^2d^3)[g^2d^2]*";
                                           "[2,1] eps+(g^0d^0+g^1d^3)[g^3d^5]*";
                                           "[2,2] eps+(eps)[g^0d^0]*"]);

qv_fails("m(3, 1)", "ext : invalid index number: row 3 of a 2 x 2 matrix");
qv_fails("m(1, 0)", "ext : invalid index number: column 0 of a 2 x 2 matrix");


// Transpose.
t = m';
assert_checkequal(size(t), [2 2]);
assert_checkequal(qv_at(t, 2, 1), e.data);
assert_checkequal(qv_at(t, 1, 2), c.data);
w = [a, c, e]';
assert_checkequal(size(w), [3 1]);
assert_checkequal(qv_at(w, 3, 1), e.data);

// Element-wise equality, column by column; canonical forms are compared.
assert_checkequal(m == m, [%t %t; %t %t]);
assert_checkequal(m == n, [%t %f; %f %t]);
assert_checkequal(series([5 6; 2 3]) == a, %f);
assert_checkequal(series([2 3], [5 6]) == series([5 6; 2 3]), %t);
// A 1 x 1 value is compared with every element, as a number is; other shapes differ.
for x = list(m(1, 1), m(2, 1), smatrix(1, 1))
    assert_checkequal(m == x, [m(1, 1) == x, m(1, 2) == x; m(2, 1) == x, m(2, 2) == x]);
    assert_checkequal(x == m, m == x);
    assert_checkequal(m ~= x, ~(m == x));
end
qv_fails("m == [m, m]", "comp : inconsistent comparaison");

// Insertion into a qvne value: the target grows, the new cells hold the default element.
x = m;
x(3, 2) = c;
assert_checkequal(size(x), [3 2]);
assert_checkequal(qv_at(x, 3, 2), c.data);
assert_checkequal(qv_at(x, 3, 1), d.data);
assert_checkequal(qv_at(x, 1, 1), a.data);
y = m;
y(1, 1) = n;   // only the value's first element is inserted
assert_checkequal(qv_at(y, 1, 1), a.data);
y(2, 2) = e;
assert_checkequal(qv_at(y, 2, 2), e.data);
assert_checkequal(qv_at(m, 2, 2), d.data);   // m itself is unchanged
// At the top level: inside a function, y would be a new local, not this qvne value.
assert_checkequal(execstr("y(0, 1) = a", "errcatch"), 999);
assert_checkequal(lasterror(), "insgdgd : invalid index: row 0 (indices start at 1)");
assert_checkequal(size(y), [2 2]);

// Insertion into a numeric matrix: a new matrix of default elements around the value.
z = 5;
z(2, 3) = c;
assert_checkequal(typeof(z), "qvne");
assert_checkequal(size(z), [2 3]);
assert_checkequal(qv_at(z, 2, 3), c.data);
assert_checkequal(qv_at(z, 1, 1), d.data);
u = 5;
assert_checkequal(execstr("u(0, 2) = c", "errcatch"), 999);
assert_checkequal(lasterror(), "insgdi : invalid index: row 0 (indices start at 1)");
assert_checkequal(u, 5);

// Every function refuses a wrong number of arguments under its own name, the names
// that the insertions and the display call included.
a = smatrix(1, 1);
counts = ["%qvne_p_qvne(a, a, a)", "%qvne_p_qvne: Wrong number of input argument(s): 2 expected.";
          "%qvne_a_qvne(a, a, a)", "%qvne_a_qvne: Wrong number of input argument(s): 2 expected.";
          "%qvne_m_qvne(a)", "%qvne_m_qvne: Wrong number of input argument(s): 2 expected.";
          "%qvne_r_qvne(a, a, a)", "%qvne_r_qvne: Wrong number of input argument(s): 2 expected.";
          "%qvne_l_qvne(a)", "%qvne_l_qvne: Wrong number of input argument(s): 2 expected.";
          "%qvne_c_qvne(a, a, a)", "%qvne_c_qvne: Wrong number of input argument(s): 2 expected.";
          "%qvne_f_qvne(a)", "%qvne_f_qvne: Wrong number of input argument(s): 2 expected.";
          "%qvne_o_qvne(a, a, a)", "%qvne_o_qvne: Wrong number of input argument(s): 2 expected.";
          "quorvane_e(1, 1, 1, a)", "%qvne_e: Wrong number of input argument(s): 2 to 3 expected.";
          "%qvne_t(a, a)", "%qvne_t: Wrong number of input argument(s): 1 expected.";
          "quorvane_i_s(1, a)", "%qvne_i_s: Wrong number of input argument(s): 3 to 4 expected.";
          "quorvane_i_qvne(1, 1, a, a, a)", "%qvne_i_qvne: Wrong number of input argument(s): 3 to 4 expected.";
          "quorvane_p(a, a, a)", "%qvne_p: Wrong number of input argument(s): 1 to 2 expected.";
          "stargd(a, a)", "stargd: Wrong number of input argument(s): 1 expected.";
          "prcaus()", "prcaus: Wrong number of input argument(s): 1 expected.";
          "series(1, 2, 3, 4)", "series: Wrong number of input argument(s): 1 to 3 expected.";
          "smatrix(1, 2, 3)", "smatrix: Wrong number of input argument(s): 2 expected."];
for k = 1:size(counts, 1)
    qv_fails(counts(k, 1), counts(k, 2));
end

// series(text) reads back what the display and string() show, ±∞ written either way.
v = list(series([0 3; 2 7], [4 9], [1 2]), series([1 %inf]), smatrix(1, 1), series([-%inf %inf]), ..
         series([2 4], [5 %inf]), series([1 2; 3 5]));
for k = 1:size(v)
    assert_checkequal(series(string(v(k))) == v(k), %t);
end
assert_checkequal(series("g^1d^+oo") == series([1 %inf]), %t);
assert_checkequal(series("eps+(g^0d^5)[g^1d^3]*") == series([%inf -%inf], [0 5], [1 3]), %t);
qv_fails("series(""g^1d^"")", "series : expected an exponent (digits, +oo or -oo) at position 5, found the end");
