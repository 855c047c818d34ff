// x(i, j) = [] and x(k) = [] with x a qvne value delete rows, columns or cells: the
// module's quorvane_i_qvne with the empty matrix as the value. Any other number as the
// value is refused there, as no qvne value.
function x = %s_i_qvne(i, j, v, x)
    if argn(2) == 4 then
        if type(i) <> 1 | type(j) <> 1 then
            [i, j] = quorvane_grid(i, j, x, v);
        end
        x = quorvane_i_qvne(i, j, v, x);
    else
        // x(k) = []: j is [] and v is x.
        if type(i) <> 1 then
            [m, n] = quorvane_size(v);
            i = quorvane_positions(i, m * n);
        end
        x = quorvane_i_qvne(i, j, v);
    end
endfunction
