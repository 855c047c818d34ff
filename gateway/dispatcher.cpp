/*
 * Calls the routine of the table row that the host selects in com_.fin, passing it the row's name
 * and entry.
 */
#include "gateway/entry.h"
#include "gateway/gateway.h"
#include "operations/messages.h"

extern "C" int libquorvane_() {
    using quorvane::gateway::table;
    using quorvane::gateway::table_rows;
    const char* name = quorvane::gateway::messages::dispatcher_label;
    // Entries keep their exceptions; this is the net for the host routine itself.
    try {
        if (com_.rhs < 0) com_.rhs = 0;
        const std::int32_t fin = com_.fin;
        // fin counts from 1: 1 runs table[0], table_rows the last row, and 0 is refused.
        if (fin < 1 || fin > table_rows) {
            sciprint(quorvane::gateway::messages::no_function, fin, table_rows);
            const std::int32_t n = 999;
            error_(&n);
            return 0;
        }
        const quorvane::gateway::row& r = table[fin - 1];
        // Set before the call, so that an escaping exception is reported under this row's name.
        name = r.name;
        r.routine(r.name, r.entry);
    } catch (...) {
        quorvane::entry::report_current_exception(name);
    }
    return 0;
}
