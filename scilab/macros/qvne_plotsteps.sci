// The staircases of plotdater and plotcounter: f(s(i), x) for every element s(i) of s
// (column-major), drawn by plot2d2 over the points x in one figure, with a legend.
// Infinite values are left out of the drawing (%nan breaks the line there).
function qvne_plotsteps(caller, f, s, x, labels, titles)
    if typeof(s) <> "qvne" then
        error(msprintf("%s: Wrong type for input argument #1: a qvne matrix is expected.", caller));
    end
    if type(x) <> 1 | ~isreal(x) | size(x, "*") < 1 then
        error(msprintf("%s: Wrong type for input argument #2: a real vector is expected.", caller));
    end
    x = x(:);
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
    y = zeros(size(x, 1), n);
    for i = 1:n
        y(:, i) = matrix(f(s(modulo(i - 1, r) + 1, floor((i - 1) / r) + 1), x), -1, 1);
    end
    y(isinf(y)) = %nan;
    plot2d2(x * ones(1, n), y);
    legend(labels(:)');
    xtitle(titles(1), titles(2), titles(3));
endfunction
