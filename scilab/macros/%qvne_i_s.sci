// x(i, j) = a with x a numeric matrix (or undefined): the module's quorvane_i_s.
function x = %qvne_i_s(varargin)
    x = quorvane_i_s(varargin(:));
endfunction
