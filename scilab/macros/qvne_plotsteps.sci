// The staircases of plotdater and plotcounter: f(s(i), x) for every element s(i) of s
// (column-major), drawn by plot2d2 over the points x in one figure, with a legend beside
// the axes. Infinite values are left out of the drawing (%nan breaks the line there); a
// series infinite at every point draws nothing, and its label says so. The last value is
// drawn on to the right edge, one spacing of the points past the last; the other bounds
// leave a margin, so that a step on them is seen; dates and events are integers, and so
// are the ticks.
function qvne_plotsteps(caller, f, s, x, labels, titles)
    if typeof(s) <> "qvne" then
        error(msprintf("%s: Wrong type for input argument #1: a qvne matrix is expected.", caller));
    end
    if type(x) <> 1 | ~isreal(x) | size(x, "*") < 1 then
        error(msprintf("%s: Wrong type for input argument #2: a real vector is expected.", caller));
    end
    // Each point is evaluated on its own: in increasing order, once each, they draw a staircase.
    x = unique(x(:));
    [r, c] = size(s);
    n = r * c;
    if labels == [] then
        if n == 1 then
            labels = "s";
        else
            labels = "s(" + string(1:n) + ")";
        end
    end
    if type(labels) <> 10 | size(labels, "*") <> n then
        error(msprintf("%s: Wrong size for input argument #3: %d labels are expected.", caller, n));
    end
    labels = labels(:)';
    m = size(x, 1);
    y = zeros(m, n);
    for i = 1:n
        y(:, i) = matrix(f(s(modulo(i - 1, r) + 1, floor((i - 1) / r) + 1), x), -1, 1);
        if and(y(:, i) == %inf) then
            labels(i) = labels(i) + " (+inf everywhere)";
        elseif and(y(:, i) == -%inf) then
            labels(i) = labels(i) + " (-inf everywhere)";
        elseif and(isinf(y(:, i))) then
            labels(i) = labels(i) + " (infinite everywhere)";
        end
    end
    gap = 1;
    if m > 1 then
        gap = x(m) - x(m - 1);
    end
    right = x(m) + gap;
    finite = y(~isinf(y));
    if finite == [] then
        finite = [0; 1];
    end
    y(isinf(y)) = %nan;
    plot2d2([x; right] * ones(1, n), [y; y(m, :)]);
    lo = [x(1), min(finite)];
    hi = [right, max(finite)];
    pad = max(0.05 * (hi - lo), 0.5);
    a = gca();
    a.tight_limits = "on";
    a.data_bounds = [lo - pad; hi(1), hi(2) + pad(2)];
    a.x_ticks = qvne_integer_ticks(lo(1) - pad(1), hi(1));
    a.y_ticks = qvne_integer_ticks(lo(2) - pad(2), hi(2) + pad(2));
    a.sub_ticks = [0, 0];
    legend(labels, "out_upper_right");
    xtitle(titles(1), titles(2), titles(3));
endfunction

// Ticks at integers from lo to hi, at most about ten: a step of 1, 2 or 5 times a power of 10.
function t = qvne_integer_ticks(lo, hi)
    step = 1;
    while (hi - lo) / step > 10
        if or(step == 10 .^ floor(log10(step))) then
            step = 2 * step;
        elseif or(step == 2 * 10 .^ floor(log10(step))) then
            step = 5 * step / 2;
        else
            step = 2 * step;
        end
    end
    at = (ceil(lo / step) * step:step:floor(hi / step) * step)';
    t = tlist(["ticks", "locations", "labels"], at, string(at));
endfunction
