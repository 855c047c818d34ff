// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// The demo runs to its end, and a step is skipped only for a function not written yet
// (or for the result of such a step): any other failure of a step fails this test.

if ~isdef("quorvane_toolbox") then
    quorvane_toolbox = fullpath(get_absolute_file_path("demo.tst") + "../..");
end
f = TMPDIR + "/qv_demo.txt";
if isfile(f) then deletefile(f); end
diary(f);
exec(quorvane_toolbox + "/demos/line.dem.sce", -1);
diary(f, "close");
shown = mgetl(f);
assert_checktrue(or(shown == "quorvane demo: a two-machine production line"));
skipped = shown(part(shown, 1:13) == "   (skipped: ");
for k = 1:size(skipped, "*")
    why = part(skipped(k), 14:length(skipped(k)) - 1);
    n = length(why);
    fine = why == "it needs the result of a step skipped above" | ..
           part(why, max(1, n - 19):n) == " : not yet available";
    if ~fine then
        error("demo step failed: " + why);
    end
end

// The line's figures, worked out by hand from the graph: the first part leaves at 5, then
// one every 3 time units (M1 is the slower machine); for a due date of 20 the four parts
// must enter by 6, 9, 12 and 15.
assert_checkequal(H == series([0 5], [0 5], [1 3]), %t);
assert_checkequal(y == series([0 5; 1 8; 2 11; 3 14; 4 %inf]), %t);
assert_checkequal(ulate == series([0 6; 1 9; 2 12; 3 15; 4 %inf]), %t);
