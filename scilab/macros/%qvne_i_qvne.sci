// x(i, j) = a with x a qvne value: the module's quorvane_i_qvne.
function x = %qvne_i_qvne(varargin)
    x = quorvane_i_qvne(varargin(:));
endfunction
