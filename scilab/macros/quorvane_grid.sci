// The positions of the rows and the columns that x(i, j) names for an insertion of v, or
// for a deletion (v = []): each index against x's size, ':' over an empty dimension
// against v's, as Scilab sizes x(:, 1) = v for an empty x.
function [i, j] = quorvane_grid(i, j, x, v)
    if typeof(x) == "qvne" then
        [m, n] = quorvane_size(x);
    else
        [m, n] = size(x);
    end
    if typeof(v) == "qvne" then
        [vm, vn] = quorvane_size(v);
    else
        [vm, vn] = size(v);
    end
    if m == 0 then m = vm; end
    if n == 0 then n = vn; end
    i = quorvane_positions(i, m);
    j = quorvane_positions(j, n);
endfunction
