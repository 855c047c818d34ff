// x(i, j) = a and x(k) = a with x a numeric matrix (or undefined): the module's
// quorvane_i_s on plain positions. x's values are not carried over: the result holds the
// inserted cells and default elements.
function x = %qvne_i_s(i, j, v, x)
    if argn(2) == 4 then
        if type(i) <> 1 | type(j) <> 1 then
            [i, j] = quorvane_grid(i, j, x, v);
        end
        x = quorvane_i_s(i, j, v, x);
    else
        // x(k) = a: j is a and v is x.
        if type(i) <> 1 then
            [vm, vn] = quorvane_size(j);
            i = quorvane_positions(i, max(size(v, "*"), vm * vn));
        end
        x = quorvane_i_s(i, j, v);
    end
endfunction
