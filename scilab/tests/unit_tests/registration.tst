// <-- NO CHECK REF -->
// <-- NO CHECK ERROR OUTPUT -->
// (Debian's Java prints its options on stderr.)
// In a full Scilab (Java side, display) the toolbox registers its help chapter, so that
// help finds its pages, and its demos, so that the demo list shows them. Loading again
// keeps one of each; unloading takes both away.

[names, macros] = libraryinfo("quorvanelib");
root = fullpath(macros + "/..");
global %helps demolist

function ok = qv_page(jar, id)
    // Whether id names a page of the help set in jar, as the help browser looks it up.
    jimport java.net.URL;
    jimport java.lang.ClassLoader;
    jimport javax.help.HelpSet;
    url = URL.new("jar:file:" + jar + "!/scilab_en_US_help/jhelpset.hs");
    loader = ClassLoader.getSystemClassLoader();
    set = HelpSet.new(loader, url);
    map = set.getCombinedMap();
    ok = map.isValidID(id, set);
endfunction

gateway = root + "/demos/quorvane.dem.gateway.sce";
for k = 1:2
    assert_checkequal(%helps(%helps(:, 2) == "quorvane", :), [root + "/jar", "quorvane"]);
    assert_checkequal(demolist(demolist(:, 1) == "quorvane", :), ["quorvane", gateway]);
    exec(root + "/loader.sce", -1);
end

// Every page of help/en_US is in the jar under its id (its file name): help series opens
// the page series.
jar = root + "/jar/scilab_en_US_help.jar";
for page = listfiles(root + "/help/en_US/*.xml")'
    id = basename(page);
    assert_checktrue(qv_page(jar, id));
end
assert_checktrue(qv_page(jar, "series"));
assert_checkfalse(qv_page(jar, "no_such_page"));

function url = qv_help_page(key)
    // The page that the help browser shows for help(key), once it is key's page (the
    // browser opens on its home page first); the last page seen after 20 s otherwise.
    help(key);
    jimport org.scilab.modules.gui.helpbrowser.ScilabHelpBrowser;
    url = "";
    for k = 1:200
        browser = ScilabHelpBrowser.getHelpBrowserWithoutCreation();
        if typeof(browser) == "_EObj" then
            if execstr("url = jinvoke(browser, ""getCurrentURL"");", "errcatch") == 0 then
                if strindex(url, "/" + key + ".html") <> [] then
                    return;
                end
            end
        end
        sleep(100);
    end
endfunction

// help itself, where Scilab's own help is installed (help refuses to run without it).
if findfiles(SCI + "/modules/helptools/jar", "*_help.jar") <> [] then
    for key = ["series", "stargd"]
        assert_checkequal(qv_help_page(key), ..
                          "jar:file:" + jar + "!/scilab_en_US_help/" + key + ".html");
    end
end

// The demo list's entry gives the demos, and each one exists.
exec(gateway, -1);
assert_checkequal(size(subdemolist, 2), 2);
for f = subdemolist(:, 2)'
    assert_checktrue(isfile(f));
end

exec(root + "/unloader.sce", -1);
assert_checkequal(size(%helps(%helps(:, 2) == "quorvane", :), 1), 0);
assert_checkequal(size(demolist(demolist(:, 1) == "quorvane", :), 1), 0);
exec(root + "/loader.sce", -1);
assert_checkequal(%helps(%helps(:, 2) == "quorvane", :), [root + "/jar", "quorvane"]);

// A build without a full Scilab leaves the jar out (and the cleaner takes it out); the
// first load in a full Scilab builds it, and registers it.
copy = TMPDIR + "/qv_toolbox";
copyfile(root, copy);
exec(copy + "/cleaner.sce", -1);
exec(copy + "/loader.sce", -1);
assert_checkequal(%helps(%helps(:, 2) == "quorvane", :), [copy + "/jar", "quorvane"]);
assert_checktrue(qv_page(copy + "/jar/scilab_en_US_help.jar", "series"));
assert_checkequal(listfiles(copy + "/help/en_US/master_help.xml"), []);
exec(root + "/loader.sce", -1);
assert_checkequal(%helps(%helps(:, 2) == "quorvane", :), [root + "/jar", "quorvane"]);
