// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// qvne values as Scilab keeps them: copies, save and load, damaged values, reloading.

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
shown = qv_shown("%qvne_p(a)");

// The value is an mlist whose field holds the block's bytes: tag 258, rows, cols.
assert_checkequal(getfield(1, a), ["qvne", "data"]);
assert_checkequal(a.data(1:12)', uint8([2 1 0 0, 2 0 0 0, 3 0 0 0]));

// save and load round-trip the bytes; the loaded value works like the original.
f = TMPDIR + "/qvne_values.sod";
b = smatrix(1, 1);
save(f, "a", "b");
a_bytes = a.data;
clear a b;
load(f);
assert_checkequal(a.data, a_bytes);
assert_checkequal(size(a), [2 3]);
assert_checkequal(size(b), [1 1]);
assert_checkequal(qv_shown("%qvne_p(a)"), shown);

// Damaged values, made by hand or loaded, are refused with an error; the session goes on.
// Shorter than a header, truncated, a byte too many, a wrong tag, not uint8, no field.
bad = list(mlist(["qvne", "data"], uint8([1 2 3])), ..
           mlist(["qvne", "data"], a.data(1:347)), ..
           mlist(["qvne", "data"], [a.data; uint8(0)]), ..
           mlist(["qvne", "data"], [uint8([3; 1; 0; 0]); a.data(5:$)]), ..
           mlist(["qvne", "data"], double(a.data)), ..
           mlist(["qvne"]));
shown_reasons = ["truncated data block", "truncated data block", ..
                 "data block longer than its contents", "not a data block (wrong type tag)", ..
                 "no data block", "no data block"];
reasons = ["size: invalid qvne value: truncated data block.", ..
           "size: invalid qvne value: truncated data block.", ..
           "", "", ..
           "size: Wrong type for input argument #1: a qvne value is expected.", ..
           "size: Wrong type for input argument #1: a qvne value is expected."];
for k = 1:size(bad)
    x = bad(k);
    qv_fails("%qvne_p(x)", "Bad Type: " + shown_reasons(k));
    if execstr("size(x)", "errcatch") == 0 then
        error(msprintf("size accepted damaged value %d", k));
    end
    if reasons(k) <> "" then
        qv_fails("size(x)", reasons(k));
    end
end
// Shown by disp or by Scilab's own display, a damaged value raises its error too.
x = bad(1);
qv_fails("disp(x)", "Bad Type: truncated data block");
caught = "";
mode(0);
try
    x
catch
    caught = lasterror();
end
mode(-1);
assert_checkequal(caught, "Bad Type: truncated data block");
x = bad(2);
save(f, "x");
clear x;
load(f);
qv_fails("%qvne_p(x)", "Bad Type: truncated data block");
assert_checkequal(size(smatrix(1, 4)), [1 4]);

// Well-formed bytes with values no entry accepts: a period exponent of -1 (the doubles
// of smatrix(1, 1) are p, q, then the period from byte 53 on) and an exponent of
// -2147483648, beyond the sentinel -2147483647. The display refuses them like the others.
d = smatrix(1, 1);
x = d;
x.data(53:60) = uint8([0 0 0 0 0 0 240 191]);
y = d;
y.data(29:36) = uint8([0 0 0 0 0 0 224 193]);
qv_fails("%qvne_p(x)", "Bad Type: a period exponent is negative");
qv_fails("disp(x)", "Bad Type: a period exponent is negative");
qv_fails("d + x", "addition : a period exponent is negative");
qv_fails("%qvne_p(y)", "Bad Type: exponent outside the 32-bit range in data block");
qv_fails("d + y", "addition : argument 2 is not a valid matrix (exponent outside the 32-bit range in data block)");
// size reads the header and the counts only: the damaged value is not one of them.
assert_checkequal(size(y), [1 1]);

// Loading the toolbox again keeps everything working, values made before included.
[names, macros] = libraryinfo("quorvanelib");
quorvane_toolbox = fullpath(macros + "/..");
exec(quorvane_toolbox + "/loader.sce", -1);
exec(quorvane_toolbox + "/loader.sce", -1);
assert_checkequal(qv_shown("%qvne_p(a)"), shown);
assert_checkequal(size(smatrix(3, 1)), [3 1]);
