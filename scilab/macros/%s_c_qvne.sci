// [a, b] with a numeric: a = [] gives b, any other number is refused by the module as no
// qvne value.
function r = %s_c_qvne(a, b)
    if isempty(a) then
        r = b;
    else
        r = %qvne_c_qvne(a, b);
    end
endfunction
