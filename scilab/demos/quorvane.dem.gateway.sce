// The toolbox's demos, for Scilab's demonstration browser.
function subdemolist = quorvane_demos_()
    path = get_absolute_file_path("quorvane.dem.gateway.sce");
    subdemolist = ["A two-machine production line", path + "line.dem.sce"];
endfunction
subdemolist = quorvane_demos_();
clear quorvane_demos_;
