// a(i, j) and a(k) for a qvne value a: the module's quorvane_e on plain positions. a(k)
// follows Scilab's rule for numeric matrices: on a row the result is a row, on a column a
// column, on any other matrix it has the shape of k, and a(:) is always a column.
function r = %qvne_e(i, j, a)
    if argn(2) == 3 then
        if type(i) <> 1 | type(j) <> 1 then
            [m, n] = quorvane_size(a);
            i = quorvane_positions(i, m);
            j = quorvane_positions(j, n);
        end
        r = quorvane_e(i, j, a);
        return
    end
    a = j;
    if type(i) == 1 & size(i, "*") == 1 then
        r = quorvane_e(i, a);
        return
    end
    [m, n] = quorvane_size(a);
    k = quorvane_positions(i, m * n);
    colon = type(i) == 129 & size(k, 2) == 1;
    if ~colon & size(k, "*") > 0 & m * n > 1 then
        if m == 1 then
            k = matrix(k, 1, -1);
        elseif n == 1 then
            k = matrix(k, -1, 1);
        end
    end
    r = quorvane_e(k, a);
endfunction
