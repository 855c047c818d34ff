// The input dates of a batch and the output dates that follow, through the flow shop
// with one pallet: five parts arrive at 0, 0, 0, 10 and 10. The dates become a series
// (dates2series), the output is y = H u, and both are drawn as dater staircases.

mprintf("\nquorvane demo: the output dates of a batch\n");
demo_models = get_absolute_file_path("batch.dem.sce") + "../models/";
[A, B, C] = teg(demo_models + "flow_shop.json");
H = C * stargd(A) * B;
dates = [0 0 0 10 10];
u = dates2series(dates);
y = H * u;
events = 0:5;
ydates = simulate(H, dates, events);
mprintf("\n== input dates  %s\n", strcat(string(dater(u, events)), " "));
mprintf("== output dates %s (Inf: no such part)\n", strcat(string(ydates), " "));
// Without graphics (scilab-cli) the figures are left out.
if getscilabmode() <> "NWNI" then
    plotdater([u; y], events, ["input u"; "output y"]);
end
