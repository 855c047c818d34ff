// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// The adapter's host operations, driven by the probe module (tests/probe.cpp), whose
// rows do one host operation each. probe_module holds the module's path.

function t = qv_shown(instr)
    f = TMPDIR + "/qv_shown.txt";
    if isfile(f) then deletefile(f); end
    diary(f);
    ierr = execstr(instr, "errcatch");
    diary(f, "close");
    if ierr <> 0 then error(lasterror()); end
    t = mgetl(f);
endfunction

function qv_fails(instr, msg)
    if execstr(instr, "errcatch") == 0 then
        error("no error raised by: " + instr);
    end
    m = strcat(lasterror(), " ");
    if m <> msg then
        error(msprintf("%s raised ""%s"" instead of ""%s""", instr, m, msg));
    end
endfunction

ilib_verbose(0);
// The probe's %qvne_p lists the names of the library's table; the others follow it.
addinter(probe_module, "quorvane_scilab", "%qvne_p");
names = qv_shown("%qvne_p()");
assert_checkequal(size(names, "*"), 41);
addinter(probe_module, "quorvane_scilab", names);

// getrhsvar_ "d": column-major doubles, infinities kept; "i": truncated toward zero.
assert_checkequal(qv_shown("series([1.5 -2; 3 %inf])"), "2x2: 1.5 3 -2 inf");
assert_checkequal(qv_shown("series([])"), "0x0:");
assert_checkequal(qv_shown("smatrix([1 2 3], -7.9)"), ["1x3: 1 2 3"; "1x1: -7"]);
assert_checkequal(qv_shown("smatrix(-2147483648, 2147483647.5)"), ["1x1: -2147483648"; "1x1: 2147483647"]);
qv_fails("smatrix(1, -2147483649)", "smatrix: Wrong value for input argument #2: an integer within the 32-bit range is expected.");
qv_fails("series(int8(3))", "series: Wrong type for input argument #1: a real number or matrix is expected.");

// The degree byte 0xB0 reaches the UTF-8 console as the degree sign.
shown = qv_shown("prcaus()");
assert_checkequal(shown, "g^+" + ascii([194 176 194 176]) + "d^3");

// GetData reads inputs in place, GetDataSize gives their lengths, a created raw variable
// becomes a new qvne value, and the inputs and their copies are left as they were.
a = mlist(["qvne", "data"], uint8([1 2 3]));
b = mlist(["qvne", "data"], uint8([4; 5]));
a_copy = a;
c = a * b;
assert_checkequal(typeof(c), "qvne");
assert_checkequal(getfield(1, c), ["qvne", "data"]);
assert_checkequal(c.data, uint8([1; 2; 3; 4; 5]));
assert_checkequal(a.data, uint8([1 2 3]));
assert_checkequal(a_copy.data, uint8([1 2 3]));
// A qvne-typed mlist without a uint8 field holds no raw variable.
qv_fails("a * mlist([""qvne"", ""data""], [1 2])", "probe : no raw data");

// Typed lists: istyped_ tells the type, getfieldvar_ and getfieldstrings_ read fields by
// name (whatever their order), createtexts_ gives UTF-8 texts back unchanged; an empty
// matrix holds no strings, and a field of another type is refused, naming it.
t = tlist(["qvnemodel", "names", "sizes"], ["café" "b"; "c" "d"], [1 2 %inf]);
assert_checkequal(qv_shown("transfer(t);"), ["typed 1"; "1x3: 1 2 inf"]);
assert_checkequal(transfer(t), ["café" "b"; "c" "d"]);
assert_checkequal(transfer(tlist(["qvnemodel", "sizes", "names"], [], [])), []);
assert_checkequal(qv_shown("transfer(tlist([""other"", ""sizes"", ""names""], 1, ""x""));"), ["typed 0"; "1x1: 1"]);
qv_fails("transfer(tlist([""qvnemodel"", ""sizes""], ""x""))", "transfer: Wrong type for input argument #1: field sizes must be a real matrix.");
qv_fails("transfer(tlist([""qvnemodel"", ""sizes"", ""names""], 1, 2))", "transfer: Wrong type for input argument #1: field names must be a matrix of strings.");
qv_fails("transfer(3)", "transfer: Wrong type for input argument #1: field sizes must be a real matrix.");

// createvar_ "b": a boolean matrix, column-major.
assert_checkequal(a == b, [%t %f %t; %f %t %f]);
assert_checkequal(a \ b, []);

// LhsVar naming an input returns that input.
t = a';
assert_checkequal(typeof(t), "qvne");
assert_checkequal(t.data, a.data);

// Error 999: the printed pieces become one catchable error, shown once.
qv_fails("a + b", "probe : first piece, second piece");
qv_fails("d = a + b", "probe : first piece, second piece");
assert_checkfalse(isdef("d"));
assert_checkequal(execstr("a + b", "errcatch"), 999);

// Messages longer than Scilab's error buffer (about 4 KB, overrun before) are cut to
// 1021 bytes, never inside a UTF-8 sequence, and marked; the session goes on. In UTF-8,
// "probe : x" and 337 pairs of a degree sign and x make 1020 bytes.
deg = ascii([194 176]);
qv_fails("[a; b]", "probe : x" + strcat(emptystr(1, 337) + deg + "x") + "...");
head = "%qvne_r_qvne: internal error: ";
qv_fails("a / b", head + strcat(emptystr(1, 1021 - length(head)) + "y") + "...");

// Exceptions that leave the library become Scilab errors; the session goes on.
qv_fails("stargd()", "stargd: internal error: probe exception");
qv_fails("[a, b]", "%qvne_c_qvne: internal error");
qv_fails("a(1, 1)", "%qvne_e : not in the probe");
assert_checkequal(a.data, uint8([1 2 3]));
