// quorvane._core: the engine's series, matrices and event graphs as Python values, over the
// operations that every host shares (operations/) and the data block codec. Each type has
// its file under src/; the pure-Python part of the package (quorvane/__init__.py) adds the
// free functions of the algebra and the plots.
//
// The GIL is released around every engine call that can take time (long_call). A Ctrl-C
// during such a call on the main thread stops the engine at its next check, and Python's
// own SIGINT handler then runs as the call returns: by default a KeyboardInterrupt.
#include "hosts/python/src/host.h"

void register_schedule(pybind11::module_& mod);  // schedule.cpp

PYBIND11_MODULE(_core, m) {
    namespace python = quorvane::python;
    m.doc() = "The engine of quorvane: series and matrices of the gamma-delta dioid.";
    python::register_errors(m);
    python::set_main_thread();
    python::register_series(m);
    python::register_matrix(m);
    python::register_event_graph(m);
    register_schedule(m);
}
