// Display of a qvne value, one line per element: the module's quorvane_p.
function %qvne_p(a)
    quorvane_p(a);
endfunction
