// [a, b] with b numeric: b = [] gives a, any other number is refused by the module as no
// qvne value.
function r = %qvne_c_s(a, b)
    if isempty(b) then
        r = a;
    else
        r = %qvne_c_qvne(a, b);
    end
endfunction
