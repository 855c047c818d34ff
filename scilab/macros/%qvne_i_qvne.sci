// x(i, j) = a and x(k) = a with x a qvne value: the module's quorvane_i_qvne on plain
// positions. Named arguments, not varargin: the overload runs on every insertion, and a
// list costs more.
function x = %qvne_i_qvne(i, j, v, x)
    if argn(2) == 4 then
        if type(i) <> 1 | type(j) <> 1 then
            [i, j] = quorvane_grid(i, j, x, v);
        end
        x = quorvane_i_qvne(i, j, v, x);
    else
        // x(k) = a: j is a and v is x.
        if type(i) <> 1 then
            [m, n] = quorvane_size(v);
            i = quorvane_positions(i, max(m * n, size(j, "*")));
        end
        x = quorvane_i_qvne(i, j, v);
    end
endfunction
