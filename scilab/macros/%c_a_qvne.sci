// s + a with s a string: s + string(a), so "H = " + H is one line for a 1 x 1 H (Scilab's
// rules for + between strings give the other shapes).
function r = %c_a_qvne(s, a)
    r = s + string(a);
endfunction
