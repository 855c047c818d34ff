// Removes what the build made in this toolbox tree: the compiled macros and the help jar.
// The next load makes them again (the jar only in the full Scilab); the build does too.
// Usage: exec("path/to/cleaner.sce", -1);
function quorvane_clean_(root)
    macros = root + "macros" + filesep();
    for f = [listfiles(macros + "*.bin"); macros + "lib"; macros + "names"]'
        if isfile(f) then
            deletefile(f);
        end
    end
    if isdir(root + "jar") then
        removedir(root + "jar");
    end
endfunction
quorvane_clean_(get_absolute_file_path("cleaner.sce"));
clear quorvane_clean_;
