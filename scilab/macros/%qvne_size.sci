// size(a), size(a, 1 | 2 | "r" | "c" | "*") and [rows, cols] = size(a) for qvne values.
// The work is done by the module's quorvane_size; errors raised by a compiled function
// reached through this overload are only seen by Scilab when a macro stands in between.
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
