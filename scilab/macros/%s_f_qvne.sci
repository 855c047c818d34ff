// [a; b] with a numeric: a = [] gives b, any other number is refused by the module as no
// qvne value.
function r = %s_f_qvne(a, b)
    if isempty(a) then
        r = b;
    else
        r = %qvne_f_qvne(a, b);
    end
endfunction
