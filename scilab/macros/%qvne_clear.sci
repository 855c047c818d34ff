// Scilab calls %qvne_clear on each qvne value it drops, and when no function has that
// name it first searches every macro library for one, the largest cost of a small
// operation. There is nothing to release: the value's bytes are Scilab's own. (A compiled
// function here would be handed a copy of the value, whose own drop calls it again.)
function %qvne_clear(x)
endfunction
