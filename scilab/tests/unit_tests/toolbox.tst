// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// The toolbox as Scilab knows toolboxes: its files, its library of compiled macros, and
// what loading, a clear and unloading do to a session. The session cases run in a fresh
// scilab-cli each: here the toolbox was made permanent before the test began.

[names, macros] = libraryinfo("quorvanelib");
root = fullpath(macros + "/..");

// The layout, and a library holding every macro of the toolbox.
for f = ["DESCRIPTION", "LICENSE", "loader.sce", "unloader.sce", "cleaner.sce", "etc/quorvane.start", ..
         "etc/quorvane.quit", "demos/quorvane.dem.gateway.sce", "macros/lib"]
    assert_checktrue(isfile(root + "/" + f));
end
description = mgetl(root + "/DESCRIPTION");
assert_checktrue(or(description == "Toolbox: quorvane"));
assert_checktrue(or(description == "License: BSD-3-Clause"));
assert_checkequal(typeof(quorvanelib), "library");
sources = gsort(basename(listfiles(root + "/macros/*.sci")), "g", "i");
assert_checkequal(gsort(names, "g", "i"), sources);

function out = qv_session(script)
    // What a fresh scilab-cli prints running script (lines joined by ";") after loading
    // the toolbox; an error in the script fails the test with the session's output.
    f = TMPDIR + "/qv_session.sce";
    mputl(strsplit(script, ";"), f);
    cli = strsubst(SCI, "/share/scilab", "") + "/bin/scilab-cli";
    if ~isfile(cli) then
        cli = SCI + "/bin/scilab-cli";
    end
    cmd = msprintf("HOME=${HOME:-/tmp} %s -nwni -nb -quit -e ""exec(''%s/loader.sce'', -1); exec(''%s'', -1);"" </dev/null 2>&1", ..
                   cli, root, f);
    [out, status] = unix_g(cmd);
    if status <> 0 then
        error(msprintf("session failed (%d):\n%s", status, strcat(out, ascii(10))));
    end
endfunction

// After a clear, values made afterwards still display, report their size and take
// insertions: the compiled overloads stand in for the macros the clear removed.
out = qv_session("clear;a = smatrix(1, 2);a(1, 2) = series([1 1]);x(2, 2) = series([0 3]);" + ..
                 "%qvne_p(a);%qvne_p(x);disp(size(a), size(x, ""*""));mode(0);a");
expected = ["[1,1] eps+(eps)[g^0d^0]*"; "[1,2] eps+(g^1d^1)[g^0d^0]*"; ..
            "[1,1] eps+(eps)[g^0d^0]*"; "[1,2] eps+(eps)[g^0d^0]*"; ..
            "[2,1] eps+(eps)[g^0d^0]*"; "[2,2] eps+(g^0d^3)[g^0d^0]*"; ..
            ""; "   1.   2."; ""; "   4."; ..
            " a  = "; "[1,1] eps+(eps)[g^0d^0]*"; "[1,2] eps+(g^1d^1)[g^0d^0]*"];
assert_checkequal(out, expected);
// One cell is taken out by the compiled extraction too.
out = qv_session("clear;a = [series([1 1]), series([0 3])];%qvne_p(a(1, 2))");
assert_checkequal(out, "[1,1] eps+(g^0d^3)[g^0d^0]*");

// Unloading takes out the functions, the macros and the module; values made before stay
// as plain mlists, and loading again (twice) brings every operation back on them.
out = qv_session("a = series([1 2]);exec(""" + root + "/unloader.sce"", -1);" + ..
                 "disp([exists(""smatrix""), exists(""quorvane_p""), exists(""quorvanelib""), exists(""%qvne_p"")]);" + ..
                 "disp(link() == [], typeof(a));" + ..
                 "disp(execstr(""b = a + a"", ""errcatch""));" + ..
                 "exec(""" + root + "/loader.sce"", -1);exec(""" + root + "/loader.sce"", -1);" + ..
                 "disp(size(link(), ""*""));%qvne_p(a + a);b = smatrix(2, 1);b(2, 1) = a;disp(size(b));" + ..
                 "disp(whereis(""%qvne_p""), typeof(quorvanelib))");
expected = [""; "   0.   0.   0.   0."; ""; "  T"; ""; "  ""qvne"""; ""; "   999."; ..
            ""; "   1."; "[1,1] eps+(g^1d^2)[g^0d^0]*"; ""; "   2.   1."; ""; "  ""script"""; ""; "  ""library"""];
assert_checkequal(out, expected);

// A toolbox tree moved elsewhere loads from there. The cleaner takes out what the build
// made, as a build without scilab-cli leaves the tree; the first load compiles the macros.
copy = TMPDIR + "/qv_toolbox";
copyfile(root, copy);
exec(copy + "/cleaner.sce", -1);
assert_checkequal([listfiles(copy + "/macros/*.bin"); listfiles(copy + "/macros/lib")], []);
assert_checkfalse(isdir(copy + "/jar"));
assert_checkequal(size(listfiles(copy + "/macros/*.sci"), "*"), size(sources, "*"));
root = copy;
out = qv_session("[n, p] = libraryinfo(""quorvanelib"");disp(p, size(n, ""*""));%qvne_p(smatrix(1, 1))");
assert_checkequal(out, [""; "  """ + copy + "/macros"""; ""; msprintf("   %d.", size(sources, "*")); ..
                        "[1,1] eps+(eps)[g^0d^0]*"]);
assert_checktrue(isfile(copy + "/macros/lib"));
