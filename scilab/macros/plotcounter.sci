// plotcounter(s, t [, labels]): the counter staircases K(t) of the elements of s over
// the times t, in one figure with a legend.
function plotcounter(s, t, labels)
    rhs = argn(2);
    if rhs < 2 | rhs > 3 then
        error("plotcounter: Wrong number of input arguments: 2 to 3 expected.");
    end
    if rhs < 3 then
        labels = [];
    end
    qvne_plotsteps("plotcounter", counter, s, t, labels, ["counter", "time t", "event K(t)"]);
endfunction
