// x(i, j) = a and x(k) = a with x a qvne value: the module's quorvane_i_qvne. Named
// arguments, not varargin: the overload runs on every insertion, and a list costs more.
function x = %qvne_i_qvne(i, j, v, x)
    if argn(2) == 4 then
        x = quorvane_i_qvne(i, j, v, x);
    else
        x = quorvane_i_qvne(i, j, v);
    end
endfunction
