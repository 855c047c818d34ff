// Display of a qvne value, one line per element, in the form qvneformat() names: the
// module's quorvane_p.
function %qvne_p(a)
    quorvane_p(a, qvneformat());
endfunction
