// qvneformat("compact") or qvneformat("full"): how qvne values are displayed from now on
// in this session; qvneformat() gives the form in use ("full" at first). The full form
// shows every part of each series (eps+(g^0d^3)[g^0d^0]*), the compact one leaves out
// what is implied (d^3); series() reads both back.
function f = qvneformat(form)
    global quorvane_format_
    if isempty(quorvane_format_) then
        quorvane_format_ = "full";
    end
    f = quorvane_format_;
    if argn(2) > 0 then
        if type(form) <> 10 | size(form, "*") <> 1 | and(form <> ["full", "compact"]) then
            error("qvneformat : the form is ""full"" or ""compact""");
        end
        quorvane_format_ = form;
    end
endfunction
