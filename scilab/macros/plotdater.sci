// plotdater(s, k [, labels]): the dater staircases D(k) of the elements of s over the
// events k, in one figure with a legend.
function plotdater(s, k, labels)
    rhs = argn(2);
    if rhs < 2 | rhs > 3 then
        error("plotdater: Wrong number of input arguments: 2 to 3 expected.");
    end
    if rhs < 3 then
        labels = [];
    end
    qvne_plotsteps("plotdater", dater, s, k, labels, ["dater", "event k", "date D(k)"]);
endfunction
