// <-- NO CHECK REF -->
// <-- NO CHECK ERROR OUTPUT -->
// (Debian's Java prints its options on stderr.)
// plotdater and plotcounter draw their staircases with plot2d2, one per series, with a
// legend: each figure, exported as SVG, holds the corners of every staircase (an affine
// image of the points, since the SVG is in pixels) and the legend's labels. The axes
// end one spacing past the last point, the other bounds leave a margin, the ticks are
// integers and the legend is outside the axes. Needs the full Scilab (graphics),
// headless under xvfb-run.

if isdef("quorvane_toolbox") then
    qv_root = quorvane_toolbox;
else
    [qv_names, qv_macros] = libraryinfo("quorvanelib");
    qv_root = fullpath(qv_macros + "/..");
end

function [px, py] = qv_corners(x, y)
    // The corners plot2d2 draws for y over x: the finite values from the first one, then
    // one step on to the next point when an infinite value ends them.
    m = find(isinf(y), 1);
    if m == [] then m = size(y, "*") + 1; end
    px = x(1); py = y(1);
    for i = 2:m - 1
        px = [px, x(i), x(i)];
        py = [py, y(i - 1), y(i)];
    end
    if m <= size(y, "*") then
        px = [px, x(m)];
        py = [py, y(m - 1)];
    end
endfunction

function ok = qv_fits(P, p)
    // P (pixels) is an affine image of p, up to the SVG's 4 decimals.
    if size(P, "*") <> size(p, "*") then ok = %f; return; end
    if max(p) == min(p) then ok = max(P) - min(P) < 1e-3; return; end
    [lo, hi] = (find(p == min(p), 1), find(p == max(p), 1));
    a = (P(hi) - P(lo)) / (p(hi) - p(lo));
    ok = max(abs(P - (P(lo) + a * (p - p(lo))))) < 1e-2 & abs(a) > 1e-6;
endfunction

function qv_check_svg(file, x, ys, labels)
    // file holds one staircase of each column of ys over x, the last value drawn on for
    // one more spacing of x, and every label.
    x = [x, 2 * x($) - x($ - 1)];
    ys = [ys; ys($, :)];
    t = mgetl(file);
    curves = list();
    for line = t(grep(t, "clip-path"))'
        [s0, e0, d] = regexp(line, "/d=""M[-0-9. L]*""/", "o");
        if d == [] then continue; end
        v = evstr("[" + strsubst(strsubst(part(d, 4:length(d) - 1), "M", " "), "L", " ") + "]");
        curves($ + 1) = v;
    end
    for k = 1:size(ys, 2)
        [px, py] = qv_corners(x, ys(:, k)');
        found = %f;
        for c = curves
            found = found | (qv_fits(c(1:2:$), px) & qv_fits(c(2:2:$), py));
        end
        if ~found then
            error(msprintf("%s: no staircase of series %d (%s)", file, k, strcat(string(ys(:, k)'), " ")));
        end
    end
    whole = strcat(t, "");
    for l = labels(:)'
        assert_checktrue(strindex(whole, ">" + l + "</text") <> []);
    end
endfunction

[A, B, C] = teg(qv_root + "/models/flow_shop.json");
H = C * stargd(A) * B;
later = series([0 3]) * H;

// Two daters in one figure, with their labels.
f = TMPDIR + "/qv_dater.svg";
driver("svg"); xinit(f);
plotdater([H; later], 0:5, ["y"; "y later"]);
xend();
qv_check_svg(f, 0:5, [6 12 18 24 30 36; 9 15 21 27 33 39]', ["y", "y later"]);

// A counter, with the default label.
f = TMPDIR + "/qv_counter.svg";
driver("svg"); xinit(f);
plotcounter(H, 0:5:30);
xend();
qv_check_svg(f, 0:5:30, [0 0 1 2 3 4 4]', "s");
assert_checkequal(counter(H, 0:5:30), [0 0 1 2 3 4 4]);

// The batch demo's figure: inputs and outputs until the last part.
f = TMPDIR + "/qv_batch.svg";
driver("svg"); xinit(f);
exec(qv_root + "/demos/batch.dem.sce", -1);
xend();
qv_check_svg(f, 0:5, [0 0 0 10 10 %inf; 6 12 18 24 30 %inf]', ["input u", "output y"]);

// The axes: the last step on to the right edge, margins on the other sides, integer
// ticks; series infinite at every point are named so in the legend.
driver("svg"); xinit(TMPDIR + "/qv_axes.svg");
plotdater([H; smatrix(1, 1); series([0 %inf])], 0:5, ["y"; "eps"; "top"]);
a = gca();
assert_checkequal(a.data_bounds(:, 1)', [-0.5, 6]);
assert_checkequal(a.data_bounds(:, 2)', [6 - 1.5, 36 + 1.5]);
assert_checkequal(a.x_ticks.locations', 0:6);
assert_checkequal(a.y_ticks.locations', 5:5:35);
l = a.children(a.children.type == "Legend");
assert_checkequal(l.legend_location, "out_upper_right");
assert_checkequal(gsort(l.text, "g", "i"), ["eps (-inf everywhere)"; "top (+inf everywhere)"; "y"]);
xend();
driver("svg"); xinit(TMPDIR + "/qv_axes.svg");
plotcounter(H, 0:5:300);
a = gca();
assert_checkequal(a.data_bounds(:, 1)', [-15.25, 305]);
assert_checkequal(a.y_ticks.locations', 0:10:50);
assert_checkequal(a.x_ticks.locations', 0:50:300);
xend();
// Points in any order, repeated or not, draw the staircase of the sorted points.
f = TMPDIR + "/qv_unsorted.svg";
driver("svg"); xinit(f);
plotcounter(H, [30 0 10 5 25 20 15 10]);
xend();
qv_check_svg(f, 0:5:30, [0 0 1 2 3 4 4]', "s");

// Arguments that cannot be drawn.
assert_checkequal(execstr("plotdater(3, 0:2)", "errcatch"), 10000);
assert_checkequal(lasterror(), "plotdater: Wrong type for input argument #1: a qvne matrix is expected.");
assert_checkequal(execstr("plotcounter(H, 0:2, [""a"" ""b""])", "errcatch"), 10000);
assert_checkequal(lasterror(), "plotcounter: Wrong size for input argument #3: 1 labels are expected.");
assert_checkequal(execstr("plotdater(H)", "errcatch"), 10000);
