// m = tegmodel(file) or tegmodel(n, places, inputs, outputs): a timed event graph kept
// as its graph, the typed list of its tables (the module's quorvane_tegmodel) that
// cycletime, howard, critical, simulate, transfer, deadlock and teg take.
function m = tegmodel(varargin)
    [sizes, places, inputs, outputs, names, inputnames, outputnames] = quorvane_tegmodel(varargin(:));
    m = tlist(["qvnemodel", "sizes", "places", "inputs", "outputs", "names", "inputnames", "outputnames"], ..
              sizes, places, inputs, outputs, names, inputnames, outputnames);
endfunction
