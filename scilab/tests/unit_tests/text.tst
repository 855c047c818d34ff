// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Numbers and texts out of values: seriesparts, string, qvne2exp, and + with a string.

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

function t = qv_printed(instr)
    // The console lines that instr prints.
    f = TMPDIR + "/qv_printed.txt";
    if isfile(f) then deletefile(f); end
    diary(f);
    ierr = execstr(instr, "errcatch");
    diary(f, "close");
    if ierr <> 0 then error(lasterror()); end
    t = mgetl(f);
endfunction

oo = ascii([194 176 194 176]);            // the display's infinity, in UTF-8
zero = smatrix(1, 1);
top = series([-%inf %inf]);
poly2 = series([1 2; 3 5]);
sat = series([1 2; 3 %inf]);
per = series([0 0; 2 3; 4 5], [6 7], [2 2]);   // written unrolled: the canonical form is shorter
values = list(zero, top, poly2, sat, per, series([%inf -%inf], [0 0; 1 3], [3 5]));

// seriesparts: the canonical parts as [g d] rows, and series() of them is the value.
[p, q, r] = seriesparts(per);
assert_checkequal(p, [0 0]);
assert_checkequal(q, [2 3]);
assert_checkequal(r, [2 2]);
[p, q, r] = seriesparts(zero);
assert_checkequal(p, [%inf -%inf]);
assert_checkequal(q, [%inf -%inf]);
assert_checkequal(r, [0 0]);
[p, q, r] = seriesparts(sat);
assert_checkequal(p, [1 2]);
assert_checkequal(q, [3 %inf]);
assert_checkequal(r, [0 %inf]);
assert_checkequal(seriesparts(poly2), [1 2]);   // one output: the transient part
for k = 1:length(values)
    x = values(k);
    [p, q, r] = seriesparts(x);
    assert_checktrue(series(p, q, r) == x);
end
qv_fails("seriesparts([poly2, sat])", ..
         "seriesparts : a 1 x 1 value is expected, not 1 x 2 (take one element with a(i, j))");
qv_fails("[p, q, r, s] = seriesparts(poly2)", ..
         "seriesparts: Wrong number of output argument(s): 1 to 3 expected.");

// string: the display text of each element, without the [i,j] label, in a's shape.
m = [poly2, sat, zero; per, top, poly2];
t = string(m);
assert_checkequal(size(t), [2 3]);
assert_checkequal(t(1, 1), "g^1d^2+(g^3d^5)[g^0d^0]*");
assert_checkequal(t(1, 2), "g^1d^2+(g^3d^+" + oo + ")[g^0d^+" + oo + "]*");
assert_checkequal(t(2, 2), "eps+(Top)[g^0d^0]*");
shown = qv_printed("disp(m)");
assert_checkequal(shown(2:$), ["[1,1] "; "[1,2] "; "[1,3] "; "[2,1] "; "[2,2] "; "[2,3] "] + matrix(t.', -1, 1));
assert_checkequal(qv_printed("mprintf(""%s\n"", string(per))"), "g^0d^0+(g^2d^3)[g^2d^2]*");

// A string beside a value: the concatenation with string() of it.
assert_checkequal("H = " + poly2, "H = g^1d^2+(g^3d^5)[g^0d^0]*");
assert_checkequal(poly2 + " is H", "g^1d^2+(g^3d^5)[g^0d^0]* is H");
assert_checkequal("x: " + [poly2; top], ["x: g^1d^2+(g^3d^5)[g^0d^0]*"; "x: eps+(Top)[g^0d^0]*"]);

// qvne2exp: a text that rebuilds the value when executed.
assert_checkequal(qvne2exp(per), "series([0 0],[2 3],[2 2])");
assert_checkequal(qvne2exp(zero), "series([%inf -%inf])");
assert_checkequal(qvne2exp(sat), "series([1 2],[3 %inf],[0 %inf])");
assert_checkequal(qvne2exp([poly2, top]), "[series([1 2],[3 5]),series([-%inf %inf])]");
for k = 1:length(values)
    x = values(k);
    execstr("y = " + qvne2exp(x));
    assert_checktrue(isequal(y, x));
end
execstr("y = " + qvne2exp(m));
assert_checktrue(isequal(y, m));
qv_fails("qvne2exp(mlist([""qvne"", ""data""], uint8([1 2 3])))", ..
         "qvne2exp : argument 1 is not a valid matrix (truncated data block)");
// A function of one result asked for two.
qv_fails("[x, y] = qvne2exp(poly2)", "qvne2exp: Wrong number of output argument(s): 1 expected.");
