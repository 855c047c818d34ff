// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// The demo runs to its end with every step done, and its figures are the line's.

[names, macros] = libraryinfo("quorvanelib");
quorvane_toolbox = fullpath(macros + "/..");
f = TMPDIR + "/qv_demo.txt";
if isfile(f) then deletefile(f); end
diary(f);
exec(quorvane_toolbox + "/demos/line.dem.sce", -1);
diary(f, "close");
shown = mgetl(f);
assert_checktrue(or(shown == "quorvane demo: a two-machine production line"));
assert_checkequal(quorvane_demo_failed_, 0);
assert_checkfalse(or(part(shown, 1:12) == "   (failed: "));

// The line's figures, worked out by hand from the graph: the first part leaves at 5, then
// one every 3 time units (M1 is the slower machine); for a due date of 20 the four parts
// must enter by 6, 9, 12 and 15.
assert_checkequal(H == series([0 5], [0 5], [1 3]), %t);
assert_checkequal(y == series([0 5; 1 8; 2 11; 3 14; 4 %inf]), %t);
assert_checkequal(ulate == series([0 6; 1 9; 2 12; 3 15; 4 %inf]), %t);
assert_checkequal(utight == series([0 -10; 1 -7; 2 -4; 3 -1; 4 %inf]), %t);
assert_checkequal(ucaus == series([4 %inf]), %t);
