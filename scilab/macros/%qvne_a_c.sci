// a + s with s a string: string(a) + s.
function r = %qvne_a_c(a, s)
    r = string(a) + s;
endfunction
