// The toolbox's demos, for Scilab's demonstration browser.
function subdemolist = quorvane_demos_()
    path = get_absolute_file_path("quorvane.dem.gateway.sce");
    subdemolist = ["A two-machine production line", path + "line.dem.sce"
                   "A flow shop with P pallets", path + "flow_shop.dem.sce"
                   "An assembly of two parallel machines", path + "assembly.dem.sce"
                   "A job shop: cycle time two ways", path + "job_shop.dem.sce"
                   "A model-reference controller", path + "controller.dem.sce"
                   "The output dates of a batch, plotted", path + "batch.dem.sce"];
endfunction
subdemolist = quorvane_demos_();
clear quorvane_demos_;
