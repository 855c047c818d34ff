// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Dated initial tokens through Scilab: the date columns of teg's tables, x0 and y0 as
// its fifth and sixth outputs, simulate's initial part, and the errors.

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

// A machine taking 4 per part, two parts in its loop ready at 3 and 5, fed by an input
// one time unit away; the output follows the machine.
[A, B, C, names, x0, y0] = teg([1 1 1], [1 1 2 4 3 5], [1 1 0 1 %nan %nan], [1 1 0 0]);
assert_checkequal(size(x0), [1 1]);
assert_checktrue(x0 == series([0 3; 1 5]));
assert_checktrue(y0 == series([%inf -%inf]));
H = C*stargd(A)*B;
Y0 = C*stargd(A)*x0 + y0;
// Parts arriving at 0, 0, 0 and 20: the two in the loop go first, the fourth waits.
y = simulate(H, [0 0 0 20], 0:5, Y0);
assert_checkequal(y, [3 5 7 21 %inf %inf]);
// Without the initial part the tokens are there from the start.
assert_checkequal(simulate(H, [0 0 0 20], 0:3), [1 1 5 21]);
// Four outputs still give the first four, and a model without dates has x0 = eps.
[A1, B1, C1, n1, x01, y01] = teg(1, [1 1 1 4], [], []);
assert_checktrue(x01 == series([%inf -%inf]));

// Errors name the table and the row.
qv_fails("teg(1, [1 1 2 0 %nan 3], [], [])", "teg : places row 1: a date after %nan (%nan only pads a row''s end)");
qv_fails("teg(1, [1 1 2 0 3], [], [])", "teg : places row 1: 1 dates for 2 tokens");
qv_fails("teg(1, [1 1 1 0 0.5], [], [])", "teg : places row 1: date 1 (0.5) is not an integer (or -%inf, from the start)");
qv_fails("teg(1, [1 1 2 0 4 3], [], [])", "teg : place places(1): date 2 (3) comes before the one before it");
qv_fails("simulate(H, [0 0], 0:3, [Y0; Y0])", "simulate : the initial part must be 1 x 1 (one series per output of H), not 2 x 1");
