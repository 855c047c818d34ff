// size(a), size(a, 1 | 2 | "r" | "c" | "*") and [rows, cols] = size(a) for qvne values.
// The module's quorvane_size does the work (see loader.sce for why a macro is in between).
function varargout = %qvne_size(varargin)
    varargout = list();
    if argn(1) > 2 then
        error("size: Wrong number of output arguments: 1 to 2 expected.");
    elseif argn(1) == 2 then
        [r, c] = quorvane_size(varargin(:));
        varargout = list(r, c);
    else
        varargout(1) = quorvane_size(varargin(:));
    end
endfunction
