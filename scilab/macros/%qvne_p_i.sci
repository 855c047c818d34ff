// A ^ k with k of an integer type (int8 ... uint64): the power of A ^ double(k).
function r = %qvne_p_i(a, k)
    r = a ^ double(k);
endfunction
